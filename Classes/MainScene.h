#pragma once
// The story scene: the stage on which a chapter plays.
#include "GameScene.h"

class MainScene : public GameScene {
public:
    MainScene();
    ~MainScene() override;
    bool init() override;
    void onEnterTransitionDidFinish() override;
    void update(float dt) override;
    void onTouchesEnded(const std::vector<engine::Touch*>& touches) override;
    void SinaSuccess() override;
    void SinaFailed() override;
    void OpenSina() { StartSina(); }
};
