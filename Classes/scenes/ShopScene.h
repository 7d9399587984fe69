/*
 * Declares a two-page scene: potions bought with gold on one page, offer-wall cards on the other.
 * The potion numbers, prices and amounts sit in parallel arrays that share one index. Page drags
 * go through the four pan overrides, with movingPage and pageMoving as their shared state, and the
 * move-complete callbacks clear that flag.
 */
#pragma once
// The shop: eight potions for gold, and one card per offer wall where the player earns free
// gold. Both pages share one screen; the shop opens on the free-gold page.
#include <vector>

#include "GameScene.h"
#include "Label.h"
#include "Menu.h"

class GameTableView;

class ShopScene : public GameScene {
public:
    static constexpr int kPotions = 8;
    // Several tags share a value: page and menu are both 2, table and potion switch both 101. A
    // lookup by tag therefore tells them apart only by the parent it is asked of.
    static constexpr int kPageTag = 2, kMenuTag = 2, kTableTag = 101, kPotionSwitchTag = 101,
                         kFreeGoldSwitchTag = 102, kBackTag = 3, kGoldBoxTag = -2, kResultTag = 22;

    ShopScene();
    ~ShopScene() override;

    bool init() override;
    void onTouchesBegan(const std::vector<engine::Touch*>& touches) override;

    void InitProperty();
    void _InitProperty(int n);
    void InitIap();
    void _InitFreeIap(int n);
    void ChangeShop(int page);
    void ChangeShow(engine::MenuItem* item);
    void BuyProperty(engine::MenuItem* item);
    void ShowBuy();
    void MessageCall(int id) override;
    void ShowPropertyResult(engine::Node* node);
    void BuyFreeIAP(engine::MenuItem* item);
    void WPGetScore(int gold) override;
    void YMGetScore(int gold) override;
    void YSGetScore(int gold) override;
    void DLGetScore(int gold) override;
    void ADWallGetGold(int gold) override;
    using GameScene::RecordTransaction;
    // Overriding one overload hides the base class's others of the same name, so the using
    // declaration above must stay for them to remain callable on a ShopScene.
    void RecordTransaction(bool success, int pack) override;
    void RecordTransaction(bool success, const char* productId) override;
    void FlushGold();
    void Back() override;

    void SetPanStateBegan(Vec2 p) override;
    void SetPanStateChanged(Vec2 delta) override;
    void SetPanStateEnded(Vec2 velocity) override;
    void SetPanStateCancelled(Vec2 velocity) override;
    // Completion callbacks: each one only clears pageMoving, so a page move that sets the flag
    // must end in one of them.
    void LeftMoveComplete() { pageMoving = false; }
    void RightMoveComplete() { pageMoving = false; }
    void TurnLeftMoveComplete() { pageMoving = false; }
    void TurnRightMoveComplete() { pageMoving = false; }

    void DumpState(DumpJson& j) const override;

    engine::MenuItem* SwitchItem(int tag) const;
    engine::MenuItem* BuyItem(int potion) const;

    // Indexed by potion number 1..8.
    int propertyStat[kPotions + 1] = {};
    // One element longer than the potion count, so potion 8 is element 8 and no caller subtracts
    // one. Element 0 belongs to no potion.
    int propertyAmount[kPotions + 1] = {};
    int propertyPrice[kPotions + 1] = {};

    engine::Sprite* background = nullptr;
    engine::Label* goldLabel = nullptr;
    engine::Node* potionPage = nullptr;
    engine::Node* freeGoldPage = nullptr;
    GameTableView* potionTable = nullptr;
    GameTableView* freeGoldTable = nullptr;
    engine::MenuItem* potionSwitch = nullptr;
    engine::MenuItem* freeGoldSwitch = nullptr;
    engine::MenuItem* backItem = nullptr;
    // Zero means no potion, since the numbers start at 1.
    int selectedPotion = 0;
    // The open prompt was the shortage box: its OK leads to the free-gold page.
    bool shortageShown = false;
    int page = 0;
    int wallCards = 0;
    engine::Node* movingPage = nullptr;
    bool pageMoving = false;

private:
    engine::Node* AddPage(bool visible);
    GameTableView* AddPageTable(engine::Node* page, const std::vector<engine::Ptr<engine::Node>>& cards);
    void PanEnded(Vec2 velocity);
    // Both parameters are non-const references, so a call can overwrite the caller's variables
    // although the method is const.
    bool PanPage(engine::Node*& page, int& count) const;
    float PanLimit(int count) const;
    std::vector<engine::Ptr<engine::Node>> potionCards, wallCardNodes;
};
