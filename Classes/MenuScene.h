#pragma once
// The title menu (placeholder until it is built). It already marks the title as running, so
// that going to the background there writes no quick save.
#include "PlaceholderScene.h"

class MenuScene : public PlaceholderScene {
public:
    MenuScene() : PlaceholderScene("MenuScene") {}
    bool init() override;
};
