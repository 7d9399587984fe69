/*
 * Switches the game between scenes and carries the remote switch page from its download to the
 * game data. A replacing switch builds and initialises its layer, then passes through GoLayer,
 * which wraps it, chooses plain or faded replacement and records it as currentLayer. A pushed
 * scene leaves currentLayer alone and sets scenePushed, which blocks a second push until
 * RemovePushScene. The page takes a separate path: ReceiveBackData starts the transfer and a
 * per-frame hook collects the result on the game thread.
 */
#include "SceneManager.h"

#include <typeinfo>

#include "Action.h"
#include "ClassScene.h"
#include "Director.h"
#include "EndScene.h"
#include "GameData.h"
#include "GameScene.h"
#include "GodScene.h"
#include "HomeGameScene.h"
#include "HomeScene.h"
#include "HostBridge.h"
#include "LoadingScene.h"
#include "Log.h"
#include "LogoScene.h"
#include "MainScene.h"
#include "MapScene.h"
#include "MenuScene.h"
#include "PicScene.h"
#include "Scheduler.h"
#include "ShopScene.h"
#include "SwitchTransfer.h"
#include "TeachScene.h"
#include "VoteScene.h"

namespace {
engine::Ptr<SceneManager> g_manager;
constexpr double kFadeSeconds = 1.2;
constexpr double kPurgeDelaySeconds = 1.0;
constexpr const char* kBackDataHook = "SceneManager.BackData";
}  // namespace

SceneManager* SceneManager::SharedSceneManager() {
    // Filled only once the constructor has returned, so ExistingSceneManager still gives null
    // while the data file loads.
    if (!g_manager) g_manager = engine::Ptr<SceneManager>(new SceneManager());
    return g_manager.get();
}

SceneManager* SceneManager::ExistingSceneManager() { return g_manager.get(); }

void SceneManager::DestroySharedSceneManager() { g_manager.reset(); }

SceneManager::SceneManager() : switchTransfer_(std::make_unique<SwitchTransfer>()) {
    GameData::SharedGameData()->LoadDataFile();
    WatchBackData();
}

SceneManager::~SceneManager() {
    engine::Scheduler::get().unscheduleGlobal(kBackDataHook);
    // The transfer is ended and its thread joined; a page still on its way is dropped.
    switchTransfer_.reset();
}

// At the top of each frame's tick, before any scene's work. A scheduler reset drops the hook,
// so each scene switch puts it back.
void SceneManager::WatchBackData() {
    engine::Scheduler::get().scheduleGlobal(kBackDataHook, [](float) {
        // Looks the manager up on each call instead of capturing it, so a hook that fires without
        // a manager does nothing.
        if (SceneManager* manager = ExistingSceneManager()) manager->PublishBackData();
    });
}


void SceneManager::GoScene() { GoLogo(); }
void SceneManager::GoLogo() { Replace<LogoScene>(); }
void SceneManager::GoMenu() { Replace<MenuScene>(); }
void SceneManager::GoMain() { Replace<MainScene>(); }
void SceneManager::GoLoading() { Replace<LoadingScene>(); }
void SceneManager::GoHome() { Replace<HomeScene>(); }
void SceneManager::GoClass() { Replace<ClassScene>(); }
void SceneManager::GoMap() { Replace<MapScene>(); }
void SceneManager::GoShop() { Replace<ShopScene>(); }
void SceneManager::GoTeach() { Replace<TeachScene>(); }
void SceneManager::GoEnd() { Replace<EndScene>(); }
void SceneManager::GoGod() { Replace<GodScene>(); }
// This and the next two push: the layer underneath stays current, and the call has no effect while
// scenePushed is set.
void SceneManager::GoGame() { Push<HomeGameScene>(); }
void SceneManager::GoVote() { Push<VoteScene>(); }
void SceneManager::GoPic() { Push<PicScene>(); }

engine::Ptr<engine::Scene> SceneManager::WrapLayer(GameScene* layer) {
    engine::Ptr<engine::Scene> scene = engine::Scene::create();
    scene->addChild(layer);
    return scene;
}

void SceneManager::GoLayer(GameScene* layer) {
    engine::Ptr<engine::Scene> scene = WrapLayer(layer);
    engine::Director& director = engine::Director::get();
    GameData* data = GameData::SharedGameData();
    // The first scene has nothing to replace or fade from; a fade request stays set for the next
    // switch.
    if (!director.runningScene()) {
        director.runWithScene(scene);
    } else if (data->fadeNextSwitch == 1) {
        director.replaceScene(engine::TransitionFade::create(kFadeSeconds, scene));
        // The request serves one switch only; later ones are plain until it is set again.
        data->fadeNextSwitch = 0;
    } else {
        director.replaceScene(scene);
    }
    currentLayer = layer;
    WatchBackData();
}

void SceneManager::CleanData() {
    if (!currentLayer) return;
    // The purge runs as an action of the layer itself, one second later, so it acts on the layer
    // that was current at the call even if another has become current since.
    currentLayer->runAction(engine::sequence({
        engine::delayTime(kPurgeDelaySeconds),
        engine::callFuncN([](engine::Node* node) { static_cast<GameScene*>(node)->CleanData(); }),
    }));
}

// Only lifts the block on pushing; it does not pop the scene.
void SceneManager::RemovePushScene() { scenePushed = false; }

void SceneManager::ForgetLayer(GameScene* layer) {
    // Compared first, because a replaced layer may go away after its successor became current and
    // must not clear the successor's pointer.
    if (currentLayer == layer) currentLayer = nullptr;
}

void SceneManager::ReceiveBackData() { switchTransfer_->Start(); }

bool SceneManager::PublishBackData() { return switchTransfer_->Collect(*GameData::SharedGameData()->switches()); }

bool SceneManager::BackDataRunning() const { return switchTransfer_->Running(); }
