// The node tree: ordering, lookup, life-cycle calls and removal.
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "Node.h"
#include "Renderer.h"

using namespace engine;
using coretest::CoreTest;
using coretest::Recording;

namespace {

// Builds small trees and checks the order of siblings, parent links, reference counts and the
// calls that reach a subtree. Sibling order, set by z and then by arrival, also decides the order
// of drawing and of life-cycle calls. Joining the running scene starts a subtree's timers and
// actions; leaving it either pauses them or, with cleanup, discards them. Trees that are never
// hung on the scene stay idle, so the tests of running work begin with addNode().
class NodeTree : public CoreTest {};

// Tags stand in for identity: the tests give each child its index of arrival as tag, so the result
// reads as a permutation.
std::vector<int> tagsOf(const Node& n) {
    std::vector<int> tags;
    for (const Ptr<Node>& c : n.children()) tags.push_back(c->tag());
    return tags;
}

// Records the order in which nodes draw themselves.
class DrawProbe : public Node {
public:
    explicit DrawProbe(std::vector<int>* order) : order_(order) {}
    void draw(RenderContext&) override { order_->push_back(tag()); }

private:
    // Belongs to the test and is shared by the whole tree, so the entries of different nodes
    // interleave in drawing order.
    std::vector<int>* order_;
};

}  // namespace

TEST_F(NodeTree, ChildrenSortByZThenArrival) {
    Ptr<Node> root = Node::create();
    // Tags 1 and 4 have z -1, tags 3 and 5 have z 0, tags 0 and 2 have z 2. Equal values keep
    // their order of arrival.
    const int zs[] = {2, -1, 2, 0, -1, 0};
    for (int i = 0; i < 6; ++i) root->addChild(Node::create(), zs[i], i);
    EXPECT_EQ(tagsOf(*root), (std::vector<int>{1, 4, 3, 5, 0, 2}));

    // A reordered child goes behind the siblings already at its new z.
    root->reorderChild(root->getChildByTag(1), 0);
    EXPECT_EQ(tagsOf(*root), (std::vector<int>{4, 3, 5, 1, 0, 2}));
    // Tag 2 is already the last one at z 2, so moving it behind its equals changes nothing.
    root->reorderChild(root->getChildByTag(2), 2);
    EXPECT_EQ(tagsOf(*root), (std::vector<int>{4, 3, 5, 1, 0, 2}));
}

TEST_F(NodeTree, LookupAndRemovalByTag) {
    Ptr<Node> root = Node::create();
    Ptr<Node> a = Node::create(), b = Node::create();
    root->addChild(a, 0, 7);
    root->addChild(b, 0, 7);
    EXPECT_EQ(root->getChildByTag(7), a.get());  // the first of equal tags
    EXPECT_EQ(root->getChildByTag(8), nullptr);
    // Takes out one child even though two share the tag, so the next lookup finds the second.
    root->removeChildByTag(7);
    EXPECT_EQ(root->getChildByTag(7), b.get());
    EXPECT_EQ(a->parent(), nullptr);
    root->removeChildByTag(99);  // absent: nothing happens
    EXPECT_EQ(root->childCount(), 1u);

    // addChild(child) keeps the child's own tag and z.
    Ptr<Node> c = Node::create();
    c->setTag(3);
    root->addChild(c, 5);
    EXPECT_EQ(root->getChildByTag(3), c.get());
    EXPECT_EQ(c->zOrder(), 5);
}

TEST_F(NodeTree, ChildWithParentIsNotAddedTwice) {
    Ptr<Node> a = Node::create(), b = Node::create(), child = Node::create();
    a->addChild(child);
    // Ignored, not treated as a move: a child has to be removed from its parent before another
    // node can take it.
    b->addChild(child);
    a->addChild(child);
    EXPECT_EQ(child->parent(), a.get());
    EXPECT_EQ(a->childCount(), 1u);
    EXPECT_EQ(b->childCount(), 0u);
    a->addChild(a);  // itself
    EXPECT_EQ(a->childCount(), 1u);
}

TEST_F(NodeTree, TreeKeepsChildrenAliveAndLetsGo) {
    Ptr<Node> root = Node::create();
    Node* raw;
    {
        Ptr<Node> child = Node::create();
        raw = child.get();
        root->addChild(child);
    }
    // The local Ptr is gone, so the one reference left is the tree's, and raw is still valid.
    EXPECT_EQ(raw->referenceCount(), 1);
    // Taken before the removal, which would otherwise drop the last reference and destroy the
    // node. The count lives in the object, so a new Ptr can be made from the raw pointer.
    Ptr<Node> keep(raw);
    root->removeAllChildren();
    EXPECT_EQ(keep->referenceCount(), 1);
    EXPECT_EQ(keep->parent(), nullptr);
    EXPECT_EQ(root->childCount(), 0u);
}

TEST_F(NodeTree, VisitDrawsNegativeZFirstThenSelfThenTheRest) {
    std::vector<int> order;
    Ptr<DrawProbe> root = make<DrawProbe>(&order);
    root->setTag(100);
    const int zs[] = {1, -2, 0, -1, 1};
    for (int i = 0; i < 5; ++i) {
        Ptr<DrawProbe> c = make<DrawProbe>(&order);
        root->addChild(c, zs[i], i);
    }
    Ptr<DrawProbe> grandchild = make<DrawProbe>(&order);
    root->getChildByTag(1)->addChild(grandchild, 0, 50);

    // No renderer is needed, because the probes only write down their tags.
    RenderContext ctx(nullptr, Affine::identity());
    root->visit(ctx);
    // z -2 comes first with its own child (1, 50), then z -1 (3), the root itself, z 0 (2) and the
    // two at z 1 (0, 4). A child at z 0 draws after its parent.
    EXPECT_EQ(order, (std::vector<int>{1, 50, 3, 100, 2, 0, 4}));

    // An invisible node hides its whole subtree.
    order.clear();
    root->getChildByTag(1)->setVisible(false);
    root->visit(ctx);
    EXPECT_EQ(order, (std::vector<int>{3, 100, 2, 0, 4}));
}

TEST_F(NodeTree, LifeCycleReachesTheSubtree) {
    std::vector<std::string> journal;
    auto parent = make<Recording<Node>>(&journal, "p");
    auto child = make<Recording<Node>>(&journal, "c");
    parent->addChild(child);
    EXPECT_TRUE(journal.empty());  // nothing runs outside the running scene

    scene->addChild(parent);
    // Two passes: the whole subtree has entered before the first didFinish is sent.
    EXPECT_EQ(journal, (std::vector<std::string>{"p:enter", "c:enter", "p:didFinish", "c:didFinish"}));
    EXPECT_TRUE(parent->isRunning());
    EXPECT_TRUE(child->isRunning());

    // Added to a running parent: entered at once.
    journal.clear();
    auto late = make<Recording<Node>>(&journal, "late");
    parent->addChild(late);
    EXPECT_EQ(journal, (std::vector<std::string>{"late:enter", "late:didFinish"}));

    journal.clear();
    parent->removeFromParent(false);
    // Recording makes its note before it calls the base, so a parent is logged ahead of its
    // children on the way out as well. A direct removal sends no exitStart.
    EXPECT_EQ(journal, (std::vector<std::string>{"p:exit", "c:exit", "late:exit"}));
    EXPECT_FALSE(child->isRunning());

    journal.clear();
    scene->addChild(parent);
    parent->removeFromParent(true);
    // Cleanup is a separate pass that begins after the last exit, and it comes only when asked
    // for.
    EXPECT_EQ(journal, (std::vector<std::string>{"p:enter", "c:enter", "late:enter", "p:didFinish", "c:didFinish",
                                                 "late:didFinish", "p:exit", "c:exit", "late:exit", "p:cleanup",
                                                 "c:cleanup", "late:cleanup"}));
}

TEST_F(NodeTree, RemovalWithCleanupStopsTheSubtreesWork) {
    Ptr<Node> parent = addNode();
    Ptr<Node> child = Node::create();
    parent->addChild(child);
    int ticks = 0;
    child->schedule("tick", [&](float) { ++ticks; });
    child->runAction(moveBy(1, {10, 0}));
    parent->runAction(moveBy(1, {10, 0}));
    frames(1);
    EXPECT_EQ(ticks, 1);

    parent->removeFromParent(true);
    EXPECT_EQ(child->numberOfRunningActions(), 0u);
    EXPECT_EQ(parent->numberOfRunningActions(), 0u);
    EXPECT_FALSE(child->isScheduled("tick"));
    // Going back into the scene would resume work that was merely paused. The tick count staying
    // at 1 shows that it was discarded.
    scene->addChild(parent);
    frames(5);
    EXPECT_EQ(ticks, 1);
}

TEST_F(NodeTree, RemovalWithoutCleanupPausesAndReentryResumes) {
    Ptr<Node> parent = addNode();
    Ptr<Node> child = Node::create();
    parent->addChild(child);
    int ticks = 0;
    child->schedule("tick", [&](float) { ++ticks; });
    child->runAction(moveBy(1, {60, 0}));
    frames(10);
    parent->removeFromParent(false);
    frames(10);
    EXPECT_EQ(ticks, 10);
    EXPECT_FLOAT_EQ(child->position().x, 10);
    EXPECT_EQ(child->numberOfRunningActions(), 1u);

    scene->addChild(parent);
    frames(50);
    // 10 ticks before the removal and 50 after the return. The 10 frames outside the scene are
    // neither counted nor caught up, and the move ends at 60 after its full second of running
    // time.
    EXPECT_EQ(ticks, 60);
    EXPECT_FLOAT_EQ(child->position().x, 60);
    EXPECT_EQ(child->numberOfRunningActions(), 0u);
}

TEST_F(NodeTree, DestroyingARunningSubtreeIsClean) {
    Ptr<Node> parent = addNode();
    for (int i = 0; i < 3; ++i) {
        Ptr<Node> c = Node::create();
        // Neither this action nor the timer ends by itself, so both are still active when the
        // subtree is taken out.
        c->runAction(repeatForever(moveBy(1, {1, 0})));
        c->schedule("t", [](float) {});
        parent->addChild(c);
    }
    frames(2);
    // The local Ptr carries the subtree through the removal, so it is destroyed at the reset below
    // and not inside this call.
    parent->removeFromParent();
    parent.reset();  // the subtree goes now; the scheduler must not keep stale entries
    frames(2);
    EXPECT_EQ(scene->childCount(), 0u);
}
