#pragma once
// Shared set-up of the engine core tests: a clean director on the virtual clock, no renderer,
// and a running scene to hang nodes on.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Action.h"
#include "Clock.h"
#include "Director.h"
#include "Scene.h"
#include "Scheduler.h"
#include "Touch.h"
#include "View.h"

namespace coretest {

inline constexpr double kFrame = 1.0 / 60;

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::get().reset();
        engine::Director::get().setRenderer(nullptr);
        engine::Clock::get().reset(engine::Clock::Mode::Virtual);
        engine::View::get().reset();
        scene = engine::Scene::create();
        engine::Director::get().runWithScene(scene);
    }
    void TearDown() override {
        scene.reset();
        engine::Director::get().reset();
    }

    static void frames(int n, double dt = kFrame) {
        for (int i = 0; i < n; ++i) engine::Director::get().mainLoop(dt);
    }
    // Runs frames until `done` holds; the number of frames it took, or -1 past `limit`.
    static int framesUntil(const std::function<bool()>& done, int limit = 10000) {
        for (int i = 1; i <= limit; ++i) {
            engine::Director::get().mainLoop(kFrame);
            if (done()) return i;
        }
        return -1;
    }
    // A node already in the running scene.
    engine::Ptr<engine::Node> addNode() {
        engine::Ptr<engine::Node> n = engine::Node::create();
        scene->addChild(n);
        return n;
    }

    engine::Ptr<engine::Scene> scene;
};

// Appends "<name>:<event>" to a shared journal on each life-cycle call.
template <class Base>
class Recording : public Base {
public:
    template <class... A>
    Recording(std::vector<std::string>* journal, std::string name, A&&... args)
        : Base(std::forward<A>(args)...), journal_(journal), name_(std::move(name)) {}
    void onEnter() override { note("enter"); Base::onEnter(); }
    void onEnterTransitionDidFinish() override { note("didFinish"); Base::onEnterTransitionDidFinish(); }
    void onExitTransitionDidStart() override { note("exitStart"); Base::onExitTransitionDidStart(); }
    void onExit() override { note("exit"); Base::onExit(); }
    void cleanup() override { note("cleanup"); Base::cleanup(); }

private:
    void note(const char* what) { journal_->push_back(name_ + ":" + what); }
    std::vector<std::string>* journal_;
    std::string name_;
};

}  // namespace coretest
