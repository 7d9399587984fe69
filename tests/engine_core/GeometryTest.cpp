// Node transforms, bounding boxes and point conversion.
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "Node.h"

using namespace engine;

namespace {

// Checks node transforms against points worked out by hand. A table covers single nodes,
// converting each point to world space and back, and the later tests cover a chain of parents, the
// bounding box and flips. The nodes are never added to the running scene and no frame is run,
// since the results depend only on the properties set. The y axis points up and a positive
// rotation is clockwise.
class Geometry : public coretest::CoreTest {};

struct TransformCase {
    const char* name;
    Vec2 position, anchor;
    Size size;
    float scaleX, scaleY, rotation;
    // The same point in the node's own space and in world space. The nodes have no parent, so
    // parent space and world space are one.
    Vec2 local, world;
};

// For the scaling about the anchor, (0, 0) is (-20, -10) from the anchor, doubled to (-40, -20),
// then added to (100, 50) to give (60, 30). In the last row (5, 0) is scaled to (10, 0) and turned
// to (0, 10); rotating first would give (0, 5).
const TransformCase kTransformCases[] = {
    {"plain", {100, 50}, {0, 0}, {40, 20}, 1, 1, 0, {0, 0}, {100, 50}},
    {"anchor centre, origin", {100, 50}, {0.5f, 0.5f}, {40, 20}, 1, 1, 0, {0, 0}, {80, 40}},
    {"anchor centre, centre", {100, 50}, {0.5f, 0.5f}, {40, 20}, 1, 1, 0, {20, 10}, {100, 50}},
    {"scale about the anchor", {100, 50}, {0.5f, 0.5f}, {40, 20}, 2, 2, 0, {0, 0}, {60, 30}},
    {"scale per axis", {10, 10}, {0, 0}, {40, 20}, 2, 3, 0, {1, 1}, {12, 13}},
    {"90 clockwise takes +x to -y", {0, 0}, {0, 0}, {40, 20}, 1, 1, 90, {10, 0}, {0, -10}},
    {"90 clockwise takes +y to +x", {0, 0}, {0, 0}, {40, 20}, 1, 1, 90, {0, 10}, {10, 0}},
    {"rotation about the anchor", {100, 50}, {0.5f, 0.5f}, {40, 20}, 1, 1, 90, {40, 10}, {100, 30}},
    {"scale then rotate", {0, 0}, {0, 0}, {40, 20}, 2, 1, -90, {5, 0}, {0, 10}},
};

}  // namespace

TEST_F(Geometry, NodeToParentTransformCases) {
    for (const TransformCase& c : kTransformCases) {
        SCOPED_TRACE(c.name);
        Ptr<Node> n = Node::create();
        n->setPosition(c.position);
        n->setAnchorPoint(c.anchor);
        n->setContentSize(c.size);
        n->setScaleX(c.scaleX);
        n->setScaleY(c.scaleY);
        n->setRotation(c.rotation);
        Vec2 w = n->convertToWorldSpace(c.local);
        EXPECT_NEAR(w.x, c.world.x, 1e-4);
        EXPECT_NEAR(w.y, c.world.y, 1e-4);
        // Starts from the expected world point, not from w, so an error in one direction cannot
        // cancel an error in the other.
        Vec2 back = n->convertToNodeSpace(c.world);
        EXPECT_NEAR(back.x, c.local.x, 1e-4);
        EXPECT_NEAR(back.y, c.local.y, 1e-4);
    }
}

TEST_F(Geometry, NestedConversionComposesParents) {
    Ptr<Node> root = Node::create(), mid = Node::create(), leaf = Node::create();
    root->addChild(mid);
    mid->addChild(leaf);
    root->setPosition(10, 10);
    mid->setPosition(5, 5);
    mid->setScale(2);
    leaf->setPosition(3, 0);
    leaf->setRotation(90);
    // leaf (1, 0) -> rotated (0, -1) -> +(3,0) = (3,-1) -> scaled (6,-2) -> +(5,5) = (11,3) -> +(10,10)
    Vec2 w = leaf->convertToWorldSpace({1, 0});
    EXPECT_NEAR(w.x, 21, 1e-4);
    EXPECT_NEAR(w.y, 13, 1e-4);
    Vec2 l = leaf->convertToNodeSpace({21, 13});
    EXPECT_NEAR(l.x, 1, 1e-4);
    EXPECT_NEAR(l.y, 0, 1e-4);
}

TEST_F(Geometry, BoundingBoxFollowsTheTransform) {
    Ptr<Node> n = Node::create();
    n->setContentSize({40, 20});
    n->setAnchorPoint({0.5f, 0.5f});
    n->setPosition(100, 50);
    EXPECT_EQ(n->boundingBox(), Rect(80, 40, 40, 20));
    n->setScale(0.5f);
    // The box shrinks around the anchor: 20 by 10, still centred on (100, 50).
    EXPECT_EQ(n->boundingBox(), Rect(90, 45, 20, 10));
    n->setScale(1);
    n->setRotation(90);
    // A quarter turn swaps the sides to 20 by 40 around the same centre, so the origin is (90,
    // 30). Rotation brings in rounding, hence the tolerance.
    Rect r = n->boundingBox();
    EXPECT_NEAR(r.origin.x, 90, 1e-4);
    EXPECT_NEAR(r.origin.y, 30, 1e-4);
    EXPECT_NEAR(r.size.width, 20, 1e-4);
    EXPECT_NEAR(r.size.height, 40, 1e-4);
}

TEST_F(Geometry, FlipDoesNotMoveTheNode) {
    Ptr<Node> n = Node::create();
    n->setContentSize({40, 20});
    n->setPosition(5, 6);
    Rect before = n->boundingBox();
    n->setFlipX(true);
    n->setFlipY(true);
    // Flips are not negative scales: the box must be exactly what it was.
    EXPECT_EQ(n->boundingBox(), before);
}
