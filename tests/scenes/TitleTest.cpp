// The title: its button layouts, the first touch, the quick-save question and the buttons.
#include <map>

#include "GameSave.h"
#include "GodScene.h"
#include "MainScene.h"
#include "MenuScene.h"
#include "SceneTestEnv.h"

namespace {

// Drives the title through the scene manager and reads back what it shows: button positions, the
// height of the bar, the number of the open question and the scene that runs afterwards. The save
// file and the shared GameData and GameSave objects feed the title, so a test prepares them before
// OpenTitle builds the scene. Button handlers are called directly on the scene, and a few frames
// must then run before the test asks which scene is current.
class TitleTest : public SceneTest {
protected:
    // Runs one frame after the switch before reading the running scene. The result is null when
    // that scene is not a MenuScene, so callers assert on it before using it.
    MenuScene* OpenTitle() {
        SceneManager::SharedSceneManager()->GoMenu();
        RunFrames(1);
        return Running<MenuScene>();
    }
    // Goes through child 2 of the message box, which holds the answers: tag 0 is no and tag 1 is
    // yes. Both lookups are dereferenced without a check, so the box must exist.
    static engine::MenuItem* BoxButton(int tag) {
        return dynamic_cast<engine::MenuItem*>(GameSave::Share()->messageBox->getChildByTag(2)->getChildByTag(tag));
    }
    // The x of each shown button, by tag (1 chapter select, 2 new playthrough, 3 new game, 4 continue).
    std::map<int, float> Buttons(MenuScene* title) {
        std::map<int, float> xs;
        // Hidden buttons are left out, so one map comparison checks both which buttons are offered
        // and where they stand.
        for (const auto& child : title->buttonMenu->children())
            if (child->isVisible()) xs[child->tag()] = child->position().x;
        return xs;
    }
};

TEST_F(TitleTest, ButtonLayoutsForTheFourCases) {
    struct Case { bool carryOver, menuFlag; std::map<int, float> xs; };
    // Each row is centred on x 240. Two buttons stand 160 apart, three or four stand 120 apart, so
    // four begin at 240 - 180 = 60. carryOver adds button 2 and menuFlag adds button 1.
    const Case cases[] = {
        {false, false, {{3, 160}, {4, 320}}},
        {true, false, {{2, 120}, {3, 240}, {4, 360}}},
        {false, true, {{1, 120}, {3, 240}, {4, 360}}},
        {true, true, {{1, 60}, {2, 180}, {3, 300}, {4, 420}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.carryOver) + std::to_string(c.menuFlag));
        // A file left by an earlier case would still offer button 2, so it goes first and TurnSave
        // writes it again only where the case wants it.
        std::filesystem::remove(WritablePath("LumenTurn.dat"));
        if (c.carryOver) GameData::SharedGameData()->TurnSave();
        GameData::SharedGameData()->settings()->menuFlag = c.menuFlag;
        MenuScene* title = OpenTitle();
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(Buttons(title), c.xs);
    }
}

TEST_F(TitleTest, TheFirstTouchSlidesTheBarUp) {
    MenuScene* title = OpenTitle();
    ASSERT_NE(title, nullptr);
    // The bar starts 60 below its final place, and the prompt runs one action until the touch
    // hides it.
    EXPECT_FLOAT_EQ(title->buttonBar->position().y, -60);
    EXPECT_EQ(title->touchPrompt->numberOfRunningActions(), 1u);
    Tap({240, 200});
    EXPECT_FALSE(title->touchPrompt->isVisible());
    RunFrames(30);
    EXPECT_FLOAT_EQ(title->buttonBar->position().y, 0);
    Tap({240, 200});  // later touches on the background do nothing
    RunFrames(30);
    EXPECT_FLOAT_EQ(title->buttonBar->position().y, 0);
}

TEST_F(TitleTest, ShowsTheVersionAndPlaysTheTitleMusic) {
    MenuScene* title = OpenTitle();
    ASSERT_NE(title, nullptr);
    auto* version = dynamic_cast<engine::Label*>(title->getChildByTag(101));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->string(), "V 1.1.0");
    EXPECT_EQ(engine::recordingAudio()->currentMusic(), "Music9.ogg");
    EXPECT_EQ(GameData::SharedGameData()->onTitle, 1);
}

TEST_F(TitleTest, AQuickSaveIsOfferedUnlessComingFromAnEnding) {
    GameData* d = GameData::SharedGameData();
    ASSERT_NE(OpenTitle(), nullptr);
    EXPECT_EQ(GameSave::Share()->messageId, 0) << "no quick save yet";
    d->QuickSave();
    ASSERT_NE(OpenTitle(), nullptr);
    EXPECT_EQ(GameSave::Share()->messageId, 13);

    d->fromEnding = 1;
    // Set together with fromEnding before the title opens. The title clears this one as it uses
    // it, so the next opening asks question 13 again.
    d->skipQuickPrompt = 1;
    MenuScene* title = OpenTitle();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(GameSave::Share()->messageId, 0);
    EXPECT_EQ(d->skipQuickPrompt, 0);
    EXPECT_FLOAT_EQ(title->buttonBar->position().y, 0) << "the buttons show at once";
    EXPECT_FALSE(title->touchPrompt->isVisible());
    ASSERT_NE(OpenTitle(), nullptr);
    EXPECT_EQ(GameSave::Share()->messageId, 13) << "skipped once only";
}

TEST_F(TitleTest, NewGameStartsThePrologueWithANewRecord) {
    GameData* d = GameData::SharedGameData();
    // Values unlike those of a new record, so the reset shows: gold goes from 99 to 0 and the
    // chapter from 5 to 199.
    d->record()->gold() = 99;
    d->record()->chapter = 5;
    MenuScene* title = OpenTitle();
    ASSERT_NE(title, nullptr);
    title->NewGame();
    RunFrames(2);
    EXPECT_NE(Running<MainScene>(), nullptr);
    EXPECT_EQ(d->record()->chapter, 199);
    EXPECT_FLOAT_EQ(d->record()->gold(), 0);
}

TEST_F(TitleTest, NewGameDoesNothingWhileTheLoadScreenIsOpen) {
    MenuScene* title = OpenTitle();
    ASSERT_NE(title, nullptr);
    title->LoadGame();
    ASSERT_TRUE(GameSave::Share()->IsShowData());
    title->NewGame();
    RunFrames(2);
    // Compares with the scene opened above, so another scene of the same type would not pass for
    // it.
    EXPECT_EQ(Running<MenuScene>(), title);
}

TEST_F(TitleTest, ANewPlaythroughCarriesOverAndNoStaysOnTheTitle) {
    GameData* d = GameData::SharedGameData();
    d->record()->gold() = 500;
    d->TurnSave();  // playthrough 2 in the file
    MenuScene* title = OpenTitle();
    ASSERT_NE(title, nullptr);
    title->TurnGame();
    // The carried record is already loaded while question 6 is still open, before any answer is
    // given.
    EXPECT_EQ(GameSave::Share()->messageId, 6);
    EXPECT_EQ(d->record()->playthrough, 2);
    EXPECT_FLOAT_EQ(d->record()->gold(), 500);
    GameSave::Share()->CallMessage(BoxButton(0));
    RunFrames(2);
    EXPECT_EQ(Running<MenuScene>(), title);
    // Asked a second time because the no above closed the question without leaving the title.
    title->TurnGame();
    GameSave::Share()->CallMessage(BoxButton(1));
    RunFrames(2);
    EXPECT_NE(Running<MainScene>(), nullptr);
    EXPECT_EQ(d->record()->chapter, 199);
}

TEST_F(TitleTest, YesToTheQuickSaveQuestionContinues) {
    GameData* d = GameData::SharedGameData();
    d->record()->chapter = -2;
    d->QuickSave();
    MenuScene* title = OpenTitle();
    ASSERT_NE(title, nullptr);
    // Hands the yes for question 13 straight to the title, without pressing a button of the box.
    // The chapter of -2 must survive the reload.
    title->MessageCall(13);
    RunFrames(2);
    EXPECT_EQ(Running<MenuScene>(), nullptr);
    EXPECT_EQ(d->record()->chapter, -2);
}

}  // namespace
