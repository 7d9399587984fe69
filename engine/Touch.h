#pragma once
// Touches and their dispatch. Targeted delegates are offered a touch in priority order (lower
// number first; equal priority in the order registered); each whose began() returns true
// claims it and gets its moves and end, and a swallowing claimer ends the offer. Standard
// delegates then get every touch that was not claimed by a swallowing delegate. Delegates may
// add or remove delegates (themselves included) while they handle a touch.
#include <vector>

#include "Types.h"

namespace engine {

class Touch {
public:
    explicit Touch(int id = 0) : id_(id) {}
    int id() const { return id_; }
    Vec2 location() const { return loc_; }           // design points, origin bottom-left
    Vec2 previousLocation() const { return prev_; }
    Vec2 startLocation() const { return start_; }
    void setLocation(Vec2 p) { prev_ = loc_; loc_ = p; }
    void begin(Vec2 p) { start_ = prev_ = loc_ = p; }

private:
    int id_;
    Vec2 loc_, prev_, start_;
};

class TargetedTouchDelegate {
public:
    virtual ~TargetedTouchDelegate() = default;
    virtual bool onTouchBegan(Touch* t) = 0;
    virtual void onTouchMoved(Touch*) {}
    virtual void onTouchEnded(Touch*) {}
    virtual void onTouchCancelled(Touch*) {}
};

class StandardTouchDelegate {
public:
    virtual ~StandardTouchDelegate() = default;
    virtual void onTouchesBegan(const std::vector<Touch*>&) {}
    virtual void onTouchesMoved(const std::vector<Touch*>&) {}
    virtual void onTouchesEnded(const std::vector<Touch*>&) {}
    virtual void onTouchesCancelled(const std::vector<Touch*>&) {}
};

class KeypadDelegate {
public:
    virtual ~KeypadDelegate() = default;
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}
};

class TouchDispatcher {
public:
    static TouchDispatcher& get();
    void reset();

    void addTargetedDelegate(TargetedTouchDelegate* d, int priority, bool swallows);
    void addStandardDelegate(StandardTouchDelegate* d, int priority);
    // Either kind: the delegate pointer, or the object it is part of (a layer's `this`).
    void removeDelegate(const void* d);
    bool hasDelegate(const void* d) const;
    void setEnabled(bool on) { enabled_ = on; }  // off during transitions
    bool isEnabled() const { return enabled_; }

    // Fed by the runner, in design points.
    void touchBegan(int id, Vec2 p);
    void touchMoved(int id, Vec2 p);
    void touchEnded(int id, Vec2 p);
    void touchCancelled(int id, Vec2 p);

    void addKeypadDelegate(KeypadDelegate* d);
    void removeKeypadDelegate(KeypadDelegate* d);
    void keyBack();  // the last registered keypad delegate gets it
    void keyMenu();

private:
    // `whole` is the complete object the delegate belongs to, taken when it registers.
    struct Targeted { TargetedTouchDelegate* d; int priority; bool swallows; unsigned serial; const void* whole = nullptr; };
    struct Standard { StandardTouchDelegate* d; int priority; unsigned serial; const void* whole = nullptr; };
    struct Active { int id; Touch touch; std::vector<TargetedTouchDelegate*> claimers; bool swallowed; };
    void dispatch(int phase, int id, Vec2 p);
    std::vector<Targeted> targeted_;
    std::vector<Standard> standard_;
    std::vector<KeypadDelegate*> keypad_;
    std::vector<Active> active_;
    unsigned serial_ = 0;
    bool enabled_ = true;
};

// Default priority of menus: ahead of layers.
inline constexpr int kMenuTouchPriority = -128;

}  // namespace engine
