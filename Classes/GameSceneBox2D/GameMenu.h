#pragma once
// The menu behind every button of the game: items hit-tested by z-order, an optional node whose
// actions stop when the menu is touched, and a type that lets a table view feed its touches.
#include <string>
#include <vector>

#include "Menu.h"

class GameMenu : public engine::Menu {
public:
    using Handler = engine::MenuItem::Handler;
    using Vec2 = engine::Vec2;

    explicit GameMenu(int type = 0) : menuType(type) {}
    static engine::Ptr<GameMenu> node(int menuType);

    // Each adds the item at z-order itemCount with the tag, then counts it.
    engine::MenuItem* SetMenuItemImage(const char* normal, const char* selected, Vec2 position, Vec2 anchor, int tag);
    engine::MenuItem* SetMenuItemImage(const char* normal, const char* selected, const char* disabled, Vec2 position,
                                       Vec2 anchor, int tag);
    engine::MenuItem* SetMenuItemImage(const char* normal, const char* selected, Handler handler, Vec2 position,
                                       Vec2 anchor, int tag);
    engine::MenuItem* SetMenuItemImage(const char* normal, const char* selected, const char* disabled,
                                       Handler handler, Vec2 position, Vec2 anchor, int tag);
    // Frames of the sprite-frame cache instead of files.
    engine::MenuItem* SetMenuItemFrame(const char* normal, const char* selected, Handler handler, Vec2 position,
                                       Vec2 anchor, int tag);
    engine::MenuItem* SetMenuItemSprite(engine::Node* normal, engine::Node* selected, Vec2 position, Vec2 anchor,
                                        int tag);
    engine::MenuItem* SetMenuItemSprite(engine::Node* normal, engine::Node* selected, engine::Node* disabled,
                                        Handler handler, Vec2 position, Vec2 anchor, int tag);
    engine::MenuItem* SetMenuItemFont(const char* fontName, float fontSize, const char* text, Handler handler,
                                      Vec2 position, Vec2 anchor, int tag);
    engine::MenuItem* SetMenuItemLabel(engine::Node* label, Vec2 position, Vec2 anchor, int tag);
    engine::MenuItem* SetMenuItemToggle(Handler handler, Vec2 position, Vec2 anchor, int tag,
                                        std::vector<engine::Ptr<engine::MenuItem>> items);

    engine::Node* getChildByTag(int tag) const override { return engine::Node::getChildByTag(tag); }
    void registerWithTouchDispatcher() override;
    engine::MenuItem* itemForTouch(engine::Touch* touch) override;
    bool onTouchBegan(engine::Touch* touch) override;

    // Overlays (the message box) take touches ahead of the scene's own menus.
    void setTouchPriority(int priority) { touchPriority = priority; }

    void SetTargetNode(engine::Node* n) { targetNode = n; }
    void SetMenuType(int type) { menuType = type; }
    State GetCurrentState() const { return state(); }

    int itemCount = 0;
    engine::Node* targetNode = nullptr;
    int menuType = 0;
    int touchPriority = engine::kMenuTouchPriority;

private:
    engine::MenuItem* AddItem(engine::MenuItem* item, Vec2 position, Vec2 anchor, int tag);
};
