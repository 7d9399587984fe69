// The loading scene between two days: the date panel, the interstitial rule and the way on.
#include "ClassScene.h"
#include "HomeScene.h"
#include "LoadingScene.h"
#include "SceneTestEnv.h"

namespace {

// Enter puts the weekday and the last scene's kind into the game data before it switches scenes,
// because the loading scene decides by both. Ads counts the ShowAd calls the bridge has recorded,
// so its number adds up over a test.
class LoadingTest : public SceneTest {
protected:
    void Enter(int weekday, int lastKind = 6) {
        GameData* d = GameData::SharedGameData();
        d->record()->weekday = weekday;
        d->lastSceneKind = lastKind;
        ASSERT_TRUE(SceneManager::SharedSceneManager()->Replace<LoadingScene>());
        RunFrames(1);
    }
    size_t Ads() const {
        size_t n = 0;
        for (const auto& call : host::desktopBridge()->calls()) n += call.method == "ShowAd";
        return n;
    }
};

TEST_F(LoadingTest, SchoolDaysGoToClassAndWeekendsHome) {
    struct Case { int weekday; bool home; };
    for (Case c : {Case{1, false}, Case{5, false}, Case{6, true}, Case{7, true}}) {
        SCOPED_TRACE(c.weekday);
        Enter(c.weekday);
        // Enter has already run one frame, so this checks at 48 frames, which is 0.8 s at 60 a
        // second; three more must bring the next scene.
        RunFrames(47);
        EXPECT_NE(Running<LoadingScene>(), nullptr) << "waits 0.8 s";
        RunFrames(3);
        if (c.home) EXPECT_NE(Running<HomeScene>(), nullptr);
        else EXPECT_NE(Running<ClassScene>(), nullptr);
    }
}

TEST_F(LoadingTest, StaysUnlessTheDayEndedAtHome) {
    Enter(2, 5);
    RunFrames(120);
    EXPECT_NE(Running<LoadingScene>(), nullptr);
}

TEST_F(LoadingTest, ShowsTheNewDate) {
    GameData::SharedGameData()->record()->month = 5;
    GameData::SharedGameData()->record()->day = 3;
    Enter(3);
    bool found = false;
    Walk(Running<LoadingScene>(), [&](engine::Node* n) {
        if (auto* l = dynamic_cast<engine::Label*>(n)) found |= l->string() == "5月3日 星期三(水)  朝";
    });
    EXPECT_TRUE(found);
}

TEST_F(LoadingTest, InterstitialsFollowTheDayInterval) {
    GameData* d = GameData::SharedGameData();
    d->switches()->adInterval = 3;
    struct Step { int month, day; size_t ads; };
    // The first loading records the date; 10 -> 12 is two days, 10 -> 13 three; across a month
    // change 29 -> 2 counts 2 - 29 + 30 = 3.
    const Step steps[] = {{4, 10, 0}, {4, 12, 0}, {4, 13, 1}, {4, 29, 2}, {5, 2, 3}, {5, 3, 3}};
    // The counts are running totals. Day 12 shows nothing and leaves the recorded date at 10; if
    // it moved the date, 13 would be one day on and show nothing either.
    for (const Step& s : steps) {
        d->record()->month = s.month;
        d->record()->day = s.day;
        Enter(2);
        EXPECT_EQ(Ads(), s.ads) << s.month << "/" << s.day;
    }
    // 5/3 is one day after the interstitial of 5/2, so the recorded date stays at 5/2.
    EXPECT_EQ(d->savedDay, 2);
    EXPECT_EQ(d->savedMonth, 5);
}

TEST_F(LoadingTest, NoInterstitialsWhenTheyAreOff) {
    GameData* d = GameData::SharedGameData();
    d->switches()->adInterval = 1;
    d->switches()->adsOff = 1;
    for (int day = 10; day < 14; ++day) {
        d->record()->day = day;
        Enter(2);
    }
    EXPECT_EQ(Ads(), 0u);
    // With the ads off the date is not recorded either.
    EXPECT_EQ(d->savedDay, 0);
}

}  // namespace
