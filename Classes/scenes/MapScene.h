#pragma once
// The town map of a school afternoon: seven places, one choice a visit. A place's script button
// finds its event, which takes the player on; any place but home, and home when it has an
// event, makes the coming evening at home a night. Home without an event is simply home.
#include <vector>

#include "GameScene.h"
#include "Label.h"
#include "Menu.h"
#include "Sprite.h"

class GameMenu;

class MapScene : public GameScene {
public:
    // Tags of the places; each is also the number of the script button that holds its events.
    enum Place { kHome = 1, kSchool = 2, kBeach = 3, kShop = 4, kGirl = 5, kAmusement = 6, kPark = 7 };
    static constexpr int kTimeBoxTag = 2, kPlacesTag = 2, kBackMenuTag = 3, kBackTag = -1, kBoxLabelTag = 1;

    MapScene();
    ~MapScene() override;

    bool init() override;
    void onEnterTransitionDidFinish() override;
    void update(float dt) override;
    void onTouchesEnded(const std::vector<engine::Touch*>& touches) override;

    void ButtonAction(engine::MenuItem* item);
    void BackMenu(engine::MenuItem* item);
    void SetPanStateBegan(Vec2 p) override { GameScene::SetPanStateBegan(p); }
    void SetPanStateChanged(Vec2 delta) override;
    void SetPanStateEnded(Vec2) override {}
    void SetPanStateCancelled(Vec2) override {}

    using GameScene::ReceiveAlert;
    void ReceiveAlert(int id, int button);

    GameMenu* PlaceMenu() const;
    engine::MenuItem* PlaceItem(int tag) const;
    engine::MenuItem* BackItem() const;

    engine::Sprite* background = nullptr;
    engine::Label* dateLabel = nullptr;
    bool placePressed = false;
};
