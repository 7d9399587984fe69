/*
 * Handles the singletons as a group. One function destroys them in a fixed order, scenes first,
 * and puts the product table back to its defaults. The other tells the existing singletons that a
 * scene is going away, so that they can let go of it.
 */
#include "GameSingletons.h"

#include "GameButton.h"
#include "GameControl.h"
#include "GameData.h"
#include "GameDialogue.h"
#include "GameEvent.h"
#include "GameEventWindow.h"
#include "GameMusic.h"
#include "GamePic.h"
#include "GameProperty.h"
#include "GameSave.h"
#include "GameScriptManager.h"
#include "GameXml.h"
#include "HomeGameControl.h"
#include "SceneManager.h"
#include "StoreProducts.h"

void ResetGameSingletons() {
    // Scenes first: their destructors still reach the scene manager.
    SceneManager::DestroySharedSceneManager();
    GameDialogue::Destroy();
    GamePic::Destroy();
    GameControl::Destroy();
    GameEventWindow::Destroy();
    GameEvent::Destroy();
    GameMusic::Destroy();
    GameProperty::Destroy();
    GameSave::Destroy();
    GameButton::Destroy();
    GameScriptManager::Destroy();
    HomeGameControl::Destroy();
    GameData::DestroySharedGameData();
    GameXml::purgeSharedGameXml();
    // The product table is plain namespace data with no instance to destroy, so it is refilled
    // instead.
    StoreProducts::Reset();
}

// Only singletons that exist can hold pointers; none is made here.
void ForgetSceneEverywhere(GameScene* scene) {
    if (auto* dialogue = GameDialogue::Existing()) dialogue->ForgetScene(scene);
    if (auto* pic = GamePic::Existing()) pic->ForgetScene(scene);
    if (auto* control = GameControl::Existing()) control->ForgetScene(scene);
    if (auto* window = GameEventWindow::Existing()) window->ForgetScene(scene);
    if (auto* save = GameSave::Existing()) save->ForgetScene(scene);
    // returnScene is cleared only if it is the scene being destroyed; a pointer to another scene
    // is kept.
    if (auto* data = GameData::ExistingGameData(); data && data->returnScene == scene) data->returnScene = nullptr;
}
