#pragma once
// The duels, pushed over home (placeholder until they are built): the duel is decided by a draw
// and home is told the result, as when the result message closes.
#include "PlaceholderScene.h"

class HomeGameScene : public PlaceholderScene {
public:
    HomeGameScene() : PlaceholderScene("HomeGameScene") {}
    bool init() override;
    void Back() override;

protected:
    bool HasWayOn() const override { return true; }
    void Leave() override;
};
