#pragma once
// The story scene (placeholder until it is built).
#include "PlaceholderScene.h"

class MainScene : public PlaceholderScene {
public:
    MainScene() : PlaceholderScene("MainScene") {}
};
