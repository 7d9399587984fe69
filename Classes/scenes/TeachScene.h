#pragma once
// The tutorial (placeholder until it is built).
#include "PlaceholderScene.h"

class TeachScene : public PlaceholderScene {
public:
    TeachScene() : PlaceholderScene("TeachScene") {}
};
