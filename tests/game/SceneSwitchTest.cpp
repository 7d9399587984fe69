// Start-up and scene switching: the logo first, replace with and without the fade, push and pop,
// the background quick save, and host callbacks reaching the current layer.
#include "GameApplication.h"
#include "GameTestEnv.h"
#include "HomeGameScene.h"
#include "HomeScene.h"
#include "HostInbound.h"
#include "LogoScene.h"
#include "MenuScene.h"
#include "PicScene.h"

namespace {

// A layer whose initialisation fails, as when the engine cannot build its nodes.
class BrokenScene : public GameScene {
public:
    bool init() override { return false; }
};

// Counts the host callbacks that reach it.
class HomeProbe : public HomeScene {
public:
    // Adds the gold up instead of storing it, so a callback that arrived twice would show as a
    // doubled sum.
    void WPGetScore(int gold) override { wpGold += gold; }
    void CloseMoreGame() override { ++closed; }
    int wpGold = 0, closed = 0;
};

}  // namespace

class SceneSwitch : public GameTest {
protected:
    // The screen is set before start-up, so that the application starts with platform 3 and a size
    // of 480 by 320. A failed ASSERT leaves this helper but not the test that called it.
    void Launch() {
        SetScreen(3, 480, 320);
        ASSERT_TRUE(app.applicationDidFinishLaunching());
    }
    SceneManager* Manager() { return SceneManager::SharedSceneManager(); }
    GameApplication app;
};

TEST_F(SceneSwitch, StartsWithTheLogoAtSixtyFramesASecond) {
    Launch();
    RunFrames(1);
    EXPECT_NE(dynamic_cast<LogoScene*>(Manager()->currentLayer), nullptr);
    EXPECT_DOUBLE_EQ(engine::Director::get().animationInterval(), 1.0 / 60);
    EXPECT_EQ(engine::Director::get().winSize(), (engine::Size{480, 320}));
}

TEST_F(SceneSwitch, TheLogoLastsSixSecondsThenTheTitle) {
    Launch();  // the first scene is entered at once; its fades start with the first frame
    // Six seconds are 360 frames at sixty a second: after 359 the logo must still be there, and
    // the next one brings the title.
    RunFrames(359);
    EXPECT_NE(dynamic_cast<LogoScene*>(Manager()->currentLayer), nullptr);
    RunFrames(1);
    EXPECT_NE(dynamic_cast<MenuScene*>(Manager()->currentLayer), nullptr);
}

TEST_F(SceneSwitch, ASwitchWithTheFadeFlagFadesFor1Point2SecondsAndClearsTheFlag) {
    Launch();
    RunFrames(1);
    // The flag holds for one switch. GoHome has cleared it when it returns, before a frame has
    // run.
    GameData::SharedGameData()->fadeNextSwitch = 1;
    Manager()->GoHome();
    EXPECT_EQ(GameData::SharedGameData()->fadeNextSwitch, 0);
    // The director takes up the new scene with the next frame, so one has to run before the
    // running scene is looked at.
    RunFrames(1);
    auto* fade = dynamic_cast<engine::TransitionFade*>(engine::Director::get().runningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_DOUBLE_EQ(fade->duration(), 1.2);
    // The fade of 1.2 s takes 72 frames; 80 leave a few over for the change to the final scene.
    RunFrames(80);
    EXPECT_EQ(dynamic_cast<engine::TransitionFade*>(engine::Director::get().runningScene()), nullptr);
    EXPECT_NE(dynamic_cast<HomeScene*>(Manager()->currentLayer), nullptr);
}

TEST_F(SceneSwitch, ASwitchWithoutTheFlagIsImmediate) {
    Launch();
    RunFrames(1);
    Manager()->GoHome();
    RunFrames(1);
    engine::Scene* running = engine::Director::get().runningScene();
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(dynamic_cast<engine::TransitionFade*>(running), nullptr);
    // The scene is a plain holder with the layer as its one child, which is why the layer is
    // looked for in the children.
    ASSERT_EQ(running->childCount(), 1u);
    EXPECT_NE(dynamic_cast<HomeScene*>(running->children()[0].get()), nullptr);
}

TEST_F(SceneSwitch, APushIsIgnoredWhileAnotherPushedSceneShows) {
    Launch();
    RunFrames(1);
    Manager()->GoHome();
    RunFrames(1);
    // Kept to show that a push does not move currentLayer, which stays on the layer underneath.
    GameScene* home = Manager()->currentLayer;
    Manager()->GoGame();
    RunFrames(1);
    EXPECT_TRUE(Manager()->scenePushed);
    EXPECT_EQ(engine::Director::get().sceneCount(), 2u);
    // One pushed scene is the limit. These two calls are dropped and not queued, so the count of
    // scenes stays at 2.
    Manager()->GoVote();
    Manager()->GoPic();
    RunFrames(1);
    EXPECT_EQ(engine::Director::get().sceneCount(), 2u);
    EXPECT_EQ(Manager()->currentLayer, home);

    // The director takes the scene off and the manager is told with RemovePushScene. After both
    // steps a push is accepted again.
    engine::Director::get().popScene();
    Manager()->RemovePushScene();
    RunFrames(1);
    Manager()->GoPic();
    RunFrames(1);
    EXPECT_EQ(engine::Director::get().sceneCount(), 2u);
}

TEST_F(SceneSwitch, AHostCallbackReachesTheHomeLayerUnderAPushedScene) {
    Launch();
    RunFrames(1);
    // The probe takes the place of the ordinary home layer, so that the callbacks arriving there
    // can be counted.
    ASSERT_TRUE(Manager()->Replace<HomeProbe>());
    RunFrames(1);
    auto* home = dynamic_cast<HomeProbe*>(Manager()->currentLayer);
    ASSERT_NE(home, nullptr);
    Manager()->GoPic();
    RunFrames(1);
    // The pushed picture scene is on top now, but host calls go to currentLayer, which is still
    // the probe. The second argument, 500, is the gold that arrives.
    host::SetSaveWall(301, 500);
    host::CloseAndroidMore();
    EXPECT_EQ(home->wpGold, 500);
    EXPECT_EQ(home->closed, 1);
}

TEST_F(SceneSwitch, AFailedInitialisationKeepsTheRunningScene) {
    Launch();
    RunFrames(1);
    GameScene* logo = Manager()->currentLayer;
    // The failure is reported by the result, and currentLayer must not change, since the old scene
    // goes on running.
    EXPECT_FALSE(Manager()->Replace<BrokenScene>());
    RunFrames(1);
    EXPECT_EQ(Manager()->currentLayer, logo);
    EXPECT_TRUE(engine::logbuf::contains("could not be built"));
    // With the flag at 0 the next switch has no fade, so the home layer can be checked after a
    // single frame.
    GameData::SharedGameData()->fadeNextSwitch = 0;
    Manager()->GoHome();  // still usable
    RunFrames(1);
    EXPECT_NE(dynamic_cast<HomeScene*>(Manager()->currentLayer), nullptr);
}

TEST_F(SceneSwitch, BackgroundOnTheTitleWritesNoQuickSave) {
    Launch();
    RunFrames(1);
    Manager()->GoMenu();
    RunFrames(1);
    // Checked first, because the missing file proves something only when the game counts as being
    // on the title.
    ASSERT_EQ(GameData::SharedGameData()->onTitle, 1);
    app.applicationDidEnterBackground();
    EXPECT_FALSE(WritableExists("LumenQuick.dat"));
    // Going back to the foreground undoes the pause of the director before the test ends.
    app.applicationWillEnterForeground();
}

TEST_F(SceneSwitch, BackgroundElsewhereWritesTheQuickSaveAndPausesTheMusic) {
    Launch();
    RunFrames(1);
    Manager()->GoHome();
    RunFrames(1);
    GameData* d = GameData::SharedGameData();
    // The -2 differs from the 199 of a new record, so reading it back at the end shows that the
    // quick save held the live record.
    d->record()->chapter = -2;
    d->GamePlayMusic("Music9.mp3", true);
    app.applicationDidEnterBackground();
    ASSERT_TRUE(WritableExists("LumenQuick.dat"));
    EXPECT_TRUE(engine::recordingAudio()->musicPaused());
    EXPECT_FALSE(engine::Director::get().isAnimating());
    // Taken while the director is stopped; a higher count later shows that frames are really drawn
    // again and not just that the flag is set.
    unsigned long frames = engine::Director::get().frameCount();
    app.applicationWillEnterForeground();
    EXPECT_FALSE(engine::recordingAudio()->musicPaused());
    EXPECT_TRUE(engine::Director::get().isAnimating());
    RunFrames(1);
    EXPECT_GT(engine::Director::get().frameCount(), frames);
    d->CleanData();
    d->QuickLoad();
    EXPECT_EQ(d->record()->chapter, -2);
}

TEST_F(SceneSwitch, TheCachePurgeRunsOneSecondAfterALayerIsDestroyed) {
    Launch();
    RunFrames(1);
    GameData::SharedGameData()->record()->homeHelpShown = 1;  // no tutorial trip on this visit
    Manager()->GoHome();
    RunFrames(2);  // the logo layer is gone; the purge is scheduled on the home layer
    GameScene* home = Manager()->currentLayer;
    ASSERT_NE(home, nullptr);
    // The layer may run actions of its own as well, so at least one is asked for and not exactly
    // one.
    EXPECT_GE(home->numberOfRunningActions(), 1u);
    // The delay of one second is 60 frames, and one more lets the action finish and be removed.
    RunFrames(61);
    EXPECT_EQ(home->numberOfRunningActions(), 0u);
}

TEST_F(SceneSwitch, BackEndsTheApplication) {
    Launch();
    RunFrames(1);
    engine::TouchDispatcher::get().keyBack();
    EXPECT_TRUE(engine::Director::get().hasEnded());
}
