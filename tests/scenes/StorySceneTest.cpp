// The story scene and the script manager: set-up from the script files, the quick save at every
// start, frames and touches to the dialogue runner; the script buttons.
#include <fstream>

#include "GameButton.h"
#include "GameControl.h"
#include "GameDialogue.h"
#include "GameEvent.h"
#include "GamePic.h"
#include "GameSave.h"
#include "GameScriptManager.h"
#include "MainScene.h"
#include "SceneTestEnv.h"

namespace {

class StorySceneTest : public SceneTest {
protected:
    void WriteScript(const std::string& name, const std::vector<std::pair<std::string, std::string>>& keys) {
        std::ofstream out(ResourcePath(name));
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GameDefaultRoot>\n";
        for (const auto& [k, v] : keys) out << "<" << k << ">" << v << "</" << k << ">\n";
        out << "</GameDefaultRoot>\n";
    }
    void WriteChapter(int n, const std::vector<std::string>& lines) {
        std::vector<std::pair<std::string, std::string>> keys;
        for (size_t i = 0; i < lines.size(); ++i) keys.emplace_back("Text" + std::to_string(i + 1), lines[i]);
        WriteScript("Chapter" + std::to_string(n) + ".xml", keys);
    }
    MainScene* StartStory(int chapter) {
        GameData::SharedGameData()->record()->chapter = chapter;
        SceneManager::SharedSceneManager()->GoMain();
        RunFrames(2);
        return Running<MainScene>();
    }
};

TEST_F(StorySceneTest, EveryStartWritesTheQuickSave) {
    WriteChapter(3, {"第一行", "第二行"});
    ASSERT_NE(StartStory(3), nullptr);
    ASSERT_TRUE(WritableExists("LumenQuick.dat"));
    std::filesystem::remove(WritablePath("LumenQuick.dat"));
    ASSERT_NE(StartStory(3), nullptr);
    EXPECT_TRUE(WritableExists("LumenQuick.dat"));
    EXPECT_EQ(GameData::SharedGameData()->freshEntry, 1);
    EXPECT_EQ(GameData::SharedGameData()->lastSceneKind, 5);
}

TEST_F(StorySceneTest, FramesTypeTheLineAndATouchGoesOn) {
    WriteChapter(4, {"你好", "再见"});
    MainScene* scene = StartStory(4);
    ASSERT_NE(scene, nullptr);
    GameDialogue* dialogue = GameDialogue::Share();
    EXPECT_EQ(dialogue->scene, scene);
    RunFrames(30);
    EXPECT_EQ(dialogue->textLabel->string(), "你好");
    Tap({240, 200});
    EXPECT_EQ(dialogue->lineIndex, 1);
    EXPECT_EQ(GameData::SharedGameData()->record()->textLine, 2);
}

TEST_F(StorySceneTest, AChapterPlayedToItsJumpOpensTheNextChapter) {
    WriteChapter(5, {"开始", "结束*|6*|"});
    WriteChapter(6, {"第六章"});
    ASSERT_NE(StartStory(5), nullptr);
    for (int i = 0; i < 4; ++i) {
        RunFrames(20);
        Tap({240, 200});
    }
    RunFrames(2);
    EXPECT_EQ(GameData::SharedGameData()->record()->chapter, 6);
    ASSERT_NE(Running<MainScene>(), nullptr);
    ASSERT_FALSE(GameDialogue::Share()->lines.empty());
    EXPECT_EQ(GameDialogue::Share()->lines[0], "第六章");
}

TEST_F(StorySceneTest, TablesAreReadOncePerProcess) {
    WriteChapter(7, {"一"});
    WriteScript("Event.xml", {{"Event1", "[|^|1^|"}, {"EventNum", "1"}});
    WriteScript("Select.xml", {{"Select1", "甲:|乙"}});
    ASSERT_NE(StartStory(7), nullptr);
    EXPECT_EQ(GameEvent::Share()->eventLines.size(), 1u);
    EXPECT_EQ(GameControl::Share()->choices.size(), 1u);
    // Changed files are not read again by a second story scene.
    WriteScript("Event.xml", {{"Event1", "[|^|1^|"}, {"Event2", "[|^|1^|"}});
    WriteScript("Select.xml", {{"Select1", "甲"}, {"Select2", "乙"}});
    ASSERT_NE(StartStory(7), nullptr);
    EXPECT_EQ(GameEvent::Share()->eventLines.size(), 1u);
    EXPECT_EQ(GameControl::Share()->choices.size(), 1u);
    EXPECT_EQ(GameEvent::Share()->eventNum, 1);
}

TEST_F(StorySceneTest, ButtonsTryTheirCandidateEvents) {
    std::vector<std::pair<std::string, std::string>> events;
    for (int n = 1; n <= 15; ++n) events.emplace_back("Event" + std::to_string(n), "ID_0_1_999[|^|1^|");
    events[11].second = "[|^|2^|";  // event 12 can happen
    WriteScript("Event.xml", events);
    WriteScript("Button.xml", {{"Button1", "CB1CBNE12,15NE"}, {"Button2", "CB0CBNE12NE"}, {"Button3", "CB1CBNE13,14NE"},
                               {"Button4", "CB1CBDE12DE"}, {"Button5", "CB1CB"}, {"Button6", "CB1CBNE12NE"},
                               {"Button7", "CB2CBNE12NE"}});
    GameEvent::Share()->InitGameEvent("Event.xml", "Event");
    GameButton* buttons = GameButton::Share();
    buttons->InitGameButton("Button.xml", "Button");
    ASSERT_EQ(buttons->buttons.size(), 7u);
    GameData::SharedGameData()->record()->chapter = -4;  // the map: a "^|" block is not read
    // A deferred list only remembers its event; it can still happen afterwards.
    EXPECT_EQ(buttons->ShowButton(4), 1);
    EXPECT_EQ(GameEvent::Share()->pendingEvent, 12);
    EXPECT_EQ(GameData::SharedGameData()->record()->eventPair(12)->done, 0);
    struct Case { int n; int result; };
    for (Case c : {Case{2, 0}, Case{3, 0}, Case{5, 0}, Case{8, 0}, Case{0, 0}, Case{1, 1}})
        EXPECT_EQ(buttons->ShowButton(c.n), c.result) << c.n;
    EXPECT_EQ(GameData::SharedGameData()->record()->eventPair(12)->done, 1);
    // Event 12 has happened and is not repeatable; 15 cannot happen: nothing is chosen now.
    EXPECT_EQ(buttons->ShowButton(1), 0);
}

TEST_F(StorySceneTest, ADestroyedSceneLeavesNoPointersBehind) {
    WriteChapter(8, {"一", "二"});
    MainScene* story = StartStory(8);
    ASSERT_NE(story, nullptr);
    GameSave::Share()->SetMessageBox(13);
    ASSERT_TRUE(GameSave::Share()->IsShowData());
    ASSERT_EQ(GameDialogue::Share()->scene, story);
    // A scene that builds none of the overlays takes over; the story scene goes.
    GameData::SharedGameData()->fadeNextSwitch = 0;
    SceneManager::SharedSceneManager()->GoLoading();
    RunFrames(2);
    ASSERT_EQ(Running<MainScene>(), nullptr);
    EXPECT_FALSE(GameSave::Share()->IsShowData());
    EXPECT_EQ(GameSave::Share()->scene, nullptr);
    EXPECT_EQ(GameDialogue::Share()->scene, nullptr);
    EXPECT_EQ(GameControl::Share()->scene, nullptr);
    EXPECT_EQ(GamePic::Share()->scene, nullptr);
    GameSave::Share()->SetMessageBox(5);  // no box to show: nothing happens
    GameDialogue::Share()->CompleteText();
}

// A save holds what its lines did to the stats: loading it back onto its line must not do it
// again, neither for the line saved at nor for the first line the chapter opens with.
// Enabled once the dialogue leaves a line's stat change alone while a save is restored.
TEST_F(StorySceneTest, ALoadedLineDoesNotChangeTheStatsAgain) {
    WriteChapter(9, {"ID_1_0_1>|第一行", "ID_1_0_2>|第二行", "第三行"});
    for (bool fromSlot : {false, true}) {
        SCOPED_TRACE(fromSlot ? "a slot" : "the quick save");
        GameData* d = GameData::SharedGameData();
        d->CleanData();
        ASSERT_NE(StartStory(9), nullptr);
        RunFrames(20);
        Tap({240, 200});
        RunFrames(20);
        ASSERT_EQ(d->record()->textLine, 2);
        ASSERT_EQ(d->record()->property[1][0], 3.0f) << "both lines once";
        GameSave* save = GameSave::Share();
        if (fromSlot) {
            save->SaveGame();
            auto slot = [save] {
                return dynamic_cast<engine::MenuItem*>(save->saveScreen->getChildByTag(5)->getChildByTag(1));
            };
            save->DataOperate(slot());
            if (save->messageId == 1) save->CallMessage(dynamic_cast<engine::MenuItem*>(
                save->messageBox->getChildByTag(2)->getChildByTag(1)));
            save->DataBack(nullptr);
            d->CleanData();
            save->LoadGame();
            save->DataOperate(slot());
            ASSERT_EQ(save->messageId, 2);
            save->CallMessage(dynamic_cast<engine::MenuItem*>(save->messageBox->getChildByTag(2)->getChildByTag(1)));
        } else {
            d->QuickSave();
            d->CleanData();
            save->QuickLoad();
        }
        RunFrames(2);
        ASSERT_NE(Running<MainScene>(), nullptr);
        EXPECT_EQ(GameDialogue::Share()->lineIndex, 1);
        EXPECT_EQ(d->record()->property[1][0], 3.0f);
        Tap({240, 200});  // finishes the typing
        Tap({240, 200});  // the next line, played anew
        EXPECT_EQ(d->record()->textLine, 3);
        EXPECT_EQ(d->record()->property[1][0], 3.0f);
    }
}

}  // namespace
