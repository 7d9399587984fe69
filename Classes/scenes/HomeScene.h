#pragma once
// The home scene (placeholder until it is built).
#include "PlaceholderScene.h"

class HomeScene : public PlaceholderScene {
public:
    HomeScene() : PlaceholderScene("HomeScene") {}
};
