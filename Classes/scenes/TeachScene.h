#pragma once
// The tutorial (placeholder until it is built): it counts as seen and leaves for home.
#include "PlaceholderScene.h"

class TeachScene : public PlaceholderScene {
public:
    TeachScene() : PlaceholderScene("TeachScene") {}

protected:
    bool HasWayOn() const override { return true; }
    void Leave() override;
};
