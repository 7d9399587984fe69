/*
 * The scene leaves the story to GameScriptManager: init hands itself over, and each frame update
 * and finished touch is passed on. What it keeps for itself is the sprite sheet, held from
 * construction to destruction. The quick save in init comes after the script manager has received
 * the scene.
 */
#include "MainScene.h"

#include "GameData.h"
#include "GameDialogue.h"
#include "GameSave.h"
#include "GameScriptManager.h"
#include "SpriteFrame.h"

namespace {
constexpr const char* kSheet = "Data.plist";
constexpr int kStoryKind = 5;
}  // namespace

MainScene::MainScene() { engine::SpriteFrameCache::get().addSpriteFramesWithFile(kSheet); }

MainScene::~MainScene() { engine::SpriteFrameCache::get().removeSpriteFramesFromFile(kSheet); }

bool MainScene::init() {
    if (!GameScene::init()) return false;
    GameData::SharedGameData()->freshEntry = 1;
    GameScriptManager::Share()->InitMainScene(this);
    GameSave::Share()->IsScreenShot(true);
    GameSave::Share()->QuickSave();
    HideADEngine();
    return true;
}

void MainScene::onEnterTransitionDidFinish() {
    GameScene::onEnterTransitionDidFinish();
    RemoveGestureLongPress();
    RemoveGesturePan();
    GameData::SharedGameData()->lastSceneKind = kStoryKind;
}

void MainScene::update(float dt) { GameScriptManager::Share()->Update(dt); }

void MainScene::onTouchesEnded(const std::vector<engine::Touch*>&) { GameScriptManager::Share()->CompleteText(); }

void MainScene::SinaSuccess() {
    GameScene::SinaSuccess();
    // Success and failure both clear choicePending, so neither outcome leaves the dialogue with a
    // choice still pending.
    GameDialogue::Share()->choicePending = false;
}

void MainScene::SinaFailed() {
    GameScene::SinaFailed();
    GameDialogue::Share()->choicePending = false;
}
