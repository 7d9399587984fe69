/*
 * Keeps a tree of reference-counted nodes, combines their transforms and passes enter, exit,
 * cleanup and draw calls down it. A node owns its children through Ptr and is reached from them by
 * a plain back pointer, so both sides of a link must change together. Actions and timed callbacks
 * live in the Scheduler singleton, filed under the node, and running_ decides whether new ones may
 * start at once. addChild brings a child into the life of a running parent; removeChild takes it
 * out again before the link is cut.
 */
#include "Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Action.h"
#include "Log.h"
#include "Renderer.h"
#include "Scheduler.h"

namespace engine {

Node::Node() = default;

// Children can outlive this node when someone else holds a Ptr to them, so their raw back pointers
// are cleared before they dangle.
Node::~Node() {
    for (const Ptr<Node>& c : children_) c->parent_ = nullptr;
    Scheduler::get().forget(this);
}

// --- tree ---

void Node::addChild(Node* child, int z, int tag) {
    if (!child || child == this) return;
    if (child->parent_) {
        log("addChild: the node already has a parent; ignored");
        return;
    }
    // Holds the child through the callbacks below, which may remove it again.
    Ptr<Node> keep(child);
    child->parent_ = this;
    child->z_ = z;
    child->tag_ = tag;
    child->arrival_ = nextArrival_++;
    // Children stay sorted: a newcomer goes after every sibling of lower or equal z.
    auto at = std::upper_bound(children_.begin(), children_.end(), z,
                               [](int zz, const Ptr<Node>& n) { return zz < n->z_; });
    // With siblings at z 0, 0 and 5, a new child at z 0 lands at index 2, before the 5. It also
    // has the highest arrival number, so the result matches what sortChildren would give.
    children_.insert(at, keep);
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::removeChild(Node* child, bool cleanupChild) {
    if (!child || child->parent_ != this) return;
    Ptr<Node> keep(child);  // the vector may hold the last reference
    // The exit and cleanup calls run while parent_ is still set, so overrides can reach the
    // parent. Without cleanup, actions and schedules stay paused and resume at the next onEnter.
    if (child->running_) child->onExit();
    if (cleanupChild) child->cleanup();
    // onExit may have detached it already.
    if (child->parent_ != this) return;
    child->parent_ = nullptr;
    // Searched only now, because the callbacks may have changed the vector and made an earlier
    // iterator invalid.
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const Ptr<Node>& n) { return n.get() == child; });
    if (it != children_.end()) children_.erase(it);
}

void Node::removeChildByTag(int tag, bool cleanupChild) {
    if (Node* c = getChildByTag(tag)) removeChild(c, cleanupChild);
}

void Node::removeAllChildren(bool cleanupChildren) {
    // removeChild erases from children_, so the loop walks a copy. A child that a callback already
    // removed fails the parent test there and is skipped.
    std::vector<Ptr<Node>> old = children_;
    for (const Ptr<Node>& c : old) removeChild(c.get(), cleanupChildren);
}

void Node::removeFromParent(bool cleanupSelf) {
    if (parent_) parent_->removeChild(this, cleanupSelf);
}

Node* Node::getChildByTag(int tag) const {
    for (const Ptr<Node>& c : children_)
        if (c->tag_ == tag) return c.get();
    return nullptr;
}

void Node::reorderChild(Node* child, int z) {
    if (!child || child->parent_ != this) return;
    child->z_ = z;
    // The fresh arrival number puts the child last among equals even if z is unchanged: with A, B
    // both at z 0, reordering A to 0 gives B, A.
    child->arrival_ = nextArrival_++;
    sortChildren();
}

void Node::sortChildren() {
    std::stable_sort(children_.begin(), children_.end(), [](const Ptr<Node>& a, const Ptr<Node>& b) {
        return a->z_ != b->z_ ? a->z_ < b->z_ : a->arrival_ < b->arrival_;
    });
}

// --- geometry ---

Rect Node::boundingBox() const {
    return transformRect(Rect(0, 0, size_.width, size_.height), nodeToParentTransform());
}

Affine Node::nodeToParentTransform() const {
    // translate(position) * rotate * scale * translate(-anchor); clockwise with y up.
    const double rad = double(rot_) * std::numbers::pi / 180.0;
    const float c = float(std::cos(rad)), s = float(std::sin(rad));
    const Vec2 ap = anchorPointInPoints();
    Affine t;
    // At 90 degrees and scale 1, a is 0 and b is -1: the local x axis points down.
    t.a = c * sx_;
    t.b = -s * sx_;
    t.c = s * sy_;
    t.d = c * sy_;
    // Makes the anchor land exactly on pos_. For position (100, 50), size 40x20, anchor (0.5, 0.5)
    // and scale 2, ap is (20, 10) and the offset (60, 30); 60 + 2 * 20 is 100 again.
    t.tx = pos_.x - (t.a * ap.x + t.c * ap.y);
    t.ty = pos_.y - (t.b * ap.x + t.d * ap.y);
    return t;
}

Affine Node::nodeToWorldTransform() const {
    Affine t = nodeToParentTransform();
    // Each ancestor multiplies from the left, so a point passes through its own node's transform
    // first and the root's last.
    for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform() * t;
    return t;
}

Vec2 Node::convertToNodeSpace(Vec2 world) const { return worldToNodeTransform().apply(world); }

Vec2 Node::convertToWorldSpace(Vec2 local) const { return nodeToWorldTransform().apply(local); }

// --- life in the running scene ---
// Each walks a copy of the children: a callback may add or remove siblings. A child that left
// meanwhile is skipped; one that arrived was already told by addChild.

void Node::onEnter() {
    // Set before the walk, so that a child added by a callback is entered by addChild; the copy
    // below does not contain it.
    running_ = true;
    Scheduler::get().resumeTarget(this);
    std::vector<Ptr<Node>> kids = children_;
    for (const Ptr<Node>& c : kids)
        if (c->parent_ == this && !c->running_) c->onEnter();
}

void Node::onEnterTransitionDidFinish() {
    std::vector<Ptr<Node>> kids = children_;
    for (const Ptr<Node>& c : kids)
        if (c->parent_ == this) c->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    std::vector<Ptr<Node>> kids = children_;
    for (const Ptr<Node>& c : kids)
        if (c->parent_ == this) c->onExitTransitionDidStart();
}

void Node::onExit() {
    // Cleared first, so a child added by an exit callback is not entered.
    running_ = false;
    Scheduler::get().pauseTarget(this);
    std::vector<Ptr<Node>> kids = children_;
    for (const Ptr<Node>& c : kids)
        if (c->parent_ == this && c->running_) c->onExit();
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    std::vector<Ptr<Node>> kids = children_;
    // No parent test here: a child detached by a sibling's cleanup still has its own actions and
    // schedules stopped.
    for (const Ptr<Node>& c : kids) c->cleanup();
}

// --- actions ---

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    Scheduler::get().addAction(this, action, !running_);
    return action;
}

void Node::stopAllActions() { Scheduler::get().removeAllActions(this); }
void Node::stopAction(Action* action) { Scheduler::get().removeAction(this, action); }
void Node::stopActionByTag(int tag) { Scheduler::get().removeActionByTag(this, tag); }
Action* Node::getActionByTag(int tag) const { return Scheduler::get().actionByTag(this, tag); }
size_t Node::numberOfRunningActions() const { return Scheduler::get().actionCount(this); }

// --- schedules ---

void Node::schedule(const std::string& key, Callback cb, float interval, unsigned repeat, float delay) {
    Scheduler::get().schedule(this, key, std::move(cb), interval, repeat, delay, !running_);
}

void Node::scheduleOnce(const std::string& key, Callback cb, float delay) {
    // repeat counts the extra runs, so 0 means a single run after the delay.
    Scheduler::get().schedule(this, key, std::move(cb), 0, 0, delay, !running_);
}

void Node::unschedule(const std::string& key) { Scheduler::get().unschedule(this, key); }
bool Node::isScheduled(const std::string& key) const { return Scheduler::get().isScheduled(this, key); }
void Node::unscheduleAllCallbacks() { Scheduler::get().unscheduleAll(this); }
void Node::scheduleUpdate() { Scheduler::get().scheduleUpdate(this, !running_); }
void Node::unscheduleUpdate() { Scheduler::get().unscheduleUpdate(this); }
void Node::update(float) {}
void Node::pauseSchedulerAndActions() { Scheduler::get().pauseTarget(this); }
void Node::resumeSchedulerAndActions() { Scheduler::get().resumeTarget(this); }

// --- drawing ---

void Node::draw(RenderContext&) {}

void Node::visit(RenderContext& ctx) {
    // Returning before the children are reached hides the whole subtree.
    if (!visible_) return;
    ctx.push(nodeToParentTransform());
    std::vector<Ptr<Node>> kids = children_;
    size_t i = 0;
    // Relies on the z order of children_: for z -1, 0, 2 this loop draws the first, then the node
    // draws itself, and the second loop goes on from the same index.
    for (; i < kids.size() && kids[i]->z_ < 0; ++i) kids[i]->visit(ctx);
    draw(ctx);
    for (; i < kids.size(); ++i) kids[i]->visit(ctx);
    ctx.pop();
}

}  // namespace engine
