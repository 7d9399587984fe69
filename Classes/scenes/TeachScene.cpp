#include "TeachScene.h"

#include "GameData.h"
#include "SceneManager.h"

void TeachScene::Leave() {
    GameData* data = GameData::SharedGameData();
    data->record()->homeHelpShown = 1;
    data->fadeNextSwitch = 1;
    SceneManager::SharedSceneManager()->GoHome();
}
