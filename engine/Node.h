#pragma once
// The node tree. A node owns its children (drawn and touched in z-order, equal z in the order
// added), carries a transform, opacity and colour, and runs actions and scheduled callbacks
// while it is part of the running scene.
#include <functional>
#include <string>
#include <vector>

#include "Ref.h"
#include "Types.h"

namespace engine {

class Action;
class RenderContext;

class Node : public Ref {
public:
    static constexpr int kNoTag = -1;
    Node();
    ~Node() override;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    static Ptr<Node> create() { return make<Node>(); }

    // --- tree ---
    virtual void addChild(Node* child, int z, int tag);
    void addChild(Node* child, int z) { addChild(child, z, child ? child->tag() : kNoTag); }
    void addChild(Node* child) { addChild(child, child ? child->zOrder() : 0); }
    // cleanup stops the child's actions and schedules (and those of its subtree).
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    void removeFromParent(bool cleanup = true);
    virtual Node* getChildByTag(int tag) const;  // first child with that tag, or null
    const std::vector<Ptr<Node>>& children() const { return children_; }  // in draw order
    size_t childCount() const { return children_.size(); }
    Node* parent() const { return parent_; }
    void reorderChild(Node* child, int z);

    int tag() const { return tag_; }
    void setTag(int t) { tag_ = t; }
    int zOrder() const { return z_; }
    // Arrival order among siblings; ties on z-order keep it.
    unsigned orderOfArrival() const { return arrival_; }

    // --- geometry (points in the parent's space) ---
    Vec2 position() const { return pos_; }
    virtual void setPosition(Vec2 p) { pos_ = p; }
    void setPosition(float x, float y) { setPosition(Vec2{x, y}); }
    Vec2 anchorPoint() const { return anchor_; }
    void setAnchorPoint(Vec2 a) { anchor_ = a; }
    Vec2 anchorPointInPoints() const { return {anchor_.x * size_.width, anchor_.y * size_.height}; }
    Size contentSize() const { return size_; }
    virtual void setContentSize(Size s) { size_ = s; }
    float scaleX() const { return sx_; }
    float scaleY() const { return sy_; }
    float scale() const { return sx_; }
    void setScale(float s) { sx_ = sy_ = s; }
    void setScaleX(float s) { sx_ = s; }
    void setScaleY(float s) { sy_ = s; }
    float rotation() const { return rot_; }  // degrees, clockwise
    void setRotation(float deg) { rot_ = deg; }
    bool flipX() const { return flipX_; }
    bool flipY() const { return flipY_; }
    void setFlipX(bool f) { flipX_ = f; }
    void setFlipY(bool f) { flipY_ = f; }

    bool isVisible() const { return visible_; }
    virtual void setVisible(bool v) { visible_ = v; }
    uint8_t opacity() const { return opacity_; }
    virtual void setOpacity(uint8_t o) { opacity_ = o; }
    Color3B color() const { return color_; }
    virtual void setColor(Color3B c) { color_ = c; }

    void* userData() const { return userData_; }
    void setUserData(void* d) { userData_ = d; }
    Ref* userObject() const { return userObject_.get(); }
    void setUserObject(Ref* o) { userObject_ = o; }

    // Rectangle (0,0,contentSize) in the parent's space.
    Rect boundingBox() const;
    Affine nodeToParentTransform() const;
    Affine nodeToWorldTransform() const;
    Affine worldToNodeTransform() const { return nodeToWorldTransform().inverted(); }
    Vec2 convertToNodeSpace(Vec2 world) const;
    Vec2 convertToWorldSpace(Vec2 local) const;

    // --- life in the running scene ---
    bool isRunning() const { return running_; }
    virtual void onEnter();                     // children too; resumes actions and schedules
    virtual void onEnterTransitionDidFinish();  // children too
    virtual void onExitTransitionDidStart();    // children too
    virtual void onExit();                      // children too; pauses actions and schedules
    virtual void cleanup();                     // stop actions and schedules, subtree too

    // --- actions ---
    Action* runAction(Action* action);  // the node keeps a reference while it runs
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t numberOfRunningActions() const;

    // --- schedules ---
    using Callback = std::function<void(float dt)>;
    static constexpr unsigned kRepeatForever = 0xFFFFFFFFu;
    // Every `interval` seconds (0 = every frame); `repeat` extra runs after the first
    // (kRepeatForever = no end); first run after `delay`. A key already scheduled is replaced.
    void schedule(const std::string& key, Callback cb, float interval = 0,
                  unsigned repeat = kRepeatForever, float delay = 0);
    void scheduleOnce(const std::string& key, Callback cb, float delay);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();  // update() too
    // The virtual update(dt), every frame.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt);
    // Holds or lets go of this node's actions and schedules (not its children's) while it stays
    // in the tree; onEnter resumes them.
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

    // --- drawing ---
    // Draws this node's own content with the world transform already in ctx.
    virtual void draw(RenderContext& ctx);
    // Children below z 0, self, the rest; skipped when invisible.
    virtual void visit(RenderContext& ctx);

protected:
    void sortChildren();

private:
    friend class Scheduler;
    std::vector<Ptr<Node>> children_;
    Node* parent_ = nullptr;
    int tag_ = kNoTag;
    int z_ = 0;
    unsigned arrival_ = 0;
    unsigned nextArrival_ = 0;  // handed to the next child added or reordered
    Vec2 pos_;
    Vec2 anchor_;
    Size size_;
    float sx_ = 1, sy_ = 1, rot_ = 0;
    bool flipX_ = false, flipY_ = false;
    bool visible_ = true;
    uint8_t opacity_ = 255;
    Color3B color_;
    void* userData_ = nullptr;
    Ptr<Ref> userObject_;
    bool running_ = false;
};

}  // namespace engine
