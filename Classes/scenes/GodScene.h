#pragma once
// The chapter select (placeholder until it is built).
#include "PlaceholderScene.h"

class GodScene : public PlaceholderScene {
public:
    GodScene() : PlaceholderScene("GodScene") {}
};
