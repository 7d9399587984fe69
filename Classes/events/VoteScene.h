#pragma once
// The weekly vote, pushed over home (placeholder until it is built): it leaves without a vote
// and home refreshes its gold.
#include "Director.h"
#include "GameData.h"
#include "HomeScene.h"
#include "PlaceholderScene.h"
#include "SceneManager.h"

class VoteScene : public PlaceholderScene {
public:
    VoteScene() : PlaceholderScene("VoteScene") {}
    bool init() override {
        if (!PlaceholderScene::init()) return false;
        GameData::SharedGameData()->record()->chapter = -101;
        return true;
    }
    void Back() override {
        GameData* data = GameData::SharedGameData();
        engine::Director::get().popScene();
        SceneManager::SharedSceneManager()->RemovePushScene();
        data->record()->chapter = -2;
        if (auto* home = dynamic_cast<HomeScene*>(data->returnScene)) home->FlushGold();
    }

protected:
    bool HasWayOn() const override { return true; }
    void Leave() override { Back(); }
};
