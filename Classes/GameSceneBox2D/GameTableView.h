#pragma once
// A table view whose cells may hold menus: it offers its touches to them, and a horizontal drag
// of 5 units or more scrolls the table and cancels the pressed button instead.
#include <vector>

#include "GameMenu.h"
#include "TableView.h"

class GameTableView : public engine::TableView {
public:
    GameTableView(engine::TableViewDataSource* source, engine::Size viewSize) : engine::TableView(source, viewSize) {}
    static engine::Ptr<GameTableView> create(engine::TableViewDataSource* source, engine::Size viewSize, int tag,
                                             void* userData);

    void SetType(int t) { type = t; }

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;
    int indexFromOffset(engine::Vec2 offset) override;

    std::vector<engine::Ptr<engine::Menu>> claimedMenus;
    engine::Vec2 offsetInCell;
    uint8_t menuTouchArmed = 0;
    int type = 0;
    int locked = 0;
    engine::Vec2 touchStart, touchNow;

private:
    bool Accepting() const { return isVisible() && locked == 0; }
    void ReleaseClaimed(bool cancel, engine::Touch* touch);
};
