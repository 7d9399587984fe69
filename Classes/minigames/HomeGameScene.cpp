#include "HomeGameScene.h"

#include "Director.h"
#include "GameData.h"
#include "HomeScene.h"
#include "SceneManager.h"

bool HomeGameScene::init() {
    if (!PlaceholderScene::init()) return false;
    GameData::SharedGameData()->record()->chapter = -100;
    return true;
}

void HomeGameScene::Leave() {
    GameData* data = GameData::SharedGameData();
    data->miniGameResult = static_cast<uint8_t>(data->GameRandom(0, 1));
    Back();
}

void HomeGameScene::Back() {
    GameData* data = GameData::SharedGameData();
    MobClick("home_game");
    engine::Director::get().popScene();
    SceneManager::SharedSceneManager()->RemovePushScene();
    data->record()->chapter = -2;
    if (auto* home = dynamic_cast<HomeScene*>(data->returnScene)) home->GameComplete();
}
