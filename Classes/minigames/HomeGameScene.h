#pragma once
// The duels, pushed over home (placeholder until they are built).
#include "PlaceholderScene.h"

class HomeGameScene : public PlaceholderScene {
public:
    HomeGameScene() : PlaceholderScene("HomeGameScene") {}
};
