// The day's checks of the event window: arrival message lists, phone chats and appointments,
// the pending appointment and its reminder, date limits, place hints and the event lists.
#include <cstring>
#include <cstdio>
#include <map>
#include <set>

#include "EventTestEnv.h"
#include "MainScene.h"
#include "ScriptText.h"

namespace {

// The weekday is given, not worked out from the date: 1 is Monday, 6 Saturday and 7 Sunday. The
// year has two digits, so 15/5/3 with weekday 1 makes 15/5/8 a Saturday.
struct Date {
    int year, month, day, weekday;
};

}  // namespace

class DayChecksTest : public EventTest {
protected:
    void SetUp() override {
        EventTest::SetUp();
        WritePicture("DialogueFrame.png", 480, 100);
        WritePicture("Cursor.png", 16, 16);
    }

    // The window on a probe scene, with small tables of our own in place of the demo's.
    GameEventWindow* Attach() {
        // Event numbers count from 1, so event n stands at index n - 1 of this list. The cases
        // below use these four numbers in their lists and entries.
        GameEvent* events = GameEvent::Share();
        events->eventLines = {
            "[|*|30*|",            // 1: an appointment that always may happen
            "ID_0_1_999[|*|31*|",  // 2: its condition never holds
            "[|*|32*|",            // 3: made repeatable below
            "[|*|33*|",            // 4: done below where a case needs it
        };
        GameEventWindow* window = GameEventWindow::Share();
        // Attaching comes before the clearing because it loads the lists from their files; cleared
        // earlier, they would be filled again and the cases would run on the demo's entries.
        window->InitGameEventWindow(StartScene());
        window->messages.clear();
        window->messageControl.clear();
        window->phoneLines.clear();
        window->phoneControl.clear();

        GameData* data = GameData::SharedGameData();
        // The loops below fill just a few rows, so the arrays are zeroed first. Otherwise loaded
        // names, places or counts would stay in the other rows, and person 0 could be given places
        // that the hint test expects her not to have.
        std::memset(data->names, 0, sizeof data->names);
        std::memset(data->bnNames, 0, sizeof data->bnNames);
        std::memset(data->lnNames, 0, sizeof data->lnNames);
        std::memset(data->places, 0, sizeof data->places);
        std::memset(data->placeCounts, 0, sizeof data->placeCounts);
        // The order is full name, then the two short forms. They fill the markers N|, N1| and N2|
        // in that order, as the phone window test shows.
        const char* people[][3] = {{"苇原夕雾", "夕雾", "苇原"}, {"高槻芽衣", "芽衣", "高槻"}, {"冬木葵音", "葵音", "冬木"}};
        for (int g = 0; g < 3; ++g) {
            std::strcpy(data->names[g], people[g][0]);
            std::strcpy(data->bnNames[g], people[g][1]);
            std::strcpy(data->lnNames[g], people[g][2]);
        }
        // Person 1 meets at row 1, person 2 at row 2; the counts sit one element lower.
        const std::vector<std::vector<const char*>> rows = {{"商店街", "河堤"}, {"游乐园", "图书馆", "车站"}};
        // Places are numbered from 1 in keys and calls but stored from 0. For person 2, place 3 is
        // places[2][2], the third name of the second row, and her count of 3 sits in
        // placeCounts[1].
        for (size_t r = 0; r < rows.size(); ++r) {
            for (size_t i = 0; i < rows[r].size(); ++i) std::strcpy(data->places[r + 1][i], rows[r][i]);
            data->placeCounts[r] = uint32_t(rows[r].size());
        }
        // A repeatable event can still be chosen after it was done, but it does not count for the
        // place hint. Both tests rely on event 3 for this difference.
        Record()->eventPair(3)->repeatable = 1;
        return window;
    }

    // The four fields are written as given, so the caller must pass a weekday that fits the date;
    // the date limits are measured with it.
    void SetDate(Date d) {
        Data_Base* r = Record();
        r->year = d.year;
        r->month = d.month;
        r->day = d.day;
        r->weekday = d.weekday;
    }

    // Reads the open window through its own closing, so that what follows the text, such as
    // starting an event, really happens. The limit of 200 rounds turns a window that will not
    // close into a failure instead of a hang. The assertion leaves this helper alone, and the
    // calling test goes on.
    static void ReadToTheEnd() {
        GameEventWindow* window = GameEventWindow::Share();
        for (int i = 0; i < 200 && window->mode != 0; ++i) {
            window->CompleteText();
            window->CompleteText();
        }
        ASSERT_EQ(window->mode, 0);
    }

    // Returned by value, so a test can keep one call's text while the next call replaces it.
    static std::string Shown() { return GameEventWindow::Share()->text; }
};

// Messages are numbered from 1. In "1,2,3" the condition of message 1 fails, so message 2 is
// tried. With event 4 open it is shown; with event 4 done the whole list stops there, although
// message 3 has no condition.
TEST_F(DayChecksTest, MessageListTriesMessagesInOrderUntilOneShowsOrHasPassed) {
    struct Case {
        const char* list;
        bool fourDone;
        bool shown;
        const char* text;
    };
    const Case cases[] = {
        {"1,2,3", true, false, ""},     // condition fails, then a passed event: 3 is never tried
        {"1,2,3", false, true, "约好的事"},
        {"1,3", true, true, "第三条"},
        {"1", false, false, ""},
        {"1,,3", false, false, ""},     // an empty piece ends the list
        {"3,2", true, true, "第三条"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.list) + (c.fourDone ? " with 4 done" : ""));
        // Each case builds its singletons anew, so an open window or a done event cannot carry
        // over. The window must therefore be fetched again from Attach().
        DestroySingletons();
        GameEventWindow* window = Attach();
        // Message 2 names its event in the block between the "+|" marks. The block is cut from
        // what is shown, which is why the expected text is just the words before it.
        window->messages = {"ID_0_1_999[|条件不成立", "约好的事+|4+|", "第三条"};
        window->messageControl = {{"M4_9_1_-2", c.list}};
        Record()->eventPair(4)->done = c.fourDone ? 1 : 0;

        EXPECT_EQ(window->CheckMessageEvent("M4_9_1_-2"), c.shown);
        EXPECT_EQ(window->mode, c.shown ? 1 : 0);
        EXPECT_EQ(scene_->IsPause(), c.shown);
        if (c.shown) {
            EXPECT_EQ(Shown(), c.text);
        }
    }
    // The last case leaves its message open, so the mode is put back by hand before trying a key
    // that is not in the table and a null key.
    GameEventWindow* window = GameEventWindow::Share();
    window->mode = 0;
    EXPECT_FALSE(window->CheckMessageEvent("M4_10_1_-2"));
    EXPECT_FALSE(window->CheckMessageEvent(nullptr));
}

// Place -1 asks for a chat, whose entry needs nothing but call lines closed by "F|". Success gives
// 1 and mode 4; an entry that does not fit gives 0 and leaves the window shut.
TEST_F(DayChecksTest, ChatAnswersWithOneOfItsCallLinesOnlyWithoutReminders) {
    struct Case {
        const char* entry;
        int result;
        const char* text;
    };
    const Case cases[] = {
        {"5F|", 1, "五号"},
        {"5F|6S|", 0, ""},  // reminders belong to appointments
        {"5F|S|", 0, ""},   // a reminder section without numbers
        {"0F|", 0, ""},     // call line 0 answers nothing
        {"F|", 0, ""},
        {"5", 0, ""},       // no end of the call lines
        {"5L|6F|", 1, "五号"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        DestroySingletons();
        GameEventWindow* window = Attach();
        window->phoneLines = {"零号", "一号", "二号", "三号", "四号", "五号", "六号"};
        window->phoneControl = {{"P0_1", c.entry}};
        EXPECT_EQ(window->CheckPhoneEvent("P0_1", 1, -1), c.result);
        EXPECT_EQ(window->mode, c.result == 1 ? 4 : 0);
        EXPECT_EQ(Shown(), c.text);
        // Answering a chat must not leave an appointment behind, or later offers would be refused.
        EXPECT_EQ(Record()->phoneEventPending, 0);
    }
    EXPECT_EQ(GameEventWindow::Share()->CheckPhoneEvent("P0_9", 1, -1), 0);
}

TEST_F(DayChecksTest, CallLineIsDrawnFromTheListBeforeItsCut) {
    GameEventWindow* window = Attach();
    window->phoneLines = {"零号", "一号", "二号", "三号"};
    window->phoneControl = {{"P0_1", "1:2L|3F|"}};
    std::set<std::string> heard;
    // A seed fixes its draw, so these forty calls give the same set in every run. The set must
    // hold both candidates and nothing else.
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        GameData::SharedGameData()->SeedRandom(seed);
        window->mode = 0;
        ASSERT_EQ(window->CheckPhoneEvent("P0_1", 1, -1), 1);
        heard.insert(Shown());
    }
    EXPECT_EQ(heard, (std::set<std::string>{"一号", "二号"}));

    // The same seed, the same call.
    GameData::SharedGameData()->SeedRandom(7);
    window->CheckPhoneEvent("P0_1", 1, -1);
    std::string first = Shown();
    GameData::SharedGameData()->SeedRandom(7);
    window->CheckPhoneEvent("P0_1", 1, -1);
    EXPECT_EQ(Shown(), first);
}

// Girl and place both at -1 take the appointment kept in the record: girl 1 and place 2 give
// places[1][1]. With a girl but no place, the P| marker stays in the text as it is. The comma in
// the line starts the second page.
TEST_F(DayChecksTest, PhoneWindowFillsNamesAndPlaceForEachCaller) {
    struct Case {
        int girl, place;
        const char* text;
    };
    const Case cases[] = {
        {2, 3, "冬木葵音/葵音/冬木/车站"},
        {-1, -1, "高槻芽衣/芽衣/高槻/河堤"},  // the pending appointment's girl and place
        {2, -1, "冬木葵音/葵音/冬木/P|"},     // a chat names no place
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        DestroySingletons();
        GameEventWindow* window = Attach();
        window->phoneLines = {"N|/N1|/N2|/P|,N1|再见"};
        // These values differ from the girls and places passed in the other two cases, so a window
        // that read the record at the wrong time would show the wrong name or place.
        Record()->phoneEventGirl = 1;
        Record()->phoneEventPlace = 2;
        window->InitPhoneEventWindow(0, c.girl, c.place);
        EXPECT_EQ(window->mode, 4);
        EXPECT_TRUE(scene_->IsPause());
        EXPECT_TRUE(window->frameSprite->isVisible());
        // An ordinary call has nothing to follow it: -1 in both fields means that no chapter or
        // event starts when it closes.
        EXPECT_EQ(window->nextChapter, -1);
        EXPECT_EQ(window->nextEvent, -1);
        ASSERT_EQ(window->pages.size(), 2u);
        EXPECT_EQ(Shown(), c.text);
    }
}

// The "+|" block marks the line as a reminder. Its content is dropped and the text on both sides
// is joined, while the event to start comes from appointmentEvent in the record, here 4, and not
// from the words in the block.
TEST_F(DayChecksTest, ReminderBlockIsRemovedAndNamesTheAppointment) {
    GameEventWindow* window = Attach();
    window->phoneLines = {"到P|了+|这里的字不读+|吗,下一页"};
    Record()->appointmentEvent = 4;
    Record()->phoneEventGirl = 1;
    Record()->phoneEventPlace = 1;
    window->InitPhoneEventWindow(0, -1, -1);
    EXPECT_EQ(window->nextEvent, 4);
    EXPECT_EQ(window->pages, (std::vector<std::string>{"到商店街了吗", "下一页"}));

    // A line that is not there opens nothing.
    window->mode = 0;
    // Setting the mode by hand skips the window's own closing, so the pause has to be lifted
    // separately; otherwise the last check would see the pause of the first call.
    window->SceneResume();
    // With a single phone line, 1 is the first number past the end and -2 lies below the start, so
    // both ends of the range are tried.
    window->InitPhoneEventWindow(1, 1, 1);
    window->InitPhoneEventWindow(-2, -1, -1);
    EXPECT_EQ(window->mode, 0);
    EXPECT_FALSE(scene_->IsPause());
}

// Follows one appointment through its whole life: the offer is accepted and stored, another offer
// is refused while it waits, the reminder is read, its closing starts the event, and the stored
// fields are cleared.
TEST_F(DayChecksTest, AppointmentIsRememberedThenRefusedUntilItsReminderCloses) {
    GameEventWindow* window = Attach();
    SetDate({15, 4, 13, 1});
    window->phoneLines = {"已经约好了：N|在P|", "", "", "好啊，P|见", "提醒一+|x+|", "提醒二+|x+|"};
    window->phoneControl = {{"P1_1_2", "3F|2||1E|4:5S|"}, {"P1_2_1", "3F|1E|4S|"}, {"DateLimit", "0505-7"}};

    ASSERT_EQ(window->CheckPhoneEvent("P1_1_2", 1, 2), 1);
    EXPECT_EQ(Shown(), "好啊，河堤见");
    // The accepting call must not start the event itself; that waits for the reminder.
    EXPECT_EQ(window->nextEvent, -1);
    Data_Base* r = Record();
    EXPECT_EQ(r->phoneEventPending, 1);
    EXPECT_TRUE(r->reminderLine == 4 || r->reminderLine == 5) << r->reminderLine;
    EXPECT_EQ(r->appointmentEvent, 1);
    EXPECT_EQ(r->phoneEventGirl, 1);
    EXPECT_EQ(r->phoneEventPlace, 2);
    ReadToTheEnd();
    // Closing the accepting call keeps the appointment. Just the reminder may use it up.
    EXPECT_EQ(r->phoneEventPending, 1);

    // Another girl is told about the appointment already made, with its girl and place.
    EXPECT_EQ(window->CheckPhoneEvent("P1_2_1", 2, 1), 0);
    // The result 0 says that no appointment was made, not that nothing opened: the refusal is on
    // show in mode 4. Callers have to look at the mode to tell the two apart.
    EXPECT_EQ(window->mode, 4);
    EXPECT_EQ(Shown(), "已经约好了：高槻芽衣在河堤");
    EXPECT_EQ(r->phoneEventGirl, 1);
    EXPECT_EQ(r->phoneEventPlace, 2);
    ReadToTheEnd();

    // The reminder's closing starts the appointment and clears what waited.
    window->InitPhoneEventWindow(r->reminderLine, -1, -1);
    // The event number comes from the stored appointment, so the reminder has to be opened before
    // those fields are cleared.
    EXPECT_EQ(window->nextEvent, 1);
    ReadToTheEnd();
    // Event 1 is "[|*|30*|", so its start sets chapter 30 and changes to the main scene.
    EXPECT_EQ(r->chapter, 30);
    EXPECT_TRUE(SwitchedTo<MainScene>());
    // All five fields must be back at 0. A pending flag left behind would refuse later offers, and
    // an old girl or place could slip into a later call.
    EXPECT_EQ(r->phoneEventPending + r->reminderLine + r->appointmentEvent + r->phoneEventGirl + r->phoneEventPlace, 0);

    // Free again, but that outing has happened: nothing is offered.
    window->InitGameEventWindow(StartScene());
    EXPECT_EQ(window->CheckPhoneEvent("P1_2_1", 2, 1), 0);
    // This 0 differs from the refusal above: event 1 is done and not repeatable, so there is
    // nothing to offer and the window stays shut.
    EXPECT_EQ(window->mode, 0);
}

TEST_F(DayChecksTest, AppointmentOffersThatMakeNoAppointment) {
    struct Case {
        const char* entry;
        const char* limits;
        Date date;
        const char* text;  // "" when nothing is shown
    };
    const Case cases[] = {
        {"3F|2E|4S|", "0505-7", {15, 4, 13, 1}, ""},          // the only event cannot happen
        {"3F|99E|4S|", "0505-7", {15, 4, 13, 1}, ""},         // an event with no line
        {"3F|1E|S|", "0505-7", {15, 4, 13, 1}, ""},           // no reminder to draw
        {"3F|1E|", "0505-7", {15, 4, 13, 1}, ""},             // no reminder section at all
        {"0F|1E|4S|", "0505-7", {15, 4, 13, 1}, ""},          // call line 0
        {"3F|1E|4S|", "0505-7", {15, 5, 3, 1}, "这周不行"},   // blocked this weekend
        {"3F|1E|4S|", "0505", {15, 5, 3, 1}, ""},             // a broken limit list
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.entry) + " / " + c.limits + " on " + std::to_string(c.date.month) + "-" +
                     std::to_string(c.date.day));
        DestroySingletons();
        GameEventWindow* window = Attach();
        SetDate(c.date);
        // The line that explains a blocked week must stand at index 7, the number after the dash
        // in "0505-7"; the empty entries keep it there.
        window->phoneLines = {"已约", "", "", "好啊", "提醒+|x+|", "", "", "这周不行"};
        window->phoneControl = {{"P1_1_1", c.entry}, {"DateLimit", c.limits}};
        EXPECT_EQ(window->CheckPhoneEvent("P1_1_1", 1, 1), 0);
        // An empty expected text stands for a window that must stay shut.
        EXPECT_EQ(window->mode, *c.text ? 4 : 0);
        EXPECT_EQ(Shown(), c.text);
        EXPECT_EQ(Record()->phoneEventPending, 0);
        EXPECT_EQ(Record()->appointmentEvent, 0);
    }
    EXPECT_TRUE(Logged("日期限定格式不正确"));

    // Once the limit's day has passed the same offer is taken.
    DestroySingletons();
    GameEventWindow* window = Attach();
    // On 5/6 the limit of 5/5 lies behind, though in the same week, so it no longer blocks the
    // offer.
    SetDate({15, 5, 6, 4});
    window->phoneLines = {"已约", "", "", "好啊", "提醒+|x+|"};
    window->phoneControl = {{"P1_1_1", "3F|1E|4S|"}, {"DateLimit", "0505-7"}};
    EXPECT_EQ(window->CheckPhoneEvent("P1_1_1", 1, 1), 1);
    EXPECT_EQ(Shown(), "好啊");
    EXPECT_EQ(Record()->reminderLine, 4);
}

// An entry is month and day, a dash and a phone line. It applies when its date lies between today
// and this week's Saturday, at most 6 - weekday days ahead. From Monday 5/3 that is five days: 5/8
// counts and 5/9 does not. On a Sunday not even the same day counts. No match gives -1, a badly
// written entry -2.
TEST_F(DayChecksTest, DateLimitsApplyFromTodayToSaturday) {
    struct Case {
        Date today;
        const char* list;
        int line;
    };
    // Entries are read in order and the first match ends the search, so "0505-7,0506" gives 7
    // without reaching the bad piece, while "0420-1,0506" passes a date gone by and then fails
    // with -2. An empty piece ends the list.
    const Case cases[] = {
        {{15, 5, 3, 1}, "0505-7", 7},
        {{15, 5, 6, 4}, "0505-7", -1},  // past
        {{15, 5, 3, 1}, "0508-7", 7},   // Saturday
        {{15, 5, 3, 1}, "0509-7", -1},  // Sunday: next week
        {{15, 5, 9, 6}, "0509-3", 3},
        {{15, 5, 10, 7}, "0510-3", -1},
        {{15, 4, 28, 2}, "0502-7", 7},  // over the month's end
        {{15, 4, 28, 2}, "0503-7", -1},
        {{15, 4, 28, 1}, "0601-7", -1},  // two months on
        {{15, 12, 29, 2}, "0102-8", 8},  // January of the next year
        {{15, 12, 29, 2}, "0103-8", -1},
        {{16, 2, 27, 4}, "0301-6", -1},  // 16 is a leap year: 3/1 is three days away
        {{16, 2, 27, 3}, "0301-6", 6},
        {{15, 5, 3, 1}, "0420-1,0505-7", 7},
        {{15, 5, 3, 1}, ",0505-7", -1},
        {{15, 4, 28, 1}, "0532-7", -1},  // not a date
        {{15, 5, 3, 1}, "0505-7,0506", 7},
        {{15, 5, 3, 1}, "0420-1,0506", -2},
        {{15, 5, 3, 1}, "", -1},
    };
    GameEventWindow* window = Attach();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.list) + " on " + std::to_string(c.today.month) + "-" + std::to_string(c.today.day));
        SetDate(c.today);
        EXPECT_EQ(window->_CheckDate(c.list), c.line);
        // The second argument must not change the result in any row.
        EXPECT_EQ(window->_CheckDate(c.list, 99), c.line);
    }
    // Just one row reaches a badly written entry and it is asked twice, which makes two log lines.
    // The impossible date 0532 has the right form and logs nothing.
    EXPECT_EQ(LogCount("日期限定格式不正确"), 2);
}

// A comma moves on when an event is no longer a target; "||" moves on when a chain gave nothing.
// So "4,1" passes the done event 4 and gives 1, "2,1" stops at event 2 because its condition
// fails, and "2||1" reaches 1 through the alternative.
TEST_F(DayChecksTest, EventListGivesTheFirstTargetWhoseConditionHolds) {
    struct Case {
        const char* list;
        int event;
    };
    const Case cases[] = {
        {"1", 1},   {"2", -1},      {"4,1", 1},  // 4 is done
        {"2,1", -1},                             // the chain stops at its first target
        {"2||1", 1}, {"3", 3},      {"5,1", 1},  // 5 is never a target
        {"||1", -1}, {",1", -1},    {"", -1},    {"4", -1},
    };
    GameEventWindow* window = Attach();
    Record()->eventPair(4)->done = 1;
    Record()->eventPair(5)->repeatable = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        EXPECT_EQ(window->_CheckEvent(c.list), c.event);
    }
    // The check just answers: it opens no window and marks nothing done, so it can be asked before
    // an offer is made.
    EXPECT_EQ(window->mode, 0);
    EXPECT_EQ(Record()->eventPair(1)->done, 0);
}

// Places are tried from 1 up to the person's count, and a missing entry ends the search. In the
// first case place 1 leads to a repeatable event, place 2 to one whose condition fails, and place
// 3 to event 1, so the hint is 3.
TEST_F(DayChecksTest, PlaceHintIsTheFirstPlaceLeadingToAStoryEvent) {
    struct Case {
        int girl;
        std::map<std::string, std::string> entries;
        int place;
    };
    const Case cases[] = {
        {2, {{"P1_2_1", "3F|3E|4S|"}, {"P1_2_2", "3F|2E|4S|"}, {"P1_2_3", "3F|1E|4S|"}}, 3},
        {2, {{"P1_2_1", "3F|1E|4S|"}, {"P1_2_2", "3F|1E|4S|"}}, 1},
        {2, {{"P1_2_1", "3F|2E|4S|"}, {"P1_2_3", "3F|1E|4S|"}}, -1},  // place 2 has no entry
        {2, {{"P1_2_1", "3F|1S|"}}, -1},  // no "E|" after "F|"
        {2, {{"P1_2_1", "1E|"}}, -1},
        {1, {{"P1_1_1", "3F|3E|"}, {"P1_1_2", "3F|3E|"}}, -1},
        // Only person 1's two places are looked at, not the three of the row below.
        {1, {{"P1_1_1", "3F|2E|"}, {"P1_1_2", "3F|2E|"}, {"P1_1_3", "3F|1E|"}}, -1},
        {0, {{"P1_0_1", "3F|1E|"}}, -1},  // no places
    };
    GameEventWindow* window = Attach();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.girl) + " " + c.entries.begin()->second);
        window->phoneControl = c.entries;
        EXPECT_EQ(window->CheckEventPlace(c.girl), c.place);
    }
}

// The demo's own files: every home message of the first two weeks opens, every contact answers a
// chat with her names filled in, and every appointment offer leads through its reminder to a
// chapter that is there and ends at home.
class DemoDayChecksTest : public DayChecksTest {
protected:
    // The events are loaded before the window is attached, and here the loaded lists are kept, so
    // the tests run on the real entries.
    GameEventWindow* AttachDemo() {
        GameEvent::Share()->InitGameEvent("Event.xml", "Event");
        GameEventWindow* window = GameEventWindow::Share();
        window->InitGameEventWindow(StartScene());
        return window;
    }

    // Shuts the window without reading it to the end, so no event or chapter starts and the
    // appointment fields stay as they are. The offer test needs this to open the reminder
    // afterwards.
    void Close() {
        GameEventWindow* window = GameEventWindow::Share();
        window->mode = 0;
        window->SceneResume();
    }

    static void ExpectNoPlaceholders(const std::vector<std::string>& pages) {
        for (const std::string& page : pages)
            for (const char* marker : {"N|", "N1|", "N2|", "P|", "+|"})
                EXPECT_EQ(page.find(marker), std::string::npos) << page;
    }
};

TEST_F(DemoDayChecksTest, HomeMessagesOfTheFirstTwoWeeksOpen) {
    GameEventWindow* window = AttachDemo();
    std::vector<std::string> homeKeys;
    for (const auto& [key, list] : window->messageControl) {
        int month = 0, day = 0, slot = 0, place = 0;
        if (std::sscanf(key.c_str(), "M%d_%d_%d_%d", &month, &day, &slot, &place) != 4) continue;
        if (place != -2 || month != 4 || day < 9 || day > 22) continue;
        SCOPED_TRACE(key);
        homeKeys.push_back(key);
        // The weekday follows from the 9th being a Monday: day 15 gives 6 % 7 + 1 = 7, a Sunday,
        // and day 16 gives 1 again.
        SetDate({15, 4, day, (day - 9) % 7 + 1});
        Record()->timeSlot = slot;
        Record()->chapter = -2;
        EXPECT_TRUE(window->CheckMessageEvent(key.c_str()));
        EXPECT_EQ(window->mode, 1);
        Close();
    }
    // Without this check the test would pass with no key matching the pattern.
    EXPECT_FALSE(homeKeys.empty());
}

TEST_F(DemoDayChecksTest, EveryContactAnswersAChat) {
    GameEventWindow* window = AttachDemo();
    GameData* data = GameData::SharedGameData();
    ASSERT_GT(data->nameCount, 0);
    for (int g = 0; g < data->nameCount; ++g) {
        const std::string key = "P0_" + std::to_string(g);
        SCOPED_TRACE(key);
        ASSERT_TRUE(window->phoneControl.count(key));
        // Twelve seeds give the draw several chances to reach different call lines of the same
        // contact.
        for (uint64_t seed = 1; seed <= 12; ++seed) {
            data->SeedRandom(seed);
            ASSERT_EQ(window->CheckPhoneEvent(key.c_str(), g, -1), 1);
            EXPECT_EQ(window->nameLabel->string(), data->names[g]);
            ExpectNoPlaceholders(window->pages);
            Close();
        }
    }
}

TEST_F(DemoDayChecksTest, AppointmentOffersLeadThroughTheirReminderToAChapterEndingAtHome) {
    GameEventWindow* window = AttachDemo();
    ASSERT_TRUE(window->phoneControl.count("DateLimit"));
    int offers = 0;
    // The loop runs on its own copy of the table, so the calls made inside cannot disturb the
    // iteration. Keys of another form, such as DateLimit, are passed over by the pattern.
    for (const auto& [key, entry] : std::map<std::string, std::string>(window->phoneControl)) {
        int girl = 0, place = 0;
        if (std::sscanf(key.c_str(), "P1_%d_%d", &girl, &place) != 2) continue;
        ++offers;
        // Enough draws to meet every call and reminder line of the offer.
        for (uint64_t seed = 1; seed <= 12; ++seed) {
            SCOPED_TRACE(key + " seed " + std::to_string(seed));
            Data_Base* r = Record();
            // The previous seed's appointment is still stored, because Close() does not use it up.
            // Left there, the next offer would be refused and return 0.
            r->phoneEventPending = r->reminderLine = r->appointmentEvent = r->phoneEventGirl = r->phoneEventPlace = 0;
            SetDate({15, 4, 16, 1});  // Monday of the second week
            GameData::SharedGameData()->SeedRandom(seed);
            ASSERT_EQ(window->CheckPhoneEvent(key.c_str(), girl, place), 1);
            ExpectNoPlaceholders(window->pages);
            Close();

            window->InitPhoneEventWindow(r->reminderLine, -1, -1);
            ASSERT_EQ(window->mode, 4);
            EXPECT_EQ(window->nextEvent, r->appointmentEvent);
            // The pages are joined first, since the girl's name may stand on any of them.
            std::string call;
            for (const std::string& page : window->pages) call += page;
            EXPECT_NE(call.find(GameData::SharedGameData()->names[girl]), std::string::npos) << call;
            ExpectNoPlaceholders(window->pages);
            Close();

            const ScriptLines& lines = GameEvent::Share()->eventLines;
            ASSERT_LE(r->appointmentEvent, int(lines.size()));
            std::string chapter;
            // Takes the chapter number from between the "*|" marks, so "[|*|30*|" would give "30".
            // The event number is lowered by one because the lines are stored from 0.
            ASSERT_TRUE(FindBlock(std::string(lines[r->appointmentEvent - 1]), "*|", chapter));
            LoadScript(("Chapter" + chapter + ".xml").c_str());
            const ScriptLines text = ReadNumberedList("Text", 511);
            ASSERT_FALSE(text.empty()) << "Chapter" << chapter;
            // The last text line must jump to chapter -2, which is home, so that the outing does
            // not leave the player in the story.
            EXPECT_NE(text.back().find("*|-2*|"), std::string::npos);
        }
    }
    EXPECT_GT(offers, 0);
}
