/*
 * Builds menu items from image files, cached frames, nodes, fonts or labels, and decides which of
 * them a touch belongs to. The SetMenuItem methods replace null names or turn down missing nodes,
 * and all but the label one end in AddItem. That numbers items through itemCount, so a later item
 * lies above an earlier one and wins the touch where they overlap. targetNode is a plain pointer
 * that this class does not own, so it must be cleared or replaced before its node goes away.
 */
#include "GameMenu.h"

#include "Log.h"
#include "Touch.h"

using engine::MenuItem;
using engine::Ptr;

Ptr<GameMenu> GameMenu::node(int menuType) {
    Ptr<GameMenu> menu = engine::make<GameMenu>(menuType);
    menu->init();
    return menu;
}

MenuItem* GameMenu::AddItem(MenuItem* item, Vec2 position, Vec2 anchor, int tag) {
    if (!item) return nullptr;
    item->setAnchorPoint(anchor);
    item->setPosition(position);
    // The count serves as the z-order: the first item gets 0, the second 1, the third 2. A null
    // item has returned by now and uses up no number.
    addChild(item, itemCount, tag);
    ++itemCount;
    return item;
}

MenuItem* GameMenu::SetMenuItemImage(const char* normal, const char* selected, Vec2 position, Vec2 anchor, int tag) {
    return SetMenuItemImage(normal, selected, nullptr, Handler{}, position, anchor, tag);
}

MenuItem* GameMenu::SetMenuItemImage(const char* normal, const char* selected, const char* disabled, Vec2 position,
                                     Vec2 anchor, int tag) {
    return SetMenuItemImage(normal, selected, disabled, Handler{}, position, anchor, tag);
}

MenuItem* GameMenu::SetMenuItemImage(const char* normal, const char* selected, Handler handler, Vec2 position,
                                     Vec2 anchor, int tag) {
    return SetMenuItemImage(normal, selected, nullptr, std::move(handler), position, anchor, tag);
}

// The other image overloads end here, with a null disabled picture, an empty handler or both.
MenuItem* GameMenu::SetMenuItemImage(const char* normal, const char* selected, const char* disabled,
                                     Handler handler, Vec2 position, Vec2 anchor, int tag) {
    Ptr<engine::MenuItemSprite> item = engine::menuItemImage(normal ? normal : "", selected ? selected : "",
                                                             disabled ? disabled : "", std::move(handler));
    return AddItem(item, position, anchor, tag);
}

MenuItem* GameMenu::SetMenuItemFrame(const char* normal, const char* selected, Handler handler, Vec2 position,
                                     Vec2 anchor, int tag) {
    // The final true is what makes the names count as cached frames; there is no disabled picture
    // in this form.
    Ptr<engine::MenuItemSprite> item = engine::menuItemImage(normal ? normal : "", selected ? selected : "", "",
                                                             std::move(handler), true);
    return AddItem(item, position, anchor, tag);
}

MenuItem* GameMenu::SetMenuItemSprite(engine::Node* normal, engine::Node* selected, Vec2 position, Vec2 anchor,
                                      int tag) {
    return SetMenuItemSprite(normal, selected, nullptr, Handler{}, position, anchor, tag);
}

MenuItem* GameMenu::SetMenuItemSprite(engine::Node* normal, engine::Node* selected, engine::Node* disabled,
                                      Handler handler, Vec2 position, Vec2 anchor, int tag) {
    // Only the normal node is required; selected and disabled may be null and are passed on as
    // they are.
    if (!normal) return nullptr;
    Ptr<engine::MenuItemSprite> item = engine::MenuItemSprite::create(normal, selected, disabled, std::move(handler));
    return AddItem(item, position, anchor, tag);
}

MenuItem* GameMenu::SetMenuItemFont(const char* fontName, float fontSize, const char* text, Handler handler,
                                    Vec2 position, Vec2 anchor, int tag) {
    // Has to come before the item is made, since menuItemFont receives only the text and the
    // handler.
    engine::setMenuFont(fontName ? fontName : "", fontSize);
    Ptr<engine::MenuItemLabel> item = engine::menuItemFont(text ? text : "", std::move(handler));
    return AddItem(item, position, anchor, tag);
}

MenuItem* GameMenu::SetMenuItemLabel(engine::Node* label, Vec2 position, Vec2 anchor, int tag) {
    if (!label) return nullptr;
    // The anchor goes to the label and not to the item around it, which is why this method does
    // not use AddItem.
    label->setAnchorPoint(anchor);
    Ptr<engine::MenuItemLabel> item = engine::MenuItemLabel::create(label);
    item->setPosition(position);
    addChild(item, itemCount, tag);
    ++itemCount;
    return item;
}

MenuItem* GameMenu::SetMenuItemToggle(Handler handler, Vec2 position, Vec2 anchor, int tag,
                                      std::vector<Ptr<MenuItem>> items) {
    if (items.empty()) return nullptr;
    Ptr<engine::MenuItemToggle> item = engine::MenuItemToggle::create(std::move(items), std::move(handler));
    return AddItem(item, position, anchor, tag);
}

void GameMenu::registerWithTouchDispatcher() {
    // The type is read at the moment of registering, so SetMenuType has to be called before that.
    // With a type other than 0 the menu gets no touches from the dispatcher.
    if (menuType == 0) engine::TouchDispatcher::get().addTargetedDelegate(this, touchPriority, true);
}

// Tests the touch in each item's own space, against a rectangle from its origin to its content
// size, and skips hidden or disabled items. If items with z 3 and z 5 both contain the point, the
// one with 5 is chosen.
MenuItem* GameMenu::itemForTouch(engine::Touch* touch) {
    MenuItem* chosen = nullptr;
    int chosenZ = 0;
    engine::Vec2 world = touch->location();
    for (const auto& child : children()) {
        auto* item = dynamic_cast<MenuItem*>(child.get());
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        engine::Vec2 local = item->convertToNodeSpace(world);
        engine::Size s = item->contentSize();
        if (!engine::Rect(0, 0, s.width, s.height).containsPoint(local)) continue;
        // Children are in z-order; only a strictly higher z displaces an earlier choice.
        if (!chosen || item->zOrder() > chosenZ) {
            chosen = item;
            chosenZ = item->zOrder();
        }
    }
    // A side effect of the hit test: finding an item stops the target's actions, while a miss
    // leaves them running.
    if (chosen && targetNode) targetNode->stopAllActions();
    return chosen;
}

bool GameMenu::onTouchBegan(engine::Touch* touch) {
    // The base class decides whether the touch is taken; a refused touch must leave the target
    // node alone.
    if (!engine::Menu::onTouchBegan(touch)) return false;
    if (targetNode) {
        targetNode->stopAllActions();
        // Goes further than itemForTouch, which stops actions but leaves scheduled callbacks in
        // place.
        targetNode->unscheduleAllCallbacks();
    }
    return true;
}
