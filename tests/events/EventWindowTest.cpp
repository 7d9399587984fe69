// The event window: attaching, the kinds of window and their results, pages, typing and the
// touch layout, the cursor, hiding, and closing with every route.
#include "ClassScene.h"
#include "EndScene.h"
#include "EventTestEnv.h"
#include "HomeScene.h"
#include "MainScene.h"
#include "MapScene.h"

namespace {

// Appends whole strings, so a character of several bytes is repeated intact. A count of zero or
// less gives an empty string.
std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// Counts matches that do not overlap, since each search resumes behind the last hit. The piece
// must not be empty, because its length is what moves the search forward.
int CountOf(const std::string& text, const std::string& piece) {
    int n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) ++n;
    return n;
}

}  // namespace

// Fixture for the window tests. Attach() opens a scene and loads the data files, Type() stands in
// for time passing, and ReadPage() and ReadToTheEnd() stand in for the player's taps.
class EventWindowTest : public EventTest {
protected:
    // The pictures must exist before a test attaches the window, which builds its frame and cursor
    // sprites then.
    void SetUp() override {
        EventTest::SetUp();
        WritePicture("DialogueFrame.png", 480, 100);
        WritePicture("Cursor.png", 16, 16);
    }

    // Message.xml has to be written first, because the window loads its data on the first attach
    // and keeps it. Each call also starts a new scene and puts it in scene_, so a scene pointer
    // taken earlier is out of date.
    GameEventWindow* Attach(const std::vector<std::string>& messages = {}) {
        if (!messages.empty()) WriteXml("Message.xml", Numbered("Message", messages));
        GameEventWindow* window = GameEventWindow::Share();
        window->InitGameEventWindow(StartScene());
        return window;
    }

    // Lets virtual time pass in 1 ms steps, running the typing step after each.
    void Type(int ms) {
        GameEventWindow* window = GameEventWindow::Share();
        for (int t = 0; t < ms; ++t) {
            // The clock moves by the same 1 ms that Update is told about, so both measures of time
            // agree.
            engine::Clock::get().advance(0.001);
            window->Update(0.001f);
        }
    }

    // Two taps per page: finish it, then go on.
    static void ReadPage() {
        // Counts on a page that is still being typed: the first tap completes the text, the second
        // moves to the next page or closes the window.
        GameEventWindow::Share()->CompleteText();
        GameEventWindow::Share()->CompleteText();
    }

    // Page after page until the window closes.
    static void ReadToTheEnd() {
        GameEventWindow* window = GameEventWindow::Share();
        // The limit of 200 pages turns a window that does not close into a failed check below
        // instead of an endless loop.
        for (int i = 0; i < 200 && window->mode != 0; ++i) ReadPage();
        // A fatal check inside a helper leaves just the helper, so the calling test still runs its
        // remaining checks.
        ASSERT_EQ(window->mode, 0);
    }

    // What the label holds right now, with the line breaks put in by the layout. The window's text
    // field holds the page's text whether or not it has been typed yet.
    std::string Shown() const { return GameEventWindow::Share()->textLabel->string(); }
    bool FrameVisible() const { return GameEventWindow::Share()->frameSprite->isVisible(); }

    // Where the typing must break a run of one character: before the first that overflows.
    static int OverflowingCharacter(const std::string& ch, int count) {
        // Measured with the game's own font and size rather than written as a fixed number, so the
        // expected break follows the font in use.
        GameData* data = GameData::SharedGameData();
        engine::Ptr<engine::Label> probe = engine::Label::create("", data->fontName, float(data->fontSize));
        for (int k = 1; k <= count; ++k) {
            probe->setString(Repeat(ch, k));
            // A run exactly 440 wide still fits. If 18 characters fit and the 19th goes past 440,
            // the result is 19, so a full line holds one character less than the result.
            if (probe->contentSize().width > 440) return k;
        }
        // The whole run fits on one line. Callers check the result with ASSERT_GT before they
        // calculate with it.
        return -1;
    }
};

TEST_F(EventWindowTest, AttachesItsNodesToTheScene) {
    GameEventWindow* window = Attach();
    ASSERT_TRUE(window->frameSprite && window->textLabel && window->nameLabel && window->cursorSprite);
    EXPECT_EQ(scene_->getChildByTag(1), window->frameSprite);
    EXPECT_EQ(scene_->getChildByTag(2), window->textLabel);
    EXPECT_EQ(scene_->getChildByTag(3), window->cursorSprite);
    EXPECT_EQ(window->frameSprite->zOrder(), 10);
    // The name hangs under the frame and not under the scene, which is why it is not looked up by
    // a scene tag like the other three.
    EXPECT_EQ(window->nameLabel->parent(), window->frameSprite);
    EXPECT_FALSE(window->frameSprite->isVisible());
    EXPECT_FALSE(window->textLabel->isVisible());
    EXPECT_FALSE(window->cursorSprite->isVisible());
    // Anchored at its left edge, so the text keeps its start and grows to the right as characters
    // are added.
    EXPECT_EQ(window->textLabel->anchorPointInPoints().x, 0);

    // Another scene gets nodes of its own.
    window->InitGameEventWindow(StartScene());
    // StartScene() has already replaced scene_, so this compares with the new scene, not the one
    // from the first attach.
    EXPECT_EQ(window->frameSprite->parent(), scene_.get());
    EXPECT_EQ(window->textLabel->parent(), scene_.get());
}

TEST_F(EventWindowTest, LoadsEveryDataFileOnce) {
    WriteXml("MessageControl.xml", {{"M4_9_0_-2", "1,2"}});
    WriteXml("Teach.xml", Numbered("Teach", {"t1", "t2"}));
    WriteXml("PhoneControl.xml", {{"P0_1", "3F|"}, {"DateLimit", "0505-7"}});
    // Phone lines are numbered from 0, unlike the messages and tutorial lines, which start at 1.
    WriteXml("Phone.xml", Numbered("Phone", {"p0", "p1"}, 0));
    Entries vote = {{"VoteLimit", "0101-3"}, {"Type1_1", "主题"}, {"Vote1", "v1"}, {"Vote2", "v2"}};
    WriteXml("Vote.xml", vote);
    GameEventWindow* window = Attach({"m1", "m2", "m3"});
    EXPECT_EQ(window->messages.size(), 3u);
    EXPECT_EQ(window->messageControl.at("M4_9_0_-2"), "1,2");
    // The check is true for a key present in MessageControl.xml. The second key differs in a
    // single number and is not listed there.
    EXPECT_TRUE(window->_OnlyCheckMessageEvent("M4_9_0_-2"));
    EXPECT_FALSE(window->_OnlyCheckMessageEvent("M4_9_1_-2"));
    EXPECT_EQ(window->teachLines, (std::vector<std::string>{"t1", "t2"}));
    EXPECT_EQ(window->phoneControl.at("DateLimit"), "0505-7");
    EXPECT_EQ(window->phoneLines, (std::vector<std::string>{"p0", "p1"}));
    EXPECT_EQ(window->voteLimit, "0101-3");
    EXPECT_EQ(window->voteTypes, (std::vector<std::string>{"主题"}));
    EXPECT_EQ(window->voteLines.size(), 2u);

    // The file now holds one line, but a second attach keeps the three loaded before. Tests that
    // need other messages must destroy the singletons first.
    WriteXml("Message.xml", Numbered("Message", {"x"}));
    window->InitGameEventWindow(scene_.get());
    EXPECT_EQ(window->messages.size(), 3u);
}

TEST_F(EventWindowTest, TypesOneCharacterEvery50msAndBreaksTheLine) {
    const int overflow = OverflowingCharacter("字", 30);
    ASSERT_GT(overflow, 1);
    GameEventWindow* window = Attach({Repeat("字", 30)});
    // A result of 1 means that a window opened. Opening pauses the scene and starts with an empty
    // label.
    ASSERT_EQ(window->InitGameEventWindow(1), 1);
    EXPECT_TRUE(scene_->IsPause());
    EXPECT_EQ(Shown(), "");

    window->Update(0);  // the first step only starts the clock
    int elapsed = 0;
    for (int checkpoint : {49, 50, 260, 750, 1440}) {
        // Types just the time since the last checkpoint, so elapsed remains the total since typing
        // began.
        Type(checkpoint - elapsed);
        elapsed = checkpoint;
        SCOPED_TRACE(elapsed);
        int typed = CountOf(Shown(), "字");
        // Typing may lag by one character but must not run ahead. At 260 ms the integer division
        // gives 5, so 4 or 5 characters pass; at 49 ms it gives 0, so nothing may show yet.
        EXPECT_GE(typed, elapsed / 50 - 1);
        EXPECT_LE(typed, elapsed / 50);
        EXPECT_FALSE(window->cursorSprite->isVisible());
    }
    // Thirty characters at 50 ms each take 1500 ms; the 40 ms on top absorb the lag allowed above.
    Type(1540 - elapsed);
    EXPECT_EQ(CountOf(Shown(), "字"), 30);
    // The break goes before the character that overflows. With an overflow at 19, the first line
    // has 18 characters and the second has the other 12.
    EXPECT_EQ(Shown(), Repeat("字", overflow - 1) + "\n" + Repeat("字", 30 - overflow + 1));
    EXPECT_TRUE(window->cursorSprite->isVisible());
}

TEST_F(EventWindowTest, TapFinishesThePageWithTheSameLayoutThenGoesOn) {
    const int overflow = OverflowingCharacter("字", 60);
    // With lines of at least 24 characters, 60 characters need at most three lines. The check also
    // rejects the -1 that stands for a run that fits.
    ASSERT_GT(overflow, 24);
    // The half-width comma separates pages, so this message has one page of 60 characters and a
    // second short one.
    GameEventWindow* window = Attach({Repeat("字", 60) + ",第二页"});
    window->InitGameEventWindow(1);
    window->Update(0);
    // About four characters are out by now, so the tap lands in the middle of typing and has to
    // lay out the rest itself.
    Type(220);
    window->CompleteText();
    // Two breaks: each line as wide as typing would have made it.
    std::vector<std::string> lines = window->textLabel->lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], Repeat("字", overflow - 1));
    EXPECT_EQ(lines[1], Repeat("字", overflow - 1));
    EXPECT_EQ(CountOf(Shown(), "字"), 60);
    // A completed page leaves revealPos one past the length of the text, which size() counts in
    // bytes, not characters.
    EXPECT_EQ(window->revealPos, int(window->text.size()) + 1);
    ASSERT_TRUE(window->cursorSprite->isVisible());
    EXPECT_FLOAT_EQ(window->cursorSprite->position().x, 480 - 30 + 1);  // no wide-screen offset: -1
    EXPECT_FLOAT_EQ(window->cursorSprite->position().y, 20);
    EXPECT_EQ(window->cursorSprite->numberOfRunningActions(), 1u);

    window->CompleteText();
    // lineIndex counts from zero, so 1 is the second page. Moving on leaves the mode at 1, as the
    // window is still open.
    EXPECT_EQ(window->lineIndex, 1);
    EXPECT_EQ(window->text, "第二页");
    EXPECT_FALSE(window->cursorSprite->isVisible());
    EXPECT_EQ(window->mode, 1);
}

TEST_F(EventWindowTest, ShortLinesAreNotBrokenByTheTap) {
    // The file holds a backslash followed by the letter n. The window turns the pair into a real
    // line break, and completing the page must add no other.
    GameEventWindow* window = Attach({"短的一行\\n第二行"});
    window->InitGameEventWindow(1);
    window->CompleteText();
    EXPECT_EQ(Shown(), "短的一行\n第二行");
}

TEST_F(EventWindowTest, PagesCarrySoundSpeakerAndLineBreaks) {
    // The commas give three pages. A name between the quote marks sets the speaker, the part
    // before the percent mark names a sound, and neither remains in the text that is shown.
    GameEventWindow* window = Attach({"'|小雪'|早上好,click%|第二页\\n换行,'|'|无名"});
    window->InitGameEventWindow(1);
    EXPECT_EQ(window->pages.size(), 3u);
    EXPECT_EQ(window->nameLabel->string(), "小雪");
    EXPECT_EQ(window->text, "早上好");
    // Drops what was played so far, so that the count below covers just the step to the second
    // page.
    engine::recordingAudio()->clearEvents();

    window->CompleteText();
    window->CompleteText();
    EXPECT_EQ(window->text, "第二页\n换行");
    EXPECT_EQ(window->nameLabel->string(), "小雪");  // no speaker block: the name stays
    int played = 0;
    for (const auto& e : engine::recordingAudio()->events())
        if (e.op == "effect" && e.file.find("Soundclick") != std::string::npos) ++played;
    EXPECT_EQ(played, 1);

    window->CompleteText();
    window->CompleteText();
    // A speaker block with nothing in it clears the name, whereas a page without a block leaves it
    // as it was.
    EXPECT_EQ(window->nameLabel->string(), "");
    EXPECT_EQ(window->text, "无名");
}

TEST_F(EventWindowTest, MessageResults) {
    WriteXml("Event.xml", Numbered("Event", {"[|^|3^|", "[|^|4^|"}));
    GameEvent::Share()->InitGameEvent("Event.xml", "Event");
    // The array counts from zero, so index 1 is event 2, the one that message 3 refers to.
    Record()->eventState[1] = {0, 1};
    GameEventWindow* window = Attach({
        "ID_0_1_999[|不会出现",  // 1 condition fails
        "ID_0_1_10[|条件成立",   // 2
        "+|2+|事件已过",         // 3 its event is done
        "[|开头的标记",          // 4
        "ID_0_1_10[|",           // 5 no page
        "+|1+|*|-3*|第一,第二",  // 6
    });
    // The results are 1 for an opened window, -1 when there is nothing to show and -2 when the
    // message's event is already done. Numbers 0 and 7 lie outside the six messages and count as
    // nothing to show.
    struct Case {
        int m, result;
        const char* text;
    } cases[] = {{1, -1, ""}, {3, -2, ""}, {5, -1, ""}, {0, -1, ""}, {7, -1, ""},
                 {2, 1, "条件成立"}, {4, 1, "开头的标记"}, {6, 1, "第一"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m);
        // Clears what the previous case left behind, so a refused message cannot pass or fail on
        // an old mode, text or pause.
        window->mode = 0;
        window->text.clear();
        scene_->Resume();
        EXPECT_EQ(window->InitGameEventWindow(c.m), c.result);
        EXPECT_EQ(window->mode, c.result == 1 ? 1 : 0);
        EXPECT_EQ(scene_->IsPause(), c.result == 1);
        EXPECT_EQ(window->text, c.text);
    }
    // Message 6 must be the last case, as these fields still hold its blocks: chapter -3 and event
    // 1. Both blocks are cut from the text before it is split into two pages.
    EXPECT_EQ(window->nextChapter, -3);
    EXPECT_EQ(window->nextEvent, 1);
    EXPECT_EQ(window->pages, (std::vector<std::string>{"第一", "第二"}));
}

TEST_F(EventWindowTest, MessageClosingRoutes) {
    // The checks run after the window has closed. They capture the fixture, not a scene, so they
    // look at the scene_ of their own case.
    struct Case {
        const char* block;
        int chapter;  // the save record's chapter while the window shows
        std::function<bool()> check;
    } cases[] = {
        {"*|-2*|", 5, [this] { return SwitchedTo<HomeScene>(); }},
        {"*|-2*|", -101, [this] { return scene_->backCalls == 1 && SwitchedTo<ProbeScene>(); }},
        {"*|-2*|", -100, [this] { return scene_->backCalls == 1 && SwitchedTo<ProbeScene>(); }},
        {"*|-3*|", 5, [this] { return SwitchedTo<ClassScene>(); }},
        {"*|-4*|", 5, [this] { return SwitchedTo<MapScene>(); }},
        {"*|-10*|", 5, [this] { return SwitchedTo<EndScene>() && GameData::SharedGameData()->endingId == -10; }},
        {"*|8*|", 5, [this] { return SwitchedTo<MainScene>() && Record()->chapter == 8; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.block << " at " << c.chapter);
        // Needed for each case, because a window that lives on would keep the first case's
        // message.
        DestroySingletons();
        GameEventWindow* window = Attach({std::string("再见") + c.block});
        // The save record is not among the destroyed singletons, so the chapter is set anew for
        // each case. The close reads it: block -2 goes to the home scene from chapter 5, but calls
        // Back on the scene at -100 and -101.
        Record()->chapter = c.chapter;
        ASSERT_EQ(window->InitGameEventWindow(1), 1);
        ReadToTheEnd();
        EXPECT_TRUE(c.check());
        EXPECT_FALSE(scene_->IsPause());
        EXPECT_FALSE(FrameVisible());
    }
}

TEST_F(EventWindowTest, MessageClosingRunsItsEvent) {
    GiveDialogueLines(20);
    WriteXml("Event.xml", Numbered("Event", {"[|^|7^|", "[|-|3-|"}));
    GameEvent::Share()->InitGameEvent("Event.xml", "Event");
    GameEventWindow* window = Attach({"跳过去+|1+|", "不跳+|2+|", "普通"});
    Record()->chapter = 5;

    window->InitGameEventWindow(1);
    ReadToTheEnd();
    EXPECT_EQ(GameDialogue::Share()->lineIndex, 6);
    EXPECT_EQ(Record()->eventState[0].done, 1);
    EXPECT_FALSE(FrameVisible());
    EXPECT_TRUE(scene_->IsPause());  // the event took over

    for (int m : {2, 3}) {
        SCOPED_TRACE(m);
        // The event run by message 1 left the scene paused, which would hide whether these closes
        // resume it.
        scene_->Resume();
        window->InitGameEventWindow(m);
        // Message 2 names an event that does not take over and message 3 names none. Both must end
        // in a plain close: scene running, frame and text hidden, label emptied.
        ReadToTheEnd();
        EXPECT_FALSE(scene_->IsPause());
        EXPECT_FALSE(FrameVisible());
        EXPECT_FALSE(window->textLabel->isVisible());
        EXPECT_EQ(Shown(), "");
    }
    // Event 2 did not run, so it must not be marked as done.
    EXPECT_EQ(Record()->eventState[1].done, 0);
}

TEST_F(EventWindowTest, EventFilesGoToTheirChapter) {
    WriteXml("EventWindow5.xml", Numbered("Text", {"一", "二"}));
    // A chapter of -1 means that closing stays in the current scene.
    WriteXml("EventWindow6.xml", {{"Chapter", "-1"}, {"Text1", "只是看看"}});
    WriteXml("EventWindow7.xml", {{"Chapter", "-1"}});
    GameEventWindow* window = Attach();

    window->InitGameEventWindow("EventWindow7.xml", "Text");  // no page: nothing opens
    EXPECT_EQ(window->mode, 0);
    EXPECT_FALSE(scene_->IsPause());

    window->InitGameEventWindow("EventWindow6.xml", "Text");
    // Windows opened from an event file run in mode 2. The file is named at each call, so one
    // window can show several in turn.
    EXPECT_EQ(window->mode, 2);
    EXPECT_TRUE(scene_->IsPause());
    ReadToTheEnd();
    EXPECT_FALSE(scene_->IsPause());
    EXPECT_FALSE(FrameVisible());
    EXPECT_TRUE(SwitchedTo<ProbeScene>());

    // A value other than 0, so that the 0 found after closing must come from the close itself.
    Record()->chapter = -2;
    window->InitGameEventWindow("EventWindow5.xml", "Text");
    EXPECT_EQ(window->fileLines.size(), 2u);
    ReadToTheEnd();
    EXPECT_EQ(Record()->chapter, 0);  // no "Chapter" key: chapter 0
    EXPECT_TRUE(SwitchedTo<MainScene>());
}

TEST_F(EventWindowTest, ScriptMessageHandsItsCodeBack) {
    GameEventWindow* window = Attach();
    ASSERT_EQ(window->InitGameEventWindow("赢了,再来", 7), 1);
    EXPECT_EQ(window->mode, 6);
    EXPECT_EQ(window->text, "赢了,再来");  // one page, not split
    EXPECT_TRUE(scene_->IsPause());
    ReadPage();
    // Closing hands the code to the scene once, then sets the window's copy back to 0.
    EXPECT_EQ(scene_->scriptCodes, std::vector<int>{7});
    EXPECT_EQ(window->scriptCode, 0);
    EXPECT_FALSE(scene_->IsPause());

    // The scene asks to keep the code once, while it handles it.
    scene_->onScriptMessage = [window](int) { window->keepScriptCode = true; };
    window->InitGameEventWindow("输了", 9);
    ReadPage();
    // The request holds for a single close: the code 9 survives, while the flag is used up.
    EXPECT_EQ(window->scriptCode, 9);
    EXPECT_FALSE(window->keepScriptCode);
    scene_->onScriptMessage = nullptr;
    window->InitGameEventWindow("又输了", 9);
    ReadPage();
    EXPECT_EQ(window->scriptCode, 0);

    EXPECT_EQ(window->InitGameEventWindow("*|-4*|", 3), -1);  // nothing left to show
    EXPECT_EQ(window->mode, 0);
}

TEST_F(EventWindowTest, ScriptMessageBlocks) {
    WriteXml("Event.xml", Numbered("Event", {"[|^|2^|"}));
    GameEvent::Share()->InitGameEvent("Event.xml", "Event");
    WriteXml("Vote.xml", Numbered("Vote", {"投票一", "投票二"}));
    GameEventWindow* window = Attach();

    Record()->eventState[0] = {0, 1};
    // Event 1 is already done, so the text is refused just like a message from the file, and no
    // window opens.
    EXPECT_EQ(window->InitGameEventWindow("过去了+|1+|", 4), -2);
    EXPECT_EQ(window->mode, 0);

    window->InitGameEventWindow("去投票^|2^|", 4);
    ReadPage();
    // The close opens vote window 2 instead of reporting code 4. nextVote is back at -1, so
    // closing the vote window does not open it again.
    EXPECT_EQ(window->mode, 5);
    EXPECT_EQ(window->text, "投票二");
    EXPECT_EQ(window->voteNumber, 2);
    EXPECT_EQ(window->nextVote, -1);
    EXPECT_TRUE(scene_->scriptCodes.empty());
    ReadToTheEnd();

    window->InitGameEventWindow("上课*|-3*|", 4);
    ReadPage();
    EXPECT_TRUE(SwitchedTo<ClassScene>());
    // A chapter block also takes the place of the report: the scene changes and code 4 is not
    // delivered.
    EXPECT_TRUE(scene_->scriptCodes.empty());
}

TEST_F(EventWindowTest, TutorialColoursAndClose) {
    std::vector<std::string> lines;
    for (int i = 0; i < 70; ++i) lines.push_back("教学" + std::to_string(i));
    WriteXml("Teach.xml", Numbered("Teach", lines));
    GameEventWindow* window = Attach();
    window->InitGameEventWindow();
    EXPECT_EQ(window->mode, 3);
    EXPECT_FALSE(scene_->IsPause());  // the tutorial drives its own scene
    // The window counts pages from zero while the file's keys start at 1, so Teach1 is page 0.
    EXPECT_EQ(window->text, "教学0");

    const engine::Color3B red{255, 0, 0}, white{255, 255, 255};
    std::map<int, engine::Color3B> seen;
    while (window->mode == 3) {
        window->CompleteText();
        window->CompleteText();
        // Records the colour each page opens with. The mode is checked again because the second
        // tap on the last page closes the window.
        if (window->mode == 3) seen[window->lineIndex] = window->textLabel->color();
    }
    // Pages 28, 41 and 65 switch to red, and 29 and 42 switch back to white. No page after 65
    // switches back, so red lasts to the end.
    for (int red_line : {28, 41, 65}) EXPECT_EQ(seen[red_line], red) << red_line;
    for (int white_line : {29, 42}) EXPECT_EQ(seen[white_line], white) << white_line;
    // Other pages keep the colour of the page before.
    for (int kept : {1, 27, 30, 40, 50, 64}) EXPECT_EQ(seen[kept], white) << kept;
    for (int kept : {66, 69}) EXPECT_EQ(seen[kept], red) << kept;

    EXPECT_EQ(Record()->homeHelpShown, 1);
    EXPECT_TRUE(SwitchedTo<HomeScene>());
    // Closing restores white, or the next window would open with the red of the last tutorial
    // page.
    EXPECT_EQ(window->textLabel->color(), white);
    EXPECT_FALSE(FrameVisible());
}

TEST_F(EventWindowTest, HiddenWindowKeepsItsPlace) {
    GameEventWindow* window = Attach({"一二三四五"});
    window->InitGameEventWindow(1);
    window->Update(0);
    // About two of the five characters are out, so hiding interrupts the page halfway.
    Type(120);
    const std::string before = Shown();
    window->IsVisible(false);
    // While hidden, neither passing time nor a tap may advance the page.
    Type(500);
    window->CompleteText();
    EXPECT_EQ(Shown(), before);
    EXPECT_FALSE(window->cursorSprite->isVisible());

    window->IsVisible(true);
    EXPECT_FALSE(window->cursorSprite->isVisible());  // the page is not complete yet
    // Five characters need 250 ms in all, so this is ample time to finish the page.
    Type(500);
    EXPECT_EQ(Shown(), "一二三四五");
    window->IsVisible(false);
    window->IsVisible(true);
    EXPECT_TRUE(window->cursorSprite->isVisible());
    EXPECT_EQ(window->mode, 1);
}

TEST_F(EventWindowTest, VoteFollowUpOnClose) {
    Record()->voteWinner = 2;
    Entries vote = {{"Type1_1", "最可爱"}, {"Type1_2", "最聪明"}, {"Vote1", "T|1T|的是谁？^|2^|"},
                    {"Vote2", "第T|?T|名：N|?N|"}};
    WriteXml("Vote.xml", vote);
    GameEventWindow* window = Attach();
    // Makes the draw of the theme repeatable. The checks accept either of the two themes, so they
    // do not depend on this seed.
    GameData::SharedGameData()->SeedRandom(3);
    ASSERT_EQ(window->InitGameVoteWindow(1), 1);
    // Read after opening, because opening the window draws the theme and stores it in the record.
    // It counts from 1, hence the minus one when the type is looked up.
    const int theme = Record()->voteTheme;
    ASSERT_TRUE(theme == 1 || theme == 2);
    EXPECT_EQ(window->text, window->voteTypes[theme - 1] + "的是谁？");
    ReadPage();
    EXPECT_EQ(window->mode, 5);
    // The follow-up window uses the theme already stored instead of drawing another, and fills in
    // a name for the winner.
    EXPECT_EQ(window->text, "第" + window->voteTypes[theme - 1] + "名：高槻芽衣");
    // The file has no third vote line, so nothing opens.
    EXPECT_EQ(window->InitGameVoteWindow(3), -1);
}

// The phone window is opened by the phone checks; here a message window stands in for one, so
// that its closing rules are covered.
TEST_F(EventWindowTest, PhoneCallClosing) {
    // Event 1 has the same ID_0_1_999 condition that keeps message 1 closed in MessageResults, yet
    // the call below still goes to its chapter 30.
    WriteXml("Event.xml", Numbered("Event", {"ID_0_1_999[|*|30*|", "[|^|2^|"}));
    // Builds a fresh window for each line, so window pointers from an earlier call are no longer
    // valid. The mode is changed after opening, which sets it to 1, and mode 4 makes the close
    // follow the rules for calls.
    auto call = [this](const char* line) {
        DestroySingletons();
        GameEvent::Share()->InitGameEvent("Event.xml", "Event");
        GameEventWindow* window = Attach({line});
        window->InitGameEventWindow(1);
        window->mode = 4;
        return window;
    };
    // Stays valid across the calls, since destroying the singletons leaves the game data alone.
    Data_Base* r = Record();

    call("回家吧*|-2*|");
    ReadToTheEnd();
    EXPECT_TRUE(SwitchedTo<HomeScene>());

    Record()->chapter = -101;
    call("也回家*|-2*|");  // unlike the other kinds, a call goes home even over a pushed scene
    ReadToTheEnd();
    EXPECT_TRUE(SwitchedTo<HomeScene>());
    EXPECT_EQ(scene_->backCalls, 0);

    call("去地图*|-4*|");
    ReadToTheEnd();
    EXPECT_TRUE(SwitchedTo<MapScene>());

    GameEventWindow* window = call("到约会那天了+|1+|");
    r->phoneEventPending = 1;
    r->reminderLine = 4;
    r->appointmentEvent = r->phoneEventGirl = r->phoneEventPlace = 1;
    ReadToTheEnd();
    EXPECT_EQ(window->nextEvent, 1);
    EXPECT_EQ(r->chapter, 30);
    EXPECT_TRUE(SwitchedTo<MainScene>());
    // One sum covers the five appointment fields: closing into the event has to clear them all.
    EXPECT_EQ(r->phoneEventPending + r->reminderLine + r->appointmentEvent + r->phoneEventGirl + r->phoneEventPlace, 0);

    // No event: the phone screen under the window comes back.
    window = call("聊完了");
    engine::Ptr<engine::Node> background = engine::Node::create();
    engine::Ptr<engine::Node> phone = engine::Node::create();
    phone->setVisible(false);
    // The close finds the phone screen as child 33 of the scene's child 1, so these two tags must
    // match the real phone scene.
    background->addChild(phone, 0, 33);
    scene_->addChild(background, 0, 1);
    ReadToTheEnd();
    EXPECT_TRUE(phone->isVisible());
    EXPECT_FALSE(scene_->IsPause());
    EXPECT_FALSE(FrameVisible());
}
