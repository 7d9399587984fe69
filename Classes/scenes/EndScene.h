#pragma once
// The ending cards (placeholder until they are built).
#include "PlaceholderScene.h"

class EndScene : public PlaceholderScene {
public:
    EndScene() : PlaceholderScene("EndScene") {}
};
