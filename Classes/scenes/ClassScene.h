#pragma once
// The class scene (placeholder until it is built).
#include "PlaceholderScene.h"

class ClassScene : public PlaceholderScene {
public:
    ClassScene() : PlaceholderScene("ClassScene") {}
};
