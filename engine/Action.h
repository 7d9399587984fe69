#pragma once
// Timed actions run on nodes. Interval actions map elapsed time to progress 0..1; a running
// action is stepped once per frame after it started, with that frame's dt, and is done once its
// elapsed time reaches its duration (so a 1 s action at 60 frames a second takes 60 frames).
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "Node.h"
#include "Ref.h"
#include "Types.h"

namespace engine {

class Animation;

// Time is kept in double; an action or timer counts as due when within this of its mark, so
// that 60 steps of 1/60 s make exactly one second.
inline constexpr double kTimeEpsilon = 1e-6;

class Action : public Ref {
public:
    static constexpr int kNoTag = -1;
    virtual void startWithTarget(Node* target) { target_ = target; }
    virtual void stop() { target_ = nullptr; }
    virtual void step(double dt) = 0;
    virtual bool isDone() const = 0;
    virtual Ptr<Action> clone() const = 0;
    Node* target() const { return target_; }
    int tag() const { return tag_; }
    void setTag(int t) { tag_ = t; }

protected:
    Node* target_ = nullptr;
    int tag_ = kNoTag;
};

class FiniteTimeAction : public Action {
public:
    double duration() const { return duration_; }
    // Actions that go *to* a value have no meaningful reverse; theirs is a copy.
    virtual Ptr<FiniteTimeAction> reverse() const = 0;
    Ptr<Action> clone() const override { return cloneFinite(); }
    virtual Ptr<FiniteTimeAction> cloneFinite() const = 0;

protected:
    double duration_ = 0;
};

// Interval actions: subclasses implement update(progress 0..1).
class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(double dt) override;
    bool isDone() const override;
    virtual void update(float t) = 0;
    double elapsed() const { return elapsed_; }

protected:
    explicit ActionInterval(double d) { duration_ = d; }
    double elapsed_ = 0;
    bool started_ = false;
};

// Instant actions do their work on their first step.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override { Action::startWithTarget(target); done_ = false; }
    void step(double) override { if (!done_) { done_ = true; execute(); } }
    bool isDone() const override { return done_; }
    virtual void execute() = 0;

protected:
    bool done_ = false;
};

using ActionPtr = Ptr<FiniteTimeAction>;

// --- factories (all return a fresh action) ---
ActionPtr moveTo(double d, Vec2 p);
ActionPtr moveBy(double d, Vec2 delta);
ActionPtr jumpTo(double d, Vec2 p, float height, int jumps);
ActionPtr jumpBy(double d, Vec2 delta, float height, int jumps);
ActionPtr scaleTo(double d, float s);
ActionPtr scaleTo(double d, float sx, float sy);
ActionPtr scaleBy(double d, float s);
ActionPtr rotateTo(double d, float deg);  // straight to deg (no shortest way round)
ActionPtr rotateBy(double d, float deg);
ActionPtr fadeIn(double d);   // opacity 0 -> 255, whatever it was before
ActionPtr fadeOut(double d);  // opacity 255 -> 0, whatever it was before
ActionPtr fadeTo(double d, uint8_t opacity);  // from the current opacity
ActionPtr tintTo(double d, Color3B c);
ActionPtr blink(double d, int times);  // hidden in the first half of each blink; visibility restored at the end
ActionPtr delayTime(double d);
ActionPtr sequence(std::vector<ActionPtr> actions);  // empty list: a zero-length action
ActionPtr spawn(std::vector<ActionPtr> actions);     // all at once; lasts the longest
ActionPtr repeat(ActionPtr a, unsigned times);
// Frame animation on a Sprite: frame floor(elapsed / delay), clamped to the last one.
ActionPtr animate(Animation* animation);
ActionPtr show();
ActionPtr hide();
ActionPtr place(Vec2 p);
ActionPtr removeSelf();
ActionPtr callFunc(std::function<void()> fn);
ActionPtr callFuncN(std::function<void(Node*)> fn);  // receives the target
// Never done; repeats the inner action for ever.
Ptr<Action> repeatForever(ActionPtr a);

}  // namespace engine
