/*
 * Scrolls by moving a container node inside a clipped rectangle, and lays out table cells only for
 * the stretch in view. Drags become clamped container positions in setContentOffset, which calls
 * didScroll; the table's override places cells there before the scroll delegate is told. Layout
 * turns the offset into a range of indices through the running sums in positions_, recycles cells
 * outside it and asks the source for missing ones. A cell goes from used_ to freed_, then through
 * dequeued_ back to used_. If the source's count changes, reloadData must follow, since a layout
 * with mismatched positions_ empties the table.
 */
#include "TableView.h"

#include <algorithm>

#include "Renderer.h"

namespace engine {

// --- ScrollView ---

ScrollView::ScrollView(Size viewSize, Node* container) : viewSize_(viewSize), container_(container) {
    // Calls the base version by name because this class's override forwards to container_, which
    // may still be null here.
    Node::setContentSize(viewSize);
    if (!container_) container_ = Node::create();
    container_->setAnchorPoint({0, 0});
    container_->setPosition(0, 0);
    addChild(container_);
    setTouchEnabled(true);
}

void ScrollView::setContentSize(Size s) { container_->setContentSize(s); }

Vec2 ScrollView::contentOffset() const { return container_->position(); }

Vec2 ScrollView::maxContainerOffset() const { return {0, 0}; }

Vec2 ScrollView::minContainerOffset() const {
    const Size c = container_->contentSize();
    return {viewSize_.width - c.width * container_->scaleX(),
            viewSize_.height - c.height * container_->scaleY()};
}

// When content is smaller than the view the limits cross, and the outer call decides. A 200x200
// container in a 300x300 view has a minimum of (100, 100) and a maximum of (0, 0), giving x = 0
// and y = 100.
void ScrollView::setContentOffset(Vec2 offset) {
    // Content smaller than the view rests flush with the view's top edge (the minimum in y) and
    // with its left edge (the maximum in x, where a row starts).
    const Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
    offset.x = std::min(hi.x, std::max(lo.x, offset.x));
    offset.y = std::max(lo.y, std::min(offset.y, hi.y));
    container_->setPosition(offset);
    // Runs even when the position did not change; the table relies on this for its first layout
    // and after a reload.
    didScroll();
}

void ScrollView::didScroll() {
    if (delegate_) delegate_->scrollViewDidScroll(this);
}

void ScrollView::registerWithTouchDispatcher() {
    TouchDispatcher::get().addTargetedDelegate(this, 0, false);
}

bool ScrollView::viewContains(Vec2 world) const {
    return Rect(0, 0, viewSize_.width, viewSize_.height).containsPoint(convertToNodeSpace(world));
}

// Touches arrive from the dispatcher rather than down the tree, so a hidden ancestor has to be
// looked for here.
bool ScrollView::shownInTree() const {
    for (const Node* n = this; n; n = n->parent())
        if (!n->isVisible()) return false;
    return true;
}

bool ScrollView::onTouchBegan(Touch* t) {
    // Follows one finger at a time: a second touch is refused until the first ends.
    if (touchId_ >= 0 || !shownInTree() || !viewContains(t->location())) return false;
    touchId_ = t->id();
    touchMoved_ = dragging_ = false;
    offsetAtBegin_ = contentOffset();
    return true;
}

void ScrollView::onTouchMoved(Touch* t) {
    if (t->id() != touchId_) return;
    // In this view's own space, so a scaled parent drags at the finger's pace.
    Vec2 delta = convertToNodeSpace(t->location()) - convertToNodeSpace(t->startLocation());
    // Measured before the locked axis is zeroed, so a sideways swipe over a vertical list also
    // counts as movement and selects no cell. Once set, the flag stays even if the finger returns
    // to its start.
    if (!touchMoved_ && delta.length() >= dragThreshold_) touchMoved_ = dragging_ = true;
    if (dragging_) {
        if (dir_ == ScrollDirection::Horizontal) delta.y = 0;
        if (dir_ == ScrollDirection::Vertical) delta.x = 0;
        // Works from the offset at touch begin, not the last one: a finger that overshoots the end
        // by 50 must come back those 50 before the content moves.
        setContentOffset(offsetAtBegin_ + delta);
    }
}

void ScrollView::onTouchEnded(Touch* t) {
    if (t->id() != touchId_) return;
    touchId_ = -1;
    dragging_ = false;
}

void ScrollView::onTouchCancelled(Touch* t) { onTouchEnded(t); }

void ScrollView::visit(RenderContext& ctx) {
    if (!isVisible()) return;
    ctx.push(nodeToParentTransform());
    ctx.pushClip(Rect(0, 0, viewSize_.width, viewSize_.height));
    // A copy that holds references, so a child may be removed while drawing without upsetting the
    // loops. They expect ascending z-order: negative children go beneath this node's own drawing.
    std::vector<Ptr<Node>> kids = children();
    size_t i = 0;
    for (; i < kids.size() && kids[i]->zOrder() < 0; ++i) kids[i]->visit(ctx);
    draw(ctx);
    for (; i < kids.size(); ++i) kids[i]->visit(ctx);
    ctx.popClip();
    ctx.pop();
}

// --- TableView ---

TableView::TableView(TableViewDataSource* source, Size viewSize)
    : ScrollView(viewSize), source_(source) {
    setDirection(ScrollDirection::Vertical);
}

bool TableView::init() {
    if (!ScrollView::init()) return false;
    // Positions come first because the content size is their last entry; setting the size then
    // scrolls, which lays out the first cells.
    updateCellPositions();
    updateContentSize();
    return true;
}

void TableView::setVerticalFillOrder(VerticalFillOrder o) {
    if (fill_ == o) return;
    fill_ = o;
    if (!used_.empty()) reloadData();
}

unsigned TableView::cellCount() const { return source_ ? source_->numberOfCellsInTableView(const_cast<TableView*>(this)) : 0; }

// Stores n + 1 running sums: entry i is where cell i starts and the last is the total length.
// Three cells of 40 give 0, 40, 80, 120. The size is asked once and applies to every cell.
void TableView::updateCellPositions() {
    const unsigned n = cellCount();
    positions_.assign(n + 1, 0);
    if (n == 0) return;
    const Size cell = source_->cellSizeForTable(this);
    const float step = direction() == ScrollDirection::Horizontal ? cell.width : cell.height;
    for (unsigned i = 1; i <= n; ++i) positions_[i] = positions_[i - 1] + step;
}

void TableView::updateContentSize() {
    const float total = positions_.empty() ? 0 : positions_.back();
    const bool horizontal = direction() == ScrollDirection::Horizontal;
    setContentSize(horizontal ? Size(total, viewSize_.height) : Size(viewSize_.width, total));
    // The first cells in sight: the left end, or the top of the content.
    setContentOffset(horizontal ? Vec2{0, 0} : Vec2{0, minContainerOffset().y});
}

void TableView::reloadData() {
    while (!used_.empty()) recycle(used_.size() - 1);
    updateCellPositions();
    updateContentSize();
}

// The pointer returned is raw, so dequeued_ keeps the reference that freed_ gave up until the
// layout pass ends.
TableViewCell* TableView::dequeueCell() {
    if (freed_.empty()) return nullptr;
    Ptr<TableViewCell> cell = freed_.back();
    freed_.pop_back();
    dequeued_.push_back(cell);
    return cell;
}

TableViewCell* TableView::cellAtIndex(unsigned idx) const {
    for (const auto& cell : used_)
        if (cell->idx() == static_cast<int>(idx)) return cell;
    return nullptr;
}

// Gives the cell's lower left corner in the container, with indices past the end clamped to the
// last cell. With three cells of 40, index 0 sits at y = 80 for TopDown and at y = 0 for BottomUp.
Vec2 TableView::offsetFromIndex(unsigned idx) const {
    if (positions_.size() < 2) return {0, 0};
    idx = std::min<unsigned>(idx, static_cast<unsigned>(positions_.size()) - 2);
    const float start = positions_[idx];
    if (direction() == ScrollDirection::Horizontal) return {start, 0};
    if (fill_ == VerticalFillOrder::BottomUp) return {0, start};
    const float cellHeight = positions_[idx + 1] - start;
    return {0, container()->contentSize().height - start - cellHeight};
}

int TableView::indexFromOffset(Vec2 offset) {
    if (positions_.size() < 2) return -1;
    const float along = direction() == ScrollDirection::Horizontal ? offset.x : offset.y;
    if (along < positions_.front() || along >= positions_.back()) return -1;
    // Finds the first start beyond the offset and steps back one, so a boundary belongs to the
    // cell it opens: with starts 0, 40, 80, offset 40 gives 1.
    auto next = std::upper_bound(positions_.begin(), positions_.end(), along);
    return static_cast<int>(next - positions_.begin()) - 1;
}

void TableView::recycle(size_t usedIndex) {
    Ptr<TableViewCell> cell = used_[usedIndex];
    used_.erase(used_.begin() + static_cast<long>(usedIndex));
    // No cleanup: what the cell shows may be handed to another cell and must keep running.
    if (cell->parent()) cell->removeFromParent(false);
    cell->reset();
    freed_.push_back(cell);
}

void TableView::scrollViewDidScroll() {
    const unsigned n = cellCount();
    if (n == 0 || positions_.size() != n + 1) {
        while (!used_.empty()) recycle(used_.size() - 1);
        dequeued_.clear();
        return;
    }
    // The stretch of positions in sight, measured from the first cell.
    const Vec2 offset = contentOffset();
    const bool horizontal = direction() == ScrollDirection::Horizontal;
    float lo, hi;
    if (horizontal) {
        lo = -offset.x;
        hi = lo + viewSize_.width;
    } else {
        // Container y grows upward, so TopDown measures from the content's top. A view of 80 over
        // content of 120 at offset -40 sees 40 to 120 from below, which becomes lo = 0 and hi =
        // 80.
        const float bottom = -offset.y, top = bottom + viewSize_.height;
        if (fill_ == VerticalFillOrder::TopDown) {
            const float h = container()->contentSize().height;
            lo = h - top;
            hi = h - bottom;
        } else {
            lo = bottom;
            hi = top;
        }
    }
    auto along = [horizontal](float v) { return horizontal ? Vec2{v, 0} : Vec2{0, v}; };
    const int last = static_cast<int>(n) - 1;
    int first = lo <= positions_.front() ? 0 : indexFromOffset(along(lo));
    int end = hi >= positions_.back() ? last : indexFromOffset(along(hi));
    if (first < 0) first = last;
    if (end < 0) end = last;
    // indexFromOffset is virtual, so whatever it returns is forced into a valid, ordered range
    // before it indexes positions_.
    first = std::clamp(first, 0, last);
    end = std::clamp(end, first, last);
    // A cell that starts exactly at the far edge is not in sight.
    if (end > first && positions_[static_cast<size_t>(end)] == hi) --end;

    // Runs before the source is asked, so cells leaving the view can be dequeued for those
    // entering. It goes backwards because recycle erases from used_.
    for (size_t i = used_.size(); i-- > 0;)
        if (used_[i]->idx() < first || used_[i]->idx() > end) recycle(i);

    for (int i = first; i <= end; ++i) {
        if (cellAtIndex(static_cast<unsigned>(i))) continue;
        Ptr<TableViewCell> cell = source_->tableCellAtIndex(this, static_cast<unsigned>(i));
        // A null cell leaves a gap, and the source is asked for that index again at the next
        // layout.
        if (!cell) continue;
        // A source may hand back cells it keeps itself, freed ones included.
        std::erase(freed_, cell);
        // A cell already shown at another index moves to this one; keeping the old entry would
        // list it twice.
        std::erase(used_, cell);
        cell->setIdx(i);
        cell->setAnchorPoint({0, 0});
        cell->setPosition(offsetFromIndex(static_cast<unsigned>(i)));
        if (cell->parent() != container()) {
            if (cell->parent()) cell->removeFromParent(false);
            container()->addChild(cell);
        }
        // Keeps used_ in ascending index order: scrolling back from cells 3 and 4 puts cell 2 in
        // front.
        auto at = std::find_if(used_.begin(), used_.end(),
                               [i](const Ptr<TableViewCell>& c) { return c->idx() > i; });
        used_.insert(at, cell);
    }
    dequeued_.clear();
}

void TableView::didScroll() {
    scrollViewDidScroll();
    ScrollView::didScroll();
}

int TableView::indexAtPoint(Vec2 world) {
    // The content can extend beyond the clip, so the view is tested first; a point over blank
    // space in a short table fails the content test below.
    if (!viewContains(world)) return -1;
    const Vec2 p = container()->convertToNodeSpace(world);
    const Size c = container()->contentSize();
    if (!Rect(0, 0, c.width, c.height).containsPoint(p)) return -1;
    if (direction() == ScrollDirection::Horizontal) return indexFromOffset(p);
    const float y = fill_ == VerticalFillOrder::TopDown ? c.height - p.y : p.y;
    return indexFromOffset({p.x, y});
}

void TableView::onTouchEnded(Touch* t) {
    // Decided before the base call, which clears touchId_.
    const bool tap = t->id() == touchId_ && !touchMoved_;
    ScrollView::onTouchEnded(t);
    if (!tap || !tableDelegate_) return;
    const int idx = indexAtPoint(t->location());
    if (idx < 0) return;
    if (TableViewCell* cell = cellAtIndex(static_cast<unsigned>(idx))) {
        // The delegate may reload the table or drop the cell, so this reference keeps it alive
        // through the callback.
        Ptr<TableViewCell> keep = cell;
        tableDelegate_->tableCellTouched(this, cell);
    }
}

}  // namespace engine
