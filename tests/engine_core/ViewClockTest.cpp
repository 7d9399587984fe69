// The view's fit of the design area into the frame, and the engine clock.
#include <gtest/gtest.h>

#include <chrono>

#include "Clock.h"
#include "CoreFixture.h"
#include "View.h"

using namespace engine;

namespace {

class ViewFit : public coretest::CoreTest {};
class EngineClock : public coretest::CoreTest {};

struct FitCase {
    const char* name;
    Size frame, design;
    FitPolicy policy;
    float scale;
    Vec2 offset;
    Vec2 design00InFrame;  // where the design origin (bottom-left) lands
};

const FitCase kFitCases[] = {
    {"1136x640 frame, 568x320 design", {1136, 640}, {568, 320}, FitPolicy::NoBorder, 2, {0, 0}, {0, 640}},
    {"same aspect, show all", {960, 640}, {480, 320}, FitPolicy::ShowAll, 2, {0, 0}, {0, 640}},
    {"1024x768 show all: bands top and bottom", {1024, 768}, {480, 320}, FitPolicy::ShowAll, 1024.f / 480,
     {0, (768 - 320 * 1024.f / 480) / 2}, {0, 768 - (768 - 320 * 1024.f / 480) / 2}},
    {"1024x768 no border: sides cropped", {1024, 768}, {480, 320}, FitPolicy::NoBorder, 2.4f, {-64, 0}, {-64, 768}},
    {"1024x768 native", {1024, 768}, {1024, 768}, FitPolicy::NoBorder, 1, {0, 0}, {0, 768}},
    {"tall frame, show all: bands left and right", {480, 640}, {480, 320}, FitPolicy::ShowAll, 1, {0, 160}, {0, 480}},
};

}  // namespace

TEST_F(ViewFit, FitPolicies) {
    View& v = View::get();
    for (const FitCase& c : kFitCases) {
        SCOPED_TRACE(c.name);
        v.reset();
        v.setFrameSize(c.frame);
        v.setDesignResolution(c.design, c.policy);
        EXPECT_NEAR(v.viewScale(), c.scale, 1e-4);
        EXPECT_NEAR(v.viewOffset().x, c.offset.x, 1e-3);
        EXPECT_NEAR(v.viewOffset().y, c.offset.y, 1e-3);
        Vec2 o = v.designToFrame({0, 0});
        EXPECT_NEAR(o.x, c.design00InFrame.x, 1e-3);
        EXPECT_NEAR(o.y, c.design00InFrame.y, 1e-3);
        // The centre of the design is the centre of the frame whatever the policy.
        Vec2 mid = v.designToFrame({c.design.width / 2, c.design.height / 2});
        EXPECT_NEAR(mid.x, c.frame.width / 2, 1e-3);
        EXPECT_NEAR(mid.y, c.frame.height / 2, 1e-3);
        for (Vec2 p : {Vec2(0, 0), Vec2(12.5f, 300), Vec2(c.design.width, c.design.height)}) {
            Vec2 back = v.frameToDesign(v.designToFrame(p));
            EXPECT_NEAR(back.x, p.x, 1e-3);
            EXPECT_NEAR(back.y, p.y, 1e-3);
        }
    }
}

TEST_F(ViewFit, BordersAndCropInFramePixels) {
    View& v = View::get();
    v.reset();
    v.setFrameSize({1024, 768});
    v.setDesignResolution({480, 320}, FitPolicy::ShowAll);
    // The top-left pixel lies in the band above the design area.
    Vec2 corner = v.frameToDesign({0, 0});
    EXPECT_GT(corner.y, 320);
    EXPECT_NEAR(corner.x, 0, 1e-3);

    v.setDesignResolution({480, 320}, FitPolicy::NoBorder);
    // The left edge of the frame is 64 px into the design area: 26.67 points are cut off.
    Vec2 left = v.frameToDesign({0, 384});
    EXPECT_NEAR(left.x, 64 / 2.4f, 1e-3);
    EXPECT_NEAR(left.y, 160, 1e-3);

    // A new frame size refits at once.
    v.setFrameSize({960, 640});
    EXPECT_NEAR(v.viewScale(), 2, 1e-6);
    EXPECT_NEAR(v.viewOffset().x, 0, 1e-6);
}

TEST_F(ViewFit, ResetRestoresTheDefaults) {
    View& v = View::get();
    v.setFrameSize({100, 100});
    v.setDesignResolution({50, 20}, FitPolicy::NoBorder);
    v.setContentScaleFactor(2);
    v.setTargetPlatform(5);
    v.reset();
    EXPECT_EQ(v.frameSize(), Size(480, 320));
    EXPECT_EQ(v.designSize(), Size(480, 320));
    EXPECT_EQ(v.fitPolicy(), FitPolicy::ShowAll);
    EXPECT_EQ(v.contentScaleFactor(), 1);
    EXPECT_EQ(v.targetPlatform(), 3);
    EXPECT_EQ(v.viewScale(), 1);
}

TEST_F(EngineClock, VirtualTimeStartsAtTheWallAndMovesOnlyWhenAdvanced) {
    Clock& c = Clock::get();
    const double wall = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    c.reset(Clock::Mode::Virtual);
    const double t0 = c.now();
    EXPECT_NEAR(t0, wall, 2.0);
    EXPECT_EQ(c.now(), t0);  // no drift on its own
    c.advance(1.5);
    c.advance(-3);  // time never runs back
    EXPECT_DOUBLE_EQ(c.now() - t0, 1.5);
    EXPECT_EQ(c.nowMicros() - int64_t(std::llround(t0 * 1e6)), 1500000);

    c.reset(Clock::Mode::Wall);
    const double w0 = c.now();
    c.advance(1000);  // ignored on the wall clock
    EXPECT_LT(c.now() - w0, 1.0);
    EXPECT_NEAR(c.nowMicros() / 1e6, c.now(), 0.5);
    c.reset(Clock::Mode::Virtual);
}
