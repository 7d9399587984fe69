/*
 * Runs per-frame updates, timers and actions for nodes, plus global callbacks that belong to no
 * node. Each target has one heap entry, found through entries_ and run in the order of order_.
 * While tick runs, removals only set flags or move entries to graveyard_, so loops further up the
 * stack keep valid indices and pointers; compact drops them afterwards. serial_ numbers the ticks,
 * and node work stamped with the current number waits for the next one. Lists are made consistent
 * before references are let go, because a destructor may call back into the scheduler.
 */
#include "Scheduler.h"

#include <algorithm>
#include <memory>

#include "Action.h"

namespace engine {

// One scheduled callback. elapsed counts toward delay while waiting is set and toward interval
// after that, and born is the tick number at which the timer was added.
struct Scheduler::Timer {
    std::string key;
    Node::Callback cb;
    double interval = 0;
    unsigned repeat = Node::kRepeatForever;
    double delay = 0;
    double elapsed = 0;
    unsigned runs = 0;
    bool waiting = false;  // the first run waits for `delay`
    uint64_t born = 0;
    bool removed = false;
};

// All the work of one node. The target is a raw pointer that does not keep the node alive, so
// forget must be called before the node's memory goes.
struct Scheduler::Entry {
    struct Slot {
        Ptr<Action> action;
        uint64_t born;
        bool removed;
    };
    Node* target = nullptr;
    size_t index = 0;  // in order_
    bool paused = false;
    bool dead = false;   // forgotten while a tick ran
    bool dirty = false;  // holds removed work to drop after the tick
    bool update = false;
    uint64_t updateBorn = 0;
    // Timers live on the heap: a callback may add timers while it runs.
    std::vector<std::unique_ptr<Timer>> timers;
    std::vector<Slot> actions;
};

Scheduler& Scheduler::get() {
    // Never destroyed: nodes released during static teardown still call forget().
    static Scheduler* scheduler = new Scheduler;
    return *scheduler;
}

Scheduler::Entry* Scheduler::find(const Node* target) const {
    auto it = entries_.find(const_cast<Node*>(target));
    return it == entries_.end() ? nullptr : it->second;
}

// The paused argument counts only when the entry is created; an existing entry keeps its own
// state.
Scheduler::Entry& Scheduler::entryFor(Node* target, bool paused) {
    if (Entry* e = find(target)) return *e;
    auto* e = new Entry;
    e->target = target;
    e->paused = paused;
    e->index = order_.size();
    order_.push_back(target);
    entries_[target] = e;
    return *e;
}

void Scheduler::reset() {
    std::unordered_map<Node*, Entry*> old;
    old.swap(entries_);
    order_.clear();
    holes_ = 0;
    globals_.clear();
    // A tick further up the stack may still be using these entries, so they are only marked dead.
    // The emptied order_ ends its loop.
    if (ticking_) {
        for (auto& [node, e] : old) {
            e->dead = true;
            graveyard_.push_back(e);
        }
        return;
    }
    // Dropping work may release nodes whose destructors call forget(); the maps are already
    // consistent by then.
    for (auto& [node, e] : old) destroy(e);
    std::vector<Entry*> graves;
    graves.swap(graveyard_);
    for (Entry* e : graves) destroy(e);
}

void Scheduler::destroy(Entry* e) { delete e; }

void Scheduler::forget(Node* target) {
    auto it = entries_.find(target);
    if (it == entries_.end()) return;
    Entry* e = it->second;
    entries_.erase(it);
    // A hole instead of an erase keeps the index of later entries right and does not shift the
    // list under a running tick.
    order_[e->index] = nullptr;
    ++holes_;
    if (ticking_) {
        e->dead = true;
        graveyard_.push_back(e);
        return;
    }
    destroy(e);
    // Compacting waits until holes are numerous and more than half the list: 33 holes in 60 slots
    // trigger it, 33 in 100 do not.
    if (holes_ > 32 && holes_ * 2 > order_.size()) compact();
}

// --- actions ---

void Scheduler::addAction(Node* target, Action* action, bool paused) {
    if (!target || !action) return;
    Ptr<Action> keep(action);
    Entry& e = entryFor(target, paused);
    action->startWithTarget(target);
    e.actions.push_back({keep, serial_, false});
}

void Scheduler::removeAction(Node* target, Action* action) {
    Entry* e = find(target);
    if (!e || !action) return;
    for (size_t i = 0; i < e->actions.size(); ++i) {
        if (e->actions[i].removed || e->actions[i].action.get() != action) continue;
        Ptr<Action> keep = e->actions[i].action;
        // runEntry walks this list by index, so during a tick the slot stays in place and is only
        // flagged.
        if (ticking_) {
            e->actions[i].removed = true;
            e->dirty = true;
        } else {
            e->actions.erase(e->actions.begin() + i);
        }
        // Called once the slot is out of use, so stop may itself change the target's actions.
        keep->stop();
        return;
    }
}

void Scheduler::removeActionByTag(Node* target, int tag) {
    if (Action* a = actionByTag(target, tag)) removeAction(target, a);
}

void Scheduler::removeAllActions(Node* target) {
    Entry* e = find(target);
    if (!e) return;
    std::vector<Ptr<Action>> stopped;
    if (ticking_) {
        for (auto& s : e->actions) {
            if (s.removed) continue;
            s.removed = true;
            stopped.push_back(s.action);
        }
        e->dirty = true;
    } else {
        for (auto& s : e->actions) stopped.push_back(s.action);
        e->actions.clear();
    }
    // Stopping comes last, from a separate list, so a stop that adds or removes actions cannot
    // disturb the loops above.
    for (const Ptr<Action>& a : stopped) a->stop();
}

Action* Scheduler::actionByTag(const Node* target, int tag) const {
    const Entry* e = find(target);
    if (!e) return nullptr;
    for (const auto& s : e->actions)
        if (!s.removed && s.action->tag() == tag) return s.action.get();
    return nullptr;
}

size_t Scheduler::actionCount(const Node* target) const {
    const Entry* e = find(target);
    if (!e) return 0;
    return std::count_if(e->actions.begin(), e->actions.end(), [](const auto& s) { return !s.removed; });
}

// --- timers ---

void Scheduler::schedule(Node* target, const std::string& key, Node::Callback cb, double interval,
                         unsigned repeat, double delay, bool paused) {
    if (!target || !cb) return;
    // A key names one live timer per target, so the old one gives way. During a tick it stays in
    // the list, flagged, beside its replacement. An empty callback has already returned and leaves
    // the old timer alone.
    unschedule(target, key);
    Entry& e = entryFor(target, paused);
    auto t = std::make_unique<Timer>();
    t->key = key;
    t->cb = std::move(cb);
    t->interval = std::max(0.0, interval);
    t->repeat = repeat;
    t->delay = std::max(0.0, delay);
    t->waiting = t->delay > 0;
    t->born = serial_;
    e.timers.push_back(std::move(t));
}

void Scheduler::unschedule(Node* target, const std::string& key) {
    Entry* e = find(target);
    if (!e) return;
    for (size_t i = 0; i < e->timers.size(); ++i) {
        Timer& t = *e->timers[i];
        if (t.removed || t.key != key) continue;
        if (ticking_) {
            t.removed = true;  // it may be the one running now
            e->dirty = true;
            return;
        }
        // Let go only after the vector is whole again: the callback may hold the last
        // reference to a node.
        std::unique_ptr<Timer> gone = std::move(e->timers[i]);
        e->timers.erase(e->timers.begin() + i);
        return;
    }
}

bool Scheduler::isScheduled(const Node* target, const std::string& key) const {
    const Entry* e = find(target);
    if (!e) return false;
    for (const auto& t : e->timers)
        if (!t->removed && t->key == key) return true;
    return false;
}

void Scheduler::unscheduleAll(Node* target) {
    Entry* e = find(target);
    if (!e) return;
    // Clearing the flag is enough even during a tick, since no storage is freed.
    e->update = false;
    if (ticking_) {
        for (auto& t : e->timers) t->removed = true;
        e->dirty = true;
    } else {
        std::vector<std::unique_ptr<Timer>> old;
        old.swap(e->timers);
    }
}

void Scheduler::scheduleUpdate(Node* target, bool paused) {
    if (!target) return;
    Entry& e = entryFor(target, paused);
    // A repeated call keeps the old stamp, so it does not delay an update that is already on.
    if (e.update) return;
    e.update = true;
    e.updateBorn = serial_;
}

void Scheduler::unscheduleUpdate(Node* target) {
    if (Entry* e = find(target)) e->update = false;
}

void Scheduler::pauseTarget(Node* target) {
    if (Entry* e = find(target)) e->paused = true;
    // A running node paused by hand keeps later work paused too.
    else if (target && target->isRunning()) entryFor(target, true);
}

void Scheduler::resumeTarget(Node* target) {
    if (Entry* e = find(target)) e->paused = false;
}

bool Scheduler::isTargetPaused(const Node* target) const {
    const Entry* e = find(target);
    // Without an entry the node's running state decides; null counts as paused.
    return e ? e->paused : !(target && target->isRunning());
}

void Scheduler::scheduleGlobal(const std::string& key, Node::Callback cb) {
    // Replacing a key moves it to the end of the order; an empty callback just removes it.
    unscheduleGlobal(key);
    if (cb) globals_.emplace_back(key, std::move(cb));
}

void Scheduler::unscheduleGlobal(const std::string& key) {
    std::erase_if(globals_, [&](const auto& g) { return g.first == key; });
}

// --- the frame ---

void Scheduler::tick(double dt) {
    if (ticking_) return;
    ticking_ = true;
    ++serial_;

    // Callbacks may edit globals_, so the loop walks a copy and checks that each key is still
    // present. A key replaced meanwhile still runs its copied callback in this tick.
    std::vector<std::pair<std::string, Node::Callback>> globals = globals_;
    for (auto& g : globals) {
        const std::string& key = g.first;
        bool still = std::any_of(globals_.begin(), globals_.end(), [&](const auto& o) { return o.first == key; });
        if (still) g.second(float(dt));
    }

    // Nodes appended during the loop wait for the next tick. The second bound covers a reset that
    // empties the list midway.
    const size_t n = order_.size();
    for (size_t i = 0; i < n && i < order_.size(); ++i) {
        Node* node = order_[i];
        if (!node) continue;
        Entry* e = find(node);
        if (e && !e->paused) runEntry(*e, dt);
    }

    // Cleared before compact, so a forget call from a destructor there frees its entry at once.
    ticking_ = false;
    compact();
}

void Scheduler::runEntry(Entry& e, double dt) {
    Node* node = e.target;
    // Callbacks may drop the node's last reference; keep it until its work is done. A node
    // nobody counts (on the stack) is left alone.
    Ptr<Node> hold;
    if (node->referenceCount() > 0) hold = node;
    const uint64_t now = serial_;
    // Checked after each callback, which may have forgotten or paused this target. A dead entry
    // stays readable because graveyard_ holds it until the tick ends.
    auto goOn = [&] { return !e.dead && !e.paused; };

    if (e.update && e.updateBorn < now) {
        node->update(float(dt));
        if (!goOn()) return;
    }

    // The size is read again each round because a callback may add timers; t stays valid since
    // only the pointers move.
    for (size_t j = 0; j < e.timers.size(); ++j) {
        Timer* t = e.timers[j].get();
        if (t->removed || t->born >= now) continue;
        t->elapsed += dt;
        bool fired = false;
        // Catches up on long frames: with an interval of 0.5 and a dt of 1.2 the callback runs
        // twice with 0.5 each, and 0.2 carries over. A first run after a delay is passed the delay
        // instead.
        while (!t->removed && goOn()) {
            const double need = t->waiting ? t->delay : t->interval;
            if (need <= 0 && fired) break;  // every frame: once a frame
            if (need > 0 && t->elapsed + kTimeEpsilon < need) break;
            const double passed = need > 0 ? need : dt;
            t->elapsed = need > 0 ? t->elapsed - need : 0;
            t->waiting = false;
            fired = true;
            ++t->runs;
            // repeat counts the runs after the first, so 0 means one run and 2 means three.
            if (t->repeat != Node::kRepeatForever && t->runs > t->repeat) {
                t->removed = true;  // before the call, so it may schedule its key again
                e.dirty = true;
            }
            t->cb(float(passed));
        }
        if (!goOn()) return;
    }

    for (size_t j = 0; j < e.actions.size(); ++j) {
        if (e.actions[j].removed || e.actions[j].born >= now) continue;
        // This copy keeps the action alive if step adds others and the slots move in memory.
        Ptr<Action> a = e.actions[j].action;
        a->step(dt);
        if (e.dead) return;
        // An action removed during its own step was already stopped by the removal. A finished one
        // is still dropped if its step paused the target, as that is checked afterwards.
        if (!e.actions[j].removed && a->isDone()) {
            e.actions[j].removed = true;
            e.dirty = true;
            a->stop();
        }
        if (!goOn()) return;
    }
}

void Scheduler::compact() {
    // What is dropped may hold the last reference to a node, whose destructor calls forget():
    // collect first, let go at the end.
    std::vector<std::unique_ptr<Timer>> deadTimers;
    std::vector<Ptr<Action>> deadActions;
    for (Node* node : order_) {
        if (!node) continue;
        Entry* e = find(node);
        if (!e || !e->dirty) continue;
        e->dirty = false;
        for (auto& t : e->timers)
            if (t->removed) deadTimers.push_back(std::move(t));
        std::erase_if(e->timers, [](const auto& t) { return !t; });
        for (auto& s : e->actions)
            if (s.removed) deadActions.push_back(std::move(s.action));
        std::erase_if(e->actions, [](const auto& s) { return s.removed; });
    }
    if (holes_) {
        std::erase(order_, nullptr);
        // Relies on each remaining node having an entry, which holds because forget clears the map
        // and the slot together. After a hole at 1, the entry at 2 becomes 1.
        for (size_t i = 0; i < order_.size(); ++i) find(order_[i])->index = i;
        holes_ = 0;
    }
    std::vector<Entry*> graves;
    graves.swap(graveyard_);
    for (Entry* e : graves) destroy(e);
}

}  // namespace engine
