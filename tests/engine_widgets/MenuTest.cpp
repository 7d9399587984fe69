/*
 * Drives menus the way fingers do: touches go into the shared TouchDispatcher, the menu claims
 * those that land on a usable item, follows the finger and fires the item under it when it lifts.
 * The fixture's items write their names into fired, so each test compares that list with the taps
 * it made. Other tests work on items directly and check their rectangles, state images, toggles
 * and labels.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Director.h"
#include "Label.h"
#include "Log.h"
#include "Menu.h"
#include "Texture.h"
#include "WidgetTestEnv.h"

namespace {

using engine::Menu;
using engine::MenuItem;
using engine::MenuItemSprite;
using engine::Node;
using engine::Ptr;
using engine::Size;
using engine::Vec2;

// A bare node with a size is enough for hit testing and state changes, so these tests need no
// textures.
Ptr<Node> box(float w, float h) {
    Ptr<Node> n = Node::create();
    n->setContentSize({w, h});
    return n;
}

// Each test starts with a scene that holds one empty menu. The fixture keeps its own reference to
// the menu, so a test can take it out of the scene and put it back.
class MenuTest : public wt::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        runScene();
        menu = Menu::create();
        scene->addChild(menu);
    }
    // A 100 × 50 item whose lower-left corner is at (x, y) in the menu; taps are journaled.
    MenuItemSprite* item(const std::string& name, float x, float y, int z = 0) {
        // Three separate boxes, because each image becomes a child of the item and a node has only
        // one parent. The callback copies name, since the parameter is gone by the time a tap
        // fires.
        Ptr<MenuItemSprite> it = MenuItemSprite::create(box(100, 50), box(100, 50), box(100, 50),
                                                        [this, name](MenuItem*) { fired.push_back(name); });
        // Items are centred on their position by default. With the anchor at the corner, x and y
        // are the lower-left corner.
        it->setAnchorPoint({0, 0});
        it->setPosition(x, y);
        menu->addChild(it, z);
        // The caller gets a plain pointer. The menu owns the item, so the pointer is good only
        // until the item is removed.
        return it;
    }
    // The three helpers share touch id 1, which makes them one finger: a press has to be followed
    // by a release or a cancel before the next press.
    static void press(Vec2 p) { engine::TouchDispatcher::get().touchBegan(1, p); }
    static void move(Vec2 p) { engine::TouchDispatcher::get().touchMoved(1, p); }
    static void release(Vec2 p) { engine::TouchDispatcher::get().touchEnded(1, p); }

    Ptr<Menu> menu;
    std::vector<std::string> fired;
};

TEST_F(MenuTest, ATapActivatesTheItemOnce) {
    MenuItem* a = item("a", 10, 10);
    // Counts the touches that get past the menu, so zero means the menu claimed them.
    wt::TouchWitness behind;
    press({50, 30});
    EXPECT_EQ(menu->state(), Menu::State::TrackingTouch);
    EXPECT_TRUE(a->isSelected());
    EXPECT_EQ(menu->selectedItem(), a);
    EXPECT_TRUE(fired.empty()) << "nothing fires before the finger lifts";
    release({50, 30});
    EXPECT_EQ(fired, std::vector<std::string>{"a"});
    EXPECT_FALSE(a->isSelected());
    EXPECT_EQ(menu->state(), Menu::State::Waiting);
    EXPECT_EQ(behind.began, 0) << "the menu swallows the touches it claims";
}

TEST_F(MenuTest, TheTopmostOverlappingItemWins) {
    struct Case { int zA, zB; const char* winner; };
    // With equal z the item added later is on top, so b wins. Otherwise the higher z wins whatever
    // the order: with 5 against -3, a wins although b came later.
    const Case cases[] = {{0, 0, "b"}, {0, 1, "b"}, {1, 0, "a"}, {5, -3, "a"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "z " << c.zA << "/" << c.zB);
        menu->removeAllChildren();
        fired.clear();
        item("a", 0, 0, c.zA);
        item("b", 50, 0, c.zB);  // overlaps a on x 50..100
        // x = 75 lies in both items, a covering 0 to 100 and b 50 to 150.
        tap({75, 25});
        EXPECT_EQ(fired, std::vector<std::string>{c.winner});
    }
}

TEST_F(MenuTest, DisabledAndHiddenItemsAreSkipped) {
    MenuItem* low = item("low", 0, 0, 0);
    MenuItem* high = item("high", 0, 0, 1);
    // The upper item covers the lower one exactly. Disabled or hidden it must not block it, so the
    // first two taps reach low and the third finds no usable item.
    high->setEnabled(false);
    tap({20, 20});
    high->setEnabled(true);
    high->setVisible(false);
    tap({20, 20});
    low->setEnabled(false);
    tap({20, 20});
    EXPECT_EQ(fired, (std::vector<std::string>{"low", "low"}));
}

TEST_F(MenuTest, ATouchBesideEveryItemIsNotClaimed) {
    item("a", 10, 10);
    wt::TouchWitness behind;
    tap({300, 300});
    EXPECT_EQ(behind.began, 1);
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(menu->state(), Menu::State::Waiting);
}

TEST_F(MenuTest, OnlyTheItemUnderTheLiftedFingerFires) {
    MenuItem* a = item("a", 0, 0);
    MenuItem* b = item("b", 200, 0);

    press({20, 20});  // down on a, slide off, lift elsewhere
    // x = 150 lies in the gap between a, which ends at 100, and b, which starts at 200.
    move({150, 20});
    EXPECT_FALSE(a->isSelected());
    EXPECT_EQ(menu->selectedItem(), nullptr);
    release({150, 20});
    EXPECT_TRUE(fired.empty());

    press({20, 20});  // down on a, slide onto b
    // The item is picked anew on every move, so b takes over the selection and fires although the
    // press began on a.
    move({250, 20});
    EXPECT_FALSE(a->isSelected());
    EXPECT_TRUE(b->isSelected());
    release({250, 20});
    EXPECT_EQ(fired, std::vector<std::string>{"b"});

    fired.clear();
    press({20, 20});  // slide off and back on
    move({150, 20});
    move({30, 30});
    release({30, 30});
    EXPECT_EQ(fired, std::vector<std::string>{"a"});

    fired.clear();
    press({20, 20});  // the lift lands off the item with no move in between
    // The lift position is tested by itself. Relying on the last selection would fire a here.
    release({150, 20});
    EXPECT_TRUE(fired.empty());
}

TEST_F(MenuTest, CancelUnselectsWithoutFiring) {
    MenuItem* a = item("a", 0, 0);
    press({20, 20});
    // A cancel ends the tracking as a release does, but no callback runs even though the finger is
    // still on the item.
    engine::TouchDispatcher::get().touchCancelled(1, {20, 20});
    EXPECT_FALSE(a->isSelected());
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(menu->state(), Menu::State::Waiting);
    tap({20, 20});
    EXPECT_EQ(fired.size(), 1u) << "the menu takes touches again";
}

TEST_F(MenuTest, AHiddenDisabledOrDetachedMenuClaimsNothing) {
    item("a", 0, 0);
    Ptr<Node> holder = Node::create();
    scene->addChild(holder);
    struct Case { const char* what; std::function<void()> apply, undo; };
    const Case cases[] = {
        {"menu hidden", [&] { menu->setVisible(false); }, [&] { menu->setVisible(true); }},
        {"menu disabled", [&] { menu->setEnabled(false); }, [&] { menu->setEnabled(true); }},
        {"parent hidden",
         [&] {
             // The menu itself stays visible and enabled; only its parent is hidden, so the menu
             // has to look at its ancestors too. The fixture's reference keeps it alive between
             // the two parents.
             menu->removeFromParent();
             holder->addChild(menu);
             holder->setVisible(false);
         },
         [&] {
             holder->setVisible(true);
             menu->removeFromParent();
             scene->addChild(menu);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.apply();
        tap({20, 20});
        EXPECT_TRUE(fired.empty());
        c.undo();
        // A tap after the undo must fire again, which shows that the refusal came from the change
        // and not from a menu left broken by the case before.
        tap({20, 20});
        EXPECT_EQ(fired.size(), 1u);
        fired.clear();
    }
    menu->removeFromParent();
    EXPECT_FALSE(engine::TouchDispatcher::get().hasDelegate(menu.get())) << "off the dispatcher once out";
    // A touch made by hand and passed straight to the menu goes around the dispatcher, so the menu
    // has to refuse it by itself.
    engine::Touch t(9);
    t.begin({20, 20});
    EXPECT_FALSE(menu->onTouchBegan(&t)) << "a menu that is not running";
}

TEST_F(MenuTest, TouchesAreTakenInTheMenusOwnSpace) {
    Ptr<Node> holder = Node::create();
    holder->setPosition(100, 50);
    holder->setScale(2);
    menu->removeFromParent();
    holder->addChild(menu);
    scene->addChild(holder);
    item("a", 10, 10);  // covers world (120..320, 70..170)
    // In the menu's space this is ((115 - 100) / 2, (65 - 50) / 2) = (7.5, 7.5), just short of the
    // item's corner at (10, 10). The tap at (300, 160) becomes (100, 55), inside the item's 10 to
    // 110 by 10 to 60.
    tap({115, 65});
    EXPECT_TRUE(fired.empty());
    tap({300, 160});
    EXPECT_EQ(fired, std::vector<std::string>{"a"});
}

TEST_F(MenuTest, ItemRectFollowsTheAnchor) {
    Ptr<MenuItemSprite> it = MenuItemSprite::create(box(40, 20), nullptr);
    // The rectangle starts at the position less the anchor's share of the size: 100 - 20 = 80 and
    // 100 - 10 = 90 when centred. With anchor (1, 0) it starts at 100 - 40 = 60 and 100 - 0 = 100.
    it->setPosition(100, 100);
    EXPECT_EQ(it->contentSize(), Size(40, 20));
    EXPECT_EQ(it->rect(), engine::Rect(80, 90, 40, 20)) << "items are centred by default";
    it->setAnchorPoint({1, 0});
    EXPECT_EQ(it->rect(), engine::Rect(60, 100, 40, 20));
}

TEST_F(MenuTest, SpriteItemsShowTheImageOfTheirState) {
    Ptr<Node> normal = box(30, 30), pressed = box(30, 30), disabled = box(30, 30);
    Ptr<MenuItemSprite> it = MenuItemSprite::create(normal, pressed, disabled);
    // Spells out every visible image, so two images shown at once would give two letters and fail
    // the comparison.
    auto shown = [&] {
        std::string s;
        if (normal->isVisible()) s += "N";
        if (pressed->isVisible()) s += "S";
        if (disabled->isVisible()) s += "D";
        return s;
    };
    EXPECT_EQ(normal->parent(), it.get());
    EXPECT_EQ(shown(), "N");
    it->selected();
    EXPECT_EQ(shown(), "S");
    it->unselected();
    it->setEnabled(false);
    EXPECT_EQ(shown(), "D");
    it->setEnabled(true);
    EXPECT_EQ(shown(), "N");

    Ptr<Node> only = box(30, 30);
    Ptr<MenuItemSprite> plain = MenuItemSprite::create(only, nullptr);
    plain->selected();
    EXPECT_TRUE(only->isVisible()) << "without a pressed image the normal one stays";
    plain->setEnabled(false);
    EXPECT_TRUE(only->isVisible());

    // Opacity and colour must reach the images that are hidden at the moment too, or the look
    // would jump when the state changes.
    it->setOpacity(100);
    it->setColor({10, 20, 30});
    EXPECT_EQ(pressed->opacity(), 100);
    EXPECT_EQ(disabled->color(), (engine::Color3B{10, 20, 30}));
}

TEST_F(MenuTest, ImageItemsFromTextures) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 32, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    // Caching the texture under this name lets menuItemImage find it without an image file.
    engine::TextureCache::get().addTexture("Btn.png", engine::make<engine::Texture>(s));
    Ptr<MenuItemSprite> it = engine::menuItemImage("Btn.png", "Btn.png");
    ASSERT_NE(it, nullptr);
    EXPECT_EQ(it->contentSize(), Size(64, 32));
    EXPECT_NE(it->selectedImage(), nullptr);
    EXPECT_EQ(it->disabledImage(), nullptr);
    // Without its normal image no item is made at all, so callers must be ready for null.
    EXPECT_EQ(engine::menuItemImage("Missing.png", "Btn.png"), nullptr);
}

TEST_F(MenuTest, AHandlerMayTearDownItsMenu) {
    Ptr<MenuItemSprite> it = MenuItemSprite::create(box(100, 50), nullptr);
    it->setAnchorPoint({0, 0});
    // The callback lets go of the menu while the menu is still handling the touch, so whoever runs
    // the callback must hold the menu and the item until it returns.
    it->setCallback([this](MenuItem*) {
        fired.push_back("gone");
        menu->removeFromParent();
        menu.reset();  // the last reference outside the dispatch
    });
    menu->addChild(it);
    // Leaves the menu as the item's owner, so that tearing down the menu would take the item with
    // it in the middle of its own callback.
    it.reset();
    tap({20, 20});
    EXPECT_EQ(fired, std::vector<std::string>{"gone"});
    EXPECT_EQ(menu, nullptr);
}

TEST_F(MenuTest, TogglesCycleOnEachActivation) {
    std::vector<Ptr<MenuItem>> states{MenuItemSprite::create(box(20, 20), nullptr),
                                      MenuItemSprite::create(box(30, 30), nullptr),
                                      MenuItemSprite::create(box(40, 40), nullptr)};
    std::vector<int> seen;
    // The sender is the toggle itself, not the state item shown, which is what makes the cast
    // valid. The index has already moved when the callback runs, so three activations from 0
    // report 1, 2 and, after wrapping round, 0.
    Ptr<engine::MenuItemToggle> t = engine::MenuItemToggle::create(states, [&](MenuItem* sender) {
        seen.push_back(static_cast<engine::MenuItemToggle*>(sender)->selectedIndex());
    });
    EXPECT_EQ(t->selectedItem(), states[0].get());
    EXPECT_EQ(t->contentSize(), Size(20, 20));
    t->activate();
    t->activate();
    t->activate();
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 0}));
    // The toggle takes the size of its current state, so its touch area changes with the index.
    t->setSelectedIndex(2);
    EXPECT_EQ(t->contentSize(), Size(40, 40));
    EXPECT_EQ(t->childCount(), 1u) << "only the current state is shown";
    // Being pressed is passed on to the state item on show, here the third.
    t->selected();
    EXPECT_TRUE(states[2]->isSelected());
    t->setEnabled(false);
    t->activate();
    EXPECT_EQ(t->selectedIndex(), 2) << "a disabled toggle stays put";
}

TEST_F(MenuTest, LabelItemsCoverTheirLabel) {
    Ptr<engine::Label> label = engine::Label::create("开始", "default", 24);
    // With a centred anchor a label at the origin would lie half outside the item. The item has to
    // shift it so that its box starts at (0, 0) and fills the item's own area.
    label->setAnchorPoint({0.5f, 0.5f});
    Ptr<engine::MenuItemLabel> it = engine::MenuItemLabel::create(label);
    EXPECT_EQ(it->contentSize(), label->contentSize());
    const engine::Rect labelBox = label->boundingBox();
    EXPECT_FLOAT_EQ(labelBox.minX(), 0);
    EXPECT_FLOAT_EQ(labelBox.minY(), 0);

    // Sets the font for the menuItemFont calls that follow, so it has to come before the item is
    // made.
    engine::setMenuFont("default", 40);
    Ptr<engine::MenuItemLabel> big = engine::menuItemFont("开始");
    ASSERT_NE(big, nullptr);
    EXPECT_FLOAT_EQ(static_cast<engine::Label*>(big->label())->fontSize(), 40);
}

}  // namespace
