// The game's menu (hit test by z-order, target node) and table view (touches forwarded to the
// buttons in its cells, the 5-unit drag rule, locking).
#include "GameMenu.h"
#include "GameScene.h"
#include "GameTableView.h"
#include "GameTestEnv.h"

namespace {

// Sends touches through the engine's dispatcher to a GameMenu or GameTableView in a running scene,
// then checks which callbacks fired and whether the table moved. WidgetsTest builds the scene and
// turns taps and drags into touch events. TableTest puts a table on top of it whose cells are
// menus of type 1, and each button pushes its index into fired. Added nodes get a frame before
// they are touched, and every gesture runs one more frame before its result is read.
engine::Ptr<engine::Node> Box(float w, float h) {
    auto n = engine::Node::create();
    n->setContentSize({w, h});
    return n;
}

class WidgetsTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        root = engine::Scene::create();
        layer = engine::make<GameScene>();
        ASSERT_TRUE(layer->init());
        root->addChild(layer);
        engine::Director::get().runWithScene(root);
        RunFrames(1);
    }
    void Tap(engine::Vec2 p) {
        auto& td = engine::TouchDispatcher::get();
        td.touchBegan(1, p);
        td.touchEnded(1, p);
        RunFrames(1);
    }
    void Drag(engine::Vec2 from, engine::Vec2 to) {
        auto& td = engine::TouchDispatcher::get();
        td.touchBegan(1, from);
        // One move carries the whole distance, so a test sets the exact length that the drag rule
        // judges: 150 to 145 is 5 units.
        td.touchMoved(1, to);
        td.touchEnded(1, to);
        RunFrames(1);
    }
    engine::Ptr<engine::Scene> root;
    engine::Ptr<GameScene> layer;
};

TEST_F(WidgetsTest, TheItemAddedLaterWinsWhereTwoOverlap) {
    engine::Ptr<GameMenu> menu = GameMenu::node(0);
    std::vector<int> fired;
    auto record = [&](engine::MenuItem* item) { fired.push_back(item->tag()); };
    // Centred on their positions, the boxes span x 50 to 150 and 80 to 180, so x = 115 hits both
    // and x = 60 just the first.
    menu->SetMenuItemSprite(Box(100, 40), nullptr, nullptr, record, {100, 100}, {0.5f, 0.5f}, 1);
    menu->SetMenuItemSprite(Box(100, 40), nullptr, nullptr, record, {130, 100}, {0.5f, 0.5f}, 2);
    EXPECT_EQ(menu->itemCount, 2);
    layer->addChild(menu, 5);
    RunFrames(1);
    Tap({115, 100});  // inside both
    Tap({60, 100});   // only the first
    Tap({300, 300});  // neither
    EXPECT_EQ(fired, (std::vector<int>{2, 1}));
}

TEST_F(WidgetsTest, TouchingAMenuStopsItsTargetNode) {
    engine::Ptr<GameMenu> menu = GameMenu::node(0);
    menu->SetMenuItemSprite(Box(50, 50), nullptr, nullptr, [](engine::MenuItem*) {}, {50, 50}, {0.5f, 0.5f}, 1);
    auto target = engine::Node::create();
    layer->addChild(target);
    layer->addChild(menu, 5);
    RunFrames(1);
    // Five seconds is far longer than the few frames run below, so the action cannot have ended by
    // itself when the count reads 0.
    target->runAction(engine::moveBy(5, {100, 0}));
    int ticks = 0;
    target->schedule("tick", [&](float) { ++ticks; });
    menu->SetTargetNode(target);
    Tap({50, 50});
    EXPECT_EQ(target->numberOfRunningActions(), 0u);
    // Taken after the tap, because frames that ran before the stop may already have ticked.
    int before = ticks;
    RunFrames(3);
    EXPECT_EQ(ticks, before);
}

TEST_F(WidgetsTest, AMenuOfAnotherTypeDoesNotTakeTouchesItself) {
    engine::Ptr<GameMenu> menu = GameMenu::node(1);
    int fired = 0;
    menu->SetMenuItemSprite(Box(50, 50), nullptr, nullptr, [&](engine::MenuItem*) { ++fired; }, {50, 50},
                            {0.5f, 0.5f}, 1);
    layer->addChild(menu, 5);
    RunFrames(1);
    Tap({50, 50});
    EXPECT_EQ(fired, 0);
}

class TableTest : public WidgetsTest {
protected:
    // Five cells 100 wide in a 200-wide horizontal table at (0, 0); each cell is a menu of
    // type 1 with one button filling it.
    void SetUp() override {
        // Has to come first: the table is created through the layer that the base sets up.
        WidgetsTest::SetUp();
        for (int i = 0; i < 5; ++i) {
            engine::Ptr<GameMenu> cell = GameMenu::node(1);
            cell->setContentSize({100, 50});
            // i is captured by value, so each button reports its own cell. At 80 x 40 in a 100 x
            // 50 cell, the button of cell 1 covers x 110 to 190 before scrolling.
            cell->SetMenuItemSprite(Box(80, 40), nullptr, nullptr, [this, i](engine::MenuItem*) { fired.push_back(i); },
                                    {50, 25}, {0.5f, 0.5f}, i + 1);
            cells.push_back(cell);
        }
        table = layer->CreateTableView(1, {200, 50}, {100, 50}, 5, engine::ScrollDirection::Horizontal,
                                       engine::VerticalFillOrder::TopDown, &cells, layer, 3, 7, {0, 0});
        ASSERT_NE(table, nullptr);
        RunFrames(1);
    }
    std::vector<engine::Ptr<engine::Node>> cells;
    GameTableView* table = nullptr;
    std::vector<int> fired;
};

TEST_F(TableTest, ATapOnAButtonInACellFiresIt) {
    Tap({150, 25});
    EXPECT_EQ(fired, (std::vector<int>{1}));
}

TEST_F(TableTest, ATapStillFiresTheRightButtonAfterScrolling) {
    Drag({180, 25}, {30, 25});  // scroll left by 150
    ASSERT_LT(table->contentOffset().x, -100);
    EXPECT_TRUE(fired.empty());
    // The offset is negative once scrolled left. The expected cell comes from the real offset, not
    // from the drag length: an offset of 150 would give (60 + 150) / 100 = 2.
    float offset = -table->contentOffset().x;
    Tap({60, 25});
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0], static_cast<int>((60 + offset) / 100));
}

TEST_F(TableTest, ADragOfFiveUnitsScrollsAndDoesNotFire) {
    engine::Vec2 before = table->contentOffset();
    // Exactly 5 units already counts as a drag; the 4 units of the next test still count as a tap.
    Drag({150, 25}, {145, 25});
    EXPECT_TRUE(fired.empty());
    EXPECT_NE(table->contentOffset(), before);
}

TEST_F(TableTest, AMoveBelowFiveUnitsNeitherScrollsNorCancels) {
    engine::Vec2 before = table->contentOffset();
    Drag({150, 25}, {146, 25});
    EXPECT_EQ(table->contentOffset(), before);
    EXPECT_EQ(fired, (std::vector<int>{1}));
}

TEST_F(TableTest, ALockedTableIgnoresTouches) {
    table->locked = 1;
    engine::Vec2 before = table->contentOffset();
    Tap({150, 25});
    Drag({180, 25}, {30, 25});
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(table->contentOffset(), before);
}

TEST_F(TableTest, CellLookupByOffsetFindsTheCellAndKeepsTheRemainder) {
    EXPECT_EQ(table->indexFromOffset({0, 0}), 0);
    EXPECT_EQ(table->indexFromOffset({250, 0}), 2);
    // 250 is two cells of 100 and 50 over. The lookup leaves that rest in offsetInCell, so it is
    // read before the next call.
    EXPECT_EQ(table->offsetInCell, (engine::Vec2{50, 0}));
    EXPECT_EQ(table->indexFromOffset({499, 0}), 4);
    // An offset before the first cell is held at cell 0, but one past the 500 units of content
    // gives -1, so callers must expect -1.
    EXPECT_EQ(table->indexFromOffset({-20, 0}), 0);
    EXPECT_EQ(table->indexFromOffset({900, 0}), -1);
}

}  // namespace
