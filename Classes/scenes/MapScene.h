#pragma once
// The town map (placeholder until it is built): the way on is the way home, as when home is
// chosen and has no event.
#include "PlaceholderScene.h"

class MapScene : public PlaceholderScene {
public:
    MapScene() : PlaceholderScene("MapScene") {}
    bool init() override;

protected:
    bool HasWayOn() const override { return true; }
    void Leave() override;
};
