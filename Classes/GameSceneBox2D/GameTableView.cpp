/*
 * Touches go to the base table and, when type is 1, also to the menus inside the cells. A menu
 * that claims a touch is held in claimedMenus while menuTouchArmed is 1. Whichever comes first, a
 * long enough drag, an end or a cancel, clears the flag and gives each held menu its one closing
 * call. A hidden or locked table ignores all four touch events.
 */
#include "GameTableView.h"

#include <cmath>

using engine::Ptr;

Ptr<GameTableView> GameTableView::create(engine::TableViewDataSource* source, engine::Size viewSize, int tag,
                                         void* userData) {
    Ptr<GameTableView> table = engine::make<GameTableView>(source, viewSize);
    table->setTag(tag);
    table->setUserData(userData);
    table->setDragThreshold(5);  // the same distance that cancels a pressed button
    table->init();
    return table;
}

bool GameTableView::onTouchBegan(engine::Touch* touch) {
    if (!Accepting()) return false;
    touchStart = touchNow = touch->location();
    if (type == 1) {
        menuTouchArmed = 1;
        // Copy first: a menu's handler may rebuild the cells.
        std::vector<Ptr<engine::TableViewCell>> cells = cellsUsed();
        for (const auto& cell : cells) {
            std::vector<Ptr<engine::Node>> children = cell->children();
            for (const auto& child : children) {
                auto* menu = dynamic_cast<engine::Menu*>(child.get());
                if (menu && menu->onTouchBegan(touch)) claimedMenus.emplace_back(menu);
            }
        }
    }
    return engine::TableView::onTouchBegan(touch);
}

void GameTableView::onTouchMoved(engine::Touch* touch) {
    if (!Accepting()) return;
    touchNow = touch->location();
    if (type == 1) {
        // The distance is cut to whole units and only x counts, so with type 1 a purely vertical
        // drag never reaches the table. touchStart then moves along: from x = 100, 104.9 is held
        // back, 105 passes, and the next move must reach 110 or 100.
        if (std::abs(static_cast<int>(touchNow.x - touchStart.x)) < 5) return;
        touchStart = touchNow;
        if (menuTouchArmed) {
            menuTouchArmed = 0;
            ReleaseClaimed(true, touch);
        }
    }
    engine::TableView::onTouchMoved(touch);
}

void GameTableView::onTouchEnded(engine::Touch* touch) {
    if (!Accepting()) return;
    if (type == 1 && menuTouchArmed) {
        menuTouchArmed = 0;
        ReleaseClaimed(false, touch);
    }
    engine::TableView::onTouchEnded(touch);
}

void GameTableView::onTouchCancelled(engine::Touch* touch) {
    if (!Accepting()) return;
    if (type == 1 && menuTouchArmed) {
        menuTouchArmed = 0;
        ReleaseClaimed(true, touch);
    }
    engine::TableView::onTouchCancelled(touch);
}

void GameTableView::ReleaseClaimed(bool cancel, engine::Touch* touch) {
    std::vector<Ptr<engine::Menu>> menus;
    // Swapping first leaves claimedMenus empty before any handler runs, so a handler that causes
    // another touch call can't release the same menus twice. The local pointers keep the menus
    // alive through the loop.
    menus.swap(claimedMenus);
    for (const auto& menu : menus) {
        if (cancel) menu->onTouchCancelled(touch);
        else menu->onTouchEnded(touch);
    }
}

int GameTableView::indexFromOffset(engine::Vec2 offset) {
    engine::Size cell = dataSource() ? dataSource()->cellSizeForTable(this) : engine::Size{};
    int cw = static_cast<int>(cell.width), ch = static_cast<int>(cell.height);
    // With cells 50 wide, x = 130 leaves 30. A zero cell size gives 0 instead of a division by
    // zero.
    offsetInCell = {cw ? float(static_cast<int>(offset.x) % cw) : 0.f, ch ? float(static_cast<int>(offset.y) % ch) : 0.f};

    const std::vector<float>& starts = cellPositions();
    if (starts.size() < 2) return 0;
    const float search = direction() == engine::ScrollDirection::Horizontal ? offset.x : offset.y;
    // With starts {0, 50, 100}, 50 falls on a shared edge and finds cell 0, 120 lies past the end
    // and gives -1, and -5 gives 0.
    int low = 0, high = static_cast<int>(starts.size()) - 2;  // cells 0..n-1; starts[n] is the end
    while (high >= low) {
        int index = low + (high - low) / 2;
        float cellStart = starts[index], cellEnd = starts[index + 1];
        if (search >= cellStart && search <= cellEnd) return index;
        if (search < cellStart) high = index - 1;
        else low = index + 1;
    }
    return low <= 0 ? 0 : -1;
}
