#pragma once
// The school morning (placeholder until it is built): the lesson is skipped, and the afternoon
// is spent at home.
#include "PlaceholderScene.h"

class ClassScene : public PlaceholderScene {
public:
    ClassScene() : PlaceholderScene("ClassScene") {}
    bool init() override;

protected:
    bool HasWayOn() const override { return true; }
    void Leave() override;
};
