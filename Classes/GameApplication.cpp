/*
 * Chooses a design resolution from the platform code and frame size, applies it to the view, sets
 * the frame interval and enters the first scene. Going to the background may quick-save, then
 * stops animation and music; coming back starts both again.
 */
#include "GameApplication.h"

#include "Audio.h"
#include "Director.h"
#include "GameData.h"
#include "SceneManager.h"
#include "View.h"

ScreenChoice ChooseScreen(int platformCode, engine::Size frame) {
    using engine::FitPolicy;
    ScreenChoice c;
    if (platformCode == 5) {
        c = {{1024, 768}, {1024, 768}, 0, FitPolicy::NoBorder};
    } else if (platformCode == 4) {
        if (frame.width == 1136) c = {{568, 320}, {1136, 640}, 0, FitPolicy::NoBorder};
        else c = {{480, 320}, {960, 640}, 0, FitPolicy::NoBorder};
    } else {
        c = {{480, 320}, {480, 320}, 0, FitPolicy::ShowAll};
    }
    // For platform code 4 this is 640 / 320 = 2, and for code 5 it is 768 / 768 = 1.
    c.contentScale = c.resource.height / c.design.height;
    return c;
}

// The resource folder is the runner's choice (its search paths end with the generated
// "GameResHD"), so launching does not replace them.
bool GameApplication::applicationDidFinishLaunching() {
    engine::View& view = engine::View::get();
    ScreenChoice screen = ChooseScreen(view.targetPlatform(), view.frameSize());
    // The view is set up before GoScene because a GameScene copies the window size in its
    // constructor.
    view.setContentScaleFactor(screen.contentScale);
    view.setDesignResolution(screen.design, screen.policy);
    engine::Director::get().setAnimationInterval(1.0 / 60);
    SceneManager::SharedSceneManager()->GoScene();
    return true;
}

void GameApplication::applicationDidEnterBackground() {
    GameData* data = GameData::SharedGameData();
    // GameScene::init sets onTitle to 0; with any other value the save is skipped.
    if (data->onTitle == 0) data->QuickSave();
    engine::Director::get().stopAnimation();
    engine::audio().pauseMusic();
}

void GameApplication::applicationWillEnterForeground() {
    engine::Director::get().startAnimation();
    engine::audio().resumeMusic();
}
