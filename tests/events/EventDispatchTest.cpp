// Numbered events: loading, the target test, beginning, running in story and home mode, the
// dispatcher, message and appointment events, and the choice among a button's candidates.
#include <set>

#include "EventTestEnv.h"
#include "MainScene.h"

namespace {

// A record whose chapter has this value is in home mode, where ShowEvent reads the window blocks;
// with a chapter such as 3 it reads the jumps of the story.
constexpr int kHome = -2;

}  // namespace

class EventDispatchTest : public EventTest {
protected:
    void SetUp() override {
        EventTest::SetUp();
        GiveDialogueLines(30);
        Record()->chapter = 3;
    }

    // The file is written before it is read. Call this once in a test: loading is skipped when
    // events are there already, so a second list would have no effect.
    void LoadEvents(const std::vector<std::string>& lines, const Entries& extra = {}) {
        Entries entries = Numbered("Event", lines);
        entries.insert(entries.end(), extra.begin(), extra.end());
        WriteXml("Event.xml", entries);
        GameEvent::Share()->InitGameEvent("Event.xml", "Event");
    }

    // Attaches the event window to a running scene, with the message list it may offer.
    void AttachWindow(const std::vector<std::string>& messages = {}) {
        // The message file has to exist before the window is attached, because attaching reads it.
        WriteXml("Message.xml", Numbered("Message", messages));
        GameEventWindow::Share()->InitGameEventWindow(StartScene());
    }

    // The pointer is used without a check, so n must be an event that has a state, from 1 to 400.
    // The reference lets a test set or replace the pair in place.
    EventPair& Pair(int n) { return *Record()->eventPair(n); }
    // The dialogue index counts from 0 and jumps count from 1; adding one makes the result
    // comparable with the number in a block such as "5^|".
    int DialogueLine() const { return GameDialogue::Share()->lineIndex + 1; }
};

// The album count is an entry of its own, not the number of loaded lines: here it is 37 with two
// events.
TEST_F(EventDispatchTest, LoadsLinesOnceAndTheAlbumCount) {
    LoadEvents({"[|^|1^|", "[|^|2^|", "", "[|^|4^|"}, {{"EventNum", "37"}});
    GameEvent* events = GameEvent::Share();
    ASSERT_EQ(events->eventLines.size(), 2u);  // an empty entry ends the list
    EXPECT_EQ(events->eventLines[1], "[|^|2^|");
    EXPECT_EQ(events->eventNum, 37);

    WriteXml("Event.xml", Numbered("Event", {"x", "y", "z"}));
    events->InitGameEvent("Event.xml", "Event");
    // The rewritten file has three lines, so a size of two shows that the second load left the
    // first list alone.
    EXPECT_EQ(events->eventLines.size(), 2u);
}

TEST_F(EventDispatchTest, MissingFileGivesNoEvents) {
    GameEvent::Share()->InitGameEvent("NoSuchEvents.xml", "Event");
    EXPECT_TRUE(GameEvent::Share()->eventLines.empty());
    EXPECT_EQ(GameEvent::Share()->eventNum, 0);
    GameEvent::Share()->ShowEvent(1);
    EXPECT_TRUE(Logged("事件无意义"));
}

// With repeatable at 0 an event is a target until it is done, with 1 it stays one, and with other
// values it is none. Numbers such as 250 and 400 use the second state table, so both tables are
// held to the same rule.
TEST_F(EventDispatchTest, TargetTest) {
    struct Case {
        int event, repeatable, done;
        bool target;
    } cases[] = {
        {10, 0, 0, true}, {10, 0, 1, false}, {10, 1, 0, true}, {10, 1, 1, true},
        {10, 2, 0, false}, {10, -1, 0, false}, {250, 0, 0, true}, {250, 0, 1, false},
        {400, 1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "event " << c.event << " {" << c.repeatable << "," << c.done << "}");
        Pair(c.event) = {c.repeatable, c.done};
        EXPECT_EQ(GameEvent::Share()->_IsTargetEvent(c.event), c.target);
    }
    EXPECT_FALSE(GameEvent::Share()->_IsTargetEvent(0));
    EXPECT_FALSE(GameEvent::Share()->_IsTargetEvent(401));
}

// Starting event 7 twice raises the count from 4 to 5 and no further, because eventSeen keeps the
// first sighting. That mark is separate from done, which does not stop a repeatable event from
// running again.
TEST_F(EventDispatchTest, BeginMarksDoneAndCountsTheFirstSightingOnly) {
    Record()->eventSeenCount = 4;
    Pair(7) = {1, 0};
    GameEvent::Share()->BeginEvent(7);
    GameEvent::Share()->BeginEvent(7);
    EXPECT_EQ(Pair(7).done, 1);
    EXPECT_EQ(Record()->eventSeen[6], 1);
    EXPECT_EQ(Record()->eventSeenCount, 5);
    EXPECT_TRUE(GameEvent::Share()->_IsTargetEvent(7));  // repeatable: may run again

    GameEvent::Share()->BeginEvent(305);
    // Events from 201 on live in the second arrays, so 305 is found at 305 - 201 = 104.
    EXPECT_EQ(Record()->eventSeen2[104], 1);
    EXPECT_EQ(Record()->eventState2[104].done, 1);
    EXPECT_EQ(Record()->eventSeenCount, 6);

    // Numbers just outside 1 to 400 must leave the count unchanged.
    GameEvent::Share()->BeginEvent(0);
    GameEvent::Share()->BeginEvent(401);
    EXPECT_EQ(Record()->eventSeenCount, 6);
}

// In story mode a failed condition or an event with nothing for the story lets the dialogue go on
// by one line, so that it does not get stuck. A jump marks the event done; going on does not.
TEST_F(EventDispatchTest, StoryModeActions) {
    LoadEvents({
        "[|^|5^|",                  // 1 line jump
        "[|^|6^|*|8*|",             // 2 the line jump wins
        "[|-|3-|",                  // 3 nothing for the story: the dialogue goes on
        "ID_0_1_999[|^|9^|",        // 4 condition fails: the dialogue goes on
        "ID_0_1_10[|-|3-|",         // 5 condition holds, no jump: nothing at all
        "no marker",                // 6
    });
    GameEvent* events = GameEvent::Share();

    events->ShowEvent(1);
    EXPECT_EQ(DialogueLine(), 5);
    EXPECT_EQ(Pair(1).done, 1);

    events->ShowEvent(2);
    EXPECT_EQ(DialogueLine(), 6);
    EXPECT_EQ(Record()->chapter, 3);

    GameDialogue::Share()->lineIndex = 9;
    events->ShowEvent(3);
    EXPECT_EQ(DialogueLine(), 11);
    EXPECT_EQ(Pair(3).done, 0);

    events->ShowEvent(4);
    EXPECT_EQ(DialogueLine(), 12);
    EXPECT_EQ(Pair(4).done, 0);

    events->ShowEvent(5);
    EXPECT_EQ(DialogueLine(), 12);
    // The event did not take place, so it must stay open for a later try.
    EXPECT_EQ(Pair(5).done, 0);
    EXPECT_TRUE(events->_IsTargetEvent(5));

    // Checked before event 6 runs, so that the message found afterwards can come from that event
    // alone.
    EXPECT_FALSE(Logged("事件无意义"));
    events->ShowEvent(6);
    EXPECT_TRUE(Logged("事件无意义"));
    EXPECT_EQ(DialogueLine(), 12);
}

// The jump writes the new chapter into the record and then changes the scene, so a scene is
// running before the event is shown.
TEST_F(EventDispatchTest, ChapterJumpReloadsTheStory) {
    LoadEvents({"ID_0_1_10[|*|7*|"});
    StartScene();
    GameEvent::Share()->ShowEvent(1);
    EXPECT_EQ(Record()->chapter, 7);
    EXPECT_TRUE(SwitchedTo<MainScene>());
    EXPECT_EQ(Pair(1).done, 1);
}

TEST_F(EventDispatchTest, NumbersOutsideTheLinesDoNothing) {
    LoadEvents({"[|^|5^|", "[|*|7*|"});
    GameEvent* events = GameEvent::Share();
    // With two lines loaded, 3 is the first number past the end. The log is cleared in each round
    // so that every number has to produce its own message.
    for (int n : {0, -1, 3, 1000}) {
        SCOPED_TRACE(n);
        engine::logbuf::clear();
        events->ShowEvent(n);
        EXPECT_TRUE(Logged("事件无意义"));
        EXPECT_FALSE(events->ShowMessageEvent(n));
        EXPECT_EQ(events->_CheckButtonEvent(n), 0);
        // Even with the condition given as true, a number without a line must not move the
        // dialogue or the chapter, which is checked after the loop.
        events->_ShowButtonEvent(n, true);
    }
    EXPECT_FALSE(events->ShowAppointmentEvent(3));
    EXPECT_EQ(DialogueLine(), 1);
    EXPECT_EQ(Record()->chapter, 3);
}

// In "4?9-|" the number before the question mark is the message offered when the condition fails,
// and the one after it is the event window opened when it holds.
TEST_F(EventDispatchTest, HomeModeOpensEventWindowsOrOffersAMessage) {
    Record()->chapter = kHome;
    WriteXml("EventWindow9.xml", {{"Chapter", "-1"}, {"Text1", "第九窗"}});
    LoadEvents({
        "ID_0_1_60[|-|4?9-|",  // 1
        "[|-|9-|",             // 2
        "ID_0_1_999[|-|9-|",   // 3 fails without an offer
        "[|^|5^|",             // 4 story blocks mean nothing at home
        "[|-|2?9-|",           // 5 unconditional: the window after "?"
    });
    AttachWindow({"m1", "m2", "m3", "第四条消息"});
    GameEvent* events = GameEvent::Share();
    GameEventWindow* window = GameEventWindow::Share();

    // A value of 40 is below the 60 asked for, so message 4 is offered. The event is not marked
    // done and can be tried again once the value has risen.
    Record()->property[0][1] = 40;
    events->ShowEvent(1);
    EXPECT_EQ(window->mode, 1);
    EXPECT_EQ(window->text, "第四条消息");
    EXPECT_EQ(Pair(1).done, 0);

    window->mode = 0;
    // Exactly 60 is enough: the same event now opens window 9 in mode 2 and is marked done.
    Record()->property[0][1] = 60;
    events->ShowEvent(1);
    EXPECT_EQ(window->mode, 2);
    EXPECT_EQ(window->text, "第九窗");
    EXPECT_EQ(Pair(1).done, 1);

    for (int n : {2, 5}) {
        SCOPED_TRACE(n);
        window->mode = 0;
        // The previous step showed the same words, so the text is emptied first; otherwise a
        // window that opened without filling it would go unnoticed.
        window->text.clear();
        events->ShowEvent(n);
        EXPECT_EQ(window->mode, 2);
        EXPECT_EQ(window->text, "第九窗");
        EXPECT_EQ(Pair(n).done, 1);
    }

    for (int n : {3, 4}) {
        SCOPED_TRACE(n);
        window->mode = 0;
        events->ShowEvent(n);
        EXPECT_EQ(window->mode, 0);
        EXPECT_EQ(Pair(n).done, 0);
    }
    // Home events must leave the story's dialogue where it was.
    EXPECT_EQ(DialogueLine(), 1);
}

// The first argument picks the kind of event and the second its number. The result is 1 when the
// event ran, 0 when it did not, and -1 when the number has no line.
TEST_F(EventDispatchTest, Dispatcher) {
    LoadEvents({"[|^|5^|", "[|^|6^|", "[|*|9*|", "[|^|8^|"});
    GameEvent* events = GameEvent::Share();
    Pair(1) = {0, 1};
    EXPECT_EQ(events->ShowEvent(1, 1), 0);
    EXPECT_EQ(DialogueLine(), 1);
    EXPECT_EQ(events->ShowEvent(1, 2), 1);
    EXPECT_EQ(DialogueLine(), 6);

    // The same done event is refused at first and runs once it is repeatable, so this kind follows
    // the target rule too.
    Pair(4) = {0, 1};
    EXPECT_EQ(events->ShowEvent(2, 4), 0);
    Pair(4) = {1, 1};
    EXPECT_EQ(events->ShowEvent(2, 4), 1);
    EXPECT_EQ(DialogueLine(), 8);

    EXPECT_EQ(events->ShowEvent(3, 2), 0);  // an appointment needs a chapter jump
    EXPECT_EQ(events->ShowEvent(0, 2), 0);
    EXPECT_EQ(events->ShowEvent(4, 2), 0);
    EXPECT_EQ(DialogueLine(), 8);

    // Not in the file, whether or not its state says it could happen: not found, and said once.
    for (EventPair state : {EventPair{0, 0}, EventPair{0, 1}}) {
        engine::logbuf::clear();
        Pair(9) = state;
        EXPECT_EQ(events->ShowEvent(1, 9), -1);
        EXPECT_EQ(LogCount("事件无意义"), 1);
        EXPECT_EQ(DialogueLine(), 8);
        EXPECT_EQ(Pair(9).done, state.done);
    }
    // Number 0 has no line either, since events count from 1, and is reported the same way.
    EXPECT_EQ(events->ShowEvent(1, 0), -1);
}

// A message event runs when its condition holds and it has a line or chapter jump. Otherwise the
// result is false and the event stays undone, even for event 3, whose window block would open
// something in home mode.
TEST_F(EventDispatchTest, MessageEvents) {
    LoadEvents({
        "[|^|5^|",
        "ID_0_1_999[|^|6^|",
        "[|-|3-|",
        "ID_0_1_10[|*|12*|",
        "nothing",
    });
    GameEvent* events = GameEvent::Share();
    Record()->chapter = kHome;  // plays no part for message events
    EXPECT_TRUE(events->ShowMessageEvent(1));
    EXPECT_EQ(DialogueLine(), 5);
    EXPECT_EQ(Pair(1).done, 1);
    EXPECT_FALSE(events->ShowMessageEvent(2));
    EXPECT_FALSE(events->ShowMessageEvent(3));
    EXPECT_EQ(Pair(3).done, 0);
    EXPECT_FALSE(events->ShowMessageEvent(5));
    EXPECT_TRUE(Logged("事件无意义"));

    StartScene();
    EXPECT_TRUE(events->ShowMessageEvent(4));
    EXPECT_EQ(Record()->chapter, 12);
    EXPECT_TRUE(SwitchedTo<MainScene>());
}

// An appointment event needs a chapter jump. The three failing calls must leave the pending flag
// set, so that a failed start does not lose the appointment; the successful one clears it.
TEST_F(EventDispatchTest, AppointmentEvents) {
    LoadEvents({"ID_0_1_999[|*|21*|", "[|^|5^|", "plain"});
    GameEvent* events = GameEvent::Share();
    StartScene();
    Record()->phoneEventPending = 1;

    EXPECT_FALSE(events->ShowAppointmentEvent(0));
    EXPECT_FALSE(events->ShowAppointmentEvent(2));
    EXPECT_FALSE(events->ShowAppointmentEvent(3));
    EXPECT_TRUE(Logged("事件无意义"));
    EXPECT_EQ(Record()->phoneEventPending, 1);

    // The condition is not read: the appointment was made already.
    EXPECT_TRUE(events->ShowAppointmentEvent(1));
    EXPECT_EQ(Record()->chapter, 21);
    EXPECT_EQ(Record()->phoneEventPending, 0);
    EXPECT_EQ(Pair(1).done, 1);
    EXPECT_TRUE(SwitchedTo<MainScene>());
}

// The check answers 0 alike for a failed condition, a line without blocks and a number past the
// end. Showing is a separate step that takes the answer as an argument instead of reading the
// condition again.
TEST_F(EventDispatchTest, ButtonChecks) {
    LoadEvents({"[|^|5^|", "ID_0_1_999[|^|6^|", "ID_0_1_10[|^|7^|", "nothing"});
    GameEvent* events = GameEvent::Share();
    EXPECT_EQ(events->_CheckButtonEvent(1), 1);
    EXPECT_EQ(events->_CheckButtonEvent(2), 0);
    EXPECT_EQ(events->_CheckButtonEvent(3), 1);
    EXPECT_EQ(events->_CheckButtonEvent(4), 0);
    EXPECT_TRUE(Logged("事件无意义"));
    EXPECT_EQ(events->_CheckButtonEvent(5), 0);

    // `show` stands in for the condition.
    events->_ShowButtonEvent(2, true);
    EXPECT_EQ(DialogueLine(), 6);
    EXPECT_EQ(Pair(2).done, 1);
    GameDialogue::Share()->lineIndex = 9;
    events->_ShowButtonEvent(3, false);
    EXPECT_EQ(DialogueLine(), 11);  // as a failed condition: the dialogue goes on
    EXPECT_EQ(Pair(3).done, 0);
}

TEST_F(EventDispatchTest, ButtonListChainsAndAlternatives) {
    // Events 5, 6 and 7 jump to lines 15, 16 and 17; event 6's condition is the switch.
    std::vector<std::string> lines(7, "[|^|1^|");
    // Index 4 is event 5. Different target lines let the dialogue position tell which event ran.
    lines[4] = "[|^|15^|";
    lines[5] = "ID_0_1_60[|^|16^|";
    lines[6] = "[|^|17^|";
    LoadEvents(lines);
    GameEvent* events = GameEvent::Share();

    struct Case {
        const char* name;
        bool fiveDone;
        float stat;
        int result, line;
    } cases[] = {
        {"5 open", false, 0, 1, 15},
        {"5 done, 6 holds: 7 never looked at", true, 60, 1, 16},
        {"5 done, 6 fails: the next alternative", true, 0, 1, 17},
    };
    // In "5,6||7" a done event 5 passes the turn to 6. If 6 holds it runs; if its condition fails,
    // the chain ends and the alternative 7 runs.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new record clears the done marks of the previous case. The chapter is set again after
        // it, so that the case runs in story mode.
        Data_Base::InitNew(*Record());
        Record()->chapter = 3;
        GameDialogue::Share()->lineIndex = 0;
        Pair(5).done = c.fiveDone ? 1 : 0;
        Record()->property[0][1] = c.stat;
        EXPECT_EQ(events->CheckEvent(false, "5,6||7"), c.result);
        EXPECT_EQ(DialogueLine(), c.line);
        EXPECT_EQ(Pair(7).done, c.line == 17 ? 1 : 0);
    }

    Data_Base::InitNew(*Record());
    for (int n : {5, 6, 7}) Pair(n).done = 1;
    GameDialogue::Share()->lineIndex = 0;
    EXPECT_EQ(events->CheckEvent(false, "5,6||7"), 0);
    EXPECT_EQ(events->CheckEvent(false, ""), 0);
    EXPECT_EQ(events->CheckEvent(false, "||5"), 0);
    EXPECT_EQ(DialogueLine(), 1);
}

// The colons in "3:4:5,9" make a group from which one member is drawn before its state is looked
// at, so a done member is not replaced by another of the group.
TEST_F(EventDispatchTest, GroupDrawsOneMemberAndMovesOnWhenItIsDone) {
    std::vector<std::string> lines(9, "[|^|1^|");
    for (int n : {3, 4, 5, 9}) lines[n - 1] = "[|^|" + std::to_string(10 + n) + "^|";
    LoadEvents(lines);
    GameEvent* events = GameEvent::Share();
    GameData* data = GameData::SharedGameData();

    std::set<int> picked;
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        data->SeedRandom(seed);
        const int expected = 2 + data->GameRandom(1, 3);
        Data_Base::InitNew(*Record());
        Record()->chapter = 3;
        data->SeedRandom(seed);
        EXPECT_EQ(events->CheckEvent(false, "3:4:5,9"), 1);
        EXPECT_EQ(DialogueLine(), 10 + expected);
        picked.insert(expected);

        // The drawn member is done: the chain goes on to 9, not to another member.
        Data_Base::InitNew(*Record());
        Record()->chapter = 3;
        Pair(expected).done = 1;
        data->SeedRandom(seed);
        EXPECT_EQ(events->CheckEvent(false, "3:4:5,9"), 1);
        EXPECT_EQ(DialogueLine(), 19);
        for (int other : {3, 4, 5}) EXPECT_EQ(Pair(other).done, other == expected ? 1 : 0);
    }
    // Shows that the forty seeds reached each member of the group, so the checks above covered all
    // three.
    EXPECT_EQ(picked, (std::set<int>{3, 4, 5}));
}

// With true as the first argument the chosen event and the result of its condition are stored
// instead of run. Until RunEvent is called the dialogue stays put and the event is not marked
// done.
TEST_F(EventDispatchTest, DeferredCandidateWaitsForRunEvent) {
    LoadEvents({"[|^|5^|", "ID_0_1_10[|^|6^|"});
    GameEvent* events = GameEvent::Share();
    EXPECT_EQ(events->CheckEvent(true, "2"), 1);
    EXPECT_EQ(events->pendingEvent, 2);
    EXPECT_TRUE(events->pendingShow);
    EXPECT_EQ(DialogueLine(), 1);
    EXPECT_TRUE(events->_IsTargetEvent(2));

    Record()->property[0][1] = 0;  // the check was made already
    events->RunEvent();
    EXPECT_EQ(DialogueLine(), 6);
    EXPECT_EQ(Pair(2).done, 1);
    EXPECT_EQ(events->pendingEvent, -1);
    EXPECT_FALSE(events->pendingShow);

    GameDialogue::Share()->lineIndex = 0;
    // The first run cleared what was stored, so a second one finds -1 and must not repeat the
    // jump.
    events->RunEvent();
    EXPECT_EQ(DialogueLine(), 1);
}
