#pragma once
// The director: the running scene and its stack, scene switches, the frame loop and where the
// frame is drawn. One frame = apply a pending switch, tick the scheduler, draw.
#include <string>
#include <vector>

#include "Ref.h"
#include "Scene.h"
#include "Types.h"

struct SDL_Renderer;

namespace engine {

class Director {
public:
    static Director& get();
    // Drops every scene, the scheduler's targets, touch delegates and caches; tests call it
    // between cases. Keeps the renderer.
    void reset();

    void setRenderer(SDL_Renderer* r) { renderer_ = r; }  // may be null: no drawing
    SDL_Renderer* renderer() const { return renderer_; }

    void runWithScene(Scene* s);  // enters at once; a replace when a scene already runs
    void replaceScene(Scene* s);  // takes effect at the start of the next frame
    void pushScene(Scene* s);
    void popScene();              // the last scene popped ends the run
    Scene* runningScene() const { return running_.get(); }
    size_t sceneCount() const { return stack_.size(); }
    bool isSendCleanupToScene() const { return sendCleanup_; }

    Size winSize() const;  // design units
    void setAnimationInterval(double s) { interval_ = s; }
    double animationInterval() const { return interval_; }
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    bool isPaused() const { return paused_; }

    // One frame of dt seconds: advances the virtual clock (headless), switches, ticks, draws.
    // Paused or with animation stopped, nothing ticks: a pending switch is still made and the
    // frame drawn, and the virtual clock still advances (time passes in the background too).
    void mainLoop(double dt);
    void drawScene();  // the running scene into the renderer (clears first)
    unsigned long frameCount() const { return frames_; }

    void end() { ended_ = true; }  // the application asked to quit
    bool hasEnded() const { return ended_; }

    // Purges the texture and sprite-frame caches of everything unused.
    void purgeCachedData();

    // Called by a transition when it has run its course: `incoming` takes its place as the
    // running scene (and on the stack) in the same frame, and the transition exits.
    void finishTransition(Scene* transition, Scene* incoming);

private:
    void setNextScene();
    Ptr<Scene> running_, next_;
    std::vector<Ptr<Scene>> stack_;
    SDL_Renderer* renderer_ = nullptr;
    double interval_ = 1.0 / 60;
    bool animating_ = true, paused_ = false, ended_ = false, sendCleanup_ = false;
    unsigned long frames_ = 0;
};

}  // namespace engine
