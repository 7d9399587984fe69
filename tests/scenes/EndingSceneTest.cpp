// The ending cards: their titles, the dots, the return to the title by a tap or by time with
// one carry-over write.
#include "EndScene.h"
#include "GameSave.h"
#include "MenuScene.h"
#include "SceneTestEnv.h"

namespace {

// Shared steps for the ending tests. The playthrough count is read from the record before and
// after a card, so a double write shows up as a difference of two.
class EndingTest : public SceneTest {
protected:
    // The ending id is set before the switch, so the new card finds it. Replace takes effect with
    // the next frame, hence the single frame before the running scene is asked for. Callers check
    // the result against null.
    EndScene* Show(int ending) {
        GameData::SharedGameData()->endingId = ending;
        EXPECT_TRUE(SceneManager::SharedSceneManager()->Replace<EndScene>());
        RunFrames(1);
        return Running<EndScene>();
    }
    static int Playthrough() { return GameData::SharedGameData()->record()->playthrough; }
};

TEST_F(EndingTest, EachEndingHasItsTitle) {
    const std::pair<int, const char*> cases[] = {{-10, "Bad End"}, {-11, "The End"}, {-12, "True End"}};
    for (auto [id, title] : cases) {
        EndScene* card = Show(id);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->titleLabel->string(), title);
        EXPECT_EQ(GameData::SharedGameData()->skipQuickPrompt, 1);
    }
}

TEST_F(EndingTest, DotsComeOneAtATimeAndStartAgain) {
    EndScene* card = Show(-11);
    ASSERT_NE(card, nullptr);
    const int full = card->continueWidth;
    EXPECT_GT(full, 16);
    // After three dots the count goes back to none, and the fifth step shows that the cycle goes
    // on.
    const int steps[] = {1, 2, 3, 0, 1};
    for (int expected : steps) {
        RunFrames(36);  // 0.6 s
        EXPECT_EQ(card->dotStep, expected);
        // Each dot uncovers 6 more units. With a full width of 100 the steps show 90, 96, 102 and
        // then 84 again.
        EXPECT_EQ(card->VisibleWidth(), full - 16 + 6 * expected);
        EXPECT_EQ(card->continueLabel->string(), "Continue" + std::string(expected, '.'));
    }
}

TEST_F(EndingTest, ATapOrFiveSecondsReturnToTheTitleWritingTheCarryOverOnce) {
    struct Case { const char* name; bool tap; int framesBefore; };
    // At 60 frames a second, 290 frames lie just short of the five seconds. The 12 frames run
    // later carry the card past them.
    const Case cases[] = {{"a tap after 1 s", true, 60}, {"no tap", false, 290}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The file of an earlier case would make both existence checks below meaningless.
        std::filesystem::remove(WritablePath(GameData::TurnFileName()));
        const int before = Playthrough();
        EndScene* card = Show(-12);
        ASSERT_NE(card, nullptr);
        RunFrames(c.framesBefore);
        EXPECT_FALSE(card->backStarted);
        EXPECT_FALSE(WritableExists(GameData::TurnFileName())) << "written when leaving, not on showing";
        if (c.tap) {
            Tap({240, 160});
            Tap({240, 160});  // a second tap must not write again
        } else {
            RunFrames(12);
        }
        EXPECT_TRUE(card->backStarted);
        EXPECT_TRUE(WritableExists(GameData::TurnFileName()));
        EXPECT_EQ(Playthrough(), before + 1) << "one carry-over write";
        ASSERT_NE(RunUntil<MenuScene>(200), nullptr);
        // Counted again once the title runs, so that a write made during the switch itself is
        // caught too.
        EXPECT_EQ(Playthrough(), before + 1);
    }
}

TEST_F(EndingTest, AQuickSaveAtAnEndingReopensItsCard) {
    const std::pair<int, const char*> cases[] = {{-10, "Bad End"}, {-11, "The End"}, {-12, "True End"}};
    for (auto [id, title] : cases) {
        SCOPED_TRACE(title);
        GameData* data = GameData::SharedGameData();
        data->record()->chapter = id;
        data->QuickSave();
        data->CleanData();
        // With the id zeroed in memory, the value expected below has to come from the quick load.
        data->endingId = 0;
        GameSave::Share()->QuickLoad();
        RunFrames(90);  // past the fade: the card of the case before may still be running
        EndScene* card = Running<EndScene>();
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(data->endingId, id);
        EXPECT_EQ(card->titleLabel->string(), title);
    }
}

}  // namespace
