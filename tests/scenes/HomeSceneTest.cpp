// The home scene: the calendar step and the panel's texts, day and night on entry, the buttons'
// states, the activities with their timing and the stat display, the day's checks after the
// entry animation, the settings group, the duel's result and the host's alert answers.
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ClassScene.h"
#include "GameEventWindow.h"
#include "GameSave.h"
#include "HomeDays.h"
#include "HomeGameScene.h"
#include "HomeScene.h"
#include "LoadingScene.h"
#include "MapScene.h"
#include "MenuScene.h"
#include "SceneTestEnv.h"
#include "TeachScene.h"
#include "VoteScene.h"

namespace {

// Years have two digits, so 16 is a leap year and 15 is not. The table covers the ends of 28, 29,
// 30 and 31 day months, the year's end and a plain day. The weekday runs from 1 to 7 and steps on
// regardless of month and year.
TEST(HomeCalendar, StepsOneDay) {
    struct Date { int year, month, day, weekday; };
    struct Case { Date from, to; };
    const Case cases[] = {
        {{16, 2, 28, 3}, {16, 2, 29, 4}},  // a leap year has the 29th
        {{15, 2, 28, 3}, {15, 3, 1, 4}},
        {{16, 2, 29, 1}, {16, 3, 1, 2}},
        {{15, 12, 31, 5}, {16, 1, 1, 6}},  // the weekday just goes on
        {{15, 4, 30, 7}, {15, 5, 1, 1}},   // 7 is followed by 1
        {{15, 1, 31, 2}, {15, 2, 1, 3}},
        {{15, 7, 31, 2}, {15, 8, 1, 3}},
        {{15, 6, 30, 2}, {15, 7, 1, 3}},
        {{15, 4, 9, 1}, {15, 4, 10, 2}},
    };
    for (const Case& c : cases) {
        // A zeroed record shows that the step needs nothing but the four date fields.
        Data_Base r{};
        r.year = c.from.year;
        r.month = c.from.month;
        r.day = c.from.day;
        r.weekday = c.from.weekday;
        StepCalendar(r);
        SCOPED_TRACE(std::to_string(c.from.year) + "/" + std::to_string(c.from.month) + "/" +
                     std::to_string(c.from.day));
        EXPECT_EQ(r.year, c.to.year);
        EXPECT_EQ(r.month, c.to.month);
        EXPECT_EQ(r.day, c.to.day);
        EXPECT_EQ(r.weekday, c.to.weekday);
    }
}

TEST(HomeTexts, DateHasTwoBlanksBeforeItsSuffixAndStatsOneDecimal) {
    EXPECT_EQ(HomeDateText(4, 10, 3, "朝"), "4月10日 星期三(水)  朝");
    EXPECT_EQ(HomeDateText(4, 14, 6, "夜"), "4月14日 星期六(火)  夜");
    // Weekday 9 has no name. Its text drops out, but the blank before it and the two before the
    // suffix stay, which makes three blanks.
    EXPECT_EQ(HomeDateText(4, 10, 9, "昼"), "4月10日   昼");
    // As a float 49.8 is stored slightly below its value, so cutting after the first decimal would
    // show 49.7. The text has to be rounded.
    const std::pair<float, const char*> stats[] = {
        {50.0f, "50.0"}, {49.8f, "49.8"}, {39.9f, "39.9"}, {51.0f, "51.0"}, {0.0f, "0.0"}, {100.5f, "100.5"}};
    for (const auto& [value, text] : stats) EXPECT_EQ(StatText(value), text) << value;
}

// Scripts and host calls can push stats and gold far past the int range.
TEST(HomeTexts, StatsAndGoldPastTheIntRangeStopAtItsEnds) {
    // Past float's seven digits the tenth is noise; the whole part is what must hold.
    EXPECT_EQ(StatText(1e10f).rfind("10000000000.", 0), 0u) << StatText(1e10f);
    // The whole part is held at the largest signed 64-bit number. In C++ converting a float beyond
    // that range to an integer is undefined, so the limit must be applied before the conversion.
    // Searching backwards from position 0 tests only the start of the text.
    EXPECT_EQ(StatText(1e30f).rfind("9223372036854775807.", 0), 0u) << StatText(1e30f);
    // This is 2 to the power of 32, which a float holds exactly but a 32-bit integer does not.
    EXPECT_EQ(GoldText(4294967296.0f), "4294967296");
    EXPECT_EQ(GoldText(350.0f), "350");
    EXPECT_EQ(GoldText(-1e30f), "-9223372036854775808");
}

// What the stat display showed: the highlighted stat, its colour and arrow, for how many frames.
struct Highlight {
    // The column in row 0 of the record's properties, also used to find the stat's label.
    int stat;
    engine::Color3B colour;
    // Empty if the arrow was hidden while the stat was highlighted.
    std::string arrow;
    int frames;
};

// Base of the home tests. Enter stops at the first frame, while the room is still fading in.
// EnterAndSettle goes on until the day's checks have run, so a message, the vote or a reminder may
// already be showing when it returns. Tests with several cases set the record fields they depend
// on again before each entry.
class HomeTest : public SceneTest {
protected:
    // Frame by frame while the scene runs (at most `frames`).
    std::vector<Highlight> WatchHighlights(HomeScene* home, int frames) {
        std::vector<Highlight> seen;
        // The running scene is compared before home is used, because the pointer must not be
        // followed once the day's end has replaced the scene.
        for (int i = 0; i < frames && Running<HomeScene>() == home; ++i) {
            int stat = home->highlightedStat;
            engine::Label* label = stat ? home->StatLabel(stat) : nullptr;
            // White is the normal colour. A stat that is selected but not yet coloured is not
            // counted.
            if (label && label->color() != engine::Color3B{255, 255, 255}) {
                auto* arrow = static_cast<engine::Sprite*>(label->getChildByTag(HomeScene::kArrowTag));
                std::string picture = arrow->isVisible() ? arrow->pictureName() : "";
                // Consecutive frames of one stat share an entry. A stat that came back after
                // another one would get a second entry, so the list also records the order.
                if (seen.empty() || seen.back().stat != stat) seen.push_back({stat, label->color(), picture, 0});
                ++seen.back().frames;
            }
            RunFrames(1);
        }
        return seen;
    }

    void SetUp() override {
        SceneTest::SetUp();
        // No message of the demo content stands in the way of a test's own.
        WriteText("MessageControl.xml", "<GameDefaultRoot></GameDefaultRoot>");
        // With 0 here the entry would lead to the tutorial and skip the day's checks.
        Record()->homeHelpShown = 1;
    }

    // A message for the key, as message 1.
    void WriteMessage(const std::string& key) {
        // The key joins month, day, time slot and chapter: M4_14_1_-2 is the 14th of April in slot
        // 1 with chapter -2, which is home.
        WriteText("MessageControl.xml", "<GameDefaultRoot><" + key + ">1</" + key + "></GameDefaultRoot>");
        WriteText("Message.xml", "<GameDefaultRoot><Message1>'|'|早安。</Message1></GameDefaultRoot>");
    }

    template <class T = HomeScene>
    T* Enter() {
        EXPECT_TRUE(SceneManager::SharedSceneManager()->Replace<T>());
        // The switch is made at the next frame, so without this the old scene would still be
        // running.
        RunFrames(1);
        return Running<T>();
    }

    // Entered, with the room faded in and the day's checks done.
    template <class T = HomeScene>
    T* EnterAndSettle() {
        T* home = Enter<T>();
        // Together with the frame in Enter this is just over a second: half for the room, half for
        // its menu, then the checks.
        RunFrames(62);
        return home;
    }

    // Goes through a real tap, so the button must be reachable on the screen. Tests that want to
    // show that the handler itself refuses call ButtonAction directly. The assertion leaves only
    // this helper, and the calling test runs on.
    void Press(HomeScene* home, int tag) {
        ASSERT_NE(home, nullptr);
        TapNode(home->Item(tag));
    }

    // Tells that a call was recorded at some point, not when or how often.
    static bool Called(const std::string& described) {
        for (const auto& call : host::desktopBridge()->calls())
            if (call.describe() == described) return true;
        return false;
    }
};

TEST_F(HomeTest, AfterTheStoryTheEveningIsSpentAtHomeAtNight) {
    struct Case { bool fresh; bool night; const char* date; const char* room; };
    for (Case c : {Case{true, true, "4月9日 星期一(月)  夜", "Home_M.png"},
                   Case{false, false, "4月9日 星期一(月)  昼", "Home_Day_M.png"}}) {
        SCOPED_TRACE(c.fresh);
        Record()->nightAtHome = 0;
        // The flag counts for one entry only: the scene reads it and sets it back to 0, as checked
        // below. In the first case it turns the evening into night, in the second the day stays.
        Data()->freshEntry = c.fresh;
        HomeScene* home = Enter();
        ASSERT_NE(home, nullptr);
        EXPECT_EQ(Record()->nightAtHome, c.night);
        EXPECT_EQ(Data()->freshEntry, 0);
        EXPECT_EQ(home->ShowsNight(), c.night);
        EXPECT_EQ(home->background->pictureName(), c.room);
        EXPECT_EQ(home->dateLabel->string(), c.date);
        // At night playing, dressing, working and leaving are blocked, while sleep and the phone
        // stay available.
        for (int tag : {HomeScene::kPlay, HomeScene::kDress, HomeScene::kWork})
            EXPECT_EQ(home->Item(tag)->isEnabled(), !c.night) << tag;
        EXPECT_EQ(home->leaveItem->isEnabled(), !c.night);
        EXPECT_TRUE(home->Item(HomeScene::kSleep)->isEnabled());
        EXPECT_TRUE(home->phoneItem->isEnabled());
        // This chapter number stands for home and is the last part of the message keys used in
        // this fixture.
        EXPECT_EQ(Record()->chapter, -2);
        EXPECT_EQ(Record()->textLine, -1);
    }
}

TEST_F(HomeTest, TheRoomFadesInBeforeItsMenu) {
    HomeScene* home = Enter();
    ASSERT_NE(home, nullptr);
    EXPECT_TRUE(home->StatPanel()->isVisible());
    EXPECT_FALSE(home->MainMenu()->isVisible());
    EXPECT_EQ(Data()->lastSceneKind, 6);
    // Half a second plus a frame to spare, after which the room has faded in and the menu starts
    // to show.
    RunFrames(31);
    EXPECT_TRUE(home->MainMenu()->isVisible());
    EXPECT_EQ(home->StatLabel(1)->opacity(), 255);
}

TEST_F(HomeTest, ALoadAtHomeKeepsTheTimeSlotAndAnyOtherEntryMakesItAfternoon) {
    for (bool loaded : {true, false}) {
        SCOPED_TRACE(loaded);
        // Set to 0 before each entry, so that the 1 expected without a load can only come from the
        // entry itself.
        Record()->timeSlot = 0;
        Data()->loadedAtHome = loaded;
        Enter();
        EXPECT_EQ(Record()->timeSlot, loaded ? 0 : 1);
        EXPECT_EQ(Data()->loadedAtHome, 0);
    }
}

TEST_F(HomeTest, StaminaBelowTheThresholdLeavesOnlySleep) {
    // One value on each side of the limit: 39.9 is too tired, exactly 40 is still enough.
    for (float stamina : {39.9f, 40.0f}) {
        SCOPED_TRACE(stamina);
        Record()->property[0][1] = stamina;
        HomeScene* home = Enter();
        EXPECT_EQ(Data()->lowStatThreshold, 40);
        const bool tired = stamina < 40;
        for (int tag : {HomeScene::kPlay, HomeScene::kDress, HomeScene::kWork})
            EXPECT_EQ(home->Item(tag)->isEnabled(), !tired) << tag;
        EXPECT_TRUE(home->Item(HomeScene::kSleep)->isEnabled());
        EXPECT_TRUE(home->leaveItem->isEnabled());
    }
}

TEST_F(HomeTest, TheSideButtonsFollowTheSwitches) {
    struct Case { int offerWall, adsOff, moreGames; bool shop, freeGold, more; };
    // Offer wall 3 shows the shop, and free gold as well as long as ads are not switched off. The
    // more games switch shows its button with the offer wall at 0, but not in the case where the
    // wall is 3.
    const Case cases[] = {{0, 0, 0, false, false, false}, {3, 0, 0, true, true, false},
                          {3, 1, 1, true, false, false},  {0, 0, 1, false, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.offerWall) + " " + std::to_string(c.adsOff) + " " + std::to_string(c.moreGames));
        Data_Switch* s = Data()->switches();
        s->offerWalls[0] = c.offerWall;
        s->adsOff = c.adsOff;
        s->moreGamesOn = c.moreGames;
        HomeScene* home = Enter();
        EXPECT_EQ(home->Item(HomeScene::kShop)->isVisible(), c.shop);
        EXPECT_EQ(home->Item(HomeScene::kFreeGold)->isVisible(), c.freeGold);
        EXPECT_EQ(home->Item(HomeScene::kMoreGames)->isVisible(), c.more);
        // These five belong to the settings group and stay hidden until it is opened.
        for (int tag : {HomeScene::kAlbum, HomeScene::kSave, HomeScene::kLoad, HomeScene::kTitle, HomeScene::kTeach})
            EXPECT_FALSE(home->Item(tag)->isVisible()) << tag;
        EXPECT_TRUE(home->Item(HomeScene::kSettings)->isVisible());
    }
}

TEST_F(HomeTest, WorkPaysExactlyAHundredGoldAndEndsTheDayASecondAfterItsAnimation) {
    Record()->gold() = 250;
    // Just above the threshold of 40, so work is allowed. The odd value would also reveal any
    // rounding when the stats are compared later.
    Record()->property[0][1] = 41.3f;
    HomeScene* home = EnterAndSettle();
    float before[20];
    // The copy takes the whole row and checks no bounds, so the array must be at least as long as
    // a row of properties.
    std::copy(std::begin(Record()->property[0]), std::end(Record()->property[0]), before);
    Press(home, HomeScene::kWork);
    EXPECT_EQ(home->actionType, HomeScene::kWork);
    EXPECT_FALSE(home->MainMenu()->isVisible());
    RunFrames(232);  // 3.9 s
    EXPECT_TRUE(home->actionSprite->isVisible());
    // The pay comes with the end of the animation, not with the press, so the old sum still shows
    // here.
    EXPECT_EQ(home->goldLabel->string(), "250");
    RunFrames(12);  // 4.1 s
    EXPECT_FALSE(home->actionSprite->isVisible());
    EXPECT_EQ(Record()->gold(), 350.0f);
    EXPECT_EQ(home->goldLabel->string(), "350");
    EXPECT_TRUE(home->actionDone);
    RunFrames(47);  // 4.9 s: still the pause
    ASSERT_EQ(Running<HomeScene>(), home);
    EXPECT_EQ(home->highlightedStat, 0);
    std::string date;
    for (int i = 0; i < 12 && Running<HomeScene>() == home; ++i) {
        // Read before each frame, because the label is gone with the scene after the switch. The
        // last text read is the one shown just before the day ended.
        date = home->dateLabel->string();
        RunFrames(1);
    }
    EXPECT_NE(Running<LoadingScene>(), nullptr) << "by 5.1 s";
    EXPECT_EQ(date, "4月10日 星期二(木)  朝") << "the morning text after the calendar step";
    // Work may change the gold but none of these stats, so they are compared exactly.
    for (int c = 1; c < 19; ++c) EXPECT_EQ(Record()->property[0][c], before[c]) << c;
    EXPECT_EQ(Record()->day, 10);
    EXPECT_EQ(Record()->weekday, 2);
    EXPECT_EQ(Record()->timeSlot, 0);
    EXPECT_TRUE(Called("UmengClick(home_work)"));
}

TEST_F(HomeTest, DressingShowsEachChangedStatForHalfASecondTopToBottom) {
    HomeScene* home = EnterAndSettle();
    Press(home, HomeScene::kDress);
    EXPECT_EQ(home->actionType, HomeScene::kDress);
    // The limit of 900 frames is only a bound. Watching ends as soon as the loading scene takes
    // over.
    std::vector<Highlight> seen = WatchHighlights(home, 900);
    const engine::Color3B red{255, 0, 0}, green{0, 255, 0};
    // Panel order 1, 2, 3, 6, 4, 7, 5, 8: general knowledge and willpower stay as they were.
    const std::vector<std::pair<int, bool>> want = {{1, false}, {2, false}, {3, false}, {4, false}, {7, true}, {5, false}};
    // Must stop the test on a mismatch, since the loop indexes both lists by the same number.
    ASSERT_EQ(seen.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(seen[i].stat);
        EXPECT_EQ(seen[i].stat, want[i].first);
        // A rise is red with a red arrow, a drop green with a green one. Here only stat 7 rises.
        EXPECT_EQ(seen[i].colour, want[i].second ? red : green);
        EXPECT_EQ(seen[i].arrow, want[i].second ? "Home_Red_Arrow.png" : "Home_Green_Arrow.png");
        EXPECT_NEAR(seen[i].frames, 30, 1);
    }
    EXPECT_NE(Running<LoadingScene>(), nullptr);
    EXPECT_FLOAT_EQ(Record()->property[0][7], 51.0f);
    // Column 9 changes as well but has no place in the panel order, so it must not appear among
    // the highlights.
    EXPECT_FLOAT_EQ(Record()->property[0][9], -0.2f);
    EXPECT_TRUE(Called("UmengClick(home_handsome)"));
}

TEST_F(HomeTest, WhenNothingChangedTheDayEndsHalfASecondAfterTheDisplayBegins) {
    Data()->replayMode = 1;  // the sleep vector then changes nothing
    HomeScene* home = EnterAndSettle();
    Press(home, HomeScene::kSleep);
    int highlighted = 0;
    for (int i = 0; i < 292; ++i) {  // 4.0 s + 0.5 s + 0.5 s, less a frame
        // Collects over all frames, so even a highlight lasting a single frame would leave a value
        // other than 0.
        highlighted |= home->highlightedStat;
        RunFrames(1);
    }
    EXPECT_EQ(Running<HomeScene>(), home);
    EXPECT_EQ(highlighted, 0);
    // A few frames more than needed, to carry the scene over the end of the pause and through the
    // switch.
    RunFrames(8);
    EXPECT_NE(Running<LoadingScene>(), nullptr);
}

TEST_F(HomeTest, PressesAreIgnoredWhileAnActivityRunsOrAnOverlayShows) {
    Record()->gold() = 0;
    HomeScene* home = EnterAndSettle();
    // The save screen is shared and lies over the scene. The handler is called directly, because
    // what counts is that it refuses by itself and not that a tap misses.
    GameSave::Share()->SaveGame();
    home->ButtonAction(home->Item(HomeScene::kWork));
    EXPECT_EQ(Record()->gold(), 0.0f) << "the save screen is up";
    GameSave::Share()->DataBack(nullptr);

    // An event window runs over the scene: a press only finishes its text.
    GameEventWindow* window = GameEventWindow::Share();
    ASSERT_EQ(window->InitGameEventWindow("'|'|一段很长的文字，要一个字一个字地出来。", 0), 1);
    ASSERT_TRUE(home->IsPause());
    RunFrames(2);
    // As long as the position is not past the end of the text, the window is still writing it out.
    ASSERT_LE(window->revealPos, static_cast<int>(window->text.size()));
    home->ButtonAction(home->Item(HomeScene::kWork));
    // The press was used up by the window: the text is complete now, and no work was started.
    EXPECT_GT(window->revealPos, static_cast<int>(window->text.size()));
    EXPECT_EQ(Record()->gold(), 0.0f);
    window->CompleteText();  // closes the page
    ASSERT_FALSE(home->IsPause());

    Press(home, HomeScene::kSleep);
    // Taken after the press, so anything sleep changes at once is already included. A difference
    // later would mean that a second activity had started.
    const float stamina = Record()->property[0][1];
    for (int frames : {60, 200}) {  // during the animation, then during the stat display
        RunFrames(frames);
        home->ButtonAction(home->Item(HomeScene::kWork));
        home->ButtonAction(home->Item(HomeScene::kDress));
        // Leaving and the settings have their own handlers, which must refuse during an activity
        // just like ButtonAction.
        home->GoMap();
        home->OperateSet(nullptr);
        EXPECT_EQ(Record()->gold(), 0.0f);
        EXPECT_EQ(Record()->property[0][1], stamina);
        EXPECT_FALSE(home->leaving);
        EXPECT_FALSE(home->SettingsOpen());
    }
}

TEST_F(HomeTest, TheFirstVisitOpensTheTutorialAndSkipsTheDaysChecks) {
    Record()->homeHelpShown = 0;
    Record()->day = 10;
    Record()->weekday = 2;
    // A message that fits this very day and slot, so its absence on the first visit means that the
    // checks were skipped.
    WriteMessage("M4_10_1_-2");
    HomeScene* home = Enter();
    for (int i = 0; i < 80 && Running<HomeScene>() == home; ++i) {
        EXPECT_FALSE(home->IsPause()) << "no message on the first visit";
        RunFrames(1);
    }
    EXPECT_NE(Running<TeachScene>(), nullptr);
    // Marked as shown, which is why the return from the tutorial below counts as an ordinary
    // visit.
    EXPECT_EQ(Record()->homeHelpShown, 1);
    EXPECT_TRUE(Called("UmengClick(home_help)"));
    // The tutorial leads back, and this visit runs the checks.
    RunUntil<TeachScene>();
    // The tour is read line by line; its one-second pauses swallow the taps that land in them.
    for (int i = 0; i < 400 && !Running<HomeScene>(); ++i) {
        // Each tap is followed by a short wait, and the loop is bounded, so a tour that hangs
        // fails at the check below instead of running for ever.
        Tap({240, 160});
        RunFrames(9);
    }
    home = RunUntil<HomeScene>(200);
    ASSERT_NE(home, nullptr);
    RunFrames(140);
    EXPECT_EQ(Running<HomeScene>(), home);
    EXPECT_TRUE(home->IsPause());
    // Found at position 0, so the window's text begins with the message prepared above.
    EXPECT_EQ(GameEventWindow::Share()->text.find("早安"), 0u);
}

TEST_F(HomeTest, TheVoteIsOfferedOnMondaysOnceADateAndAWeekAfterAnOpenVote) {
    struct Case {
        const char* name;
        int month, day, weekday;
        int lastMonth, lastDay, votedGirl;
        bool declined, vote;
    };
    // There are two ways to an offer. A Monday brings one unless it is the first day, that date
    // has been voted on, or the vote was declined. On other days it takes an open vote, one with a
    // girl chosen, that is at least a week old: from the 11th to the 18th is seven days and
    // enough, to the 17th only six.
    const Case cases[] = {
        {"the first day", 4, 9, 1, 0, 0, 0, false, false},
        {"a Monday", 4, 16, 1, 0, 0, 0, false, true},
        {"a Monday already voted on", 4, 16, 1, 4, 16, 0, false, false},
        {"a Monday declined", 4, 16, 1, 0, 0, 0, true, false},
        {"an open vote a week old", 4, 18, 3, 4, 11, 2, false, true},
        {"an open vote six days old", 4, 17, 2, 4, 11, 2, false, false},
        {"no open vote", 4, 18, 3, 4, 11, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Data_Base* r = Record();
        r->month = c.month;
        r->day = c.day;
        r->weekday = c.weekday;
        // All three zeros stand for no vote so far. Otherwise the year is 15, in the two-digit
        // form of the calendar.
        r->lastVoteYear = c.lastMonth ? 15 : 0;
        r->lastVoteMonth = c.lastMonth;
        r->lastVoteDay = c.lastDay;
        r->votedGirl = c.votedGirl;
        Data()->voteDeclined = c.declined;
        HomeScene* home = EnterAndSettle();
        // Settling ends with the checks. The vote they start becomes the running scene only with a
        // following frame.
        RunFrames(2);
        auto* vote = Running<VoteScene>();
        EXPECT_EQ(vote != nullptr, c.vote);
        if (!vote) continue;
        // The vote is laid over home instead of replacing it, so the same scene object must still
        // be there on return.
        EXPECT_EQ(Data()->returnScene, home);
        EXPECT_EQ(r->chapter, -101);
        // Changed while home is covered, so the label checked below shows that home refreshes its
        // panel when it comes back.
        r->gold() = 77;
        vote->LeaveOnce();
        RunFrames(2);
        EXPECT_EQ(Running<HomeScene>(), home);
        EXPECT_EQ(r->chapter, -2);
        EXPECT_EQ(home->goldLabel->string(), "77");
        // If the mark stayed set, later switches would still take home for covered.
        EXPECT_FALSE(SceneManager::SharedSceneManager()->scenePushed);
    }
}

TEST_F(HomeTest, ASaturdayAppointmentPlaysItsReminderUnlessAMessageComesFirst) {
    WriteMessage("M4_14_1_-2");
    // Both days are Saturdays with the same appointment. Only the 14th has a message, so the two
    // cases differ in nothing else.
    for (int day : {21, 14}) {
        const bool message = day == 14;
        SCOPED_TRACE(message);
        Data_Base* r = Record();
        r->day = day;
        r->weekday = 6;
        r->phoneEventPending = 1;
        r->reminderLine = 4;
        r->phoneEventGirl = 1;
        r->phoneEventPlace = 1;
        HomeScene* home = EnterAndSettle();
        EXPECT_TRUE(home->IsPause());
        GameEventWindow* window = GameEventWindow::Share();
        if (message) {
            EXPECT_EQ(window->text.find("早安"), 0u);
            // The message takes the place of the reminder, and the appointment is dropped with it.
            EXPECT_EQ(r->phoneEventPending, 0);
        } else {
            EXPECT_EQ(window->mode, 4) << "the phone window";
            // The reminder alone does not use up the appointment.
            EXPECT_EQ(r->phoneEventPending, 1);
        }
    }
}

// The menu shows while it still fades in; the day's checks come only after the fade. A press in
// that half second must not open anything under what the checks then start.
TEST_F(HomeTest, PressesWhileTheMenuFadesInWaitForTheDaysChecks) {
    WriteMessage("M4_14_1_-2");
    struct Case {
        const char* name;
        std::function<void(HomeScene*)> press;
        std::function<bool(HomeScene*)> took;  // whether the press did anything
    };
    // The handlers are called directly, since some of these buttons sit in the closed settings
    // group where no tap could reach them. Each is paired with the sign by which its success is
    // seen. The tutorial button first raises a question, which GameSave counts as showing.
    const Case cases[] = {
        {"phone", [](HomeScene* h) { h->ButtonAction(h->Item(HomeScene::kPhone)); },
         [](HomeScene* h) { return h->phonePanel->isVisible(); }},
        {"sleep", [](HomeScene* h) { h->ButtonAction(h->Item(HomeScene::kSleep)); },
         [](HomeScene* h) { return h->actionType != 0; }},
        {"save", [](HomeScene* h) { h->ButtonAction(h->Item(HomeScene::kSave)); },
         [](HomeScene*) { return GameSave::Share()->IsShowData(); }},
        {"settings", [](HomeScene* h) { h->OperateSet(h->Item(HomeScene::kSettings)); },
         [](HomeScene* h) { return h->Item(HomeScene::kTeach)->isVisible(); }},
        {"tutorial", [](HomeScene* h) { h->GoTeach(); }, [](HomeScene*) { return GameSave::Share()->IsShowData(); }},
        {"leave", [](HomeScene* h) { h->GoMap(); }, [](HomeScene* h) { return h->leaving; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Data_Base* r = Record();
        r->day = 14;
        r->weekday = 6;
        // At night leaving is blocked, so the last case needs the day.
        r->nightAtHome = 0;
        HomeScene* home = Enter();
        ASSERT_NE(home, nullptr);
        // Between the two halves of the entry: after about 0.7 s the menu can be seen, but the
        // checks come only after about a second.
        RunFrames(40);
        ASSERT_TRUE(home->MainMenu()->isVisible());
        ASSERT_FALSE(home->IsPause()) << "the checks have not run yet";
        c.press(home);
        EXPECT_FALSE(c.took(home));
        RunFrames(30);
        GameEventWindow* window = GameEventWindow::Share();
        ASSERT_EQ(window->mode, 1) << "the day's message";
        window->CompleteText();
        // The first call finishes the text, the second closes the page.
        window->CompleteText();
        ASSERT_EQ(window->mode, 0);
        EXPECT_TRUE(home->MainMenu()->isVisible()) << "the way on after the message";
        c.press(home);
        EXPECT_TRUE(c.took(home)) << "pressed again once the room is there";
        // The save screen and its question box belong to the shared GameSave and outlive the
        // scene. Left open, they would block the presses of the next case.
        if (GameSave::Share()->IsShowData()) {
            GameSave::Share()->DataBack(nullptr);
            GameSave::Share()->SetMessageBox(0);
            GameSave::Share()->messageBox->setVisible(false);
        }
    }
}

// A save screen opened at home must not come along into the vote pushed over it: the vote has
// none of its own, and its cards and back button would wait for it for ever.
TEST_F(HomeTest, TheVoteOpensWithNothingOfHomeStillShowing) {
    Data_Base* r = Record();
    // The 16th of April is a Monday after the first day, so the checks will offer the vote.
    r->day = 16;
    r->weekday = 1;
    r->voteIntroduced = 1;
    HomeScene* home = Enter();
    ASSERT_NE(home, nullptr);
    RunFrames(40);
    home->ButtonAction(home->Item(HomeScene::kSave));
    VoteScene* vote = RunUntil<VoteScene>(40);
    ASSERT_NE(vote, nullptr);
    EXPECT_FALSE(GameSave::Share()->IsShowData());
    GameEventWindow* window = GameEventWindow::Share();
    // Reads through whatever the vote has to say first. The bound makes a window that does not
    // close fail at the next check instead of hanging the test.
    for (int i = 0; i < 20 && window->mode != 0; ++i) window->CompleteText();
    ASSERT_EQ(window->mode, 0);
    // The buttons count from 0 and the girls from 1, so the second button picks girl 2. The pick
    // goes through only if no save screen is left over.
    vote->SelectRole(vote->girlButtons[1]);
    EXPECT_EQ(vote->pickedGirl, 2);
}

TEST_F(HomeTest, ADayEndingBeforeAWaitingMessageBeginsTheNextMorningAtHome) {
    // Slot 0 of the 10th is the morning after the starting day, so the message is found only once
    // the calendar has stepped.
    WriteMessage("M4_10_0_-2");
    HomeScene* home = EnterAndSettle();
    Press(home, HomeScene::kWork);
    LoadingScene* loading = RunUntil<LoadingScene>(400);
    ASSERT_NE(loading, nullptr);
    home = RunUntil<HomeScene>(100);
    ASSERT_NE(home, nullptr) << "a school day, but the message holds the player at home";
    // An ordinary entry sets slot 1. Here the morning has to last, or the key with slot 0 would no
    // longer match when the checks run.
    EXPECT_EQ(Record()->timeSlot, 0);
    RunFrames(62);
    EXPECT_TRUE(home->IsPause());
    EXPECT_EQ(GameEventWindow::Share()->text.find("早安"), 0u);
}

TEST_F(HomeTest, TheSettingsGroupFansOutAndBackIn) {
    HomeScene* home = EnterAndSettle();
    // The point (425, 310), where the items lie folded together. Opened, load, save and title go
    // left in steps of 60 to x = 365, 305 and 245, while tutorial and album go down to y = 250 and
    // 190.
    const engine::Vec2 base{480 - 55, 320 - 10};
    struct Spot { int tag; engine::Vec2 open; };
    const Spot spots[] = {{HomeScene::kLoad, {base.x - 60, base.y}},  {HomeScene::kSave, {base.x - 120, base.y}},
                          {HomeScene::kTitle, {base.x - 180, base.y}}, {HomeScene::kTeach, {base.x, base.y - 60}},
                          {HomeScene::kAlbum, {base.x, base.y - 120}}};
    Press(home, HomeScene::kSettings);
    RunFrames(5);
    // If this call counted, it would turn the group back, and the open positions below would not
    // be reached.
    home->OperateSet(nullptr);  // ignored while the items move
    RunFrames(20);
    EXPECT_TRUE(home->SettingsOpen());
    for (const Spot& s : spots) {
        SCOPED_TRACE(s.tag);
        EXPECT_TRUE(home->Item(s.tag)->isVisible());
        EXPECT_NEAR(home->Item(s.tag)->position().x, s.open.x, 0.01);
        EXPECT_NEAR(home->Item(s.tag)->position().y, s.open.y, 0.01);
    }
    Press(home, HomeScene::kTeach);
    // The tutorial button only asks first. The question is closed again by hand, since an open box
    // would hold up the next press on the settings.
    EXPECT_EQ(GameSave::Share()->messageId, 4);
    GameSave::Share()->SetMessageBox(0);
    engine::Node* box = GameSave::Share()->messageBox;
    box->setVisible(false);
    Press(home, HomeScene::kSettings);
    RunFrames(20);
    EXPECT_FALSE(home->SettingsOpen());
    for (const Spot& s : spots) {
        EXPECT_FALSE(home->Item(s.tag)->isVisible()) << s.tag;
        EXPECT_NEAR(home->Item(s.tag)->position().x, base.x, 0.01) << s.tag;
    }
}

TEST_F(HomeTest, TheDuelsResultBecomesStatsAndEndsTheDay) {
    // The values are what 50 in each stat turns into. A win costs 0.2 stamina and 0.1 sport, a
    // loss 0.4 and 0.2. Knowledge gains 0.4 or 0.3, arts and science lose 0.1 either way, and only
    // a loss takes 1 from column 9.
    struct Case { bool win; float stamina, arts, science, sport, knowledge, nine; };
    for (Case c : {Case{true, 49.8f, 49.9f, 49.9f, 49.9f, 50.4f, 0.0f},
                   Case{false, 49.6f, 49.9f, 49.9f, 49.8f, 50.3f, -1.0f}}) {
        SCOPED_TRACE(c.win);
        Data_Base* r = Record();
        // Set again for each case, because the changes of the case before are still in the record.
        for (int col = 1; col <= 7; ++col) r->property[0][col] = 50;
        r->property[0][9] = 0;
        HomeScene* home = EnterAndSettle();
        Press(home, HomeScene::kPlay);
        RunFrames(1);
        auto* duel = Running<HomeGameScene>();
        ASSERT_NE(duel, nullptr);
        EXPECT_EQ(Data()->returnScene, home);
        EXPECT_EQ(r->chapter, -100);
        // The result is put in by hand without playing the duel. Home turns it into stats on
        // return and sets it back to 0, so that it is not counted twice.
        Data()->miniGameResult = c.win;
        duel->Back();
        RunFrames(1);
        ASSERT_EQ(Running<HomeScene>(), home);
        EXPECT_EQ(r->chapter, -2);
        EXPECT_EQ(Data()->miniGameResult, 0);
        // The duel stands in for the animation, so the activity counts as done right on return,
        // and only the stat display is left before the day ends.
        EXPECT_TRUE(home->actionDone);
        EXPECT_FLOAT_EQ(r->property[0][1], c.stamina);
        EXPECT_FLOAT_EQ(r->property[0][2], c.arts);
        EXPECT_FLOAT_EQ(r->property[0][3], c.science);
        EXPECT_FLOAT_EQ(r->property[0][4], 50.0f);
        EXPECT_FLOAT_EQ(r->property[0][5], c.sport);
        EXPECT_FLOAT_EQ(r->property[0][6], c.knowledge);
        EXPECT_FLOAT_EQ(r->property[0][9], c.nine);
        EXPECT_NE(RunUntil<LoadingScene>(300), nullptr);
    }
}

TEST_F(HomeTest, LeavingForTheMapStopsTheButtons) {
    HomeScene* home = EnterAndSettle();
    home->GoMap();  // the switch happens at the next frame
    EXPECT_TRUE(home->leaving);
    EXPECT_TRUE(Called("UmengClick(home_map)"));
    // Home is still the running scene in this frame. Without the leaving mark, work would start in
    // a scene about to be replaced.
    home->ButtonAction(home->Item(HomeScene::kWork));
    EXPECT_EQ(home->actionType, 0);
    EXPECT_NE(RunUntil<MapScene>(5), nullptr);
    EXPECT_EQ(Record()->chapter, -4);
}

// Sees the alerts the scene raises and the rating page it opens.
class AlertProbe : public HomeScene {
public:
    // Keeps the alert instead of raising it. The texts are copied into strings, so the passed
    // pointers need not outlive the call.
    void SetAlert(const char* title, const char* text, int id) override {
        alerts.push_back({title, text, id});
    }
    // Counts the visits to the rating page without opening one.
    void OpenStar() override { ++stars; }
    struct Alert { std::string title, text; int id; };
    std::vector<Alert> alerts;
    int stars = 0;
};

TEST_F(HomeTest, TheRatingPromptComesOnlyOnItsDayAndItsRewardOnlyOnce) {
    struct Case { int promptOn, given, day; bool prompt; };
    // The first case meets all three conditions: the switch on, no reward so far and the 15th.
    // Each of the others breaks exactly one of them.
    for (Case c : {Case{1, 0, 15, true}, Case{0, 0, 15, false}, Case{1, 1, 15, false}, Case{1, 0, 16, false}}) {
        SCOPED_TRACE(std::to_string(c.promptOn) + " " + std::to_string(c.given) + " " + std::to_string(c.day));
        Data()->switches()->ratingPromptOn = c.promptOn;
        Record()->ratingRewardGiven = c.given;
        Record()->day = c.day;
        auto* home = Enter<AlertProbe>();
        ASSERT_EQ(home->alerts.size(), c.prompt ? 1u : 0u);
        if (c.prompt) {
            EXPECT_EQ(home->alerts[0].id, 11);
            EXPECT_EQ(home->alerts[0].title, "苇原夕雾");
            EXPECT_EQ(home->alerts[0].text.rfind("太棒了！", 0), 0u);
        }
    }
    Record()->ratingRewardGiven = 0;
    Record()->gold() = 20;
    auto* home = Enter<AlertProbe>();
    // The same alert is answered twice, once with each answer. Both open the rating page, but the
    // 300 gold are paid once: 20 becomes 320, not 620.
    home->ReceiveAlert(11, 0);
    home->ReceiveAlert(11, 1);
    EXPECT_EQ(Record()->gold(), 320.0f);
    EXPECT_EQ(Record()->ratingRewardGiven, 1);
    EXPECT_EQ(home->goldLabel->string(), "320");
    EXPECT_EQ(home->stars, 2);
    // The reward is written to the quick save together with the mark that it was given.
    EXPECT_TRUE(WritableExists(GameData::QuickFileName()));
}

TEST_F(HomeTest, TheTitleAlertNeedsItsYes) {
    HomeScene* home = Enter();
    home->ReceiveAlert(501, 0);
    RunFrames(1);
    EXPECT_EQ(Running<HomeScene>(), home);
    // Set beforehand to show that the yes clears it, so the switch to the title comes without a
    // fade.
    Data()->fadeNextSwitch = 1;
    home->ReceiveAlert(501, 1);
    EXPECT_EQ(Data()->fadeNextSwitch, 0);
    RunFrames(1);
    EXPECT_NE(Running<MenuScene>(), nullptr);
}

TEST_F(HomeTest, AWideWindowShowsTheRoomsEdgePieces) {
    SetScreen(4, 1136, 640);
    // Half the window's size in each direction: 568 by 320 units for 1136 by 640 pixels, 88 units
    // wider than the usual 480.
    engine::View::get().setDesignResolution({568, 320}, engine::FitPolicy::NoBorder);
    HomeScene* home = Enter();
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->background->pictureName(), "Home_Day_L.png");
    ASSERT_NE(home->background->getChildByTag(2), nullptr);
    auto* middle = static_cast<engine::Sprite*>(home->background->getChildByTag(2));
    auto* right = static_cast<engine::Sprite*>(home->background->getChildByTag(3));
    EXPECT_EQ(middle->pictureName(), "Home_Day_M.png");
    EXPECT_EQ(right->pictureName(), "Home_Day_R.png");
    // The extra 88 units are split evenly: the middle piece starts at 44, and the right one
    // follows 480 further on at 524.
    EXPECT_FLOAT_EQ(middle->position().x, 44);
    EXPECT_FLOAT_EQ(right->position().x, 524);
    EXPECT_FLOAT_EQ(home->Item(HomeScene::kPlay)->position().x, 49);
}

}  // namespace
