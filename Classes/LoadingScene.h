#pragma once
// The loading scene between two days (placeholder until it is built).
#include "PlaceholderScene.h"

class LoadingScene : public PlaceholderScene {
public:
    LoadingScene() : PlaceholderScene("LoadingScene") {}
};
