#pragma once
// The photo album, pushed over home (placeholder until it is built).
#include "PlaceholderScene.h"

class PicScene : public PlaceholderScene {
public:
    PicScene() : PlaceholderScene("PicScene") {}
};
