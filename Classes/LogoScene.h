#pragma once
// Two full-screen pictures, each faded in, held and faded out, then the title menu.
#include "GameScene.h"

class LogoScene : public GameScene {
public:
    bool init() override;

    engine::Sprite* firstPicture = nullptr;
    engine::Sprite* secondPicture = nullptr;

private:
    void RunFade(engine::Sprite* picture, double startDelay);
};
