/*
 * Turns touches into item activations. Menu finds the item under a touch, moves the selection as
 * the touch slides, and on release unselects the item and then activates it, which runs its
 * handler. The item classes share that selected, unselected and activate sequence and differ in
 * what they show: one of several images, a label, or one of a list of items that advances on
 * activation. A handler may tear down the menu it was called from, so nodes are held, and the
 * menu's state is reset, before it runs.
 */
#include "Menu.h"

#include <algorithm>

#include "Director.h"

namespace engine {

namespace {

// Holds a node alive across a call that may remove it from the tree (a handler that rebuilds
// the menu). A node nobody owns yet is left alone: retaining it would delete it on release.
template <class T>
Ptr<T> keepAlive(T* n) {
    return n && n->referenceCount() > 0 ? Ptr<T>(n) : Ptr<T>();
}

void placeImage(Node* image) {
    if (!image) return;
    image->setAnchorPoint({0, 0});
    image->setPosition(0, 0);
}

struct MenuFont {
    std::string name = "default";
    float size = 32;
};

MenuFont& menuFont() {
    static MenuFont f;
    return f;
}

}  // namespace

// --- MenuItem ---

MenuItem::MenuItem() { setAnchorPoint({0.5f, 0.5f}); }

// Does nothing when disabled or without a handler. The item is held because the handler may remove
// it from its menu.
void MenuItem::activate() {
    if (!enabled_ || !handler_) return;
    Ptr<MenuItem> keep = keepAlive(this);
    Handler h = handler_;  // the handler may replace itself
    h(this);
}

// In the parent's coordinates, from position, anchor and content size alone. An item at (100, 50)
// whose anchor lies (20, 10) inside its box starts at (80, 40).
Rect MenuItem::rect() const { return Rect(position() - anchorPointInPoints(), contentSize()); }

// --- MenuItemSprite ---

MenuItemSprite::MenuItemSprite(Node* normal, Node* selected, Node* disabled)
    : normal_(normal), selected_(selected), disabled_(disabled) {
    for (Node* image : {normal, selected, disabled}) {
        placeImage(image);
        if (image) {
            // The members already hold the images, so detaching one from an old parent does not
            // delete it.
            if (image->parent()) image->removeFromParent(false);
            addChild(image);
        }
    }
    // The normal image alone sets the touch area; showing another image leaves it unchanged.
    if (normal) setContentSize(normal->contentSize());
    updateImages();
}

Ptr<MenuItemSprite> MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, Handler h) {
    if (!normal) return nullptr;
    Ptr<MenuItemSprite> item = make<MenuItemSprite>(normal, selected, disabled);
    item->setCallback(std::move(h));
    return item;
}

// Disabled wins over selected, and a missing image falls back to the normal one. Comparing with
// the shown node keeps an image visible even when it fills two roles.
void MenuItemSprite::updateImages() {
    Node* shown = normal_;
    if (!isEnabled()) {
        if (disabled_) shown = disabled_;
    } else if (isSelected() && selected_) {
        shown = selected_;
    }
    for (Node* image : {normal_.get(), selected_.get(), disabled_.get()})
        if (image) image->setVisible(image == shown);
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImages();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImages();
}

void MenuItemSprite::setEnabled(bool e) {
    MenuItem::setEnabled(e);
    updateImages();
}

// Passed to hidden images too, so a later switch of image keeps the same look.
void MenuItemSprite::setOpacity(uint8_t o) {
    MenuItem::setOpacity(o);
    for (Node* image : {normal_.get(), selected_.get(), disabled_.get()})
        if (image) image->setOpacity(o);
}

void MenuItemSprite::setColor(Color3B c) {
    MenuItem::setColor(c);
    for (Node* image : {normal_.get(), selected_.get(), disabled_.get()})
        if (image) image->setColor(c);
}

// Only the normal picture is required: an empty name, or one that fails to load, leaves that state
// without an image of its own.
Ptr<MenuItemSprite> menuItemImage(const std::string& normal, const std::string& selected,
                                  const std::string& disabled, MenuItem::Handler h, bool fromFrames) {
    auto load = [fromFrames](const std::string& name) -> Ptr<Sprite> {
        if (name.empty()) return nullptr;
        return fromFrames ? Sprite::createWithFrameName(name) : Sprite::create(name);
    };
    Ptr<Sprite> n = load(normal);
    if (!n) return nullptr;
    Ptr<Sprite> s = load(selected), d = load(disabled);
    return MenuItemSprite::create(n, s, d, std::move(h));
}

// --- MenuItemLabel ---

MenuItemLabel::MenuItemLabel(Node* label) : label_(label) {
    if (!label) return;
    if (label->parent()) label->removeFromParent(false);
    // Whatever the label's anchor, it covers the item's box.
    label->setPosition(label->anchorPointInPoints());
    addChild(label);
    setContentSize(label->contentSize());
}

Ptr<MenuItemLabel> MenuItemLabel::create(Node* label, Handler h) {
    if (!label) return nullptr;
    Ptr<MenuItemLabel> item = make<MenuItemLabel>(label);
    item->setCallback(std::move(h));
    return item;
}

void setMenuFont(const std::string& name, float size) {
    menuFont().name = name;
    // A size of zero or less keeps the current size while the name still changes.
    if (size > 0) menuFont().size = size;
}

void resetMenuFont() { menuFont() = MenuFont{}; }

Ptr<MenuItemLabel> menuItemFont(const std::string& text, MenuItem::Handler h) {
    Ptr<Label> label = Label::create(text, menuFont().name, menuFont().size);
    return MenuItemLabel::create(label, std::move(h));
}

// --- MenuItemToggle ---

MenuItemToggle::MenuItemToggle(std::vector<Ptr<MenuItem>> items) : items_(std::move(items)) {
    // Null entries go first, so the other methods can use every element unchecked.
    std::erase_if(items_, [](const Ptr<MenuItem>& i) { return !i; });
    setSelectedIndex(0);
}

Ptr<MenuItemToggle> MenuItemToggle::create(std::vector<Ptr<MenuItem>> items, Handler h) {
    Ptr<MenuItemToggle> item = make<MenuItemToggle>(std::move(items));
    item->setCallback(std::move(h));
    return item;
}

// Keeps one item as the child and takes over its size. An index out of range changes nothing, so
// index_ stays valid for a list that isn't empty.
void MenuItemToggle::setSelectedIndex(int i) {
    if (items_.empty()) {
        index_ = 0;
        return;
    }
    if (i < 0 || i >= static_cast<int>(items_.size())) return;
    // Items taken out of the tree live on through items_, ready to be shown again.
    if (MenuItem* old = selectedItem(); old && old->parent() == this) removeChild(old, false);
    index_ = i;
    MenuItem* shown = items_[static_cast<size_t>(i)];
    if (shown->parent()) shown->removeFromParent(false);
    shown->setAnchorPoint({0, 0});
    shown->setPosition(0, 0);
    addChild(shown);
    setContentSize(shown->contentSize());
}

MenuItem* MenuItemToggle::selectedItem() const {
    if (items_.empty()) return nullptr;
    return items_[static_cast<size_t>(index_)];
}

// Advances before the handler runs, so the handler sees the new choice. With three items, index 2
// goes to (2 + 1) % 3 = 0. The step is taken even without a handler.
void MenuItemToggle::activate() {
    if (isEnabled() && !items_.empty())
        setSelectedIndex((index_ + 1) % static_cast<int>(items_.size()));
    MenuItem::activate();
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    if (MenuItem* item = selectedItem()) item->selected();
}

void MenuItemToggle::unselected() {
    MenuItem::unselected();
    if (MenuItem* item = selectedItem()) item->unselected();
}

// --- Menu ---

Menu::Menu() {
    setPosition(0, 0);
    setAnchorPoint({0, 0});
    setTouchEnabled(true);
}

bool Menu::init() {
    if (!Layer::init()) return false;
    setContentSize(Director::get().winSize());
    return true;
}

void Menu::registerWithTouchDispatcher() {
    TouchDispatcher::get().addTargetedDelegate(this, kMenuTouchPriority, true);
}

// Compares addresses without dereferencing item, so it can be asked about an item that may have
// left the menu.
bool Menu::ownsItem(MenuItem* item) const {
    if (!item) return false;
    return std::any_of(children().begin(), children().end(),
                       [item](const Ptr<Node>& c) { return c.get() == item; });
}

MenuItem* Menu::itemForTouch(Touch* t) {
    const Vec2 world = t->location();
    const auto& kids = children();
    // Goes from the last child to the first, so where items overlap the later one gets the touch.
    // Children that aren't items, and hidden or disabled items, are passed over.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(it->get());
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        const Node* space = item->parent();
        const Vec2 local = space ? space->convertToNodeSpace(world) : world;
        if (item->rect().containsPoint(local)) return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* t) {
    // Follows one touch at a time: while one is tracked, further ones are refused. A hidden
    // ancestor also refuses the touch, as the menu's own flag doesn't show that.
    if (state_ != State::Waiting || !isVisible() || !enabled_ || !isRunning()) return false;
    for (Node* p = parent(); p; p = p->parent())
        if (!p->isVisible()) return false;
    selectedItem_ = itemForTouch(t);
    if (!selectedItem_) return false;
    selectedItem_->selected();
    state_ = State::TrackingTouch;
    return true;
}

// Sliding off an item leaves nothing selected but keeps tracking, so sliding onto another item
// selects that one.
void Menu::onTouchMoved(Touch* t) {
    if (state_ != State::TrackingTouch) return;
    MenuItem* now = itemForTouch(t);
    if (now == selectedItem_) return;
    // A handler or other code may have removed the item since the last event, so it is touched
    // only if still a child.
    if (ownsItem(selectedItem_)) selectedItem_->unselected();
    selectedItem_ = now;
    if (selectedItem_) selectedItem_->selected();
}

void Menu::onTouchEnded(Touch* t) {
    if (state_ != State::TrackingTouch) return;
    Ptr<Menu> keep = keepAlive(this);
    // The end may land elsewhere without a move in between: it counts as one.
    Menu::onTouchMoved(t);
    // Reset before the handler runs: if it removes the menu, the cancel in onExit() finds nothing
    // tracked and returns.
    state_ = State::Waiting;
    MenuItem* item = std::exchange(selectedItem_, nullptr);
    if (!ownsItem(item)) return;
    Ptr<MenuItem> keepItem = keepAlive(item);
    // Unselected first, while a toggle still shows the item that was highlighted; activation then
    // swaps it for the next.
    item->unselected();
    item->activate();
}

void Menu::onTouchCancelled(Touch*) {
    if (state_ != State::TrackingTouch) return;
    state_ = State::Waiting;
    MenuItem* item = std::exchange(selectedItem_, nullptr);
    if (ownsItem(item)) item->unselected();
}

// Ends a tracked touch, as a menu left in the tracking state would refuse new touches once it is
// shown again. The null touch is fine because onTouchCancelled() ignores its argument.
void Menu::onExit() {
    onTouchCancelled(nullptr);
    Layer::onExit();
}

}  // namespace engine
