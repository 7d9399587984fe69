// The weekly vote over a stand-in home: the purchase and its shortage, the result on a Monday
// and on another day, the theme drawn once until a result, and the week's special dates.
#include <gtest/gtest.h>

#include "Director.h"
#include "EventTestEnv.h"
#include "GameSave.h"
#include "SceneManager.h"
#include "VoteScene.h"

namespace {

// Fixture for the vote scene. Every vote window's text starts with its own number, so a test can
// tell from the text which one is showing.
class VoteTest : public EventTest {
protected:
    void SetUp() override {
        EventTest::SetUp();
        GameSave::Destroy();
        // The limit is read at this point, so a derived fixture has to set it before calling this
        // SetUp.
        Entries vote = {{"VoteLimit", limit},
                        {"Type1_1", "甲"}, {"Type1_2", "乙"}, {"Type1_3", "丙"}, {"Type1_4", "丁"}};
        for (int n = 1; n <= 13; ++n) vote.emplace_back("Vote" + std::to_string(n), "窗" + std::to_string(n) + "T|?T|");
        vote[5].second = "窗2T|1T|";  // the offer names the drawn theme
        WriteXml("Vote.xml", vote);
    }
    void TearDown() override {
        // GameSave is not among the singletons that EventTest destroys, so it is removed here,
        // both before and after each test.
        GameSave::Destroy();
        EventTest::TearDown();
    }

    // Opens the vote over a home scene that it can return to. The frame after GoVote lets the
    // switch happen before the running scene is searched. The result is null if no vote scene is
    // found, and the caller does not own it.
    VoteScene* Open() {
        ProbeScene* home = StartScene();
        GameData::SharedGameData()->returnScene = home;
        SceneManager::SharedSceneManager()->GoVote();
        RunFrames(1);
        engine::Scene* running = engine::Director::get().runningScene();
        for (const auto& child : running->children())
            if (auto* v = dynamic_cast<VoteScene*>(child.get())) return v;
        return nullptr;
    }
    // Taps through the open window until it closes (or another one follows it).
    static void ReadWindow() {
        GameEventWindow* w = GameEventWindow::Share();
        const int open = w->voteNumber;
        for (int i = 0; i < 20 && w->mode == 5 && w->voteNumber == open; ++i) w->CompleteText();
        // Reached when 20 taps did not close the window. The failure is not fatal, so the test
        // goes on.
        if (w->mode == 5 && w->voteNumber == open) ADD_FAILURE() << "window " << open << " does not close";
    }
    // The number is trusted just while a vote window is open, as voteNumber alone could be left
    // over from a closed one.
    int Window() const { return GameEventWindow::Share()->mode == 5 ? GameEventWindow::Share()->voteNumber : 0; }

    std::string limit = "";
};

TEST_F(VoteTest, PurchaseNeedsAHundredGold) {
    struct Case { float gold; bool bought; };
    // The two sides of the price. The refused purchase must come first, because its check that
    // lastVoteDay is still 0 would fail after a successful one.
    for (const Case c : {Case{99, false}, Case{100, true}}) {
        SCOPED_TRACE(c.gold);
        Data_Base* r = Record();
        r->voteIntroduced = 1;
        r->votedGirl = r->voteWinner = 0;
        r->gold() = c.gold;
        r->year = 15, r->month = 4, r->day = 16, r->weekday = 1;
        VoteScene* vote = Open();
        ASSERT_NE(vote, nullptr);
        EXPECT_EQ(Window(), 2);
        ReadWindow();
        // The buttons count from zero, so index 3 is girl 4, and her window number is one higher
        // than hers.
        vote->SelectRole(vote->girlButtons[3]);
        EXPECT_EQ(Window(), 5);  // girl 4 answers in window 5
        EXPECT_TRUE(vote->BuyButton()->isVisible());
        EXPECT_FALSE(vote->girlButtons[3]->isVisible());
        ReadWindow();
        vote->BuyVote();
        if (!c.bought) {
            EXPECT_EQ(GameSave::Share()->messageId, 7);
            EXPECT_FLOAT_EQ(r->gold(), 99);
            EXPECT_EQ(r->votedGirl, 0);
            EXPECT_EQ(r->lastVoteDay, 0);
        } else {
            EXPECT_FLOAT_EQ(r->gold(), 0);
            EXPECT_EQ(vote->goldLabel->string(), "0");
            EXPECT_EQ(r->votedGirl, 4);
            // The winner is drawn at the purchase and must be one of the five girls.
            EXPECT_GE(r->voteWinner, 1);
            EXPECT_LE(r->voteWinner, 5);
            // Packs the date into one number: 15 * 10000 + 4 * 100 + 16 = 150416.
            EXPECT_EQ(r->lastVoteYear * 10000 + r->lastVoteMonth * 100 + r->lastVoteDay, 150416);
            EXPECT_EQ(Window(), 8);
        }
        vote->LeaveOnce();
        // Lets the change of scene finish before the next case opens the vote again.
        RunFrames(1);
    }
}

TEST_F(VoteTest, ResultPaysACorrectPickAndOffersAgainOnlyOnMonday) {
    struct Case { int weekday, voted, winner, window; float gold; bool stays; };
    // A correct pick adds 200 gold, from 50 to 250, and a wrong one leaves 50. On Monday, weekday
    // 1, windows 9 and 10 lead on to the offer; on Thursday, windows 12 and 11 end the visit.
    const Case cases[] = {
        {1, 2, 2, 9, 250, true}, {1, 2, 3, 10, 50, true}, {4, 2, 2, 12, 250, false}, {4, 2, 3, 11, 50, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        Data_Base* r = Record();
        r->voteIntroduced = 1;
        r->votedGirl = c.voted;
        r->voteWinner = c.winner;
        r->voteTheme = 2;
        r->weekday = c.weekday;
        r->gold() = 50;
        VoteScene* vote = Open();
        ASSERT_NE(vote, nullptr);
        EXPECT_EQ(Window(), c.window);
        // Theme 2 is the second type in the file, and the result has to name it.
        EXPECT_NE(GameEventWindow::Share()->text.find("乙"), std::string::npos);
        ReadWindow();
        EXPECT_FLOAT_EQ(r->gold(), c.gold);
        // Reading the result clears the pick and the winner, so the next visit does not pay again.
        EXPECT_EQ(r->votedGirl, 0);
        EXPECT_EQ(r->voteWinner, 0);
        EXPECT_EQ(vote->left, !c.stays);
        if (c.stays) {
            EXPECT_EQ(Window(), 2);
            vote->LeaveOnce();
        }
        // Both ways out, by the test's call or by the scene itself, leave the chapter at -2.
        EXPECT_EQ(r->chapter, -2);
        RunFrames(1);
    }
}

TEST_F(VoteTest, ThemeIsDrawnOnceUntilAResult) {
    Data_Base* r = Record();
    GameEventWindow* w = GameEventWindow::Share();
    r->voteIntroduced = 1;
    VoteScene* vote = Open();
    ASSERT_NE(vote, nullptr);
    const int theme = r->voteTheme;
    ASSERT_GE(theme, 1);
    const std::string offer = w->text;
    ReadWindow();
    ASSERT_EQ(w->InitGameVoteWindow(2), 1);
    EXPECT_EQ(w->text, offer);
    EXPECT_EQ(r->voteTheme, theme);
    // A result clears it; the next window that names it draws again.
    ReadWindow();
    vote->LeaveOnce();
    RunFrames(1);
    // The pick and the winner differ on a Monday, so the scene opens with window 10 and then goes
    // on to window 2.
    r->votedGirl = 1, r->voteWinner = 2, r->weekday = 1;
    vote = Open();
    ASSERT_EQ(Window(), 10);
    ReadWindow();
    EXPECT_EQ(Window(), 2);
    EXPECT_GE(r->voteTheme, 1);  // drawn again by the offer
    EXPECT_NE(w->text.find(w->voteTypes[r->voteTheme - 1]), std::string::npos);
    vote->LeaveOnce();
    RunFrames(1);
}

class VoteLimitTest : public VoteTest {
protected:
    void SetUp() override {
        // Must come before the base SetUp, which writes it to Vote.xml. It ties 19 April to window
        // 13.
        limit = "0419-13";
        VoteTest::SetUp();
    }
};

TEST_F(VoteLimitTest, AListedDateThisWeekReplacesEveryWindowButTheMondayResults) {
    Data_Base* r = Record();
    r->month = 4;
    r->weekday = 1;
    GameEventWindow* w = GameEventWindow::Share();
    ProbeScene* scene = StartScene();
    w->InitGameEventWindow(scene);
    struct Case { int day, weekday, asked, shown; };
    // Monday the 16th has the 19th in its week, so windows 2, 8 and 11 give way to 13, while the
    // Monday results 9 and 10 are kept.
    const Case cases[] = {{16, 1, 2, 13}, {16, 1, 9, 9}, {16, 1, 10, 10}, {16, 1, 11, 13}, {16, 1, 8, 13},
                          {20, 5, 2, 2},   // the date has passed
                          {9, 1, 2, 2}};   // the date falls in a later week
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.day) + "/" + std::to_string(c.asked));
        r->day = c.day;
        r->weekday = c.weekday;
        // The window of the previous case was not read to its end, so it is dropped here.
        w->mode = 0;
        ASSERT_EQ(w->InitGameVoteWindow(c.asked), 1);
        EXPECT_EQ(w->voteNumber, c.shown);
        // Searching backwards from position 0 can match just at the start, so this tests how the
        // text begins.
        EXPECT_EQ(w->text.rfind("窗" + std::to_string(c.shown), 0), 0u) << w->text;
    }
}

}  // namespace
