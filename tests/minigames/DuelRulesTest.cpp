// The rules that decide a duel, the shuffle's timing and the dice race's window hand-over.
#include <string>

#include "GameEventWindow.h"
#include "HomeGameControl.h"
#include "HomeGameScene.h"
#include "HomeScene.h"
#include "../scenes/SceneTestEnv.h"

namespace {

// Checks the duel's rule functions against fixed tables, then plays games in a running
// HomeGameScene by calling HomeGameControl and advancing frames. DuelTest destroys the shared
// control before and after every test, and its Start opens the scene, sets the game type and
// closes the introduction. GameEventWindow links the steps of a dice race: closing the roll report
// leads to the taunt, and closing the taunt schedules the heroine's roll. Tests therefore have to
// close windows and run frames in that order.
TEST(DuelRules, HandsAndRolls) {
    // Hand k beats k + 1 and 3 beats 1; the heroine's face is 0-based.
    struct Hand { int player, heroineFace; bool win; };
    // The player's hand is given as 101 to 103 and the heroine's face as 0 to 2. {101, 1} is hand
    // 1 against hand 2 and wins; {101, 0} is 1 against 1, and a tie is no win.
    const Hand hands[] = {{101, 0, false}, {101, 1, true}, {101, 2, false}, {102, 0, false}, {102, 1, false},
                          {102, 2, true},  {103, 0, true}, {103, 1, false}, {103, 2, false}};
    for (const Hand& h : hands)
        EXPECT_EQ(HomeGameControl::HandWins(h.player, h.heroineFace), h.win) << h.player << " vs " << h.heroineFace;
    struct Roll { int player, heroine; bool win; };
    const Roll rolls[] = {{6, 5, true}, {2, 1, true}, {3, 3, false}, {1, 6, false}, {6, 6, false}, {1, 1, false}};
    for (const Roll& r : rolls) EXPECT_EQ(HomeGameControl::RollWins(r.player, r.heroine), r.win) << r.player << r.heroine;
}

TEST(DuelRules, SwapsGetShorterDownToAFifthOfASecond) {
    // The argument counts the swaps already done: 0.3 - 5 * 0.01 = 0.25, and from 10 on the time
    // stays at 0.2.
    const std::pair<int, double> swaps[] = {{0, 0.3}, {1, 0.29}, {5, 0.25}, {9, 0.21}, {10, 0.2}, {15, 0.2}, {19, 0.2}};
    for (auto [done, seconds] : swaps) EXPECT_NEAR(HomeGameControl::SwapSeconds(done), seconds, 1e-9) << done;
}

class DuelTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        HomeGameControl::Destroy();
        GameData::SharedGameData()->record()->homeHelpShown = 1;
    }
    void TearDown() override {
        HomeGameControl::Destroy();
        SceneTest::TearDown();
    }

    // The duel as the only scene, with the game of `type`, past its cover and introduction.
    HomeGameScene* Start(int type) {
        // EXPECT and not ASSERT, because a gtest ASSERT can only be used in a function returning
        // void. Callers check the returned pointer instead.
        EXPECT_TRUE(SceneManager::SharedSceneManager()->Replace<HomeGameScene>());
        RunFrames(1);
        HomeGameScene* duel = Running<HomeGameScene>();
        if (!duel) return nullptr;
        HomeGameControl::Share()->InitHomeGame(duel, type);
        RunFrames(61);
        CloseWindow();
        return duel;
    }

    void CloseWindow() {
        GameEventWindow* w = GameEventWindow::Share();
        // CompleteText first shows the rest of a page still being typed and closes it on the next
        // call, so one page can take two rounds. The limit of 20 keeps a window that never closes
        // from hanging the test.
        for (int i = 0; i < 20 && w->mode != 0; ++i) {
            w->CompleteText();
            RunFrames(1);
        }
    }
};

TEST_F(DuelTest, EachRollIsAnsweredByItsOwnTauntAndTheHandOverKeepsTheCode) {
    HomeGameScene* duel = Start(HomeGameControl::kDice);
    ASSERT_NE(duel, nullptr);
    HomeGameControl* c = HomeGameControl::Share();
    GameEventWindow* w = GameEventWindow::Share();
    for (int roll = 1; roll <= 6; ++roll) {
        SCOPED_TRACE(roll);
        // The roll is set by hand so that all six taunts are reached without depending on the
        // dice.
        c->playerRoll = roll;
        ASSERT_EQ(w->InitGameEventWindow("你掷出了1点。", 100), 1);
        w->CompleteText();  // whole page
        w->CompleteText();  // closes into the taunt
        EXPECT_EQ(w->mode, 6);
        EXPECT_EQ(w->scriptCode, 102);
        EXPECT_FALSE(w->keepScriptCode);
        std::string taunt = HomeGameControl::taunts[roll - 1];
        // A taunt carries its speaker between "'|" markers. The text starts after the last one,
        // and + 2 skips its two bytes; the speaker goes to the name label.
        EXPECT_EQ(w->text, taunt.substr(taunt.rfind("'|") + 2));
        EXPECT_EQ(std::string(w->nameLabel->string()), "苇原夕雾");
        // The taunt's close schedules the heroine's roll; this test does not want it.
        w->CompleteText();
        w->CompleteText();
        duel->unschedule("duel.AIBeginAction");
    }
}

TEST_F(DuelTest, TheDiceRaceEndsInTheResultMessage) {
    HomeGameScene* duel = Start(HomeGameControl::kDice);
    ASSERT_NE(duel, nullptr);
    HomeGameControl* c = HomeGameControl::Share();
    HomeGameControl::BeginGame();
    EXPECT_EQ(c->busy, 1);
    RunFrames(61);
    ASSERT_GE(c->playerRoll, 1);
    EXPECT_EQ(GameEventWindow::Share()->scriptCode, 100);
    CloseWindow();  // roll report, taunt
    // 61 frames match the wait for the player's roll above, and the extra 13 cover the delay
    // between the closed window and the next step.
    RunFrames(13 + 61);
    ASSERT_GE(c->heroineRoll, 1);
    CloseWindow();
    RunFrames(13);
    EXPECT_EQ(c->busy, 0);
    // The test does not fix the rolls, so it works out the result from them: 5 against 3 gives 1,
    // while 4 against 4 gives 0.
    EXPECT_EQ(GameData::SharedGameData()->miniGameResult, c->heroineRoll < c->playerRoll ? 1 : 0);
    EXPECT_EQ(GameEventWindow::Share()->mode, 1);
}

TEST_F(DuelTest, CupsIgnoreTapsUntilTwentySwapsAreDone) {
    HomeGameScene* duel = Start(HomeGameControl::kCups);
    ASSERT_NE(duel, nullptr);
    HomeGameControl* c = HomeGameControl::Share();
    HomeGameControl::BeginGame();
    // Any cup but the right one will do: 101, or 102 when 101 is right.
    engine::Node* wrong = c->MenuChild(c->rightCup == 101 ? 102 : 101);
    RunFrames(150);  // inside the countdown, the cups already shown
    HomeGameControl::SelectChange(wrong);
    EXPECT_EQ(GameEventWindow::Share()->mode, 0);
    int frames = 0;
    // A wrong cup is tapped on every frame of the shuffle; had one tap been accepted, a result
    // window would be open below. The frame limit ends the loop if the swaps stall.
    while (c->swapCount < 20 && frames < 2000) {
        HomeGameControl::SelectChange(wrong);
        RunFrames(1);
        ++frames;
    }
    EXPECT_EQ(GameEventWindow::Share()->mode, 0);
    // The control is still busy when the count reaches 20, so more frames have to pass before a
    // tap is accepted.
    EXPECT_EQ(c->busy, 1);
    // 20 swaps: 0.3 s down by 0.01 s a swap to 0.2 s: 2.55 + 10 * 0.2 = 4.55 s in all.
    RunFrames(60);
    EXPECT_EQ(c->busy, 0);
    HomeGameControl::SelectChange(c->MenuChild(c->rightCup));
    EXPECT_EQ(GameData::SharedGameData()->miniGameResult, 1);
    EXPECT_EQ(GameEventWindow::Share()->mode, 1);
}

TEST_F(DuelTest, BackWhileTheIntroductionTypesOnlyAdvancesIt) {
    // Start is not used here, since it would close the introduction this test needs open.
    ASSERT_TRUE(SceneManager::SharedSceneManager()->Replace<HomeGameScene>());
    RunFrames(1);
    HomeGameScene* duel = Running<HomeGameScene>();
    ASSERT_NE(duel, nullptr);
    RunFrames(62);
    GameEventWindow* w = GameEventWindow::Share();
    ASSERT_EQ(w->mode, 1);
    // A revealPos beyond the text size means the whole page is shown, so this makes sure the
    // typing is still under way before Back is pressed.
    ASSERT_FALSE(w->revealPos > static_cast<int>(w->text.size()));
    duel->BackHome();
    EXPECT_EQ(w->mode, 1);
    EXPECT_GT(w->revealPos, static_cast<int>(w->text.size()));
    EXPECT_EQ(Running<HomeGameScene>(), duel);
}

TEST_F(DuelTest, BackWithNoWindowOpenGoesHomeWithoutAResultOrADay) {
    // No arrival message of the demo content in the way of home's play button.
    FILE* f = fopen(ResourcePath("MessageControl.xml").c_str(), "wb");
    ASSERT_TRUE(f);
    fputs("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GameDefaultRoot></GameDefaultRoot>\n", f);
    fclose(f);
    Data_Base* r = GameData::SharedGameData()->record();
    // One known value in all nine columns makes any change by the duel visible in the comparison
    // at the end.
    for (int col = 1; col <= 9; ++col) r->property[0][col] = 50;
    ASSERT_TRUE(SceneManager::SharedSceneManager()->Replace<HomeScene>());
    RunFrames(63);
    HomeScene* home = Running<HomeScene>();
    ASSERT_NE(home, nullptr);
    ASSERT_FALSE(home->IsPause());
    const int day = r->day;
    // The duel is entered through home's own button, so that there is a home scene to return to.
    TapNode(home->Item(HomeScene::kPlay));
    RunFrames(1);
    HomeGameScene* duel = Running<HomeGameScene>();
    ASSERT_NE(duel, nullptr);
    RunFrames(61);
    CloseWindow();
    ASSERT_EQ(GameEventWindow::Share()->mode, 0);
    ASSERT_FALSE(duel->IsPause());
    // Even a result left over from somewhere must not reach home through this way out.
    GameData::SharedGameData()->miniGameResult = 1;
    TapNode(HomeGameControl::Share()->BackItem());
    RunFrames(1);
    // The same pointer as before: home was kept while the duel ran, not built anew.
    ASSERT_EQ(Running<HomeScene>(), home);
    EXPECT_EQ(r->chapter, -2);
    EXPECT_FALSE(home->actionDone);
    for (int col = 1; col <= 9; ++col) EXPECT_FLOAT_EQ(r->property[0][col], 50.0f) << col;
    // Leaves time for a delayed change of scene or day to show itself before the last checks.
    RunFrames(300);
    EXPECT_EQ(Running<HomeScene>(), home);
    EXPECT_EQ(r->day, day);
    EXPECT_TRUE(home->Item(HomeScene::kPlay)->isEnabled());
}

}  // namespace
