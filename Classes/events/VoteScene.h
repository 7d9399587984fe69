#pragma once
// The weekly popularity contest, pushed over home: the introduction and the join question, the
// pick among five girls, the 100-gold vote whose winner is fixed at purchase, and the result on
// the next visit, which pays 200 gold for a correct pick.
#include <vector>

#include "GameScene.h"
#include "Label.h"
#include "Menu.h"

class GameMenu;

class VoteScene : public GameScene {
public:
    static constexpr int kBuyTag = 111, kMenuTag = 2, kPrice = 100, kPrize = 200;

    VoteScene();
    ~VoteScene() override;

    bool init() override;
    void update(float dt) override;
    void onTouchesEnded(const std::vector<engine::Touch*>& touches) override;

    void SelectRole(engine::MenuItem* sender);
    void BuyVote();
    void _BuyCote();
    void BackHome();
    void Back() override;
    // Leaves now, dropping an open window: for the way out when the scene must go at once.
    // False once it has left.
    bool LeaveOnce();
    void Resume() override;
    void MessageCall(int box) override;
    void DumpState(DumpJson& j) const override;

    GameMenu* VoteMenu() const;
    engine::MenuItem* BuyButton() const;
    engine::Sprite* Companion(int girl) const;

    engine::Node* voteLayer = nullptr;
    engine::Label* goldLabel = nullptr;
    engine::MenuItem* girlButtons[5] = {};
    bool picked = false;
    int pickedGirl = 0;
    bool left = false;

private:
    // Vote window n; false when it did not open.
    bool OpenWindow(int n);
    void FlushGold();
    void ClearVote();
    // False while a window or the save screen has the taps.
    bool PressAllowed();

    engine::Sprite* companions_[5] = {};
};
