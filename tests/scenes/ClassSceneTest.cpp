// The class scene: the lessons' stat vectors and streaks, the animation and the stat display,
// the afternoon with its date text and the way on to the map or an afternoon message, the
// guards on the buttons and the settings group.
#include <cstdio>
#include <string>
#include <vector>

#include "ClassScene.h"
#include "GameEventWindow.h"
#include "GameSave.h"
#include "MapScene.h"
#include "SceneTestEnv.h"

namespace {

// The tests drive the scene by frames, 60 to the second, and read the results from the record,
// which lives on from one scene to the next.
class ClassTest : public SceneTest {
protected:
    // An empty control file means that no message key can match, so the lessons are open unless a
    // test writes a message itself.
    void SetUp() override {
        SceneTest::SetUp();
        WriteText("MessageControl.xml", "<GameDefaultRoot></GameDefaultRoot>");
    }

    // The key's entry holds 1, which picks Message1 from the second file. A key such as M4_9_1_-3
    // is made of month 4, day 9, time slot 1 for the afternoon and chapter -3. Each call replaces
    // the message written before.
    void WriteMessage(const std::string& key, const std::string& message = "'|芽衣'|放学后留下来。") {
        WriteText("MessageControl.xml", "<GameDefaultRoot><" + key + ">1</" + key + "></GameDefaultRoot>");
        WriteText("Message.xml", "<GameDefaultRoot><Message1>" + message + "</Message1></GameDefaultRoot>");
    }

    // Entered, faded in, the morning check done.
    ClassScene* EnterAndSettle() {
        EXPECT_TRUE(SceneManager::SharedSceneManager()->Replace<ClassScene>());
        RunFrames(62);
        return Running<ClassScene>();
    }

    // Goes through a real tap, so whatever lies over the button can take it. Tests of the button's
    // own guard call ButtonAction directly instead.
    void Press(ClassScene* school, int tag) {
        ASSERT_NE(school, nullptr);
        TapNode(school->Item(tag));
    }

    // One school day: a lesson, then on to the map.
    void TakeLesson(int tag) {
        // The scene is entered anew, but the streak and the stats carry over in the record. A
        // lesson day takes about 450 frames, so the limit of 600 leaves room.
        ClassScene* school = EnterAndSettle();
        ASSERT_NE(school, nullptr);
        Press(school, tag);
        ASSERT_NE(RunUntil<MapScene>(600), nullptr);
    }

    // Searches all the calls recorded so far, not just the latest, so a name proves something only
    // the first time it is expected.
    static bool Called(const std::string& described) {
        for (const auto& call : host::desktopBridge()->calls())
            if (call.describe() == described) return true;
        return false;
    }
};

TEST_F(ClassTest, EachLessonAppliesItsVectorAndSportCostsMoreStamina) {
    struct Case { int tag; const char* analytics; float stamina; int raised; float raisedTo; };
    const Case cases[] = {
        {ClassScene::kLanguage, "school_literature", 49.4f, 2, 51.0f},
        {ClassScene::kScience, "school_science", 49.4f, 3, 51.0f},
        {ClassScene::kArt, "school_art", 49.4f, 4, 51.0f},
        {ClassScene::kMystery, "school_misc", 49.4f, 6, 51.0f},
        {ClassScene::kSport, "school_physical", 49.0f, 5, 52.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.analytics);
        // Each lesson starts from 50 again, or the costs would add up over the cases. A usual
        // lesson takes 0.6 stamina and gives 1 to its stat, 49.4 and 51; sport takes 1 and gives
        // 2, 49 and 52.
        for (int col = 1; col <= 7; ++col) Record()->property[0][col] = 50;
        ClassScene* school = EnterAndSettle();
        Press(school, c.tag);
        EXPECT_FLOAT_EQ(Record()->property[0][1], c.stamina);
        EXPECT_FLOAT_EQ(Record()->property[0][c.raised], c.raisedTo);
        EXPECT_EQ(school->actionType, c.tag);
        EXPECT_TRUE(Called(std::string("UmengClick(") + c.analytics + ")"));
        // Waiting for the map lets the lesson run to its end before the next case replaces the
        // scene.
        EXPECT_NE(RunUntil<MapScene>(600), nullptr);
    }
}

// When the streak reaches three it goes back to 0 and willpower rises by 1. The art lessons count
// 1, 2, 3 and pay on the third day. The sport lessons count 0, 1, 2, 3 and pay on the fourth, and
// the last art lesson starts at 0.
TEST_F(ClassTest, TheSameLessonThreeTimesRunningEarnsWillpower) {
    struct Day { int lesson; int lastLesson; int streak; float willpower; };
    // The very first lesson counts as one; a change starts again from nought, so after art the
    // sport lessons need four in a row.
    const Day days[] = {
        {ClassScene::kArt, 3, 1, 0},   {ClassScene::kArt, 3, 2, 0},   {ClassScene::kArt, 3, 0, 1},
        {ClassScene::kSport, 4, 0, 1}, {ClassScene::kSport, 4, 1, 1}, {ClassScene::kSport, 4, 2, 1},
        {ClassScene::kSport, 4, 0, 2}, {ClassScene::kArt, 3, 0, 2},
    };
    int n = 0;
    // Nothing is reset between the days, so each row depends on those above it and their order
    // matters.
    for (const Day& d : days) {
        SCOPED_TRACE(++n);
        TakeLesson(d.lesson);
        EXPECT_EQ(Record()->lastLesson, d.lastLesson);
        EXPECT_EQ(Record()->lessonStreak, d.streak);
        EXPECT_FLOAT_EQ(Record()->property[0][8], d.willpower);
    }
}

TEST_F(ClassTest, ALessonShowsFourSecondsThenEachChangedStatThenTheAfternoonMap) {
    Record()->weekday = 3;
    Record()->day = 11;
    ClassScene* school = EnterAndSettle();
    ASSERT_NE(school, nullptr);
    EXPECT_EQ(Record()->chapter, -3);
    EXPECT_EQ(Record()->timeSlot, 0);
    EXPECT_EQ(school->dateLabel->string(), "4月11日 星期三(水)  昼");
    Press(school, ClassScene::kScience);
    EXPECT_FALSE(school->MainMenu()->isVisible());
    RunFrames(232);  // 3.9 s
    EXPECT_TRUE(school->actionSprite->isVisible());
    auto& frames = engine::SpriteFrameCache::get();
    // The animation's place at this moment is left open, so any of the science lesson's four
    // frames will do. The frames are compared as pointers from the shared cache.
    engine::SpriteFrame* shown = school->actionSprite->displayFrame();
    bool science = false;
    for (int i = 1; i <= 4; ++i)
        science |= shown == frames.spriteFrameByName("ActionScience" + std::to_string(i) + ".png");
    EXPECT_TRUE(science) << "the science lesson's frames";
    RunFrames(12);
    EXPECT_FALSE(school->actionSprite->isVisible());
    EXPECT_TRUE(school->actionDone);
    // The animation is over but the stats have not been shown, and until they have it is still
    // morning.
    EXPECT_EQ(Record()->timeSlot, 0);

    // Science: stamina, science, sport and charm change, in the panel's order 1, 3, 7, 5.
    struct Seen { int stat; bool rose; std::string arrow; int frames; };
    // One entry for each stat in the order it lights up, with the number of frames it stayed lit.
    std::vector<Seen> seen;
    // Counts frames from the press, so it starts with the 244 already run. The whole day should
    // come to 60 * 7.5 = 450.
    int elapsed = 232 + 12;
    while (Running<ClassScene>() == school && elapsed++ < 700) {
        const int stat = school->highlightedStat;
        engine::Label* label = stat ? school->StatLabel(stat) : nullptr;
        // White is a label at rest. A lit label is either red for a stat that rose or some other
        // colour for one that fell, and only then is its arrow looked up.
        if (label && label->color() != engine::Color3B{255, 255, 255}) {
            auto* arrow = static_cast<engine::Sprite*>(label->getChildByTag(ClassScene::kArrowTag));
            if (seen.empty() || seen.back().stat != stat)
                seen.push_back({stat, label->color() == engine::Color3B{255, 0, 0}, arrow->pictureName(), 0});
            ++seen.back().frames;
        }
        RunFrames(1);
    }
    // Has to be read right here: any more frames could end the fade to the map.
    const bool fading = dynamic_cast<engine::TransitionFade*>(engine::Director::get().runningScene()) != nullptr;
    const std::vector<std::pair<int, bool>> want = {{1, false}, {3, true}, {7, false}, {5, false}};
    ASSERT_EQ(seen.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(seen[i].stat);
        EXPECT_EQ(seen[i].stat, want[i].first);
        EXPECT_EQ(seen[i].rose, want[i].second);
        EXPECT_EQ(seen[i].arrow, want[i].second ? "Class_Red_Arrow.png" : "Class_Green_Arrow.png");
        // Each stat has half a second, 30 frames, with one frame allowed either way for where the
        // tick falls.
        EXPECT_NEAR(seen[i].frames, 30, 1);
    }
    // 4 s, four ticks and a last one that finds nothing more, then a second's pause.
    EXPECT_NEAR(elapsed, 60 * (4 + 5 * 0.5 + 1), 2);
    EXPECT_TRUE(fading);
    EXPECT_NE(Running<MapScene>(), nullptr);
    // Leaving for the map moves the time on to the afternoon but not the day.
    EXPECT_EQ(Record()->timeSlot, 1);
    EXPECT_EQ(Record()->day, 11) << "the calendar stays";
}

TEST_F(ClassTest, TheAfternoonDateStillEndsInNoon) {
    ClassScene* school = EnterAndSettle();
    Press(school, ClassScene::kMystery);
    std::string last;
    for (int i = 0; i < 700 && Running<ClassScene>() == school; ++i) {
        last = school->dateLabel->string();
        // The character takes three bytes in UTF-8, so the last three bytes are the whole of it.
        // The check runs on each frame, through the change of time slot as well.
        EXPECT_EQ(last.substr(last.size() - 3), "昼") << last;
        RunFrames(1);
    }
    // The text read just before the scene gave way to the map.
    EXPECT_EQ(last, "4月9日 星期一(月)  昼");
    EXPECT_NE(Running<MapScene>(), nullptr);
}

TEST_F(ClassTest, AnAfternoonMessageAtSchoolHoldsThePlayerThere) {
    // Time slot 1 in the key keeps the message from matching on entry; it is found only when the
    // lesson has moved the time on.
    WriteMessage("M4_9_1_-3");
    ClassScene* school = EnterAndSettle();
    EXPECT_FALSE(school->IsPause()) << "the key is for the afternoon";
    Press(school, ClassScene::kArt);
    // The result is dropped on purpose. The wait is meant to run out: 600 frames is well past the
    // 450 after which the map would have come.
    RunUntil<MapScene>(600);
    ASSERT_EQ(Running<ClassScene>(), school);
    EXPECT_TRUE(school->IsPause());
    EXPECT_EQ(Record()->timeSlot, 1);
    // Position 0 means that the text starts with these words.
    EXPECT_EQ(GameEventWindow::Share()->text.find("放学后"), 0u);
    EXPECT_TRUE(school->actionDone) << "no second lesson";
    // Five more seconds, in case the way to the map was only late.
    RunFrames(300);
    EXPECT_EQ(Running<ClassScene>(), school);
}

TEST_F(ClassTest, AMorningMessageLeavesTheLessonsOpen) {
    WriteMessage("M4_9_0_-3");
    ClassScene* school = EnterAndSettle();
    ASSERT_TRUE(school->IsPause());
    Press(school, ClassScene::kArt);  // only finishes the text
    EXPECT_EQ(school->actionType, 0);
    // The tap above brought out the whole text but left the window open. This call closes it and
    // ends the pause, and only then does the same press start a lesson.
    GameEventWindow::Share()->CompleteText();
    ASSERT_FALSE(school->IsPause());
    Press(school, ClassScene::kArt);
    EXPECT_EQ(school->actionType, ClassScene::kArt);
}

TEST_F(ClassTest, PressesAreIgnoredDuringALessonAfterItAndBehindTheSaveScreen) {
    ClassScene* school = EnterAndSettle();
    GameSave::Share()->SaveGame();
    // Called directly, so that it is the method's own guard that refuses and not the save screen
    // catching a tap.
    school->ButtonAction(school->Item(ClassScene::kSport));
    EXPECT_EQ(school->actionType, 0) << "the save screen is up";
    GameSave::Share()->DataBack(nullptr);

    Press(school, ClassScene::kSport);
    const float stamina = Record()->property[0][1];
    // The frames add up: 60 is one second into the animation, and 280 is past its end at 240 but
    // before the map at about 450. At both points a lesson and the settings button must change
    // nothing.
    for (int frames : {60, 220}) {  // during the animation, then during the stat display
        RunFrames(frames);
        school->ButtonAction(school->Item(ClassScene::kLanguage));
        school->OperateSet(nullptr);
        EXPECT_EQ(Record()->property[0][1], stamina);
        EXPECT_EQ(Record()->lastLesson, ClassScene::kSport);
        EXPECT_FALSE(school->SettingsOpen());
    }
}

TEST_F(ClassTest, TheSettingsGroupFansOutAndBackIn) {
    ClassScene* school = EnterAndSettle();
    // The three buttons start from x 425 and slide left in steps of 60, to 365, 305 and 245. They
    // share the height of the base.
    const engine::Vec2 base{480 - 55, 320 - 10};
    const std::pair<int, float> spots[] = {
        {ClassScene::kLoad, base.x - 60}, {ClassScene::kSave, base.x - 120}, {ClassScene::kTitle, base.x - 180}};
    Press(school, ClassScene::kSettings);
    RunFrames(25);
    EXPECT_TRUE(school->SettingsOpen());
    for (const auto& [tag, x] : spots) {
        EXPECT_TRUE(school->Item(tag)->isVisible()) << tag;
        EXPECT_NEAR(school->Item(tag)->position().x, x, 0.01) << tag;
    }
    Press(school, ClassScene::kTitle);
    // The title button asks first: it puts up a message and does not leave the scene.
    EXPECT_EQ(GameSave::Share()->messageId, 3);
    // The question is cleared and its box hidden by hand, so that the next press reaches the
    // settings button.
    GameSave::Share()->SetMessageBox(0);
    GameSave::Share()->messageBox->setVisible(false);
    Press(school, ClassScene::kSettings);
    RunFrames(25);
    EXPECT_FALSE(school->SettingsOpen());
    // Closed again, all three are back at x 425.
    for (const auto& [tag, x] : spots) EXPECT_NEAR(school->Item(tag)->position().x, base.x, 0.01) << tag;
}

}  // namespace
