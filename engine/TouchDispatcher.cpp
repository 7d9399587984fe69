/*
 * Turns touch and key calls into delegate callbacks. dispatch offers a new touch to the targeted
 * delegates in ascending priority, then, unless a claimer swallows it, to the standard ones. The
 * entry it stores in active_ carries the claimers and the swallow result to the later phases of
 * that id. Handlers may add or remove delegates midway, because dispatch walks copies of the lists
 * and looks each delegate up again before calling it.
 */
#include "Touch.h"

#include <algorithm>

#include "Ref.h"

namespace engine {

namespace {
enum Phase { kBegan, kMoved, kEnded, kCancelled };

// A delegate that is also a counted object (a layer) is kept alive while it handles the touch:
// it may remove itself from the tree.
template <class D>
Ptr<Ref> hold(D* d) {
    // A delegate that is no Ref, or whose count is zero, yields an empty Ptr and is called without
    // being held.
    Ref* r = dynamic_cast<Ref*>(d);
    return r && r->referenceCount() > 0 ? Ptr<Ref>(r) : Ptr<Ref>();
}
}  // namespace

TouchDispatcher& TouchDispatcher::get() {
    // Never destroyed: layers released during static teardown still unregister.
    static TouchDispatcher* dispatcher = new TouchDispatcher;
    return *dispatcher;
}

void TouchDispatcher::reset() {
    // The serial may restart at 0 only because both lists ordered by it are emptied too. Touches
    // in progress are forgotten, so their later phases are ignored.
    targeted_.clear();
    standard_.clear();
    keypad_.clear();
    active_.clear();
    serial_ = 0;
    enabled_ = true;
}

void TouchDispatcher::addTargetedDelegate(TargetedTouchDelegate* d, int priority, bool swallows) {
    if (!d) return;
    // Removing first keeps a single entry per delegate; adding one again also takes it off the
    // touches it had claimed.
    removeDelegate(d);
    // The cast to void gives the address of the complete object, which removeDelegate compares
    // with a caller's `this`.
    Targeted t{d, priority, swallows, serial_++, dynamic_cast<const void*>(d)};
    // Lower priorities come first and ties keep the order of adding: a new 0 put into -1, 0, 5
    // lands between 0 and 5.
    auto at = std::upper_bound(targeted_.begin(), targeted_.end(), t, [](const Targeted& a, const Targeted& b) {
        return a.priority != b.priority ? a.priority < b.priority : a.serial < b.serial;
    });
    targeted_.insert(at, t);
}

void TouchDispatcher::addStandardDelegate(StandardTouchDelegate* d, int priority) {
    if (!d) return;
    removeDelegate(d);
    Standard s{d, priority, serial_++, dynamic_cast<const void*>(d)};
    auto at = std::upper_bound(standard_.begin(), standard_.end(), s, [](const Standard& a, const Standard& b) {
        return a.priority != b.priority ? a.priority < b.priority : a.serial < b.serial;
    });
    standard_.insert(at, s);
}

// Matches the delegate pointer itself, or the whole object it is part of: a layer is both kinds
// of delegate at different addresses, and callers often pass `this`.
void TouchDispatcher::removeDelegate(const void* d) {
    if (!d) return;
    // Claimers store only the delegate pointer, not the whole object's address, so the matching
    // pointers must be gathered before the entries are erased.
    std::vector<TargetedTouchDelegate*> gone;
    for (const Targeted& t : targeted_)
        if (static_cast<const void*>(t.d) == d || t.whole == d) gone.push_back(t.d);
    std::erase_if(targeted_, [&](const Targeted& t) { return static_cast<const void*>(t.d) == d || t.whole == d; });
    std::erase_if(standard_, [&](const Standard& s) { return static_cast<const void*>(s.d) == d || s.whole == d; });
    // Only the claimer goes; the touch keeps its swallowed flag, so standard delegates still don't
    // see the rest of it.
    for (Active& a : active_)
        std::erase_if(a.claimers, [&](TargetedTouchDelegate* c) {
            return static_cast<const void*>(c) == d || std::find(gone.begin(), gone.end(), c) != gone.end();
        });
}

bool TouchDispatcher::hasDelegate(const void* d) const {
    return std::any_of(targeted_.begin(), targeted_.end(),
                       [d](const Targeted& t) { return static_cast<const void*>(t.d) == d || t.whole == d; }) ||
           std::any_of(standard_.begin(), standard_.end(),
                       [d](const Standard& s) { return static_cast<const void*>(s.d) == d || s.whole == d; });
}

void TouchDispatcher::touchBegan(int id, Vec2 p) { dispatch(kBegan, id, p); }
void TouchDispatcher::touchMoved(int id, Vec2 p) { dispatch(kMoved, id, p); }
void TouchDispatcher::touchEnded(int id, Vec2 p) { dispatch(kEnded, id, p); }
void TouchDispatcher::touchCancelled(int id, Vec2 p) { dispatch(kCancelled, id, p); }

void TouchDispatcher::dispatch(int phase, int id, Vec2 p) {
    if (!enabled_) return;
    auto findActive = [&]() {
        return std::find_if(active_.begin(), active_.end(), [id](const Active& a) { return a.id == id; });
    };
    auto stillTargeted = [&](TargetedTouchDelegate* d) {
        return std::any_of(targeted_.begin(), targeted_.end(), [d](const Targeted& t) { return t.d == d; });
    };
    auto stillStandard = [&](StandardTouchDelegate* d) {
        return std::any_of(standard_.begin(), standard_.end(), [d](const Standard& s) { return s.d == d; });
    };

    // Delegates see a copy that lives through the whole dispatch; handlers may start or end
    // other touches meanwhile.
    Touch touch(id);
    std::vector<TargetedTouchDelegate*> claimers;
    bool swallowed = false;
    if (phase == kBegan) {
        // Keeps one entry per id, since findActive stops at the first match.
        auto old = findActive();
        if (old != active_.end()) active_.erase(old);
        touch.begin(p);
        std::vector<Targeted> offer = targeted_;
        for (const Targeted& t : offer) {
            // Has to come before hold: an earlier handler may have removed and destroyed this
            // delegate, so until it is found again only its address may be used.
            if (!stillTargeted(t.d)) continue;
            Ptr<Ref> keep = hold(t.d);
            if (!t.d->onTouchBegan(&touch)) continue;
            claimers.push_back(t.d);
            // Claiming alone doesn't stop the offer. If the first delegate claims, the second
            // claims and swallows, and a third waits, the first two become claimers and the third
            // is never asked.
            if (t.swallows) {
                swallowed = true;
                break;
            }
        }
        active_.push_back({id, touch, claimers, swallowed});
    } else {
        auto it = findActive();
        if (it == active_.end()) return;  // began while dispatch was off, or never
        // The stored touch is updated before it is copied, so the next phase carries on from this
        // location.
        it->touch.setLocation(p);
        touch = it->touch;
        claimers = it->claimers;
        swallowed = it->swallowed;
        // Erased before the callbacks, so a handler can begin the same id anew. `it` must not be
        // used below, as handlers may change active_.
        if (phase == kEnded || phase == kCancelled) active_.erase(it);
        for (TargetedTouchDelegate* d : claimers) {
            if (!stillTargeted(d)) continue;
            Ptr<Ref> keep = hold(d);
            if (phase == kMoved) d->onTouchMoved(&touch);
            else if (phase == kEnded) d->onTouchEnded(&touch);
            else d->onTouchCancelled(&touch);
        }
    }

    if (swallowed) return;
    // Points at the local touch, so a handler must not keep the pointer after it returns.
    std::vector<Touch*> set{&touch};
    // Copied after the targeted callbacks, so a standard delegate added by one of them still gets
    // this phase.
    std::vector<Standard> all = standard_;
    for (const Standard& s : all) {
        if (!stillStandard(s.d)) continue;
        Ptr<Ref> keep = hold(s.d);
        switch (phase) {
        case kBegan: s.d->onTouchesBegan(set); break;
        case kMoved: s.d->onTouchesMoved(set); break;
        case kEnded: s.d->onTouchesEnded(set); break;
        default: s.d->onTouchesCancelled(set); break;
        }
    }
}

void TouchDispatcher::addKeypadDelegate(KeypadDelegate* d) {
    if (!d) return;
    // Adding a delegate again moves it to the back, and only the last one receives keys.
    removeKeypadDelegate(d);
    keypad_.push_back(d);
}

void TouchDispatcher::removeKeypadDelegate(KeypadDelegate* d) { std::erase(keypad_, d); }

void TouchDispatcher::keyBack() {
    if (keypad_.empty()) return;
    KeypadDelegate* d = keypad_.back();
    Ptr<Ref> keep = hold(d);
    d->keyBackClicked();
}

void TouchDispatcher::keyMenu() {
    if (keypad_.empty()) return;
    KeypadDelegate* d = keypad_.back();
    Ptr<Ref> keep = hold(d);
    d->keyMenuClicked();
}

}  // namespace engine
