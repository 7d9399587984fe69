#pragma once
// Menus and their items. A menu claims a touch that begins on one of its items (visible,
// enabled), highlights the item under the finger and activates it when the touch ends on it.
#include <functional>
#include <string>
#include <vector>

#include "Label.h"
#include "Scene.h"
#include "Sprite.h"
#include "Touch.h"

namespace engine {

class MenuItem : public Node {
public:
    using Handler = std::function<void(MenuItem*)>;
    MenuItem();
    void setCallback(Handler h) { handler_ = std::move(h); }
    virtual void activate();
    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    bool isSelected() const { return selected_; }
    virtual void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }
    Rect rect() const;  // in the parent's (menu's) space

private:
    Handler handler_;
    bool selected_ = false, enabled_ = true;
};

// Shows the normal, selected (pressed) or disabled node.
class MenuItemSprite : public MenuItem {
public:
    MenuItemSprite(Node* normal, Node* selected, Node* disabled);
    static Ptr<MenuItemSprite> create(Node* normal, Node* selected, Node* disabled = nullptr,
                                      Handler h = nullptr);
    Node* normalImage() const { return normal_; }
    Node* selectedImage() const { return selected_; }
    Node* disabledImage() const { return disabled_; }
    void selected() override;
    void unselected() override;
    void setEnabled(bool e) override;
    void setOpacity(uint8_t o) override;  // applies to the three images too
    void setColor(Color3B c) override;

private:
    void updateImages();
    Ptr<Node> normal_, selected_, disabled_;
};

// Pictures by file name, or frame names when `fromFrames`; null when the normal one is missing.
Ptr<MenuItemSprite> menuItemImage(const std::string& normal, const std::string& selected,
                                  const std::string& disabled = "", MenuItem::Handler h = nullptr,
                                  bool fromFrames = false);

// A label as an item.
class MenuItemLabel : public MenuItem {
public:
    explicit MenuItemLabel(Node* label);
    static Ptr<MenuItemLabel> create(Node* label, Handler h = nullptr);
    Node* label() const { return label_; }

private:
    Ptr<Node> label_;
};

// The global menu font (name and size) used by menuItemFont.
void setMenuFont(const std::string& name, float size);
void resetMenuFont();  // the default font and size
Ptr<MenuItemLabel> menuItemFont(const std::string& text, MenuItem::Handler h = nullptr);

// Cycles through its sub-items on every activation.
class MenuItemToggle : public MenuItem {
public:
    explicit MenuItemToggle(std::vector<Ptr<MenuItem>> items);
    static Ptr<MenuItemToggle> create(std::vector<Ptr<MenuItem>> items, Handler h = nullptr);
    void activate() override;
    int selectedIndex() const { return index_; }
    void setSelectedIndex(int i);
    MenuItem* selectedItem() const;
    void selected() override;
    void unselected() override;

private:
    std::vector<Ptr<MenuItem>> items_;
    int index_ = 0;
};

class Menu : public Layer {
public:
    enum class State { Waiting, TrackingTouch };
    Menu();
    static Ptr<Menu> create() { return make<Menu>(); }
    bool init() override;

    void registerWithTouchDispatcher() override;  // targeted, kMenuTouchPriority, swallows
    bool onTouchBegan(Touch* t) override;
    void onTouchMoved(Touch* t) override;
    void onTouchEnded(Touch* t) override;
    void onTouchCancelled(Touch* t) override;
    void onExit() override;  // a touch being tracked is cancelled

    // The visible, enabled item under a touch: the last in draw order wins.
    virtual MenuItem* itemForTouch(Touch* t);
    State state() const { return state_; }
    MenuItem* selectedItem() const { return selectedItem_; }
    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }

protected:
    bool ownsItem(MenuItem* item) const;  // still one of the children
    State state_ = State::Waiting;
    MenuItem* selectedItem_ = nullptr;
    bool enabled_ = true;
};

}  // namespace engine
