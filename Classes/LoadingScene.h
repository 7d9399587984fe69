#pragma once
// Between two days: the new date on a panel, maybe an interstitial, then class or home.
#include "GameScene.h"

class LoadingScene : public GameScene {
public:
    bool init() override;
    void onEnterTransitionDidFinish() override;

private:
    void ApplyInterstitialRule();
    void Enter();
};
