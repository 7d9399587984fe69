#pragma once
// The town map (placeholder until it is built).
#include "PlaceholderScene.h"

class MapScene : public PlaceholderScene {
public:
    MapScene() : PlaceholderScene("MapScene") {}
};
