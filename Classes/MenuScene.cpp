#include "MenuScene.h"

#include "GameData.h"

bool MenuScene::init() {
    if (!PlaceholderScene::init()) return false;
    GameData::SharedGameData()->onTitle = 1;
    return true;
}
