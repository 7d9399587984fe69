#pragma once
// The shop (placeholder until it is built): it leaves for home.
#include "PlaceholderScene.h"
#include "SceneManager.h"

class ShopScene : public PlaceholderScene {
public:
    ShopScene() : PlaceholderScene("ShopScene") {}

protected:
    bool HasWayOn() const override { return true; }
    void Leave() override { SceneManager::SharedSceneManager()->GoHome(); }
};
