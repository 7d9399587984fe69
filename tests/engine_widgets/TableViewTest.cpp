/*
 * Runs table views against a counting data source and checks which cells exist, where they sit,
 * how scrolling clamps and reuses them, and which touches select one. The usual path is table(),
 * which makes the source, sets direction and fill order, then lays the cells out; a test then
 * moves the content offset and reads back the cells in use. The y axis points up, so a tall table
 * starts at its most negative offset and scrolls towards its end as y rises to 0. Touch tests go
 * through the shared dispatcher, and the drawing test reads pixels from a headless frame.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Headless.h"
#include "Renderer.h"
#include "Scene.h"
#include "TableView.h"
#include "WidgetTestEnv.h"

namespace {

using engine::Ptr;
using engine::ScrollDirection;
using engine::Size;
using engine::TableView;
using engine::TableViewCell;
using engine::Vec2;
using engine::VerticalFillOrder;

// Cells of 100 × 40 (or 40 × 100 across), reused through dequeueCell like a real source.
class Source : public engine::TableViewDataSource, public engine::TableViewDelegate {
public:
    explicit Source(unsigned count) : count(count) {}
    Size cellSizeForTable(TableView* t) override {
        return t->direction() == ScrollDirection::Horizontal ? Size(40, 100) : Size(100, 40);
    }
    TableViewCell* tableCellAtIndex(TableView* t, unsigned idx) override {
        // A null result means no scrolled-away cell is waiting for reuse, so only then is a new
        // one made. The set therefore counts real allocations, which ScrollingReusesCells puts a
        // limit on.
        TableViewCell* cell = t->dequeueCell();
        if (!cell) {
            cell = new TableViewCell();  // the table takes the first reference
            made.insert(cell);
        }
        asked.push_back(idx);
        return cell;
    }
    unsigned numberOfCellsInTableView(TableView*) override { return count; }
    void tableCellTouched(TableView*, TableViewCell* cell) override { touched.push_back(cell->idx()); }
    void scrollViewDidScroll(engine::ScrollView*) override { ++scrolls; }

    unsigned count;
    std::set<TableViewCell*> made;
    std::vector<unsigned> asked;
    std::vector<int> touched;
    int scrolls = 0;
};

// Indices come out in the order the table stores its cells. The tests compare whole vectors, so
// they pin that order as well as the membership.
std::vector<int> visible(const TableView& t) {
    std::vector<int> idx;
    for (const auto& c : t.cellsUsed()) idx.push_back(c->idx());
    return idx;
}

class TableViewTest : public wt::WidgetTest {
protected:
    // A 100 × 120 view: three cells at a time.
    Ptr<TableView> table(unsigned count, VerticalFillOrder fill = VerticalFillOrder::TopDown,
                         ScrollDirection dir = ScrollDirection::Vertical) {
        // The fixture owns the source and the table gets only raw pointers to it. Calling table()
        // again replaces the source, along with all it has recorded.
        source = std::make_unique<Source>(count);
        Ptr<TableView> t = engine::make<TableView>(source.get(), Size(100, 120));
        t->setTableDelegate(source.get());
        t->setDirection(dir);
        t->setVerticalFillOrder(fill);
        t->init();
        t->reloadData();
        return t;
    }
    std::unique_ptr<Source> source;
};

TEST_F(TableViewTest, OnlyTheCellsInSightExist) {
    Ptr<TableView> t = table(20);
    EXPECT_EQ(t->container()->contentSize(), Size(100, 800));
    // One start position for each of the 20 cells plus the end of the last one: 20 × 40 = 800.
    EXPECT_EQ(t->cellPositions().size(), 21u);
    EXPECT_FLOAT_EQ(t->cellPositions().back(), 800);
    EXPECT_EQ(visible(*t), (std::vector<int>{0, 1, 2}));
    for (int i : {0, 1, 2}) EXPECT_EQ(t->cellAtIndex(i)->idx(), i);
    EXPECT_EQ(t->cellAtIndex(3), nullptr);

    // The start offset is 120 - 800 = -680. At -660 the view covers content y 660 to 780, which
    // cuts through cell 0 (760 to 800) and cell 3 (640 to 680), so four cells are needed.
    t->setContentOffset({0, t->contentOffset().y + 20});  // half a cell on
    EXPECT_EQ(visible(*t), (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(TableViewTest, ScrollingReusesCells) {
    Ptr<TableView> t = table(50);
    const float top = t->contentOffset().y;
    // Steps of 13 do not divide the cell height of 40, so cells enter and leave at many different
    // alignments. From -1880 the last step lands on -8, hence the explicit move to 0 afterwards.
    for (float y = top; y <= 0; y += 13) t->setContentOffset({0, y});
    t->setContentOffset({0, 0});
    EXPECT_EQ(visible(*t), (std::vector<int>{47, 48, 49}));
    // A 120-high window touches at most four 40-high cells, so five leaves room for one spare.
    // Without reuse the set would grow towards 50.
    EXPECT_LE(source->made.size(), 5u) << "cells scrolled away are handed out again";
    for (const auto& c : t->cellsUsed()) EXPECT_EQ(c->parent(), t->container());
    EXPECT_GT(source->scrolls, 0);

    t->setContentOffset({0, 99999});
    EXPECT_EQ(t->contentOffset(), t->maxContainerOffset());
    t->setContentOffset({500, -99999});
    EXPECT_EQ(t->contentOffset(), t->minContainerOffset()) << "vertical tables clamp x too";
}

TEST_F(TableViewTest, FillOrderDecidesWhereTheFirstCellSits) {
    struct Case { VerticalFillOrder fill; float firstCellY; std::vector<int> shown; };
    const Case cases[] = {
        {VerticalFillOrder::TopDown, 760, {0, 1, 2}},      // index 0 at the top, shown first
        {VerticalFillOrder::BottomUp, 0, {17, 18, 19}},    // index 0 at the bottom, top in sight
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fill == VerticalFillOrder::TopDown ? "top-down" : "bottom-up");
        Ptr<TableView> t = table(20, c.fill);
        // Top-down, cell 0 starts one cell below the content's top: 800 - 40 = 760. Bottom-up it
        // starts at 0, and since the view still opens at the top, the last three cells are in
        // sight.
        EXPECT_FLOAT_EQ(t->offsetFromIndex(0).y, c.firstCellY);
        EXPECT_EQ(visible(*t), c.shown);
        for (const auto& cell : t->cellsUsed())
            EXPECT_EQ(cell->position(), t->offsetFromIndex(cell->idx()));
    }
}

TEST_F(TableViewTest, ShortContentRestsAgainstTheTop) {
    Ptr<TableView> t = table(2);
    EXPECT_EQ(visible(*t), (std::vector<int>{0, 1}));
    EXPECT_FLOAT_EQ(t->contentOffset().y, 40);  // 120 - 80: flush with the top edge
    Ptr<TableView> none = table(0);
    EXPECT_TRUE(none->cellsUsed().empty());
}

// Two 40-wide cells in a 100-wide view: the row starts at the left edge, as a long one does.
TEST_F(TableViewTest, ShortHorizontalContentRestsAgainstTheLeft) {
    Ptr<TableView> t = table(2, VerticalFillOrder::TopDown, ScrollDirection::Horizontal);
    EXPECT_FLOAT_EQ(t->contentOffset().x, 0);
    // Content 80 wide cannot scroll in a view 100 wide, so an offset to either side must come back
    // to 0.
    t->setContentOffset({30, 0});
    EXPECT_FLOAT_EQ(t->contentOffset().x, 0);
    t->setContentOffset({-30, 0});
    EXPECT_FLOAT_EQ(t->contentOffset().x, 0);
    EXPECT_EQ(visible(*t), (std::vector<int>{0, 1}));
}

TEST_F(TableViewTest, HorizontalTables) {
    Ptr<TableView> t = table(10, VerticalFillOrder::TopDown, ScrollDirection::Horizontal);
    EXPECT_EQ(t->container()->contentSize(), Size(400, 120));
    EXPECT_EQ(t->offsetFromIndex(3), Vec2(120, 0));
    EXPECT_EQ(visible(*t), (std::vector<int>{0, 1, 2}));  // a 100-wide view, 40-wide cells
    // The view now covers content x 100 to 200. Cell 2 (80 to 120) is partly in sight, cell 4 ends
    // exactly at 200, and cell 5, which starts there, is left out.
    t->setContentOffset({-100, 0});
    EXPECT_EQ(visible(*t), (std::vector<int>{2, 3, 4}));
}

TEST_F(TableViewTest, IndexFromOffset) {
    Ptr<TableView> t = table(20);
    struct Case { float y; int idx; };
    // Here y is the distance from the start of the first cell, not a container position: 0 gives
    // cell 0, although that cell sits at y = 760. A boundary belongs to the following cell, so
    // 39.9 is cell 0 and 40 is cell 1. Before the start, or at 800 and beyond, the answer is -1.
    const Case cases[] = {{-1, -1}, {0, 0}, {39.9f, 0}, {40, 1}, {799, 19}, {800, -1}};
    for (const Case& c : cases) EXPECT_EQ(t->indexFromOffset({0, c.y}), c.idx) << c.y;
}

TEST_F(TableViewTest, LayoutAsksTheOverriddenLookup) {
    // Stands for the game's own search: every lookup lands on cell 4.
    class Fixed : public TableView {
    public:
        using TableView::TableView;
        int indexFromOffset(Vec2) override {
            ++calls;
            return 4;
        }
        int calls = 0;
    };
    source = std::make_unique<Source>(20);
    Ptr<Fixed> t = engine::make<Fixed>(source.get(), Size(100, 120));
    t->setVerticalFillOrder(VerticalFillOrder::TopDown);
    t->init();
    EXPECT_GT(t->calls, 0);
    // Only three cells fit in the view, so 3 and 4 can be here only because layout used the
    // override's answer.
    EXPECT_EQ(visible(*t), (std::vector<int>{0, 1, 2, 3, 4}));  // from the first cell to its answer
}

class TableTouchTest : public TableViewTest {
protected:
    void SetUp() override {
        TableViewTest::SetUp();
        // The scene must be running before the table is added to it, so that the table can receive
        // touches from the dispatcher.
        runScene();
        t = table(20);
        t->setPosition(50, 50);  // the view spans (50..150, 50..170)
        scene->addChild(t);
    }
    Ptr<TableView> t;
};

TEST_F(TableTouchTest, ATapSelectsTheCellUnderIt) {
    tap({100, 160});  // 10 below the top: cell 0
    tap({100, 100});  // 70 below the top: cell 1
    t->setContentOffset({0, t->contentOffset().y + 400});
    tap({100, 160});  // 410 below the content's top: cell 10
    EXPECT_EQ(source->touched, (std::vector<int>{0, 1, 10}));
}

TEST_F(TableTouchTest, ADragScrollsAndSelectsNothing) {
    auto& td = engine::TouchDispatcher::get();
    const float top = t->contentOffset().y;
    td.touchBegan(1, {100, 100});
    td.touchMoved(1, {100, 104});  // within the slop: still a tap
    EXPECT_FALSE(t->isTouchMoved());
    EXPECT_FLOAT_EQ(t->contentOffset().y, top);
    // The offset follows the whole distance from the first touch, 40, including the 4 spent within
    // the slop. Content y 640 to 760 is then in sight, which is exactly cells 1 to 3.
    td.touchMoved(1, {100, 140});
    EXPECT_TRUE(t->isTouchMoved());
    EXPECT_TRUE(t->isDragging());
    EXPECT_FLOAT_EQ(t->contentOffset().y, top + 40) << "the content follows the finger";
    EXPECT_EQ(visible(*t), (std::vector<int>{1, 2, 3}));
    td.touchEnded(1, {100, 140});
    EXPECT_FALSE(t->isDragging());
    EXPECT_TRUE(source->touched.empty());

    td.touchBegan(1, {100, 100});
    td.touchMoved(1, {103, 105});
    td.touchEnded(1, {103, 105});
    EXPECT_EQ(source->touched.size(), 1u) << "a wobble under the slop is a tap";
}

TEST_F(TableTouchTest, TouchesBeginningOutsideAreNotTaken) {
    auto& td = engine::TouchDispatcher::get();
    const Vec2 before = t->contentOffset();
    td.touchBegan(1, {100, 200});  // above the view
    td.touchMoved(1, {100, 260});
    td.touchEnded(1, {100, 260});
    EXPECT_EQ(t->contentOffset(), before);
    tap({20, 100});  // left of it
    t->setVisible(false);
    tap({100, 160});
    EXPECT_TRUE(source->touched.empty());
}

TEST_F(TableViewTest, DrawingIsClippedToTheView) {
    engine::HeadlessFrame frame(200, 200);
    ASSERT_TRUE(frame.ok());
    // Every cell is a red block; the content runs far below the view.
    class Red : public Source {
    public:
        using Source::Source;
        TableViewCell* tableCellAtIndex(TableView* t, unsigned idx) override {
            TableViewCell* cell = Source::tableCellAtIndex(t, idx);
            // A reused cell still carries the block from its last use, so without this the
            // children would pile up.
            cell->removeAllChildren();
            cell->addChild(engine::LayerColor::create({255, 0, 0, 255}, Size(100, 40)));
            return cell;
        }
    };
    // Declared before the table, so it is destroyed after the table that points to it.
    auto red = std::make_unique<Red>(20);
    Ptr<TableView> t = engine::make<TableView>(red.get(), Size(100, 120));
    t->setVerticalFillOrder(VerticalFillOrder::TopDown);
    t->init();
    t->setPosition(0, 50);
    // The offset becomes -580, so the content runs from design y -530 to 270 while the view spans
    // 50 to 170. Red would show at y = 30 if nothing clipped it.
    t->setContentOffset({0, t->contentOffset().y + 100});  // cells now reach below y = 50

    SDL_Renderer* r = frame.renderer();
    // A black background makes an unpainted pixel read as red 0, which the probe below depends on.
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    // Flips y for SDL, whose rows count downwards: design y becomes 200 - y. The probe applies the
    // same flip when it picks a pixel.
    engine::RenderContext ctx(r, engine::Affine{1, 0, 0, -1, 0, 200});
    t->visit(ctx);
    auto redAt = [&](int x, int designY) { return frame.pixel(x, 200 - designY).r > 200; };
    EXPECT_TRUE(redAt(50, 100)) << "inside the view";
    EXPECT_FALSE(redAt(50, 30)) << "below the view";
    EXPECT_FALSE(redAt(150, 100)) << "beside the view";
}

}  // namespace
