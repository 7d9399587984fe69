/*
 * Registers layers for touches and keys while they run, and fades from one scene to another with a
 * swap halfway. A layer keeps two flags per input: the wish, which a setter may change at any
 * time, and the actual registration, which follows it only while the node is running. The fade is
 * itself a scene: onEnter starts its clock, update calls swapScenes at half time and finish at the
 * end, and visit draws one of the two scenes under a coloured rectangle. Leaving early closes the
 * scene it still holds.
 */
#include "Scene.h"

#include <algorithm>

#include "Action.h"
#include "Director.h"
#include "Renderer.h"

namespace engine {

Scene::Scene() { setContentSize(Director::get().winSize()); }

// --- Layer ---

Layer::Layer() { setContentSize(Director::get().winSize()); }

Layer::~Layer() {
    if (touchRegistered_) unregisterTouch();
    if (keypadRegistered_) TouchDispatcher::get().removeKeypadDelegate(this);
}

// Both delegate roles are removed, because an override of registerWithTouchDispatcher may have
// chosen either one.
void Layer::unregisterTouch() {
    TouchDispatcher& td = TouchDispatcher::get();
    td.removeDelegate(static_cast<TargetedTouchDelegate*>(this));
    td.removeDelegate(static_cast<StandardTouchDelegate*>(this));
    touchRegistered_ = false;
}

void Layer::setTouchEnabled(bool on) {
    if (on == touchEnabled_) return;
    touchEnabled_ = on;
    // Outside a running scene only the wish is stored; onEnter acts on it later.
    if (!isRunning()) return;
    if (on) {
        registerWithTouchDispatcher();
        touchRegistered_ = true;
    } else if (touchRegistered_) {
        unregisterTouch();
    }
}

void Layer::setKeypadEnabled(bool on) {
    if (on == keypadEnabled_) return;
    keypadEnabled_ = on;
    if (!isRunning()) return;
    if (on) {
        TouchDispatcher::get().addKeypadDelegate(this);
        keypadRegistered_ = true;
    } else if (keypadRegistered_) {
        TouchDispatcher::get().removeKeypadDelegate(this);
        keypadRegistered_ = false;
    }
}

void Layer::registerWithTouchDispatcher() { TouchDispatcher::get().addStandardDelegate(this, 0); }

void Layer::onEnter() {
    // Before the children: a parent layer is offered touches ahead of its children at equal
    // priority.
    if (touchEnabled_) {
        registerWithTouchDispatcher();
        touchRegistered_ = true;
    }
    if (keypadEnabled_) {
        TouchDispatcher::get().addKeypadDelegate(this);
        keypadRegistered_ = true;
    }
    Node::onEnter();
}

void Layer::onExit() {
    if (touchRegistered_) unregisterTouch();
    if (keypadRegistered_) {
        TouchDispatcher::get().removeKeypadDelegate(this);
        keypadRegistered_ = false;
    }
    Node::onExit();
}

// --- LayerColor ---

LayerColor::LayerColor(Color4B c, Size s) {
    setContentSize(s);
    setColor({c.r, c.g, c.b});
    setOpacity(c.a);
}

void LayerColor::draw(RenderContext& ctx) {
    const Color3B c = color();
    const Size s = contentSize();
    ctx.fillRect(Rect(0, 0, s.width, s.height), Color4B{c.r, c.g, c.b, opacity()});
}

// --- TransitionFade ---

TransitionFade::TransitionFade(double duration, Scene* incoming, Color3B color)
    : in_(incoming), duration_(std::max(0.0, duration)), color_(color) {}

void TransitionFade::onEnter() {
    Scene::onEnter();
    elapsed_ = 0;
    swapped_ = finished_ = false;
    TouchDispatcher::get().setEnabled(false);
    if (out_) out_->onExitTransitionDidStart();
    scheduleUpdate();
}

void TransitionFade::update(float dt) {
    if (finished_) return;
    elapsed_ += dt;
    // One long step can pass both tests: with a duration of 1 and a dt of 1.2 the scenes swap and
    // the fade finishes in the same call.
    if (!swapped_ && elapsed_ + kTimeEpsilon >= duration_ / 2) swapScenes();
    if (!finished_ && elapsed_ + kTimeEpsilon >= duration_) finish();
}

void TransitionFade::swapScenes() {
    // Set before any scene code runs, so visit, fadeAlpha and onExit already see the second half
    // if that code reaches them.
    swapped_ = true;
    Ptr<Scene> gone = std::move(out_);
    if (gone) {
        gone->onExit();
        if (Director::get().isSendCleanupToScene()) gone->cleanup();
    }
    // Let go of the outgoing scene before the incoming one enters, so what it alone used can
    // be purged when the incoming one settles.
    gone.reset();
    if (in_) in_->onEnter();
}

void TransitionFade::finish() {
    finished_ = true;
    // The hand-over below may drop the last reference to this fade. finished_ is already set, so
    // an onExit it causes leaves the incoming scene running.
    Ptr<TransitionFade> keep(this);
    unscheduleUpdate();
    TouchDispatcher::get().setEnabled(true);
    if (in_) in_->onEnterTransitionDidFinish();
    Director::get().finishTransition(this, in_);
}

void TransitionFade::onExit() {
    if (!finished_) {
        // Replaced before its end: whichever scene it held entered must leave with it.
        if (swapped_ && in_ && in_->isRunning()) {
            in_->onExit();
            in_->cleanup();
        } else if (!swapped_ && out_) {
            Ptr<Scene> gone = std::move(out_);
            if (gone->isRunning()) gone->onExit();
            gone->cleanup();
        }
    }
    out_.reset();
    // Needed when the fade is cut short, since finish has not turned touches back on then.
    TouchDispatcher::get().setEnabled(true);
    Scene::onExit();
}

float TransitionFade::fadeAlpha() const {
    const double half = duration_ / 2;
    // A zero duration would divide by zero below. With a duration of 2, an elapsed time of 0.5
    // gives 0.5 on the way up, and 1.5 gives 1 - 0.5 / 1 = 0.5 on the way down.
    if (half <= 0) return 0;
    double a = swapped_ ? 1 - (elapsed_ - half) / half : elapsed_ / half;
    return float(std::clamp(a, 0.0, 1.0));
}

void TransitionFade::visit(RenderContext& ctx) {
    if (!isVisible()) return;
    // Scene::visit is not called, so children added to the fade itself are not drawn.
    if (Scene* shown = swapped_ ? in_.get() : out_.get()) shown->visit(ctx);
    const Size win = Director::get().winSize();
    const auto alpha = static_cast<uint8_t>(std::lround(fadeAlpha() * 255));
    ctx.fillRect(Rect(0, 0, win.width, win.height), Color4B{color_.r, color_.g, color_.b, alpha});
}

}  // namespace engine
