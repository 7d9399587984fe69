/*
 * Everything runs on delays fixed in init. Each picture takes 3 seconds (1 in, 1 held, 1 out), the
 * second starts after 3, and the scene moves on after 6. No step waits for another to finish, so
 * the delays alone keep the order.
 */
#include "LogoScene.h"

#include "SceneManager.h"

namespace {
constexpr double kFade = 1.0, kHold = 1.0;
constexpr double kPictureTime = kFade + kHold + kFade;
}  // namespace

bool LogoScene::init() {
    if (!GameScene::init()) return false;
    const char* names[] = {"Default@2x.png", "CpLogo.png"};
    engine::Sprite* pictures[2] = {};
    for (int i = 0; i < 2; ++i) {
        engine::Ptr<engine::Sprite> picture = AddSpriteEx(names[i], 0, this, 1, 1, {0, 0});
        if (!picture) continue;
        picture->setAnchorPoint({0, 0});
        // Both pictures are on stage from the start, so the second must be invisible while the
        // first one plays.
        picture->setOpacity(0);
        CopySpriteAction(picture, 1, 0, nullptr);
        pictures[i] = picture;
    }
    firstPicture = pictures[0];
    secondPicture = pictures[1];
    HideADEngine();
    RunFade(firstPicture, 0);
    RunFade(secondPicture, kPictureTime);
    // The title follows after both pictures, whether or not they could be shown.
    runAction(engine::sequence({engine::delayTime(2 * kPictureTime),
                                engine::callFunc([] { SceneManager::SharedSceneManager()->GoMenu(); })}));
    return true;
}

void LogoScene::RunFade(engine::Sprite* picture, double startDelay) {
    if (!picture) return;
    engine::ActionPtr fade = engine::sequence(
        {engine::delayTime(startDelay), engine::fadeIn(kFade), engine::delayTime(kHold), engine::fadeOut(kFade)});
    // The sprite runs a clone because the original is handed to CopySpriteAction, and one action
    // object can't serve as two independent runs.
    picture->runAction(fade->clone());
    CopySpriteAction(picture, 2, 0, fade);
}
