#pragma once
// The shop (placeholder until it is built).
#include "PlaceholderScene.h"

class ShopScene : public PlaceholderScene {
public:
    ShopScene() : PlaceholderScene("ShopScene") {}
};
