/*
 * Runs the duel from its loading cover to the return home. init picks the game, hands it to the
 * shared control and raises the control's loading flag, which holds update back until EnterGame
 * clears it one second later. From then on update drives the event window first and the control
 * second. Both exits end in Leave, which cleans the control, pops the scene and gives the event
 * window back to the scene stored as the way home.
 */
#include "HomeGameScene.h"

#include "Director.h"
#include "GameData.h"
#include "GameEventWindow.h"
#include "HomeGameControl.h"
#include "HomeScene.h"
#include "SceneManager.h"
#include "ScenePictures.h"
#include "SpriteFrame.h"

namespace {
constexpr const char* kSheet = "GameUI.plist";
}

HomeGameScene::HomeGameScene() { engine::SpriteFrameCache::get().addSpriteFramesWithFile(kSheet); }

HomeGameScene::~HomeGameScene() {
    // The shared control may belong to another scene by now, so it is cleaned only while it still
    // points here.
    if (HomeGameControl* control = HomeGameControl::Existing(); control && control->scene == this) control->Clean();
    engine::SpriteFrameCache::get().removeSpriteFramesFromFile(kSheet);
}

bool HomeGameScene::init() {
    if (!GameScene::init()) return false;
    GameData* data = GameData::SharedGameData();
    data->record()->chapter = -100;
    const char* sheets[] = {kSheet};
    cover = AttachScenePicture("Loading.png", sheets, this, 100, kCoverTag, {0, 0}, {0, 0});
    if (cover->contentSize().width <= 0) cover->setContentSize(winSize);
    GameEventWindow::Share()->InitGameEventWindow(this);
    const int type = data->GameRandom(0, 2);
    HomeGameControl* control = HomeGameControl::Share();
    control->InitHomeGame(this, type);
    // Set after InitHomeGame, so the flag stands whatever that call leaves in it.
    control->loading = 1;
    scheduleOnce("EnterGame", [this](float) { EnterGame(); }, kCoverSeconds);
    HideADEngine();
    return true;
}

void HomeGameScene::EnterGame() {
    // The window's frame carries the cover's tag too, so the cover is kept by pointer.
    if (cover) cover->setVisible(false);
    GameEventWindow::Share()->InitGameEventWindow(31);
    HomeGameControl::Share()->loading = 0;
}

void HomeGameScene::onEnterTransitionDidFinish() {
    GameScene::onEnterTransitionDidFinish();
    RemoveGesturePan();
    RemoveGestureLongPress();
}

void HomeGameScene::update(float dt) {
    HomeGameControl* control = HomeGameControl::Share();
    if (control->loading) return;
    GameEventWindow::Share()->Update(dt);
    control->Update(dt);
}

void HomeGameScene::onTouchesEnded(const std::vector<engine::Touch*>&) { GameEventWindow::Share()->CompleteText(); }

void HomeGameScene::ScriptMessageCall(int code) { HomeGameControl::Share()->ScriptMessageCall(code); }

void HomeGameScene::Resume() { GameScene::Resume(); }

void HomeGameScene::Back() {
    // While the scene is paused, a press completes the text and the player stays.
    if (paused) {
        GameEventWindow::Share()->CompleteText();
        return;
    }
    MobClick("home_game");
    Leave(true);
}

void HomeGameScene::BackHome() {
    if (HomeGameControl::Share()->loading) return;
    if (paused) {
        GameEventWindow::Share()->CompleteText();
        return;
    }
    Leave(false);
}

void HomeGameScene::Leave(bool withResult) {
    GameData* data = GameData::SharedGameData();
    HomeGameControl::Share()->Clean();
    // The pop may release this scene, so the code from here on uses locals and shared objects and
    // no member. The chapter becomes -2 last, after GameComplete has run.
    engine::Director::get().popScene();
    SceneManager::SharedSceneManager()->RemovePushScene();
    GameScene* home = data->returnScene;
    if (home) GameEventWindow::Share()->InitGameEventWindow(home);
    if (withResult)
        if (auto* h = dynamic_cast<HomeScene*>(home)) h->GameComplete();
    data->record()->chapter = -2;
}
