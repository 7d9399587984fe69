// Scheduled callbacks and the per-frame update: when they fire, in which order, and what
// happens when callbacks change the schedule or the tree.
#include <gtest/gtest.h>

#include "CoreFixture.h"

using namespace engine;
using coretest::CoreTest;

namespace {
// Runs frames with a chosen time step and records when callbacks fire, what time they are given
// and in which order nodes take their turn. Global callbacks come ahead of the nodes, and nodes
// run in the order in which they first registered work. Callbacks may unschedule, replace or add
// work and may even remove nodes in the middle of a tick; added work waits for the next tick,
// removed work does not run again. Timers and actions are paused, resumed and dropped together.
class Schedules : public CoreTest {};
}  // namespace

namespace {

// An interval of 0 means every frame. The repeat value counts the runs after the first one, and a
// delay takes the place of the first interval instead of adding to it. A tick is listed once for
// each firing, so a repeated number means several in one frame.
struct FireCase {
    const char* name;
    float interval;
    unsigned repeat;
    float delay;
    double dt;
    int ticks;
    std::vector<int> firedOn;  // tick numbers
};

// With steps of 0.2 and an interval of 0.5, tick 3 reaches 0.6 and fires, and the 0.1 left over
// lets tick 5 fire after just two more steps. With steps of 0.25 and an interval of 0.1, tick 1
// fires twice and keeps 0.05, so tick 2 has 0.3 and fires three times.
const FireCase kFireCases[] = {
    {"every frame", 0, Node::kRepeatForever, 0, coretest::kFrame, 4, {1, 2, 3, 4}},
    {"every 0.5 s over 3 s", 0.5f, Node::kRepeatForever, 0, coretest::kFrame, 180, {30, 60, 90, 120, 150, 180}},
    {"remainder carries over", 0.5f, Node::kRepeatForever, 0, 0.2, 10, {3, 5, 8, 10}},
    {"longer frames than the interval", 0.1f, Node::kRepeatForever, 0, 0.25, 2, {1, 1, 2, 2, 2}},
    {"delay, then twice more", 0.5f, 2, 1, coretest::kFrame, 200, {60, 90, 120}},
    {"delay, then every frame", 0, Node::kRepeatForever, 0.05f, coretest::kFrame, 5, {3, 4, 5}},
    {"no extra runs", 0.25f, 0, 0, coretest::kFrame, 100, {15}},
};

}  // namespace

TEST_F(Schedules, TimersFireWhenTheirTimeHasBuiltUp) {
    for (const FireCase& c : kFireCases) {
        SCOPED_TRACE(c.name);
        Ptr<Node> n = addNode();
        std::vector<int> firedOn;
        int tick = 0;
        n->schedule("t", [&](float) { firedOn.push_back(tick); }, c.interval, c.repeat, c.delay);
        // The callback holds tick by reference, so the loop variable tells it which frame it is
        // firing in.
        for (tick = 1; tick <= c.ticks; ++tick) frames(1, c.dt);
        EXPECT_EQ(firedOn, c.firedOn);
        // The callback refers to locals of this pass, so its node must be out of the scene before
        // the next case runs frames.
        n->removeFromParent();
    }
}

TEST_F(Schedules, ScheduleOnceFiresOnceAndForgetsItsKey) {
    Ptr<Node> n = addNode();
    int fired = 0;
    float given = 0;
    n->scheduleOnce("once", [&](float dt) { ++fired; given = dt; }, 1);
    EXPECT_TRUE(n->isScheduled("once"));
    EXPECT_EQ(framesUntil([&] { return fired > 0; }), 60);
    // The callback is given the whole second it waited for, not the length of the last frame.
    EXPECT_NEAR(given, 1, 1e-6);
    EXPECT_FALSE(n->isScheduled("once"));
    frames(120);
    EXPECT_EQ(fired, 1);

    // No delay: the next frame.
    n->scheduleOnce("soon", [&](float) { ++fired; }, 0);
    frames(1);
    EXPECT_EQ(fired, 2);
}

TEST_F(Schedules, CallbacksReceiveTheTimeTheyCover) {
    Ptr<Node> n = addNode();
    std::vector<float> every, half;
    n->schedule("every", [&](float dt) { every.push_back(dt); });
    n->schedule("half", [&](float dt) { half.push_back(dt); }, 0.5f);
    frames(30);
    ASSERT_EQ(every.size(), 30u);
    EXPECT_FLOAT_EQ(every[0], float(coretest::kFrame));
    ASSERT_EQ(half.size(), 1u);
    // 30 frames make one firing, and it reports the full interval of 0.5 s.
    EXPECT_FLOAT_EQ(half[0], 0.5f);
}

TEST_F(Schedules, UnscheduleAndRescheduleFromInsideTheCallback) {
    Ptr<Node> n = addNode();
    int a = 0, b = 0, c = 0;
    n->schedule("a", [&](float) {
        ++a;
        // Drops the callback that is running at this moment; the scheduler has to let it finish.
        n->unschedule("a");
    });
    // Replacing its own key: the new callback starts on the next frame.
    n->schedule("b", [&](float) {
        ++b;
        n->schedule("b", [&](float) { ++c; });
    });
    frames(1);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(c, 0);
    EXPECT_FALSE(n->isScheduled("a"));
    EXPECT_TRUE(n->isScheduled("b"));
    frames(3);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    // The replacement ran on each of the three frames, and the callback it replaced never came
    // back.
    EXPECT_EQ(c, 3);
}

TEST_F(Schedules, SchedulingAKeyAgainReplacesIt) {
    Ptr<Node> n = addNode();
    int first = 0, second = 0;
    n->schedule("k", [&](float) { ++first; });
    n->schedule("k", [&](float) { ++second; });
    frames(2);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 2);
    // Clears work without needing its keys.
    n->unscheduleAllCallbacks();
    frames(2);
    EXPECT_EQ(second, 2);
}

TEST_F(Schedules, WorkAddedDuringATickStartsNextTick) {
    Ptr<Node> early = addNode(), late = addNode();
    std::vector<std::string> log;
    early->schedule("e", [&](float) { log.push_back("e"); });
    late->schedule("l", [&](float) {
        log.push_back("l");
        // The guards matter: scheduling the same key on each frame would replace the callback each
        // time, and since new work waits for the next tick, it could be put off for ever.
        if (!early->isScheduled("new")) early->schedule("new", [&](float) { log.push_back("new"); });
        if (!late->isScheduled("new")) late->schedule("new", [&](float) { log.push_back("new2"); });
    });
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"e", "l"}));
    frames(1);
    // New work runs in its own node's turn: "new" follows "e" under the early node, although the
    // late node's callback added it.
    EXPECT_EQ(log, (std::vector<std::string>{"e", "l", "e", "new", "l", "new2"}));
}

TEST_F(Schedules, NodesRunInTheOrderTheyFirstRegistered) {
    Ptr<Node> a = addNode(), b = addNode(), c = addNode();
    std::string order;
    // The order of registering is c, a, b, unlike the order in the tree.
    c->schedule("x", [&](float) { order += "c"; });
    a->schedule("x", [&](float) { order += "a"; });
    // An action registers a node just as a timer does. The sequence takes no time at all, yet it
    // must run once per frame and not loop within it: a single b is expected.
    b->runAction(repeatForever(sequence({callFunc([&] { order += "b"; }), delayTime(0)})));
    frames(1);
    EXPECT_EQ(order, "cab");
    // Dropping and adding work keeps a node's place.
    c->unscheduleAllCallbacks();
    c->schedule("y", [&](float) { order += "C"; });
    order.clear();
    frames(1);
    EXPECT_EQ(order, "Cab");
}

namespace {
class Updater : public Node {
public:
    void update(float dt) override {
        ++calls;
        last = dt;
    }
    int calls = 0;
    float last = 0;
};
}  // namespace

TEST_F(Schedules, UpdateRunsEveryFrameWhileScheduled) {
    Ptr<Updater> u = make<Updater>();
    u->scheduleUpdate();
    frames(3);
    EXPECT_EQ(u->calls, 0);  // not in the scene yet
    scene->addChild(u);
    frames(3);
    EXPECT_EQ(u->calls, 3);
    EXPECT_FLOAT_EQ(u->last, float(coretest::kFrame));
    u->unscheduleUpdate();
    frames(3);
    EXPECT_EQ(u->calls, 3);
    u->scheduleUpdate();
    frames(1);
    EXPECT_EQ(u->calls, 4);
    // Takes away the per-frame update as well as the keyed callbacks.
    u->unscheduleAllCallbacks();
    frames(1);
    EXPECT_EQ(u->calls, 4);
}

TEST_F(Schedules, PausedNodesKeepTheirWork) {
    Ptr<Node> n = addNode();
    int ticks = 0;
    n->schedule("t", [&](float) { ++ticks; });
    n->runAction(moveBy(1, {60, 0}));
    frames(10);
    n->pauseSchedulerAndActions();
    n->runAction(rotateBy(1, 60));  // added while paused: waits too
    frames(10);
    EXPECT_EQ(ticks, 10);
    EXPECT_NEAR(n->position().x, 10, 1e-3);
    EXPECT_EQ(n->rotation(), 0);
    n->resumeSchedulerAndActions();
    frames(10);
    EXPECT_EQ(ticks, 20);
    EXPECT_NEAR(n->position().x, 20, 1e-3);
    // 60 degrees a second is 1 per frame. The turn has had only the 10 frames since the resume,
    // while the move has had 20.
    EXPECT_NEAR(n->rotation(), 10, 1e-3);
}

TEST_F(Schedules, NodeRemovedFromItsOwnTimerIsSafe) {
    int calls = 0, others = 0;
    {
        // Only the parent holds it once this block ends.
        Ptr<Node> n = addNode();
        Node* raw = n.get();
        // Captures the raw pointer because a Ptr kept in the node's own callback would make the
        // node hold itself and never be freed.
        raw->schedule("die", [raw, &calls](float) {
            raw->removeFromParent();
            ++calls;
            raw->setTag(5);  // still alive until its callback returns
        });
        raw->schedule("second", [&calls](float) { ++calls; });
    }
    Ptr<Node> other = addNode();
    other->schedule("o", [&](float) { ++others; });
    frames(3);
    EXPECT_EQ(calls, 1);  // the cleanup stopped the second timer before its turn
    EXPECT_EQ(others, 3);
    EXPECT_EQ(scene->childCount(), 1u);
}

TEST_F(Schedules, ANodeMayDestroyOthersDuringTheTick) {
    int before = 0, after = 0;
    Node* first;
    Node* last;
    {
        Ptr<Node> v1 = addNode();
        v1->schedule("v", [&](float) { ++before; });
        first = v1.get();
    }
    Ptr<Node> killer = addNode();
    {
        Ptr<Node> v2 = addNode();
        last = v2.get();
    }
    // Both victims are destroyed on the killer's first run, which leaves first and last dangling.
    // The flag keeps later runs from touching them.
    bool killed = false;
    killer->schedule("k", [&](float) {
        if (killed) return;
        killed = true;
        first->removeFromParent();
        last->removeFromParent();
    });
    // The timer is set here, not where the node is made, so that its turn is still to come in the
    // tick that destroys it.
    last->schedule("v", [&](float) { ++after; });  // registers after the killer
    frames(3);
    EXPECT_EQ(before, 1);  // ran ahead of the killer on the first frame only
    EXPECT_EQ(after, 0);   // destroyed before its turn came
    EXPECT_EQ(scene->childCount(), 1u);
}

TEST_F(Schedules, GlobalCallbacksRunFirst) {
    Ptr<Node> n = addNode();
    std::string order;
    n->schedule("n", [&](float) { order += "n"; });
    // Registered after the node's callback, yet it runs ahead of it on each frame.
    Scheduler::get().scheduleGlobal("g", [&](float) { order += "g"; });
    frames(2);
    EXPECT_EQ(order, "gngn");
    // A global callback has no node whose removal would end it, so it is taken out by key.
    Scheduler::get().unscheduleGlobal("g");
    frames(1);
    EXPECT_EQ(order, "gngnn");
}

TEST_F(Schedules, SchedulerResetForgetsEverything) {
    Ptr<Node> n = addNode();
    int ticks = 0;
    n->schedule("t", [&](float) { ++ticks; });
    n->runAction(moveBy(1, {1, 0}));
    // The node stays in the scene and only its entries in the scheduler go. Its actions are kept
    // there too, so their count drops to 0.
    Scheduler::get().reset();
    EXPECT_FALSE(n->isScheduled("t"));
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
    frames(2);
    EXPECT_EQ(ticks, 0);
}
