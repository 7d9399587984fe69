#include "Director.h"

#include <SDL.h>

#include "Clock.h"
#include "Renderer.h"
#include "Scheduler.h"
#include "SpriteFrame.h"
#include "Texture.h"
#include "Touch.h"
#include "View.h"

namespace engine {

Director& Director::get() {
    // Never destroyed: scenes alive at exit would otherwise outlive the scheduler.
    static Director* director = new Director;
    return *director;
}

void Director::reset() {
    // Forget the scheduler's and dispatcher's view of the old scenes before dropping them, so
    // their destructors find nothing to unregister; then again for whatever those destructors
    // scheduled.
    std::vector<Ptr<Scene>> oldStack;
    oldStack.swap(stack_);
    Ptr<Scene> oldRunning = std::move(running_), oldNext = std::move(next_);
    Scheduler::get().reset();
    TouchDispatcher::get().reset();
    oldStack.clear();
    oldRunning.reset();
    oldNext.reset();
    Scheduler::get().reset();
    TouchDispatcher::get().reset();
    SpriteFrameCache::get().reset();
    TextureCache::get().reset();
    interval_ = 1.0 / 60;
    animating_ = true;
    paused_ = ended_ = sendCleanup_ = false;
    frames_ = 0;
}

Size Director::winSize() const { return View::get().designSize(); }

namespace {
void enter(Scene* s) {
    auto* t = dynamic_cast<TransitionFade*>(s);
    s->onEnter();
    if (!t) s->onEnterTransitionDidFinish();
}
}  // namespace

void Director::runWithScene(Scene* s) {
    if (!s) return;
    if (running_) {
        replaceScene(s);
        return;
    }
    Ptr<Scene> keep(s);
    stack_.push_back(keep);
    running_ = keep;
    if (auto* t = dynamic_cast<TransitionFade*>(s)) t->setOutgoing(nullptr);
    enter(s);
}

void Director::replaceScene(Scene* s) {
    if (!s) return;
    if (!running_ && stack_.empty()) {
        runWithScene(s);
        return;
    }
    if (stack_.empty()) stack_.push_back(s);
    else stack_.back() = s;
    next_ = s;
    sendCleanup_ = true;
}

void Director::pushScene(Scene* s) {
    if (!s) return;
    if (!running_ && stack_.empty()) {
        runWithScene(s);
        return;
    }
    stack_.push_back(s);
    next_ = s;
    sendCleanup_ = false;
}

void Director::popScene() {
    if (stack_.empty()) return;
    stack_.pop_back();
    if (stack_.empty()) {
        end();
        return;
    }
    next_ = stack_.back();
    sendCleanup_ = true;
}

void Director::setNextScene() {
    Ptr<Scene> old = running_, next = std::move(next_);
    next_.reset();
    auto* incomingFade = dynamic_cast<TransitionFade*>(next.get());
    const bool oldIsFade = dynamic_cast<TransitionFade*>(old.get()) != nullptr;
    // A fade takes the outgoing scene out itself, half way through.
    if (old && (!incomingFade || oldIsFade)) {
        old->onExit();
        if (sendCleanup_ || oldIsFade) old->cleanup();
    }
    if (incomingFade) incomingFade->setOutgoing(oldIsFade ? nullptr : old.get());
    running_ = next;
    old.reset();
    if (running_) enter(running_);
}

void Director::finishTransition(Scene* transition, Scene* incoming) {
    if (running_.get() != transition) return;
    Ptr<Scene> keep(transition);
    for (Ptr<Scene>& s : stack_)
        if (s.get() == transition) s = incoming;
    running_ = incoming;
    if (!incoming) std::erase(stack_, nullptr);
    transition->onExit();
    transition->cleanup();
}

void Director::mainLoop(double dt) {
    Clock& clock = Clock::get();
    // Time passes even while the loop only draws (the app in the background).
    if (clock.mode() == Clock::Mode::Virtual) clock.advance(dt);
    if (next_) setNextScene();
    if (animating_ && !paused_) Scheduler::get().tick(dt);
    drawScene();
    ++frames_;
}

void Director::drawScene() {
    if (!renderer_) return;
    const View& view = View::get();
    const float s = view.viewScale();
    const Vec2 off = view.viewOffset();
    const Size design = view.designSize();
    // Design points (y up) to frame pixels (y down), fitted as the view says.
    Affine toPixels{s, 0, 0, -s, off.x, off.y + design.height * s};
    RenderContext ctx(renderer_, toPixels);
    ctx.clear({0, 0, 0, 255});
    if (!running_) return;
    ctx.pushClip(Rect(0, 0, design.width, design.height));  // nothing spills into the borders
    running_->visit(ctx);
    ctx.popClip();
}

void Director::purgeCachedData() {
    // Frames first: they hold their textures.
    SpriteFrameCache::get().removeUnusedSpriteFrames();
    TextureCache::get().removeUnusedTextures();
}

}  // namespace engine
