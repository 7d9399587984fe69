#pragma once
// The day's scenes (home, class) lay out their room alike: under the background, the main menu
// and the stat panel with its eight labels. These find them.
#include "GameMenu.h"
#include "Label.h"
#include "Menu.h"
#include "Node.h"

namespace day {

constexpr int kPanelTag = 1001, kFlowerTag = 1002, kMenuTag = 33;

inline GameMenu* MainMenu(engine::Node* background) {
    return background ? dynamic_cast<GameMenu*>(background->getChildByTag(kMenuTag)) : nullptr;
}

inline engine::Node* StatPanel(engine::Node* background) {
    return background ? background->getChildByTag(kPanelTag) : nullptr;
}

inline engine::MenuItem* MenuItem(engine::Node* background, int tag) {
    GameMenu* menu = MainMenu(background);
    return menu ? dynamic_cast<engine::MenuItem*>(menu->getChildByTag(tag)) : nullptr;
}

inline engine::Label* StatLabel(engine::Node* background, int stat) {
    engine::Node* panel = StatPanel(background);
    return panel ? dynamic_cast<engine::Label*>(panel->getChildByTag(stat)) : nullptr;
}

}  // namespace day
