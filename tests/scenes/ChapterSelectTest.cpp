// The chapter select: its grid from GodChapter.xml, the end of the list, replaying a chapter with
// stat changes ignored, and the way back from a replayed chapter.
#include <cstdio>

#include "GameProperty.h"
#include "GodScene.h"
#include "MainScene.h"
#include "MenuScene.h"
#include "SceneTestEnv.h"

namespace {

// Each test writes its own chapter list and then enters the scene.
class ChapterSelectTest : public SceneTest {
protected:
    // A script file of the given root's entries.
    void WriteEntries(const std::string& name, const std::string& entries) {
        WriteText(name, "<GameDefaultRoot>" + entries + "</GameDefaultRoot>");
    }
    // GodChapter.xml must be written before this call, as the grid is built from it on entry. The
    // result is null if the scene is not running.
    GodScene* Enter() {
        EXPECT_TRUE(SceneManager::SharedSceneManager()->Replace<GodScene>());
        RunFrames(1);
        return Running<GodScene>();
    }
};

TEST_F(ChapterSelectTest, TwoEntriesAndTheirButtons) {
    // The key for chapter 3 is left out, so entry 4 is never reached. In the second entry the
    // spaces before 12 and the words after it are dropped.
    WriteEntries("GodChapter.xml", "<GodChapter1>A,1</GodChapter1><GodChapter2>B,  12 rest</GodChapter2>"
                                "<GodChapter4>D,4</GodChapter4>");
    WriteEntries("Chapter12.xml", "<Text1>'|'|十二。</Text1>");
    GodScene* god = Enter();
    ASSERT_NE(god, nullptr);
    ASSERT_EQ(god->chapterCount, 2) << "the list ends at the first missing key";
    EXPECT_EQ(god->chapterNumbers[1], 12);
    EXPECT_EQ(god->ChapterItem(0)->position().y, 280);
    EXPECT_EQ(god->ChapterItem(1)->position().x, 50);
    EXPECT_EQ(god->ChapterItem(1)->position().y, 230);
    auto* back = dynamic_cast<engine::MenuItemSprite*>(god->backItem);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(dynamic_cast<engine::Label*>(back->normalImage())->string(), "A");
    EXPECT_EQ(GameData::SharedGameData()->replayMode, 1);
    EXPECT_EQ(engine::recordingAudio()->currentMusic(), "Music9.ogg");

    // The second button must start chapter 12, the number from its entry, and not 2, its place in
    // the list.
    TapNode(god->ChapterItem(1));
    EXPECT_NE(RunUntil<MainScene>(5), nullptr);
    EXPECT_EQ(Record()->chapter, 12);
}

TEST_F(ChapterSelectTest, ColumnsOfTenAndAnEntryWithoutAComma) {
    std::string body;
    // Eleven good entries fill one column of ten and start the next. The twelfth has no comma and
    // ends the list there, so the good thirteenth is not counted.
    for (int k = 1; k <= 11; ++k) body += "<GodChapter" + std::to_string(k) + ">C" + std::to_string(k) + "," +
                                          std::to_string(k) + "</GodChapter" + std::to_string(k) + ">";
    body += "<GodChapter12>no comma</GodChapter12><GodChapter13>X,13</GodChapter13>";
    WriteEntries("GodChapter.xml", body);
    GodScene* god = Enter();
    ASSERT_NE(god, nullptr);
    ASSERT_EQ(god->chapterCount, 11);
    // Item 10 is the first of the second column: 100 to the right of x 50 and back at the top.
    // Item 9 is the last of the first column, at 280 - 450 = -170.
    EXPECT_EQ(god->ChapterItem(10)->position().x, 150);
    EXPECT_EQ(god->ChapterItem(10)->position().y, 280);
    EXPECT_EQ(god->ChapterItem(9)->position().y, 280 - 50 * 9);
}

TEST_F(ChapterSelectTest, AReplayIgnoresStatChangesAndEndsBackAtTheSelect) {
    WriteEntries("GodChapter.xml", "<GodChapter1>Seven,7</GodChapter1>");
    WriteEntries("Chapter7.xml", "<Text1>'|'|一。</Text1><Text2>'|'|二。*|-11*|</Text2>");
    GodScene* god = Enter();
    ASSERT_NE(god, nullptr);
    // The cell gets a known value first, so that a change that did go through would show. Entering
    // the select has already turned replay mode on.
    Record()->property[0][1] = 40;
    GameProperty::Share()->ChangeProperty("x_0_1_15");
    EXPECT_FLOAT_EQ(Record()->property[0][1], 40) << "stat changes are ignored while replaying";
    TapNode(god->ChapterItem(0));
    ASSERT_NE(RunUntil<MainScene>(5), nullptr);
    // Taps lead through the two texts to the ending. The limit of 20 makes a chapter that hangs
    // fail the check below instead of looping for ever.
    for (int i = 0; i < 20 && !Running<GodScene>(); ++i) {
        Tap({240, 160});
        RunFrames(30);
    }
    EXPECT_NE(Running<GodScene>(), nullptr) << "an ending in a replay goes back to the select";
    // The replayed ending must leave no ending number behind.
    EXPECT_EQ(GameData::SharedGameData()->endingId, 0);
}

}  // namespace
