// Every action kind on the virtual clock: the frame it ends on and the value it ends at.
#include <gtest/gtest.h>

#include "Animation.h"
#include "CoreFixture.h"
#include "Sprite.h"

using namespace engine;
using coretest::CoreTest;

namespace {
// Adds nothing to the fixture and gives the tests below their suite name.
class Actions : public CoreTest {};
}  // namespace

namespace {

// One action to run to its end. make is a factory, so a new action is built for the run; before
// puts the node in a known state and atEnd checks the final one. frames is the duration times 60,
// so 1.2 seconds is 72.
struct EndCase {
    const char* name;
    std::function<ActionPtr()> make;
    int frames;  // at 60 a second
    std::function<void(Node&)> before;
    std::function<void(const Node&)> atEnd;
};

// The start values differ from those the cases end on, so an action that did nothing would be
// noticed. They also tell relative from absolute actions: moveBy {10, -5} from (3, 4) must end at
// (13, -1), and scaleBy 2 from 1.5 at 3.
void startAt(Node& n) {
    n.setPosition(3, 4);
    n.setScale(1.5f);
    n.setRotation(10);
    n.setOpacity(200);
    n.setColor({200, 100, 50});
}

// The table is built on the first call and then kept, so the returned reference stays valid. Most
// end values are compared exactly, which requires the last step to land on the target without a
// rounding remainder.
const std::vector<EndCase>& endCases() {
    static const std::vector<EndCase> cases = {
        {"moveTo", [] { return moveTo(1, {30, 40}); }, 60, startAt,
         [](const Node& n) { EXPECT_EQ(n.position(), Vec2(30, 40)); }},
        {"moveBy", [] { return moveBy(1.5, {10, -5}); }, 90, startAt,
         [](const Node& n) { EXPECT_EQ(n.position(), Vec2(13, -1)); }},
        {"jumpTo", [] { return jumpTo(1, {50, 7}, 20, 3); }, 60, startAt,
         [](const Node& n) { EXPECT_EQ(n.position(), Vec2(50, 7)); }},
        {"jumpBy", [] { return jumpBy(0.5, {50, 0}, 20, 2); }, 30, startAt,
         [](const Node& n) { EXPECT_EQ(n.position(), Vec2(53, 4)); }},
        {"scaleTo", [] { return scaleTo(0.5, 2); }, 30, startAt,
         [](const Node& n) { EXPECT_EQ(n.scaleX(), 2); EXPECT_EQ(n.scaleY(), 2); }},
        {"scaleTo xy", [] { return scaleTo(1, 2, 3); }, 60, startAt,
         [](const Node& n) { EXPECT_EQ(n.scaleX(), 2); EXPECT_EQ(n.scaleY(), 3); }},
        {"scaleBy", [] { return scaleBy(1, 2); }, 60, startAt,
         [](const Node& n) { EXPECT_EQ(n.scaleX(), 3); EXPECT_EQ(n.scaleY(), 3); }},
        {"rotateTo", [] { return rotateTo(1, 270); }, 60, startAt,
         [](const Node& n) { EXPECT_EQ(n.rotation(), 270); }},
        {"rotateBy", [] { return rotateBy(2, 45); }, 120, startAt,
         [](const Node& n) { EXPECT_EQ(n.rotation(), 55); }},
        {"fadeIn", [] { return fadeIn(1); }, 60, startAt, [](const Node& n) { EXPECT_EQ(n.opacity(), 255); }},
        {"fadeOut", [] { return fadeOut(1); }, 60, startAt, [](const Node& n) { EXPECT_EQ(n.opacity(), 0); }},
        {"fadeTo", [] { return fadeTo(1.2, 100); }, 72, startAt, [](const Node& n) { EXPECT_EQ(n.opacity(), 100); }},
        {"tintTo", [] { return tintTo(1, {10, 20, 30}); }, 60, startAt,
         [](const Node& n) { EXPECT_EQ(n.color(), (Color3B{10, 20, 30})); }},
        {"delayTime", [] { return delayTime(2); }, 120, startAt,
         [](const Node& n) { EXPECT_EQ(n.position(), Vec2(3, 4)); }},
        {"blink", [] { return blink(1, 5); }, 60, startAt, [](const Node& n) { EXPECT_TRUE(n.isVisible()); }},
        {"sequence of six seconds",
         [] { return sequence({fadeIn(1), delayTime(1), fadeOut(1), fadeIn(1), delayTime(1), fadeOut(1)}); }, 360,
         startAt, [](const Node& n) { EXPECT_EQ(n.opacity(), 0); }},
        {"spawn lasts the longest", [] { return spawn({moveBy(1, {1, 1}), rotateBy(2, 90)}); }, 120, startAt,
         [](const Node& n) {
             EXPECT_EQ(n.position(), Vec2(4, 5));
             EXPECT_EQ(n.rotation(), 100);
         }},
        {"repeat", [] { return repeat(moveBy(0.5, {10, 0}), 3); }, 90, startAt,
         [](const Node& n) { EXPECT_EQ(n.position(), Vec2(33, 4)); }},
        {"nested sequence", [] { return sequence({sequence({delayTime(0.5), moveBy(0.5, {1, 0})}), delayTime(1)}); },
         120, startAt, [](const Node& n) { EXPECT_EQ(n.position(), Vec2(4, 4)); }},
    };
    return cases;
}

}  // namespace

TEST_F(Actions, EveryActionEndsOnItsFrameAtItsValue) {
    for (const EndCase& c : endCases()) {
        SCOPED_TRACE(c.name);
        Ptr<Node> n = addNode();
        c.before(*n);
        n->runAction(c.make());
        // Stopping one frame short separates an action that ends early from one that ends late; a
        // check after the full length would miss the first.
        frames(c.frames - 1);
        EXPECT_EQ(n->numberOfRunningActions(), 1u) << "ended early";
        frames(1);
        EXPECT_EQ(n->numberOfRunningActions(), 0u) << "not done on frame " << c.frames;
        c.atEnd(*n);
        // Takes the node out of the scene so that the next case runs with its own node alone.
        n->removeFromParent();
    }
}

// After 30 of 60 frames the linear actions are halfway: the move is at (30, 15) and the opacity at
// 100. The hop follows 4h * t * (1 - t), which for h = 20 and t = 0.5 gives 20. Positions get a
// small tolerance because the elapsed time is a sum of frame lengths.
TEST_F(Actions, ValuesMidway) {
    Ptr<Node> mover = addNode(), jumper = addNode(), fader = addNode(), tinter = addNode();
    mover->runAction(moveTo(1, {60, 30}));
    jumper->runAction(jumpBy(1, {0, 0}, 20, 1));
    fader->setOpacity(0);
    fader->runAction(fadeTo(1, 200));
    tinter->setColor({0, 0, 0});
    tinter->runAction(tintTo(1, {100, 200, 0}));
    frames(30);
    EXPECT_NEAR(mover->position().x, 30, 1e-3);
    EXPECT_NEAR(mover->position().y, 15, 1e-3);
    EXPECT_NEAR(jumper->position().y, 20, 1e-3);  // the top of the only hop
    EXPECT_EQ(fader->opacity(), 100);
    EXPECT_EQ(tinter->color(), (Color3B{50, 100, 0}));
    frames(15);
    EXPECT_NEAR(jumper->position().y, 15, 1e-3);  // 4h * 0.75 * 0.25
}

// After one frame a one-second fade has covered 1/60 of 255, which is 4.25. Rounded to the nearest
// whole number this gives 4 going up and 251, from 250.75, going down. Starting from the node's
// own 200 and 40 would give quite different values.
TEST_F(Actions, FadesStartFromTheirFixedEnds) {
    Ptr<Node> in = addNode(), out = addNode();
    in->setOpacity(200);
    out->setOpacity(40);
    in->runAction(fadeIn(1));
    out->runAction(fadeOut(1));
    frames(1);
    EXPECT_EQ(in->opacity(), 4);  // from 0, not from 200
    EXPECT_EQ(out->opacity(), 251);
}

TEST_F(Actions, BlinkTogglesVisibilityAndRestoresIt) {
    Ptr<Node> n = addNode();
    n->runAction(blink(1, 2));  // two blinks: hidden, shown, hidden, shown in quarters
    // Two blinks in 60 frames make quarters of 15 frames. The checks lie inside the quarters, away
    // from the edges, and the last one is on the closing frame.
    struct { int frame; bool visible; } checks[] = {{10, false}, {20, true}, {40, false}, {50, true}, {60, true}};
    int at = 0;
    for (auto c : checks) {
        // The table holds absolute frame numbers while frames() advances by a count, so the
        // difference to the last check is passed.
        frames(c.frame - at);
        at = c.frame;
        EXPECT_EQ(n->isVisible(), c.visible) << "frame " << c.frame;
    }

    // A hidden node blinks and ends hidden; stopping midway restores it too.
    n->setVisible(false);
    // The node starts this blink hidden, so ending hidden shows that the earlier visibility is
    // brought back, not that blink ends with a visible node.
    n->runAction(blink(1, 2));
    frames(60);
    EXPECT_FALSE(n->isVisible());
    n->setVisible(true);
    Action* b = n->runAction(blink(1, 2));
    // Frame 10 is in the first hidden quarter, so the node can become visible on the stop below
    // just by being restored.
    frames(10);
    EXPECT_FALSE(n->isVisible());
    n->stopAction(b);
    EXPECT_TRUE(n->isVisible());
}

TEST_F(Actions, SequenceHandsTheRestOfAFrameOn) {
    Ptr<Node> n = addNode();
    int fired = 0;
    // The callback has no length, so it is reached within the same frame in which the delay runs
    // out.
    n->runAction(sequence({delayTime(1), callFunc([&] { ++fired; })}));
    frames(59);
    EXPECT_EQ(fired, 0);
    frames(1);
    EXPECT_EQ(fired, 1);  // on frame 60, not 61

    // With frames that do not divide the parts, the remainder of the delay's last frame
    // already moves the node.
    Ptr<Node> m = addNode();
    // The frames below last 0.4 seconds. The second one ends at 0.8, which is 0.3 past the delay,
    // so the move has covered 30 of 100. Three more frames reach 2.0 seconds, past the full 1.5,
    // and the move stops at exactly 100.
    m->runAction(sequence({delayTime(0.5), moveBy(1, {100, 0})}));
    frames(1, 0.4);
    EXPECT_EQ(m->position().x, 0);
    frames(1, 0.4);
    EXPECT_NEAR(m->position().x, 30, 1e-3);
    frames(3, 0.4);
    EXPECT_EQ(m->position().x, 100);
    EXPECT_EQ(m->numberOfRunningActions(), 0u);
}

TEST_F(Actions, InstantPartsRunAsSoonAsTheyAreReached) {
    Ptr<Node> n = addNode();
    std::vector<std::string> calls;
    // Parts without length use up none of the frame's time. The first frame therefore runs both
    // callbacks and hide() and still counts in full for the delay, which ends on frame 60 and lets
    // the last two parts run there.
    Action* a = n->runAction(sequence({callFunc([&] { calls.push_back("a"); }), callFunc([&] { calls.push_back("b"); }),
                                       hide(), delayTime(1), callFunc([&] { calls.push_back("c"); }), show()}));
    EXPECT_TRUE(calls.empty());  // nothing before the first frame
    frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(n->isVisible());
    frames(59);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(n->isVisible());
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
    (void)a;

    // An empty sequence is a zero-length action.
    EXPECT_EQ(sequence({})->duration(), 0);
    // Even with nothing to do, the action is stepped once before it is dropped from the node.
    n->runAction(sequence({}));
    frames(1);
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
}

TEST_F(Actions, InstantActions) {
    Ptr<Node> n = addNode();
    Node* seen = nullptr;
    // All three parts have no length, so one frame runs them in order. callFuncN hands its
    // callback the node the action runs on.
    n->runAction(sequence({place({7, 8}), hide(), callFuncN([&](Node* t) { seen = t; })}));
    frames(1);
    EXPECT_EQ(n->position(), Vec2(7, 8));
    EXPECT_FALSE(n->isVisible());
    EXPECT_EQ(seen, n.get());
    n->runAction(show());
    frames(1);
    EXPECT_TRUE(n->isVisible());
}

TEST_F(Actions, RepeatCountsAndRepeatForeverNeverEnds) {
    Ptr<Node> n = addNode();
    std::vector<int> firedOn;
    // The callbacks capture this variable by reference and the loop below counts with it, so each
    // entry in firedOn is the frame being stepped at that moment. Declaring a new variable in the
    // loop would leave it at 0.
    int frame = 0;
    n->runAction(repeat(sequence({delayTime(0.5), callFunc([&] { firedOn.push_back(frame); })}), 4));
    Ptr<Node> f = addNode();
    int forever = 0;
    f->runAction(repeatForever(sequence({delayTime(1), callFunc([&] { ++forever; })})));
    // 600 frames are ten seconds: the four half-second rounds end on frames 30, 60, 90 and 120,
    // and the one-second round has fired ten times without drifting.
    for (frame = 1; frame <= 600; ++frame) frames(1);
    EXPECT_EQ(firedOn, (std::vector<int>{30, 60, 90, 120}));
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
    EXPECT_EQ(forever, 10);
    EXPECT_EQ(f->numberOfRunningActions(), 1u);

    // Zero-length inner actions: all repeats in one frame; for ever means once a frame.
    int quick = 0, perFrame = 0;
    n->runAction(repeat(callFunc([&] { ++quick; }), 3));
    // The earlier endless action has to go first, or the node would run two of them.
    f->stopAllActions();
    // An endless action with no length must give way after one round per frame, or the frame would
    // never finish.
    f->runAction(repeatForever(callFunc([&] { ++perFrame; })));
    frames(1);
    EXPECT_EQ(quick, 3);
    EXPECT_EQ(perFrame, 1);
    frames(4);
    EXPECT_EQ(perFrame, 5);
    // Zero repeats is an allowed count: the action completes on its first frame without running
    // the move.
    n->runAction(repeat(moveBy(1, {1, 0}), 0));
    frames(1);
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
}

// Running an action and then its reverse must bring the node back to its start. For a sequence
// this means that the parts are reversed and also run in the opposite order.
TEST_F(Actions, ReverseUndoes) {
    struct ReverseCase {
        const char* name;
        std::function<ActionPtr()> make;
    };
    const ReverseCase cases[] = {
        {"moveBy", [] { return moveBy(1, {10, -6}); }},
        {"scaleBy", [] { return scaleBy(0.5, 4); }},
        {"rotateBy", [] { return rotateBy(1, 30); }},
        {"jumpBy", [] { return jumpBy(1, {8, 2}, 10, 2); }},
        {"sequence", [] { return sequence({moveBy(0.5, {4, 0}), rotateBy(0.5, 90), scaleBy(0.5, 2)}); }},
        {"spawn", [] { return spawn({moveBy(0.5, {4, 0}), rotateBy(1, 90)}); }},
        {"repeat", [] { return repeat(moveBy(0.25, {1, 2}), 3); }},
        {"delay", [] { return delayTime(1); }},
    };
    for (const ReverseCase& c : cases) {
        SCOPED_TRACE(c.name);
        Ptr<Node> n = addNode();
        n->setPosition(3, 4);
        n->setRotation(5);
        // The start scale is not 1, so scaleBy 4 goes from 2 to 8 and its reverse has to divide it
        // back to 2.
        n->setScale(2);
        ActionPtr a = c.make();
        // The reverse is taken before the action has run, so it cannot rely on anything the action
        // learns from its node.
        ActionPtr back = a->reverse();
        EXPECT_DOUBLE_EQ(back->duration(), a->duration());
        n->runAction(sequence({a, back}));
        // Twice the duration at 60 frames a second: 0.5 seconds gives 60 frames and 1.5 gives 180.
        // Rounding keeps a product that falls just below a whole number from losing a frame.
        frames(int(std::lround(a->duration() * 2 * 60)));
        EXPECT_EQ(n->numberOfRunningActions(), 0u);
        EXPECT_NEAR(n->position().x, 3, 1e-4);
        EXPECT_NEAR(n->position().y, 4, 1e-4);
        EXPECT_NEAR(n->rotation(), 5, 1e-4);
        EXPECT_NEAR(n->scale(), 2, 1e-4);
        n->removeFromParent();
    }

    // Fades reverse into each other.
    Ptr<Node> n = addNode();
    // The reverse of fadeOut behaves as fadeIn, so the node ends at 255.
    n->runAction(sequence({fadeOut(1), fadeOut(1)->reverse()}));
    frames(60);
    EXPECT_EQ(n->opacity(), 0);
    frames(60);
    EXPECT_EQ(n->opacity(), 255);
}

// The prototype is not run itself. Its two copies start 30 frames apart and must keep their own
// time, so when the first has finished its 10 units the second is at 5.
TEST_F(Actions, ClonesRunIndependently) {
    ActionPtr proto = sequence({moveBy(1, {10, 0}), callFunc([] {})});
    Ptr<Node> a = addNode(), b = addNode();
    a->runAction(proto->cloneFinite());
    frames(30);
    b->runAction(proto->clone());
    frames(30);
    EXPECT_EQ(a->position().x, 10);
    EXPECT_NEAR(b->position().x, 5, 1e-3);
    frames(30);
    EXPECT_EQ(b->position().x, 10);
}

// Stopping an action leaves the node where it is. After 10 of 60 frames the move is at 10 and
// stays there, while the rotation, which was not stopped, goes on to 20.
TEST_F(Actions, StopAndFindActions) {
    Ptr<Node> n = addNode();
    ActionPtr a = moveBy(1, {60, 0});
    a->setTag(4);
    n->runAction(a);
    n->runAction(rotateBy(1, 60));
    EXPECT_EQ(n->getActionByTag(4), a.get());
    EXPECT_EQ(n->getActionByTag(5), nullptr);
    EXPECT_EQ(n->numberOfRunningActions(), 2u);
    frames(10);
    n->stopActionByTag(4);
    EXPECT_EQ(n->numberOfRunningActions(), 1u);
    frames(10);
    EXPECT_NEAR(n->position().x, 10, 1e-3);
    EXPECT_NEAR(n->rotation(), 20, 1e-3);
    n->stopAllActions();
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
    // One more frame shows that nothing still turns the node after all actions were stopped.
    frames(1);
    EXPECT_NEAR(n->rotation(), 20, 1e-3);
}

TEST_F(Actions, ActionsWaitWhileTheNodeIsOutsideTheScene) {
    // Created directly and not with addNode, so the node has no scene yet. The 30 frames that pass
    // now must not count: once it is added, the move still takes its full 60.
    Ptr<Node> n = Node::create();
    n->runAction(moveBy(1, {60, 0}));
    frames(30);
    EXPECT_EQ(n->position().x, 0);
    scene->addChild(n);
    frames(59);
    EXPECT_EQ(n->numberOfRunningActions(), 1u);
    frames(1);
    EXPECT_EQ(n->position().x, 60);
}

// The outer callback adds an action while the node's actions are being stepped. The new one must
// wait for the next frame, so it records 2 and not 1.
TEST_F(Actions, ActionStartedDuringAFrameStepsFromTheNext) {
    Ptr<Node> n = addNode();
    int innerOn = 0, frame = 0;
    n->runAction(callFunc([&] { n->runAction(callFunc([&] { innerOn = frame; })); }));
    for (frame = 1; frame <= 3; ++frame) frames(1);
    EXPECT_EQ(innerOn, 2);
}

TEST_F(Actions, NodeRemovedByItsOwnActionIsSafe) {
    // The parent holds the only reference each time.
    std::vector<std::string> calls;
    {
        // The block ends the local reference, leaving the scene's child list to keep the node
        // alive. The callback uses the node passed to it, since n no longer exists by the time it
        // is called.
        Ptr<Node> n = addNode();
        n->runAction(sequence({callFuncN([&](Node* t) { calls.push_back("remove"); t->removeFromParent(); }),
                               callFunc([&] { calls.push_back("after"); })}));
    }
    {
        Ptr<Node> n = addNode();
        // Here the removal comes after a delay and with a second action on the node, so the
        // removal happens while another action is still unfinished.
        n->runAction(sequence({delayTime(0.1), removeSelf(), callFunc([&] { calls.push_back("after2"); })}));
        n->runAction(moveBy(1, {1, 0}));
    }
    Ptr<Node> other = addNode();
    other->runAction(moveBy(0.5, {30, 0}));
    frames(60);
    // Once the node is out of the scene, the rest of its sequence must not run, so neither "after"
    // nor "after2" appears.
    EXPECT_EQ(calls, (std::vector<std::string>{"remove"}));
    EXPECT_EQ(scene->childCount(), 1u);
    // The removals take place during the same frames in which this node moves, and they must not
    // make it miss a step.
    EXPECT_EQ(other->position().x, 30);
}

// The node stays in the scene here, so it is the stop alone that must keep the rest of the running
// sequence from being executed.
TEST_F(Actions, StoppingItsOwnSequenceFromACallback) {
    Ptr<Node> n = addNode();
    int after = 0;
    n->runAction(sequence({callFuncN([](Node* t) { t->stopAllActions(); }), callFunc([&] { ++after; })}));
    frames(3);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
}

TEST_F(Actions, AnimateShowsFrameByElapsedTime) {
    std::vector<Ptr<SpriteFrame>> frames4;
    // No texture is needed, because the test compares which frame object is shown and not what it
    // draws.
    for (int i = 0; i < 4; ++i) frames4.push_back(SpriteFrame::create(nullptr, Rect(float(i) * 10, 0, 10, 10)));
    Ptr<SpriteFrame> original = SpriteFrame::create(nullptr, Rect(0, 0, 50, 50));
    // The two settings differ in just one respect: what the sprite shows once the animation is
    // over.
    for (bool restore : {false, true}) {
        SCOPED_TRACE(restore ? "restores" : "keeps the last frame");
        Ptr<Sprite> s = Sprite::createWithFrame(original);
        scene->addChild(s);
        Ptr<Animation> anim = Animation::create(frames4, 0.1f);
        anim->setRestoreOriginalFrame(restore);
        s->runAction(animate(anim));
        // frame shown = floor(elapsed / 0.1): 0.1 s is the 6th frame.
        struct { int frame; int shown; } checks[] = {{1, 0}, {5, 0}, {6, 1}, {12, 2}, {17, 2}, {18, 3}, {23, 3}};
        int at = 0;
        for (auto c : checks) {
            frames(c.frame - at);
            at = c.frame;
            EXPECT_EQ(s->displayFrame(), frames4[size_t(c.shown)].get()) << "frame " << c.frame;
        }
        frames(1);  // 0.4 s: done
        EXPECT_EQ(s->numberOfRunningActions(), 0u);
        // With restoring on, the sprite returns to the frame it had before the animation;
        // otherwise the fourth picture stays.
        EXPECT_EQ(s->displayFrame(), restore ? original.get() : frames4[3].get());
        s->removeFromParent();
    }
}

// A plain node has no frame to show, yet the action must still take its time, so that a sequence
// containing it keeps its length. One picture of 0.5 seconds makes 30 frames.
TEST_F(Actions, AnimateOnAPlainNodeDoesNothing) {
    Ptr<Animation> anim = Animation::create({SpriteFrame::create(nullptr, Rect(0, 0, 1, 1))}, 0.5f);
    Ptr<Node> n = addNode();
    n->runAction(animate(anim));
    EXPECT_EQ(framesUntil([&] { return n->numberOfRunningActions() == 0; }), 30);
}
