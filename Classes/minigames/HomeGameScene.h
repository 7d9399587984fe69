#pragma once
// The duel with the heroine, pushed over home: covered for a moment, an introduction, one of
// three games drawn at random, and the result message whose closing takes the result home.
#include "GameScene.h"

class HomeGameScene : public GameScene {
public:
    static constexpr int kCoverTag = 1;
    static constexpr float kCoverSeconds = 1.0f;

    HomeGameScene();
    ~HomeGameScene() override;

    bool init() override;
    void onEnterTransitionDidFinish() override;
    void update(float dt) override;
    void onTouchesEnded(const std::vector<engine::Touch*>& touches) override;

    void EnterGame();
    void ScriptMessageCall(int code) override;
    void Resume() override;
    // The result message's way home: the result goes with it.
    void Back() override;
    // The back button: home without a result.
    void BackHome();

    void DumpState(DumpJson& j) const override;

    engine::Sprite* cover = nullptr;

private:
    void Leave(bool withResult);
};
