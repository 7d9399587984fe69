// Instant actions: one change, made on the action's first step.
#include "Action.h"

namespace engine {

namespace {

// The reverse sets the opposite value and doesn't restore an earlier one: the reverse of show()
// hides the node even if it was visible before.
class SetVisible : public ActionInstant {
public:
    explicit SetVisible(bool v) : visible_(v) {}
    void execute() override {
        if (target_) target_->setVisible(visible_);
    }
    ActionPtr reverse() const override { return make<SetVisible>(!visible_); }
    ActionPtr cloneFinite() const override { return make<SetVisible>(visible_); }

private:
    bool visible_;
};

class Place : public ActionInstant {
public:
    explicit Place(Vec2 p) : p_(p) {}
    void execute() override {
        if (target_) target_->setPosition(p_);
    }
    // The position before the move isn't recorded, so the reverse places the node at the same
    // point again.
    ActionPtr reverse() const override { return cloneFinite(); }
    ActionPtr cloneFinite() const override { return make<Place>(p_); }

private:
    Vec2 p_;
};

class RemoveSelf : public ActionInstant {
public:
    // The base class marks the action done before it calls this, so a further step can't remove
    // the node twice.
    void execute() override {
        if (target_) target_->removeFromParent(true);
    }
    // Removal can't be undone from here; the reverse removes the node as well.
    ActionPtr reverse() const override { return cloneFinite(); }
    ActionPtr cloneFinite() const override { return make<RemoveSelf>(); }
};

// Runs the function even without a target, unlike CallFuncN. An empty function is skipped.
class CallFunc : public ActionInstant {
public:
    explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}
    void execute() override {
        if (fn_) fn_();
    }
    ActionPtr reverse() const override { return cloneFinite(); }
    // The clone copies the function object: values it captured are copied, while anything captured
    // by pointer or reference is shared by both.
    ActionPtr cloneFinite() const override { return make<CallFunc>(fn_); }

private:
    std::function<void()> fn_;
};

class CallFuncN : public ActionInstant {
public:
    explicit CallFuncN(std::function<void(Node*)> fn) : fn_(std::move(fn)) {}
    void execute() override {
        // The function gets the node the action runs on at that moment, so a clone started on
        // another node passes that one.
        if (fn_ && target_) fn_(target_);
    }
    ActionPtr reverse() const override { return cloneFinite(); }
    ActionPtr cloneFinite() const override { return make<CallFuncN>(fn_); }

private:
    std::function<void(Node*)> fn_;
};

}  // namespace

ActionPtr show() { return make<SetVisible>(true); }
ActionPtr hide() { return make<SetVisible>(false); }
ActionPtr place(Vec2 p) { return make<Place>(p); }
ActionPtr removeSelf() { return make<RemoveSelf>(); }
ActionPtr callFunc(std::function<void()> fn) { return make<CallFunc>(std::move(fn)); }
ActionPtr callFuncN(std::function<void(Node*)> fn) { return make<CallFuncN>(std::move(fn)); }

}  // namespace engine
