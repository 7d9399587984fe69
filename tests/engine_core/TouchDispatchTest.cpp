// Touch dispatch: priority order, claims and swallowing, standard delegates, changes made
// during dispatch, the keypad, and layers registering while they run.
#include <gtest/gtest.h>

#include <memory>

#include "CoreFixture.h"

using namespace engine;
using coretest::CoreTest;

namespace {

// Feeds touches and key presses straight into the dispatcher and checks who hears them and in what
// order. Recording delegates append "name:event" strings to one shared log, so comparing a single
// vector checks both the receivers and the sequence across them. A delegate's answer to a new
// touch decides whether it hears the rest of that touch, and the swallow flag given at
// registration decides whether a claim hides it from those after it. The later tests swap the
// recorders for keypad delegates and for layers, which enter and leave the dispatcher as they join
// and leave the scene.
class Probe : public TargetedTouchDelegate {
public:
    Probe(std::string name, std::vector<std::string>* log, bool claims) : name_(std::move(name)), log_(log), claims_(claims) {}
    bool onTouchBegan(Touch*) override {
        log_->push_back(name_ + ":began");
        // Runs after the entry is logged and before the claim is returned, so a test can change
        // the delegate list in the middle of an offer.
        if (onBegan) onBegan();
        return claims_;
    }
    void onTouchMoved(Touch* t) override {
        log_->push_back(name_ + ":moved");
        lastMove = t->location();
        prevMove = t->previousLocation();
        startMove = t->startLocation();
        // Must stay the last statement: the hook may free this probe, so no member may be used
        // after it returns.
        if (onMoved) onMoved();
    }
    void onTouchEnded(Touch*) override { log_->push_back(name_ + ":ended"); }
    void onTouchCancelled(Touch*) override { log_->push_back(name_ + ":cancelled"); }
    std::function<void()> onBegan, onMoved;
    Vec2 lastMove, prevMove, startMove;

private:
    std::string name_;
    std::vector<std::string>* log_;
    bool claims_;
};

class StandardProbe : public StandardTouchDelegate {
public:
    StandardProbe(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {}
    void onTouchesBegan(const std::vector<Touch*>& t) override { note("began", t); }
    void onTouchesMoved(const std::vector<Touch*>& t) override { note("moved", t); }
    void onTouchesEnded(const std::vector<Touch*>& t) override { note("ended", t); }
    void onTouchesCancelled(const std::vector<Touch*>& t) override { note("cancelled", t); }

private:
    void note(const char* what, const std::vector<Touch*>& t) {
        // A batch of any size but one adds "?" to the entry, so a test expecting plain "std:began"
        // also checks that the call carried exactly one touch.
        log_->push_back(name_ + ":" + what + (t.size() == 1 ? "" : "?"));
    }
    std::string name_;
    std::vector<std::string>* log_;
};

using Log = std::vector<std::string>;

class TouchTest : public CoreTest {
protected:
    TouchDispatcher& td = TouchDispatcher::get();
    Log log;
    // The touch is over when this returns, so id 1 can be used again by the next tap.
    void tap(Vec2 p = {10, 10}) {
        td.touchBegan(1, p);
        td.touchEnded(1, p);
    }
};

}  // namespace

TEST_F(TouchTest, OfferedByPriorityThenRegistration) {
    Probe a("a", &log, false), b("b", &log, false), c("c", &log, false), d("d", &log, false);
    // Lower numbers are asked first, so b at -10 leads and a at 5 comes last although it
    // registered first; c and d tie at 0 and keep their order of registration. All four ask to
    // swallow, but swallowing needs a claim, so the offer runs to the end.
    td.addTargetedDelegate(&a, 5, true);
    td.addTargetedDelegate(&b, -10, true);
    td.addTargetedDelegate(&c, 0, true);
    td.addTargetedDelegate(&d, 0, true);
    td.touchBegan(1, {1, 1});
    EXPECT_EQ(log, (Log{"b:began", "c:began", "d:began", "a:began"}));
    td.touchEnded(1, {1, 1});  // nobody claimed it
    EXPECT_EQ(log.size(), 4u);
}

TEST_F(TouchTest, ClaimersGetMovesAndEnd) {
    Probe keen("keen", &log, true), also("also", &log, true), shy("shy", &log, false);
    StandardProbe std1("std", &log);
    // shy is asked first but declines, so its began entry is the only one it gets.
    td.addTargetedDelegate(&shy, -1, false);
    td.addTargetedDelegate(&keen, 0, false);
    td.addTargetedDelegate(&also, 1, false);
    // std has a lower number than also's 1 and is still logged after it: the targeted delegates
    // are served before the standard ones, whatever the numbers.
    td.addStandardDelegate(&std1, 0);
    td.touchBegan(1, {1, 2});
    td.touchMoved(1, {3, 4});
    td.touchMoved(1, {5, 6});
    td.touchEnded(1, {5, 6});
    // Claims without swallowing: every claimer follows the touch, standard delegates too.
    EXPECT_EQ(log, (Log{"shy:began", "keen:began", "also:began", "std:began", "keen:moved", "also:moved",
                        "std:moved", "keen:moved", "also:moved", "std:moved", "keen:ended", "also:ended",
                        "std:ended"}));
    // Probes record positions only on moves. After the second move the previous point is that of
    // the first, (3, 4), while the start stays where the touch began, (1, 2).
    EXPECT_EQ(keen.lastMove, Vec2(5, 6));
    EXPECT_EQ(keen.prevMove, Vec2(3, 4));
    EXPECT_EQ(keen.startMove, Vec2(1, 2));
}

TEST_F(TouchTest, SwallowingClaimEndsTheOffer) {
    Probe first("first", &log, true), second("second", &log, true);
    StandardProbe std1("std", &log);
    // first both claims and swallows, so neither second nor the standard delegate hears of the
    // touch at all, not even its end.
    td.addTargetedDelegate(&first, 0, true);
    td.addTargetedDelegate(&second, 1, true);
    td.addStandardDelegate(&std1, 0);
    tap();
    td.touchCancelled(1, {});  // already ended: nothing
    EXPECT_EQ(log, (Log{"first:began", "first:ended"}));

    // A touch nobody swallows reaches the standard delegates, cancellation included.
    log.clear();
    td.removeDelegate(&first);
    td.removeDelegate(&second);
    td.touchBegan(2, {});
    td.touchCancelled(2, {});
    EXPECT_EQ(log, (Log{"std:began", "std:cancelled"}));
}

TEST_F(TouchTest, TouchesAreTrackedById) {
    Probe p("p", &log, true);
    td.addTargetedDelegate(&p, 0, true);
    td.touchBegan(1, {1, 1});
    td.touchBegan(2, {2, 2});
    td.touchMoved(2, {3, 3});
    // Both touches belong to p, so the start of (2, 2) rather than (1, 1) shows that the move was
    // matched to touch 2 by its id.
    EXPECT_EQ(p.lastMove, Vec2(3, 3));
    EXPECT_EQ(p.startMove, Vec2(2, 2));
    td.touchMoved(7, {9, 9});  // unknown id
    EXPECT_EQ(log, (Log{"p:began", "p:began", "p:moved"}));
}

TEST_F(TouchTest, DelegatesRemovedDuringDispatchAreSkipped) {
    // Held on the heap so that the hooks below can free them while a touch is still being handed
    // round.
    auto a = std::make_unique<Probe>("a", &log, true);
    auto b = std::make_unique<Probe>("b", &log, true);
    auto c = std::make_unique<Probe>("c", &log, false);
    StandardProbe s("std", &log);
    td.addTargetedDelegate(a.get(), 0, false);
    td.addTargetedDelegate(b.get(), 1, false);
    td.addTargetedDelegate(c.get(), 2, false);
    td.addStandardDelegate(&s, 0);
    // a drops c (and frees it) before c's turn; b leaves on its first move.
    a->onBegan = [&] {
        // Unregister before freeing: the dispatcher was given a raw pointer, and c's turn in this
        // same offer is still to come.
        td.removeDelegate(c.get());
        c.reset();
        // The standard delegates' turn comes after the targeted ones, so s leaves before it and no
        // "std" entry appears.
        td.removeDelegate(&s);
    };
    b->onMoved = [&] {
        td.removeDelegate(b.get());
        b.reset();
    };
    td.touchBegan(1, {});
    // Both claimers hear this move and b leaves during it, so the second move and the end reach a
    // alone.
    td.touchMoved(1, {});
    td.touchMoved(1, {});
    td.touchEnded(1, {});
    EXPECT_EQ(log, (Log{"a:began", "b:began", "a:moved", "b:moved", "a:moved", "a:ended"}));
}

TEST_F(TouchTest, DisabledDispatchDropsTouches) {
    Probe p("p", &log, true);
    td.addTargetedDelegate(&p, 0, true);
    td.setEnabled(false);
    // Neither half of this tap may leave anything behind: the tap after enabling uses the same id
    // and must give one clean began and ended pair.
    tap();
    EXPECT_TRUE(log.empty());
    td.setEnabled(true);
    tap();
    EXPECT_EQ(log, (Log{"p:began", "p:ended"}));
}

namespace {
class Keys : public KeypadDelegate {
public:
    Keys(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {}
    void keyBackClicked() override { log_->push_back(name_ + ":back"); }
    void keyMenuClicked() override { log_->push_back(name_ + ":menu"); }

private:
    std::string name_;
    std::vector<std::string>* log_;
};
}  // namespace

TEST_F(TouchTest, KeysGoToTheLatestKeypadDelegateOnly) {
    Keys a("a", &log), b("b", &log);
    td.keyBack();  // nobody listens: nothing
    td.addKeypadDelegate(&a);
    td.addKeypadDelegate(&b);
    td.keyBack();
    td.keyMenu();
    // Taking the top delegate away uncovers the one below, so the next back key goes to a.
    td.removeKeypadDelegate(&b);
    td.keyBack();
    td.addKeypadDelegate(&b);
    td.addKeypadDelegate(&a);  // again: moves to the top
    td.keyMenu();
    EXPECT_EQ(log, (Log{"b:back", "b:menu", "a:back", "a:menu"}));
}

namespace {

class TouchLayer : public Layer {
public:
    TouchLayer(std::vector<std::string>* log, bool targeted) : log_(log), targeted_(targeted) {}
    void registerWithTouchDispatcher() override {
        // The targeted variant swallows at priority 0; the other keeps the base class's
        // registration, which delivers touches through onTouchesBegan instead.
        if (targeted_) TouchDispatcher::get().addTargetedDelegate(this, 0, true);
        else Layer::registerWithTouchDispatcher();
    }
    bool onTouchBegan(Touch*) override {
        log_->push_back("targeted");
        return true;
    }
    void onTouchesBegan(const std::vector<Touch*>&) override { log_->push_back("standard"); }
    void keyBackClicked() override { log_->push_back("back"); }

private:
    std::vector<std::string>* log_;
    bool targeted_;
};

}  // namespace

TEST_F(TouchTest, LayersRegisterOnlyWhileRunning) {
    for (bool targeted : {false, true}) {
        SCOPED_TRACE(targeted ? "targeted" : "standard");
        // Both passes share the fixture's log, so what the first one wrote has to go.
        log.clear();
        Ptr<TouchLayer> layer = make<TouchLayer>(&log, targeted);
        layer->setTouchEnabled(true);
        layer->setKeypadEnabled(true);
        // The flags are only remembered while the layer is outside the scene; joining it is what
        // registers the layer.
        EXPECT_FALSE(td.hasDelegate(layer.get()));
        tap();
        td.keyBack();
        EXPECT_TRUE(log.empty());

        scene->addChild(layer);
        EXPECT_TRUE(td.hasDelegate(layer.get()));
        tap();
        td.keyBack();
        EXPECT_EQ(log, (Log{targeted ? "targeted" : "standard", "back"}));

        // Off while running, on again, then out of the scene.
        layer->setTouchEnabled(false);
        EXPECT_FALSE(td.hasDelegate(layer.get()));
        layer->setTouchEnabled(true);
        EXPECT_TRUE(td.hasDelegate(layer.get()));
        // The local pointer still keeps the layer alive here, so its address can be looked up
        // afterwards.
        layer->removeFromParent();
        EXPECT_FALSE(td.hasDelegate(layer.get()));
        log.clear();
        tap();
        td.keyBack();
        EXPECT_TRUE(log.empty());
    }
}

TEST_F(TouchTest, ALayerMayRemoveItselfDuringItsTouch) {
    class Leaving : public Layer {
    public:
        // The counter lives in the test, not in the layer, so it can be read after the layer is
        // gone.
        explicit Leaving(int* n) : n_(n) {}
        bool onTouchBegan(Touch*) override {
            // Count before leaving the scene, because n_ is a member and may be gone once the last
            // reference is dropped; the return below uses no member.
            ++*n_;
            removeFromParent();  // the scene held the last reference
            return true;
        }
        void registerWithTouchDispatcher() override { TouchDispatcher::get().addTargetedDelegate(this, 0, true); }

    private:
        int* n_;
    };
    int touched = 0;
    {
        // The inner scope drops this reference at its end, which leaves the scene's as the last
        // one.
        Ptr<Leaving> l = make<Leaving>(&touched);
        l->setTouchEnabled(true);
        scene->addChild(l);
    }
    tap();
    // Finds nobody registered, so the count stays at 1.
    tap();
    EXPECT_EQ(touched, 1);
    EXPECT_EQ(scene->childCount(), 0u);
}
