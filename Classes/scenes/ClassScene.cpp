#include "ClassScene.h"

#include "GameData.h"
#include "SceneManager.h"

bool ClassScene::init() {
    if (!PlaceholderScene::init()) return false;
    GameData* data = GameData::SharedGameData();
    data->freshEntry = 0;
    Data_Base* r = data->record();
    r->chapter = -3;
    r->textLine = -1;
    r->timeSlot = 0;
    return true;
}

void ClassScene::Leave() {
    GameData* data = GameData::SharedGameData();
    data->record()->timeSlot = 1;
    data->fadeNextSwitch = 1;
    SceneManager::SharedSceneManager()->GoHome();
}
