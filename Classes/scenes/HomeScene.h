#pragma once
// The home scene. Until its activities are built it is a placeholder that already marks the day
// as spent at home and offers what a player needs there now: save, load and back to the title.
#include "PlaceholderScene.h"

class HomeScene : public PlaceholderScene {
public:
    HomeScene() : PlaceholderScene("HomeScene") {}
    bool init() override;
    void update(float dt) override;
    void onTouchesEnded(const std::vector<engine::Touch*>& touches) override;
    void ReceiveAlert(int) override {}
};
