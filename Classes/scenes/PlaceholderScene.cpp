#include "PlaceholderScene.h"

#include "GameData.h"
#include "Label.h"
#include "Scene.h"

bool PlaceholderScene::init() {
    if (!GameScene::init()) return false;
    auto backdrop = engine::LayerColor::create({40, 48, 72, 255}, winSize);
    addChild(backdrop, 0, 1);
    auto label = engine::Label::create(title_, GameData::SharedGameData()->fontName, 28);
    label->setPosition(winSize.width / 2, winSize.height / 2);
    addChild(label, 1, 2);
    return true;
}
