// Scene switching through the director: replace, push, pop, the fade transition, and what the
// frame loop does while paused or stopped.
#include <gtest/gtest.h>

#include <utility>

#include "CoreFixture.h"
#include "Headless.h"

using namespace engine;
using coretest::CoreTest;
using coretest::Recording;

namespace {

using Journal = std::vector<std::string>;
using Timeline = std::vector<std::pair<int, std::string>>;

// Runs the director frame by frame and compares what journaling scenes logged with the expected
// order of life-cycle calls. Scenes A and B each hold a layer that claims touches and counts them,
// so a tap shows which scene is receiving input. The fixture starts the director with A running
// and an empty journal, so a test sees just the events it causes. A switch between scenes is
// requested first and takes effect inside the next frame, which is why most checks come in pairs
// around a call that runs frames.
class Tapped : public Layer {
public:
    explicit Tapped(int* taps) : taps_(taps) { setTouchEnabled(true); }
    void registerWithTouchDispatcher() override { TouchDispatcher::get().addTargetedDelegate(this, 0, true); }
    bool onTouchBegan(Touch*) override {
        ++*taps_;
        return true;
    }

private:
    // Points at a counter in the fixture, so the layer must not outlive it.
    int* taps_;
};

class DirectorTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        // Drops the plain scene that the base set-up started. Without this, runWithScene below
        // would only queue a replace and A would not be running yet when the test body begins.
        Director::get().reset();
        a = make<Recording<Scene>>(&journal, "A");
        b = make<Recording<Scene>>(&journal, "B");
        a->addChild(make<Tapped>(&tapsA));
        b->addChild(make<Tapped>(&tapsB));
        Director::get().runWithScene(a);
        // A has already logged its enter and didFinish here. They are set-up noise, so they go.
        journal.clear();
    }
    // Begins and ends the same touch id at one point, so no touch stays open for the next tap. The
    // counters rise on the begin alone.
    void tap() {
        TouchDispatcher::get().touchBegan(1, {5, 5});
        TouchDispatcher::get().touchEnded(1, {5, 5});
    }
    // Runs `n` frames and lists what the journal gained, by frame number.
    Timeline runRecording(int n) {
        Timeline t;
        for (int f = 1; f <= n; ++f) {
            // The size before the frame marks where this frame's events start. Frame numbers count
            // from 1 in each call, so after 35 earlier frames an event on frame 36 is listed as
            // frame 1.
            size_t seen = journal.size();
            frames(1);
            for (size_t i = seen; i < journal.size(); ++i) t.emplace_back(f, journal[i]);
        }
        return t;
    }
    // Declared ahead of the scenes on purpose: members are destroyed in reverse order, so the
    // journal and the counters outlive the nodes that keep raw pointers to them.
    Journal journal;
    int tapsA = 0, tapsB = 0;
    Ptr<Scene> a, b;
};

}  // namespace

TEST_F(DirectorTest, ReplaceTakesEffectOnTheNextFrame) {
    Director& d = Director::get();
    EXPECT_EQ(d.runningScene(), a.get());
    Node* child = a->children().front();
    child->runAction(moveBy(1, {1, 0}));
    d.replaceScene(b);
    EXPECT_EQ(d.runningScene(), a.get());
    // A replace is only a request until the next frame, so not even A's exit is logged yet.
    EXPECT_TRUE(journal.empty());
    frames(1);
    EXPECT_EQ(d.runningScene(), b.get());
    EXPECT_EQ(d.sceneCount(), 1u);
    EXPECT_EQ(journal, (Journal{"A:exit", "A:cleanup", "B:enter", "B:didFinish"}));
    // The move had most of its second left. It is gone because A's cleanup reached down to its
    // children.
    EXPECT_EQ(child->numberOfRunningActions(), 0u);
    EXPECT_FALSE(a->isRunning());
    tap();
    EXPECT_EQ(tapsA, 0);
    EXPECT_EQ(tapsB, 1);
}

TEST_F(DirectorTest, RunWithSceneStartsAtOnceAndOnlyOnce) {
    Director& d = Director::get();
    // The fixture already has A running, and a start at once can be seen only from an empty
    // director.
    d.reset();
    journal.clear();
    d.runWithScene(a);
    EXPECT_EQ(d.runningScene(), a.get());
    EXPECT_EQ(journal, (Journal{"A:enter", "A:didFinish"}));
    d.runWithScene(b);  // already running: a replace
    frames(1);
    EXPECT_EQ(d.runningScene(), b.get());
    EXPECT_EQ(d.sceneCount(), 1u);
}

TEST_F(DirectorTest, PushKeepsTheSceneBelowAliveAndPopReturnsToIt) {
    Director& d = Director::get();
    Node* child = a->children().front();
    child->runAction(moveBy(1, {60, 0}));
    frames(10);
    d.pushScene(b);
    frames(1);
    EXPECT_EQ(d.runningScene(), b.get());
    EXPECT_EQ(d.sceneCount(), 2u);
    // No cleanup for A, unlike in a replace: that is what keeps its child's action for the return.
    EXPECT_EQ(journal, (Journal{"A:exit", "B:enter", "B:didFinish"}));
    const float x = child->position().x;
    frames(20);
    EXPECT_EQ(child->position().x, x);  // paused below, not stopped
    EXPECT_EQ(child->numberOfRunningActions(), 1u);

    journal.clear();
    d.popScene();
    frames(1);
    EXPECT_EQ(d.runningScene(), a.get());
    EXPECT_EQ(d.sceneCount(), 1u);
    EXPECT_EQ(journal, (Journal{"B:exit", "B:cleanup", "A:enter", "A:didFinish"}));
    // One frame is enough to see movement, because the switch is made ahead of the tick in the
    // same frame.
    EXPECT_GT(child->position().x, x);
    tap();
    EXPECT_EQ(tapsA, 1);
    EXPECT_EQ(tapsB, 0);

    EXPECT_FALSE(d.hasEnded());
    d.popScene();  // the last one ends the run
    // No frame is run before this check: ending the run does not wait for the next frame as a
    // switch to another scene does.
    EXPECT_TRUE(d.hasEnded());
    EXPECT_EQ(d.sceneCount(), 0u);
}

TEST_F(DirectorTest, FadeTransitionTimeline) {
    Director& d = Director::get();
    // 1.2 s is 72 frames of 1/60 s. The first 36 cover A with the colour, the other 36 uncover B.
    Ptr<TransitionFade> fade = TransitionFade::create(1.2, b);
    d.replaceScene(fade);
    Timeline t = runRecording(35);
    // A has been told that it is leaving but has not exited: the fade keeps it as the outgoing
    // scene until the swap.
    EXPECT_EQ(t, (Timeline{{1, "A:exitStart"}}));
    EXPECT_EQ(d.runningScene(), fade.get());
    EXPECT_EQ(fade->outgoing(), a.get());
    // The frame that makes the switch also ticks the fade, so 35 frames have given 35 of the 36
    // steps.
    EXPECT_NEAR(fade->fadeAlpha(), 35.0 / 36, 1e-4);
    tap();

    t = runRecording(1);
    EXPECT_EQ(t, (Timeline{{1, "A:exit"}, {1, "A:cleanup"}, {1, "B:enter"}}));
    EXPECT_NEAR(fade->fadeAlpha(), 1, 1e-4);
    EXPECT_EQ(fade->outgoing(), nullptr);  // let go at the swap
    EXPECT_EQ(a->referenceCount(), 1);    // only this test holds it now
    tap();

    t = runRecording(35);
    EXPECT_TRUE(t.empty());
    EXPECT_EQ(d.runningScene(), fade.get());  // frame 71
    // 35 of the 36 steps back down are done, which leaves 1/36 of the colour.
    EXPECT_NEAR(fade->fadeAlpha(), 1.0 / 36, 1e-4);
    tap();
    EXPECT_EQ(tapsA + tapsB, 0);  // touches are off throughout

    t = runRecording(1);  // frame 72
    EXPECT_EQ(t, (Timeline{{1, "B:didFinish"}}));
    // The fade hands over to B by itself. B entered at the swap, so it gets didFinish now and no
    // second enter.
    EXPECT_EQ(d.runningScene(), b.get());
    EXPECT_EQ(d.sceneCount(), 1u);
    EXPECT_TRUE(fade->finished());
    EXPECT_FALSE(fade->isRunning());
    tap();
    EXPECT_EQ(tapsB, 1);
    EXPECT_TRUE(runRecording(10).empty());
}

TEST_F(DirectorTest, FadeAlphaRisesThenFalls) {
    Ptr<TransitionFade> fade = TransitionFade::create(1.2, b);
    Director::get().replaceScene(fade);
    struct { int frame; float alpha; } checks[] = {{18, 0.5f}, {36, 1}, {54, 0.5f}};
    int at = 0;
    for (auto c : checks) {
        // The fade runs on between the checks, so only the difference is run: 18 frames each time,
        // for totals of 18, 36 and 54.
        frames(c.frame - at);
        at = c.frame;
        EXPECT_NEAR(fade->fadeAlpha(), c.alpha, 1e-4) << "frame " << c.frame;
    }
}

TEST_F(DirectorTest, ReplacingAFadeMidwayTakesItsScenesOut) {
    struct Case {
        int frames;
        Journal expected;
    };
    // The swap comes on frame 36. Replaced at frame 10, the fade takes out A and B is never
    // entered. Replaced at frame 50, A is long gone and B has entered, so B must exit and be
    // cleaned up although it never got didFinish.
    const Case cases[] = {
        {10, {"A:exitStart", "A:exit", "A:cleanup", "C:enter", "C:didFinish"}},
        {50, {"A:exitStart", "A:exit", "A:cleanup", "B:enter", "B:exit", "B:cleanup", "C:enter", "C:didFinish"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        // Each case needs scenes with no history, so the director lets go of the old pair before
        // new ones are made.
        Director::get().reset();
        journal.clear();
        a = make<Recording<Scene>>(&journal, "A");
        b = make<Recording<Scene>>(&journal, "B");
        Ptr<Scene> cScene = make<Recording<Scene>>(&journal, "C");
        Director::get().runWithScene(a);
        journal.clear();
        Director::get().replaceScene(TransitionFade::create(1.2, b));
        frames(c.frames);
        Director::get().replaceScene(cScene);
        frames(1);
        EXPECT_EQ(journal, c.expected);
        EXPECT_EQ(Director::get().runningScene(), cScene.get());
        // The fade switches touches off while it runs. Being replaced before its end must switch
        // them on again, or the new scene would get no input.
        EXPECT_TRUE(TouchDispatcher::get().isEnabled());
        EXPECT_FALSE(a->isRunning());
        EXPECT_FALSE(b->isRunning());
    }
}

TEST_F(DirectorTest, FadeAsTheFirstScene) {
    Director& d = Director::get();
    d.reset();
    journal.clear();
    d.runWithScene(TransitionFade::create(1.2, b));
    Timeline t = runRecording(80);
    // With no scene to leave, the first half still takes its 36 frames before B enters.
    EXPECT_EQ(t, (Timeline{{36, "B:enter"}, {72, "B:didFinish"}}));
    EXPECT_EQ(d.runningScene(), b.get());
}

TEST_F(DirectorTest, FadeDrawsTheColourOverTheCurrentScene) {
    HeadlessFrame frame(480, 320);
    ASSERT_TRUE(frame.ok());
    Director& d = Director::get();
    d.setRenderer(frame.renderer());
    Ptr<Scene> white = Scene::create();
    // The layer is as large as the headless frame, so the pixel read at the centre is covered by
    // it.
    white->addChild(LayerColor::create({255, 255, 255, 255}, {480, 320}));
    d.replaceScene(TransitionFade::create(1.2, white));
    frames(18);  // A (nothing drawn: black) under a half fade
    EXPECT_EQ(frame.pixel(240, 160).r, 0);
    frames(18);  // the swap: all colour
    EXPECT_EQ(frame.pixel(240, 160).r, 0);
    frames(18);  // white coming through half black
    // Frame 54 is halfway through the second part: white 255 under half black is 127.5, and the
    // tolerance leaves room for rounding.
    EXPECT_NEAR(frame.pixel(240, 160).r, 128, 2);
    frames(18);
    EXPECT_EQ(frame.pixel(240, 160).r, 255);
    // The renderer comes from the local frame, which is destroyed at the end of this body, before
    // TearDown touches the director again.
    d.setRenderer(nullptr);
}

TEST_F(DirectorTest, PausedAndStoppedLoops) {
    Director& d = Director::get();
    Node* child = a->children().front();
    child->runAction(moveBy(1, {60, 0}));
    const double start = Clock::get().now();

    d.pause();
    frames(10);
    EXPECT_EQ(child->position().x, 0);
    d.resume();
    frames(10);
    EXPECT_NEAR(child->position().x, 10, 1e-3);

    // Stopped: no tick, but switches are made and time goes on.
    d.stopAnimation();
    int ticks = 0;
    // B is not running yet, so this timer waits for B to enter.
    b->schedule("t", [&](float) { ++ticks; });
    d.replaceScene(b);
    frames(10);
    EXPECT_NEAR(child->position().x, 10, 1e-3);
    EXPECT_EQ(d.runningScene(), b.get());
    EXPECT_EQ(ticks, 0);
    d.startAnimation();
    frames(1);
    // One tick and not eleven: the stopped frames are not made up for.
    EXPECT_EQ(ticks, 1);
    // 10 paused, 10 running, 10 stopped and 1 more. Frames and clock time count in each of these
    // states.
    EXPECT_EQ(d.frameCount(), 31u);
    EXPECT_NEAR(Clock::get().now() - start, 31.0 / 60, 1e-6);
}

TEST_F(DirectorTest, SixSecondsAre360Frames) {
    const double start = Clock::get().now();
    const int64_t startUs = Clock::get().nowMicros();
    frames(360);
    EXPECT_NEAR(Clock::get().now() - start, 6.0, 1e-9);
    // Compared exactly, because a frame is 16666.67 microseconds: cutting each one to 16666 would
    // lose 240 over the 360 frames.
    EXPECT_EQ(Clock::get().nowMicros() - startUs, 6000000);
    EXPECT_EQ(Director::get().frameCount(), 360u);
}

TEST_F(DirectorTest, WinSizeIsTheDesignSize) {
    View::get().setFrameSize({1136, 640});
    // The frame is twice the design size on both axes, so a size taken from the frame by mistake
    // would show up as 1136 by 640.
    View::get().setDesignResolution({568, 320}, FitPolicy::NoBorder);
    EXPECT_EQ(Director::get().winSize(), Size(568, 320));
    EXPECT_EQ(Scene::create()->contentSize(), Size(568, 320));
}

TEST_F(DirectorTest, ResetDropsEverything) {
    Director& d = Director::get();
    // The calls up to end() change each piece of state that is checked after the reset, so none of
    // the checks passes just by default.
    d.pushScene(b);
    frames(1);
    d.pause();
    d.end();
    d.reset();
    EXPECT_EQ(d.runningScene(), nullptr);
    EXPECT_EQ(d.sceneCount(), 0u);
    EXPECT_EQ(d.frameCount(), 0u);
    EXPECT_FALSE(d.isPaused());
    EXPECT_FALSE(d.hasEnded());
    EXPECT_TRUE(d.isAnimating());
    tap();
    // The fixture still holds both scenes, so their layers exist, but neither may receive touches
    // now.
    EXPECT_EQ(tapsA + tapsB, 0);
    frames(2);  // nothing to run: no crash
}
