#include "MapScene.h"

#include "GameData.h"
#include "SceneManager.h"

bool MapScene::init() {
    if (!PlaceholderScene::init()) return false;
    Data_Base* r = GameData::SharedGameData()->record();
    r->chapter = -4;
    r->textLine = -1;
    return true;
}

void MapScene::Leave() { SceneManager::SharedSceneManager()->GoHome(); }
