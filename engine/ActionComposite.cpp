// Actions made of actions: one after another, all at once, a number of times, for ever.
// Each hands the part of a frame its current child did not use on to the next child, so a
// chain ends on the frame its total duration says.
#include <algorithm>

#include "Action.h"

namespace engine {

namespace {

// Time a child was given beyond its duration when it finished.
double leftover(double given, double duration) { return std::max(0.0, given - duration); }

// Runs its parts in order, starting each only when its turn comes, so a part starts from the node
// as the earlier ones left it. With parts of 0.25 s and 0.5 s, a step of 0.4 s finishes the first
// and gives the second the remaining 0.15 s in the same frame.
class Sequence : public ActionInterval {
public:
    // The base is built before the members, so total reads the list before it is moved into
    // parts_.
    explicit Sequence(std::vector<ActionPtr> parts) : ActionInterval(total(parts)), parts_(std::move(parts)) {}
    void startWithTarget(Node* t) override {
        ActionInterval::startWithTarget(t);
        // Changes on every start and stop. A step compares it with the value it began with, to
        // learn whether a part has stopped or restarted the whole sequence meanwhile.
        ++run_;
        index_ = 0;
        partStarted_ = false;
        partGiven_ = 0;
    }
    void step(double dt) override {
        elapsed_ += dt;
        const unsigned run = run_;
        double left = dt;
        while (index_ < parts_.size()) {
            FiniteTimeAction* part = parts_[index_].get();
            if (!partStarted_) {
                part->startWithTarget(target_);
                partStarted_ = true;
                partGiven_ = 0;
            }
            part->step(left);
            // Going on after that would step a part with stale counters or without a target.
            if (run != run_ || !target_) return;  // stopped or restarted by the part
            partGiven_ += left;
            if (!part->isDone()) return;
            left = leftover(partGiven_, part->duration());
            // The sequence moves on before it calls part->stop(), so a stop of the sequence from
            // in there doesn't stop the same part twice.
            partStarted_ = false;
            ++index_;
            part->stop();
        }
    }
    // An empty sequence is done from the start.
    bool isDone() const override { return index_ >= parts_.size(); }
    void update(float) override {}  // driven by step
    void stop() override {
        // Only the current part can be running: earlier ones were stopped as they finished, later
        // ones never started.
        if (partStarted_ && index_ < parts_.size()) parts_[index_]->stop();
        partStarted_ = false;
        ++run_;
        ActionInterval::stop();
    }
    // Last part first, and each part reversed as well.
    ActionPtr reverse() const override {
        std::vector<ActionPtr> back;
        for (auto it = parts_.rbegin(); it != parts_.rend(); ++it) back.push_back((*it)->reverse());
        return make<Sequence>(std::move(back));
    }
    // The parts hold their own progress and target, so the copy needs clones of them and can't
    // share them.
    ActionPtr cloneFinite() const override {
        std::vector<ActionPtr> copy;
        for (const ActionPtr& p : parts_) copy.push_back(p->cloneFinite());
        return make<Sequence>(std::move(copy));
    }

private:
    static double total(const std::vector<ActionPtr>& parts) {
        double d = 0;
        for (const ActionPtr& p : parts) d += p->duration();
        return d;
    }
    std::vector<ActionPtr> parts_;
    size_t index_ = 0;
    bool partStarted_ = false;
    double partGiven_ = 0;
    unsigned run_ = 0;
};

// Starts all parts together and gives each the full dt of every frame. There is no leftover to
// pass on; a part that finishes is stopped and skipped while the others go on.
class Spawn : public ActionInterval {
public:
    explicit Spawn(std::vector<ActionPtr> parts) : ActionInterval(longest(parts)), parts_(std::move(parts)) {}
    void startWithTarget(Node* t) override {
        ActionInterval::startWithTarget(t);
        ++run_;
        const unsigned run = run_;
        running_.assign(parts_.size(), true);
        for (const ActionPtr& p : parts_) {
            p->startWithTarget(t);
            // A part's start may itself stop or restart the spawn; the remaining parts are then no
            // longer this loop's to start.
            if (run != run_) return;
        }
    }
    void step(double dt) override {
        elapsed_ += dt;
        const unsigned run = run_;
        for (size_t i = 0; i < parts_.size(); ++i) {
            if (!running_[i]) continue;
            parts_[i]->step(dt);
            if (run != run_ || !target_) return;
            if (parts_[i]->isDone()) {
                // Cleared before the part's stop, so that a stop of the spawn from there passes
                // this part over.
                running_[i] = false;
                parts_[i]->stop();
            }
        }
    }
    // True for an empty list too, so a spawn without parts is done at once.
    bool isDone() const override { return std::none_of(running_.begin(), running_.end(), [](bool r) { return r; }); }
    void update(float) override {}  // driven by step
    void stop() override {
        // running_ is empty until the first start, hence the second bound.
        for (size_t i = 0; i < parts_.size() && i < running_.size(); ++i)
            if (running_[i]) parts_[i]->stop();
        running_.assign(parts_.size(), false);
        ++run_;
        ActionInterval::stop();
    }
    ActionPtr reverse() const override {
        std::vector<ActionPtr> back;
        for (const ActionPtr& p : parts_) back.push_back(p->reverse());
        return make<Spawn>(std::move(back));
    }
    ActionPtr cloneFinite() const override {
        std::vector<ActionPtr> copy;
        for (const ActionPtr& p : parts_) copy.push_back(p->cloneFinite());
        return make<Spawn>(std::move(copy));
    }

private:
    static double longest(const std::vector<ActionPtr>& parts) {
        double d = 0;
        for (const ActionPtr& p : parts) d = std::max(d, p->duration());
        return d;
    }
    std::vector<ActionPtr> parts_;
    std::vector<bool> running_;
    unsigned run_ = 0;
};

class Repeat : public ActionInterval {
public:
    // As in Sequence, the duration is read from `inner` before the member takes it over.
    Repeat(ActionPtr inner, unsigned times)
        : ActionInterval(inner->duration() * times), inner_(std::move(inner)), times_(times) {}
    void startWithTarget(Node* t) override {
        ActionInterval::startWithTarget(t);
        ++run_;
        done_ = 0;
        given_ = 0;
        // With zero rounds the inner action is never started, and isDone is true at once.
        if (times_ > 0) inner_->startWithTarget(t);
    }
    void step(double dt) override {
        elapsed_ += dt;
        const unsigned run = run_;
        double left = dt;
        while (done_ < times_) {
            inner_->step(left);
            if (run != run_ || !target_) return;
            given_ += left;
            if (!inner_->isDone()) return;
            left = leftover(given_, inner_->duration());
            given_ = 0;
            ++done_;
            inner_->stop();
            // Not restarted after the last round, so a finished repeat leaves the inner action
            // stopped.
            if (done_ < times_) inner_->startWithTarget(target_);
        }
    }
    bool isDone() const override { return done_ >= times_; }
    void update(float) override {}  // driven by step
    void stop() override {
        if (done_ < times_ && target_) inner_->stop();
        ++run_;
        ActionInterval::stop();
    }
    ActionPtr reverse() const override { return make<Repeat>(inner_->reverse(), times_); }
    ActionPtr cloneFinite() const override { return make<Repeat>(inner_->cloneFinite(), times_); }

private:
    ActionPtr inner_;
    unsigned times_;
    unsigned done_ = 0;
    double given_ = 0;
    unsigned run_ = 0;
};

// Derives from Action and not FiniteTimeAction, as it has no duration; so it can't be a part of a
// sequence, spawn or repeat.
class RepeatForever : public Action {
public:
    explicit RepeatForever(ActionPtr inner) : inner_(std::move(inner)) {}
    void startWithTarget(Node* t) override {
        Action::startWithTarget(t);
        ++run_;
        given_ = 0;
        inner_->startWithTarget(t);
    }
    void step(double dt) override {
        const unsigned run = run_;
        double left = dt;
        // A zero-length inner action runs once a frame rather than without end.
        for (int rounds = 0; rounds < 100000; ++rounds) {
            inner_->step(left);
            if (run != run_ || !target_) return;
            given_ += left;
            if (!inner_->isDone()) return;
            left = leftover(given_, inner_->duration());
            given_ = 0;
            inner_->stop();
            // Restarted at once, so the time left flows into the next round: an inner action of
            // 0.25 s given 0.6 s completes two rounds and is 0.1 s into the third.
            inner_->startWithTarget(target_);
            if (inner_->duration() <= kTimeEpsilon) return;
        }
    }
    bool isDone() const override { return false; }
    void stop() override {
        // The target is null once stopped, so a second stop doesn't reach the inner action again.
        if (target_) inner_->stop();
        ++run_;
        Action::stop();
    }
    Ptr<Action> clone() const override { return make<RepeatForever>(inner_->cloneFinite()); }

private:
    ActionPtr inner_;
    double given_ = 0;
    unsigned run_ = 0;
};

}  // namespace

ActionPtr sequence(std::vector<ActionPtr> actions) {
    // Null entries are dropped, so a caller may pass null for a part it doesn't want; the
    // constructor reads the duration of every part left.
    std::erase(actions, nullptr);
    return make<Sequence>(std::move(actions));
}

ActionPtr spawn(std::vector<ActionPtr> actions) {
    std::erase(actions, nullptr);
    return make<Spawn>(std::move(actions));
}

ActionPtr repeat(ActionPtr a, unsigned times) {
    // Repeating nothing gives an empty sequence, which is done at once and does nothing.
    if (!a) return sequence({});
    return make<Repeat>(std::move(a), times);
}

Ptr<Action> repeatForever(ActionPtr a) {
    // A zero-length delay stands in for null, as RepeatForever calls its inner action without
    // checking it.
    if (!a) a = delayTime(0);
    return make<RepeatForever>(std::move(a));
}

}  // namespace engine
