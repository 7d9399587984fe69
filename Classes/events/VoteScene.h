#pragma once
// The weekly vote, pushed over home (placeholder until it is built).
#include "PlaceholderScene.h"

class VoteScene : public PlaceholderScene {
public:
    VoteScene() : PlaceholderScene("VoteScene") {}
};
