#pragma once
// A scroll view (a clipped container moved by dragging) and a table view on top of it whose
// cells come from a data source and are reused as they scroll out of sight.
#include <vector>

#include "Scene.h"
#include "Touch.h"

namespace engine {

class ScrollView;
class TableView;

enum class ScrollDirection { Horizontal, Vertical, Both };

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView*) {}
    virtual void scrollViewDidZoom(ScrollView*) {}
};

class ScrollView : public Layer {
public:
    explicit ScrollView(Size viewSize, Node* container = nullptr);
    void setViewSize(Size s) { viewSize_ = s; }
    Size viewSize() const { return viewSize_; }
    Node* container() const { return container_; }
    void setDirection(ScrollDirection d) { dir_ = d; }
    ScrollDirection direction() const { return dir_; }
    void setContentOffset(Vec2 offset);  // clamped to the content unless bouncing
    Vec2 contentOffset() const;
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const;
    void setDelegate(ScrollViewDelegate* d) { delegate_ = d; }
    ScrollViewDelegate* delegate() const { return delegate_; }
    bool isDragging() const { return dragging_; }
    bool isTouchMoved() const { return touchMoved_; }
    void setContentSize(Size s) override;  // of the container

    void registerWithTouchDispatcher() override;  // targeted, priority 0, not swallowing
    bool onTouchBegan(Touch* t) override;   // claims touches inside the view
    void onTouchMoved(Touch* t) override;
    void onTouchEnded(Touch* t) override;
    void onTouchCancelled(Touch* t) override;
    void visit(RenderContext& ctx) override;  // clipped to the view rectangle

    // How far (design points) a finger may wander before the touch becomes a drag.
    static constexpr float kDragThreshold = 7;
    // A touch that moves this far (or farther) from where it began drags the view.
    void setDragThreshold(float points) { dragThreshold_ = points; }
    float dragThreshold() const { return dragThreshold_; }

protected:
    // After every change of the content offset: layout hook for subclasses, then the delegate.
    virtual void didScroll();
    bool viewContains(Vec2 world) const;  // inside the view rectangle
    bool shownInTree() const;             // itself and every ancestor visible
    Size viewSize_;
    Ptr<Node> container_;
    ScrollDirection dir_ = ScrollDirection::Both;
    ScrollViewDelegate* delegate_ = nullptr;
    bool dragging_ = false, touchMoved_ = false;
    Touch* touch_ = nullptr;  // unused: the dispatcher hands a fresh Touch to every phase
    int touchId_ = -1;        // the tracked touch, -1 when none
    Vec2 offsetAtBegin_;
    float dragThreshold_ = kDragThreshold;
};

class TableViewCell : public Node {
public:
    static Ptr<TableViewCell> create() { return make<TableViewCell>(); }
    int idx() const { return idx_; }
    void setIdx(int i) { idx_ = i; }
    void reset() { idx_ = -1; }

private:
    int idx_ = -1;
};

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual Size cellSizeForTable(TableView* table) = 0;
    // A cell from table->dequeueCell(), or a new one: the table takes a reference to it.
    virtual TableViewCell* tableCellAtIndex(TableView* table, unsigned idx) = 0;
    virtual unsigned numberOfCellsInTableView(TableView* table) = 0;
};

class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual void tableCellTouched(TableView*, TableViewCell*) {}
};

enum class VerticalFillOrder { TopDown, BottomUp };

class TableView : public ScrollView {
public:
    TableView(TableViewDataSource* source, Size viewSize);
    bool init() override;  // cell positions, content size and the first cells
    void setDataSource(TableViewDataSource* s) { source_ = s; }
    TableViewDataSource* dataSource() const { return source_; }
    void setTableDelegate(TableViewDelegate* d) { tableDelegate_ = d; setDelegate(d); }
    TableViewDelegate* tableDelegate() const { return tableDelegate_; }
    void setVerticalFillOrder(VerticalFillOrder o);
    VerticalFillOrder verticalFillOrder() const { return fill_; }

    void reloadData();
    TableViewCell* dequeueCell();                  // a reusable cell, or null
    TableViewCell* cellAtIndex(unsigned idx) const;  // a cell in use, or null
    const std::vector<Ptr<TableViewCell>>& cellsUsed() const { return used_; }
    Vec2 offsetFromIndex(unsigned idx) const;
    // The cell index whose start ≤ offset < next start along the direction; -1 past the end.
    // Offsets count from the first cell: from the top of the content for TopDown.
    virtual int indexFromOffset(Vec2 offset);
    const std::vector<float>& cellPositions() const { return positions_; }

    void onTouchEnded(Touch* t) override;  // a touch that did not scroll selects a cell
    void scrollViewDidScroll();            // lays out the visible cells

protected:
    void didScroll() override;
    unsigned cellCount() const;
    // The cell under a point in world space, or -1.
    int indexAtPoint(Vec2 world);
    void recycle(size_t usedIndex);
    void updateCellPositions();
    void updateContentSize();
    TableViewDataSource* source_;
    TableViewDelegate* tableDelegate_ = nullptr;
    VerticalFillOrder fill_ = VerticalFillOrder::BottomUp;
    std::vector<float> positions_;
    std::vector<Ptr<TableViewCell>> used_, freed_;
    std::vector<Ptr<TableViewCell>> dequeued_;  // handed out, kept alive until laid out
};

}  // namespace engine
