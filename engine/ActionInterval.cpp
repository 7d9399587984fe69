// Interval actions: timed changes of one property, and the frame animation.
#include <algorithm>
#include <cmath>

#include "Action.h"
#include "Animation.h"
#include "Saturate.h"
#include "Sprite.h"

namespace engine {

// Rewinds the elapsed time, so the same object can run again. Subclasses call this first and then
// read their starting values from the node.
void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0;
    started_ = true;
}

// The tolerance absorbs the rounding left by adding up many frame steps. A duration of 0 counts as
// done even before the first step.
bool ActionInterval::isDone() const { return elapsed_ + kTimeEpsilon >= duration_; }

// Time is added before update() runs, so isDone(), the progress and Animate's own reading of
// elapsed_ all agree within a frame. With duration 2, elapsed 0.5 and dt 0.5, update() gets 0.5.
// The test for a duration of 0 or less keeps the division from running.
void ActionInterval::step(double dt) {
    elapsed_ += dt;
    // Progress snaps to 1 once done, so every action lands on its end value exactly.
    const float t = isDone() || duration_ <= 0 ? 1.0f : float(std::clamp(elapsed_ / duration_, 0.0, 1.0));
    update(t);
}

namespace {

// Returns b itself at the end, because a + (b - a) can miss it in float: from 1e8 to 1 the sum
// gives 0.
float lerp(float a, float b, float t) { return t >= 1 ? b : a + (b - a) * t; }

// Rounds to the nearest step: 255 to 0 at t = 0.25 is 191.25, so 191. The clamp comes before the
// narrowing cast, which would wrap: 0 to 200 at t = -0.1 gives -20, stored as 0 and not 236.
uint8_t lerpByte(uint8_t a, uint8_t b, float t) {
    if (t >= 1) return b;
    return static_cast<uint8_t>(std::clamp(std::lround(a + (float(b) - float(a)) * t), 0L, 255L));
}

class MoveTo : public ActionInterval {
public:
    MoveTo(double d, Vec2 to) : ActionInterval(d), to_(to) {}
    void startWithTarget(Node* t) override {
        ActionInterval::startWithTarget(t);
        // Read at the start and not at construction, so the move begins wherever the node stands
        // by then.
        from_ = t->position();
    }
    void update(float t) override {
        if (target_) target_->setPosition(lerp(from_.x, to_.x, t), lerp(from_.y, to_.y, t));
    }
    // The action has only an absolute end and no fixed start to go back to, so the reverse is a
    // copy heading for the same point.
    ActionPtr reverse() const override { return cloneFinite(); }
    ActionPtr cloneFinite() const override { return make<MoveTo>(duration_, to_); }

private:
    Vec2 from_, to_;
};

class MoveBy : public ActionInterval {
public:
    MoveBy(double d, Vec2 delta) : ActionInterval(d), delta_(delta) {}
    void startWithTarget(Node* t) override {
        ActionInterval::startWithTarget(t);
        from_ = t->position();
    }
    void update(float t) override {
        if (!target_) return;
        // Computed from the stored start each time, so frame errors don't add up, but a position
        // set by other code meanwhile is overwritten. From (10, 0) with delta (100, 0), t = 0.5
        // gives (60, 0).
        target_->setPosition(t >= 1 ? from_ + delta_ : from_ + delta_ * t);
    }
    ActionPtr reverse() const override { return make<MoveBy>(duration_, -delta_); }
    ActionPtr cloneFinite() const override { return make<MoveBy>(duration_, delta_); }

private:
    Vec2 from_, delta_;
};

// Parabolic hops along a straight line; `toPoint` makes the end absolute.
class JumpBy : public ActionInterval {
public:
    // A negative jump count becomes 0, which leaves a straight move: the hop fraction in update()
    // then stays 0 and adds no height.
    JumpBy(double d, Vec2 v, float height, int jumps, bool toPoint)
        : ActionInterval(d), v_(v), height_(height), jumps_(std::max(0, jumps)), toPoint_(toPoint) {}
    void startWithTarget(Node* t) override {
        ActionInterval::startWithTarget(t);
        from_ = t->position();
        // v_ stays as given, so clones and later runs can work out their own offset. From (10, 20)
        // with v_ (110, 20), delta_ is (100, 0) for an absolute end and (110, 20) otherwise.
        delta_ = toPoint_ ? v_ - from_ : v_;
    }
    void update(float t) override {
        if (!target_) return;
        if (t >= 1) {
            target_->setPosition(from_ + delta_);
            return;
        }
        // The fraction within the current hop. With 2 jumps, t = 0.25 gives 0.5, the top of the
        // first hop, where 4 * 0.5 * 0.5 makes y the full height; at a fraction of 0 the node is
        // back on the line.
        const float frac = std::fmod(t * jumps_, 1.0f);
        const float y = height_ * 4 * frac * (1 - frac);
        target_->setPosition(from_.x + delta_.x * t, from_.y + delta_.y * t + y);
    }
    ActionPtr reverse() const override {
        if (toPoint_) return cloneFinite();
        // Only the offset changes sign. The height keeps its own, so the way back hops to the same
        // side as the way out.
        return make<JumpBy>(duration_, -v_, height_, jumps_, false);
    }
    ActionPtr cloneFinite() const override { return make<JumpBy>(duration_, v_, height_, jumps_, toPoint_); }

private:
    Vec2 v_, from_, delta_;
    float height_;
    int jumps_;
    bool toPoint_;
};

class ScaleTo : public ActionInterval {
public:
    // by: the end is the start times (sx, sy).
    ScaleTo(double d, float sx, float sy, bool by) : ActionInterval(d), sx_(sx), sy_(sy), by_(by) {}
    void startWithTarget(Node* t) override {
        ActionInterval::startWithTarget(t);
        fromX_ = t->scaleX();
        fromY_ = t->scaleY();
        // From a scale of 2 with factor 3, a relative action ends at 6 and an absolute one at 3.
        toX_ = by_ ? fromX_ * sx_ : sx_;
        toY_ = by_ ? fromY_ * sy_ : sy_;
    }
    void update(float t) override {
        if (!target_) return;
        target_->setScaleX(lerp(fromX_, toX_, t));
        target_->setScaleY(lerp(fromY_, toY_, t));
    }
    ActionPtr reverse() const override {
        // A relative scale is undone by its reciprocal, 2 by 0.5. A factor of 0 has none, so that
        // case returns a plain copy, as does an absolute scale.
        if (!by_ || sx_ == 0 || sy_ == 0) return cloneFinite();
        return make<ScaleTo>(duration_, 1 / sx_, 1 / sy_, true);
    }
    ActionPtr cloneFinite() const override { return make<ScaleTo>(duration_, sx_, sy_, by_); }

private:
    float sx_, sy_;
    bool by_;
    float fromX_ = 1, fromY_ = 1, toX_ = 1, toY_ = 1;
};

class RotateTo : public ActionInterval {
public:
    RotateTo(double d, float deg, bool by) : ActionInterval(d), deg_(deg), by_(by) {}
    void startWithTarget(Node* t) override {
        ActionInterval::startWithTarget(t);
        from_ = t->rotation();
        // Angles are treated as plain numbers, with no search for the shorter way round: from 350
        // to 10 the node turns back through 180.
        to_ = by_ ? from_ + deg_ : deg_;
    }
    void update(float t) override {
        if (target_) target_->setRotation(lerp(from_, to_, t));
    }
    ActionPtr reverse() const override {
        if (!by_) return cloneFinite();
        return make<RotateTo>(duration_, -deg_, true);
    }
    ActionPtr cloneFinite() const override { return make<RotateTo>(duration_, deg_, by_); }

private:
    float deg_;
    bool by_;
    float from_ = 0, to_ = 0;
};

class FadeTo : public ActionInterval {
public:
    enum class Kind { In, Out, To };
    FadeTo(double d, Kind kind, uint8_t to) : ActionInterval(d), kind_(kind), to_(to) {}
    void startWithTarget(Node* t) override {
        ActionInterval::startWithTarget(t);
        // In and Out begin at 0 and 255 whatever the node shows, so a half transparent node jumps
        // on the first update. To begins at the current opacity.
        from_ = kind_ == Kind::In ? 0 : kind_ == Kind::Out ? 255 : t->opacity();
        // Kept apart from from_ for every kind; reverse() uses it as the opacity to return to.
        seen_ = t->opacity();
    }
    void update(float t) override {
        if (target_) target_->setOpacity(lerpByte(from_, to_, t));
    }
    ActionPtr reverse() const override {
        switch (kind_) {
        case Kind::In: return make<FadeTo>(duration_, Kind::Out, 0);
        case Kind::Out: return make<FadeTo>(duration_, Kind::In, 255);
        default:  // back to where it started, once that is known
            // Before a start seen_ holds only its default of 255, which says nothing about the
            // node. After a start at 200, the reverse fades to 200.
            if (!started_) return cloneFinite();
            return make<FadeTo>(duration_, Kind::To, seen_);
        }
    }
    ActionPtr cloneFinite() const override { return make<FadeTo>(duration_, kind_, to_); }

private:
    Kind kind_;
    uint8_t to_, from_ = 255, seen_ = 255;
};

class TintTo : public ActionInterval {
public:
    TintTo(double d, Color3B to) : ActionInterval(d), to_(to) {}
    void startWithTarget(Node* t) override {
        ActionInterval::startWithTarget(t);
        from_ = t->color();
    }
    void update(float t) override {
        if (target_)
            target_->setColor({lerpByte(from_.r, to_.r, t), lerpByte(from_.g, to_.g, t), lerpByte(from_.b, to_.b, t)});
    }
    ActionPtr reverse() const override { return cloneFinite(); }
    ActionPtr cloneFinite() const override { return make<TintTo>(duration_, to_); }

private:
    Color3B from_, to_;
};

// Hides and shows the node in equal slices of the duration, and puts back the visibility found at
// the start when it ends or is stopped.
class Blink : public ActionInterval {
public:
    Blink(double d, int times) : ActionInterval(d), times_(std::max(0, times)) {}
    void startWithTarget(Node* t) override {
        ActionInterval::startWithTarget(t);
        wasVisible_ = t->isVisible();
    }
    void update(float t) override {
        if (!target_) return;
        // Also keeps a count of 0 away from the division below.
        if (t >= 1 || times_ == 0) {
            target_->setVisible(wasVisible_);
            return;
        }
        const float slice = 1.0f / times_;
        // Each slice is hidden in its first half and visible in its second. With 2 blinks a slice
        // is 0.5, so t = 0.1 is hidden and t = 0.4 is visible.
        target_->setVisible(std::fmod(t, slice) > slice / 2);
    }
    void stop() override {
        // A stop during a hidden half would otherwise leave the node invisible.
        if (target_) target_->setVisible(wasVisible_);
        ActionInterval::stop();
    }
    ActionPtr reverse() const override { return cloneFinite(); }
    ActionPtr cloneFinite() const override { return make<Blink>(duration_, times_); }

private:
    int times_;
    bool wasVisible_ = true;
};

// Changes nothing on the node; the inherited step() still counts the time until isDone().
class DelayTime : public ActionInterval {
public:
    explicit DelayTime(double d) : ActionInterval(d) {}
    void update(float) override {}
    ActionPtr reverse() const override { return cloneFinite(); }
    ActionPtr cloneFinite() const override { return make<DelayTime>(duration_); }
};

class Animate : public ActionInterval {
public:
    // A null animation gives a duration of 0, so the action finishes on its first step and draws
    // nothing.
    explicit Animate(Animation* a) : ActionInterval(a ? a->duration() : 0), anim_(a) {}
    void startWithTarget(Node* t) override {
        ActionInterval::startWithTarget(t);
        // On a node that is not a Sprite this is null: update() then does nothing, while the time
        // still runs.
        sprite_ = dynamic_cast<Sprite*>(t);
        original_ = sprite_ ? sprite_->displayFrame() : nullptr;
        // Matches no frame index, so the next update sets a frame even when it is the first one.
        shown_ = -1;
    }
    void update(float t) override {
        if (!sprite_ || !anim_ || anim_->frames().empty()) return;
        const auto& frames = anim_->frames();
        if (t >= 1 && anim_->restoreOriginalFrame()) {
            restore();
            return;
        }
        // The frame comes from elapsed seconds, and t only marks the end. With a delay of 0.25 and
        // elapsed 0.6, the quotient 2.4 gives index 2. A delay of 0 or less goes straight to the
        // last frame.
        const double delay = anim_->delayPerUnit();
        // A tiny delay puts the frame number past any integer.
        long i = delay > 0 ? saturate<long>(std::floor(elapsed_ / delay + kTimeEpsilon)) : long(frames.size()) - 1;
        if (t >= 1) i = long(frames.size()) - 1;
        // Keeps the index inside the list, which is known not to be empty here.
        i = std::clamp(i, 0L, long(frames.size()) - 1);
        if (i != shown_) {
            shown_ = i;
            sprite_->setDisplayFrame(frames[size_t(i)]);
        }
    }
    // Restores before sprite_ is cleared, since restore() uses it without a check.
    void stop() override {
        if (sprite_ && anim_ && anim_->restoreOriginalFrame() && target_) restore();
        sprite_ = nullptr;
        ActionInterval::stop();
    }
    ActionPtr reverse() const override {
        if (!anim_) return cloneFinite();
        // Builds a new Animation from the frames back to front; the current one may be shared with
        // clones and stays unchanged.
        std::vector<Ptr<SpriteFrame>> back(anim_->frames().rbegin(), anim_->frames().rend());
        Ptr<Animation> a = Animation::create(std::move(back), anim_->delayPerUnit());
        a->setRestoreOriginalFrame(anim_->restoreOriginalFrame());
        return make<Animate>(a.get());
    }
    ActionPtr cloneFinite() const override { return make<Animate>(anim_.get()); }

private:
    void restore() {
        if (original_) sprite_->setDisplayFrame(original_);
        shown_ = -1;
    }
    Ptr<Animation> anim_;
    // Not an owning pointer: set at the start and dropped in stop().
    Sprite* sprite_ = nullptr;
    Ptr<SpriteFrame> original_;
    long shown_ = -1;
};

}  // namespace

ActionPtr moveTo(double d, Vec2 p) { return make<MoveTo>(d, p); }
ActionPtr moveBy(double d, Vec2 delta) { return make<MoveBy>(d, delta); }
ActionPtr jumpTo(double d, Vec2 p, float height, int jumps) { return make<JumpBy>(d, p, height, jumps, true); }
ActionPtr jumpBy(double d, Vec2 delta, float height, int jumps) { return make<JumpBy>(d, delta, height, jumps, false); }
ActionPtr scaleTo(double d, float s) { return make<ScaleTo>(d, s, s, false); }
ActionPtr scaleTo(double d, float sx, float sy) { return make<ScaleTo>(d, sx, sy, false); }
ActionPtr scaleBy(double d, float s) { return make<ScaleTo>(d, s, s, true); }
ActionPtr rotateTo(double d, float deg) { return make<RotateTo>(d, deg, false); }
ActionPtr rotateBy(double d, float deg) { return make<RotateTo>(d, deg, true); }
// The end value is passed along with the kind, because FadeTo derives only the start from it.
ActionPtr fadeIn(double d) { return make<FadeTo>(d, FadeTo::Kind::In, 255); }
ActionPtr fadeOut(double d) { return make<FadeTo>(d, FadeTo::Kind::Out, 0); }
ActionPtr fadeTo(double d, uint8_t opacity) { return make<FadeTo>(d, FadeTo::Kind::To, opacity); }
ActionPtr tintTo(double d, Color3B c) { return make<TintTo>(d, c); }
ActionPtr blink(double d, int times) { return make<Blink>(d, times); }
ActionPtr delayTime(double d) { return make<DelayTime>(d); }
ActionPtr animate(Animation* animation) { return make<Animate>(animation); }

}  // namespace engine
