#pragma once
// The photo album, pushed over home (placeholder until it is built): it pops back to home.
#include "Director.h"
#include "PlaceholderScene.h"
#include "SceneManager.h"

class PicScene : public PlaceholderScene {
public:
    PicScene() : PlaceholderScene("PicScene") {}

protected:
    bool HasWayOn() const override { return true; }
    void Leave() override {
        engine::Director::get().popScene();
        SceneManager::SharedSceneManager()->RemovePushScene();
    }
};
