// Going on after a line: event before line before jump before the next line, choices offered
// without a touch, jumps out of the story, the end of a chapter and a chapter without lines.
#include "ClassScene.h"
#include "EndScene.h"
#include "GodScene.h"
#include "HomeScene.h"
#include "MainScene.h"
#include "MapScene.h"
#include "MenuScene.h"
#include "StoryTest.h"
#include "TextField.h"

namespace {

// Plays short scripts and checks where the story goes when a line is left: to another line, to
// another chapter or out to another scene. A test writes its files, starts the script with Play,
// lets the text finish with TypeAll and then taps to go on. Results are read from the dialogue,
// the shared record and the current layer, whose type this template tests, with false when no
// scene manager exists. Loops over cases drop the singletons first, so no case inherits the state
// of the one before.
template <class T>
bool Current() {
    SceneManager* manager = SceneManager::ExistingSceneManager();
    return manager && dynamic_cast<T*>(manager->currentLayer) != nullptr;
}

// While a fade plays, the transition itself is the running scene, so its type is enough to tell.
bool Fading() { return dynamic_cast<engine::TransitionFade*>(engine::Director::get().runningScene()) != nullptr; }

}  // namespace

class Flow : public StoryTest {
protected:
    // Events 1 to 4 carry no action. Only event 5 sends the story anywhere.
    void WriteEvents() {
        std::string body;
        for (int n = 1; n <= 4; ++n) body += Element("Event" + std::to_string(n), "[|");
        body += Element("Event5", "[|^|4^|");  // unconditional: go to line 4
        WriteFile("Event.xml", body);
    }
};

TEST_F(Flow, AnEventWinsOverALineItemAndFallsBackToTheNextLine) {
    WriteEvents();
    struct Case { int done; int lineIndex; };
    const Case cases[] = {
        {0, 3},  // event 5 may happen: it goes to line 4, not to line 9
        {1, 1},  // event 5 is over: the next line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.done);
        DropSingletons();
        EventPair* pair = data->record()->eventPair(5);
        ASSERT_NE(pair, nullptr);
        // With repeatable at 0, done alone decides whether the event may still happen.
        pair->repeatable = 0;
        pair->done = c.done;
        Play({"看+|5+|^|9^|", "二", "三", "四", "五", "六", "七", "八", "九"});
        // Loaded before the tap below, since leaving the line is what asks for the event.
        GameEvent::Share()->InitGameEvent("Event.xml", "Event");
        TypeAll();
        Tap();
        EXPECT_EQ(Dialogue()->lineIndex, c.lineIndex);
    }
}

// Event 9 is not in the event file: the line goes on as if it named no event, and says so once.
TEST_F(Flow, AnEventMissingFromTheEventFileIsLoggedOnceAndTheLineGoesOn) {
    // Chapter 7 must exist for the case that jumps there.
    WriteChapter(7, {"第七章"});
    struct Case { const char* items; int lineIndex; int chapter; };
    // Unlike an event that is over, a missing one leaves the other items of the line in force: the
    // goto, the jump or simply the next line.
    const Case cases[] = {
        {"+|9+|^|4^|", 3, 1},
        {"+|9+|", 1, 1},
        {"+|9+|*|7*|", 0, 7},
        {"+|0+|^|3^|", 2, 1},  // no event has number 0 either
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.items);
        DropSingletons();
        engine::logbuf::clear();
        WriteEvents();
        Play({std::string("看") + c.items, "二", "三", "四"});
        GameEvent::Share()->InitGameEvent("Event.xml", "Event");
        TypeAll();
        Tap();
        EXPECT_EQ(data->record()->chapter, c.chapter);
        // After a jump the index belongs to the new chapter, so it is compared only when the story
        // stayed in chapter 1.
        if (c.chapter == 1) {
            EXPECT_EQ(Dialogue()->lineIndex, c.lineIndex);
        }
        // More frames and another tap give the message a chance to appear again before it is
        // counted.
        RunFrames(5);
        Tap();
        int logged = 0;
        for (const std::string& line : engine::logbuf::lines()) logged += line.find("事件无意义") != std::string::npos;
        EXPECT_EQ(logged, 1);
        // The record has a slot for event 9 even though the event file does not, and that slot
        // must stay unmarked.
        EXPECT_EQ(data->record()->eventPair(9)->done, 0);
    }
}

TEST_F(Flow, ALineItemOrNothingDecidesTheNextLine) {
    struct Case { const char* line; int lineIndex; };
    const Case cases[] = {{"跳^|4^|", 3}, {"走", 1}, {"回^|1^|", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        DropSingletons();
        Play({c.line, "二", "三", "四"});
        TypeAll();
        Tap();
        EXPECT_EQ(Dialogue()->lineIndex, c.lineIndex);
        // The record counts lines from 1, so index 3 is stored as 4.
        EXPECT_EQ(data->record()->textLine, c.lineIndex + 1);
        // The new line starts typing from its beginning.
        EXPECT_EQ(Dialogue()->revealPos, 1);
    }
}

TEST_F(Flow, AChoiceIsOfferedOnceTheTextIsTypedAndTouchesWaitForIt) {
    WritePicture("SelectBG.png", 200, 32);
    WritePicture("SelectBG1.png", 200, 32);
    WritePicture("SelectGoldShow.png", 80, 32);
    WriteFile("Select.xml", Element("Select1", "一") + Element("Select2", "二") + Element("Select3", "去:|不去"));
    Play({"选吧!|3!|", "二"});
    GameControl* control = GameControl::Share();
    control->InitGameControl("Select.xml", "Select", scene);
    GameDialogue* d = Dialogue();
    // The choice is pending from the moment the line is shown, but its options stay hidden until
    // the text is typed.
    ASSERT_TRUE(d->choicePending);
    ASSERT_NE(control->optionItems[0], nullptr);
    EXPECT_FALSE(control->optionItems[0]->isVisible());

    TypeAll();
    RunFrames(1);
    // Offering the choice resets the id to -1, so later frames do not offer it again.
    // choicePending stays true and is what holds touches back.
    EXPECT_EQ(d->choiceId, -1);
    EXPECT_TRUE(control->optionItems[0]->isVisible());
    EXPECT_TRUE(control->optionItems[1]->isVisible());

    Tap();
    Tap();
    EXPECT_EQ(d->lineIndex, 0);
    EXPECT_TRUE(d->choicePending);

    // Offered once: closing the box does not bring it back.
    control->CloseSelect();
    RunFrames(10);
    EXPECT_FALSE(control->optionItems[0]->isVisible());
}

TEST_F(Flow, JumpsLeaveTheStory) {
    WriteChapter(7, {"第七章"});
    enum Target { Home, Class, Map, End, Story, Select };
    struct Case { int code; bool replay; Target target; bool fade; bool cleaned; };
    // Positive codes are chapters and keep the story scene without a fade. Negative codes leave
    // the story and clean the dialogue and the pictures. In replay they all lead to the selection
    // scene instead, without a fade.
    const Case cases[] = {
        {-2, false, Home, true, true},   {-3, false, Class, true, true}, {-4, false, Map, true, true},
        {-11, false, End, true, true},   {7, false, Story, false, false},
        {-2, true, Select, false, true}, {-12, true, Select, false, true}, {7, true, Story, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << (c.replay ? " in replay" : ""));
        DropSingletons();
        data->replayMode = c.replay;
        // Cleared so that the ending case can only pass if the jump itself sets it.
        data->endingId = 0;
        Play({"走*|" + std::to_string(c.code) + "*|", "二"});
        TypeAll();
        Tap();
        // Checked before any frame runs: the cleaning belongs to the tap, not to the later change
        // of scene.
        EXPECT_EQ(Dialogue()->scene == nullptr, c.cleaned);
        EXPECT_EQ(Pic()->scene == nullptr, c.cleaned);
        EXPECT_EQ(data->fadeNextSwitch, 0);  // used up by the switch
        RunFrames(1);
        EXPECT_EQ(Fading(), c.fade);
        switch (c.target) {
            case Home: EXPECT_TRUE(Current<HomeScene>()); break;
            case Class: EXPECT_TRUE(Current<ClassScene>()); break;
            case Map: EXPECT_TRUE(Current<MapScene>()); break;
            case End:
                EXPECT_TRUE(Current<EndScene>());
                EXPECT_EQ(data->endingId, c.code);
                break;
            case Story:
                EXPECT_TRUE(Current<MainScene>());
                EXPECT_EQ(data->record()->chapter, c.code);
                break;
            case Select: EXPECT_TRUE(Current<GodScene>()); break;
        }
        RunFrames(80);  // let a fade finish before the next case
    }
}

TEST_F(Flow, RunningPastTheLastLineStartsTheStorySceneAgain) {
    Play({"唯一的一句"});
    TypeAll();
    // The only line is index 0, so there is no next one and chapter 1 starts over.
    Tap();
    EXPECT_EQ(data->fadeNextSwitch, 0);
    RunFrames(1);
    EXPECT_FALSE(Fading());
    EXPECT_TRUE(Current<MainScene>());
    EXPECT_EQ(data->record()->chapter, 1);
}

TEST_F(Flow, AChapterWithoutLinesReturnsToTheTitle) {
    // The file exists but holds only a scene element, so the chapter loads with no lines.
    WriteFile("Chapter1.xml", Element("Scene", "Park"));
    Start(1);
    EXPECT_TRUE(engine::logbuf::contains("剧本不存在"));
    EXPECT_EQ(Dialogue()->scene, nullptr);
    RunFrames(3);
    EXPECT_TRUE(Current<MenuScene>());
}

TEST_F(Flow, AMissingChapterFileReturnsToTheTitleToo) {
    // No file is written for chapter 42. The outcome and the message are the same as for a chapter
    // without lines.
    Start(42);
    EXPECT_TRUE(engine::logbuf::contains("剧本不存在"));
    RunFrames(3);
    EXPECT_TRUE(Current<MenuScene>());
}

TEST_F(Flow, GotoTextShowsALineAndRecordsIt) {
    Play({"一", "二", "三'|小红'|"});
    // The argument counts from 1, so 3 shows index 2.
    Dialogue()->GotoText(3);
    GameDialogue* d = Dialogue();
    EXPECT_EQ(d->lineIndex, 2);
    EXPECT_EQ(d->text, "三");
    EXPECT_EQ(d->revealPos, 1);
    EXPECT_EQ(d->nameLabel->string(), "小红");
    // The whole line is already in text, while the label is still empty because typing has only
    // begun.
    EXPECT_EQ(d->textLabel->string(), "");
    EXPECT_EQ(data->record()->textLine, 3);
}

TEST_F(Flow, RestoringASaveLeavesTheRecordAlone) {
    WritePicture("ScenePark.png", 480, 320);
    WritePicture("RoleGirl1.png", 100, 200);
    Data_Base* r = data->record();
    // Values the script never sets, so any write during the restore would show.
    r->textLine = 5;
    CopyText(r->backgroundPicture, "Saved");
    CopyText(r->rolePicture, "SavedGirl");
    // Must be set before Play, which already carries out the first line.
    data->restoring = 1;
    Play({"Park#|Girl1@|一", "二"});
    EXPECT_EQ(r->textLine, 5);
    EXPECT_STREQ(r->backgroundPicture, "Saved");
    EXPECT_STREQ(r->rolePicture, "SavedGirl");
    // The pictures still reach the stage; only the writes to the record are held back.
    EXPECT_EQ(Pic()->backgrounds.count("Park"), 1u);
    EXPECT_EQ(Pic()->characters.count("Girl1"), 1u);

    data->restoring = 0;
    // With the flag off again, the same kind of change is recorded.
    Pic()->ChangeBG("Park");
    EXPECT_STREQ(r->backgroundPicture, "Park");
}

TEST_F(Flow, TouchesAndFramesDoNothingOnceCleaned) {
    Play({"一", "二"});
    // Releases the lines and the label, so the tap and the frames that follow have nothing to work
    // on.
    Dialogue()->Clean();
    Tap();
    RunFrames(10);
    EXPECT_EQ(Dialogue()->lineIndex, 0);
    EXPECT_EQ(Dialogue()->textLabel, nullptr);
    EXPECT_TRUE(Dialogue()->lines.empty());
}
