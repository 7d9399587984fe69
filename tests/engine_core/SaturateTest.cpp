// Float-to-integer conversions that stop at the ends of the integer's range, and the engine's
// conversions that use them.
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>

#include "Animation.h"
#include "CoreFixture.h"
#include "Saturate.h"
#include "Sprite.h"

using namespace engine;

namespace {

// Pins the conversions down with tables of values on both sides of each limit. Values past an end
// stop at that end, NaN becomes 0, and fractions are cut towards zero unless the rounding version
// is called. A plain C++ cast of an out-of-range value is undefined, so callers depend on these
// results. The last test follows one such caller, an animation whose frame number is too large for
// an integer.
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(Saturate, StopsAtTheEndsOfTheRange) {
    struct Case {
        double v;
        int asInt;
        long long asLong;
        uint8_t asByte;
    };
    // 4294967296 is 2 to the power 32, which would wrap to 0 in 32 bits, and 9.3e18 lies just past
    // the long long limit of about 9.22e18.
    const Case cases[] = {
        {0, 0, 0, 0},
        {41.9, 41, 41, 41},
        {-41.9, -41, -41, 0},
        {255.5, 255, 255, 255},
        {256, 256, 256, 255},
        {2147483646.9, 2147483646, 2147483646, 255},
        {2147483647, INT_MAX, 2147483647, 255},
        {2147483648.0, INT_MAX, 2147483648LL, 255},
        {-2147483648.0, INT_MIN, -2147483648LL, 0},
        {-2147483649.0, INT_MIN, -2147483649LL, 0},
        {1e10, INT_MAX, 10000000000LL, 255},
        {4294967296.0, INT_MAX, 4294967296LL, 255},
        {9.3e18, INT_MAX, LLONG_MAX, 255},
        {-9.3e18, INT_MIN, LLONG_MIN, 0},
        {kInf, INT_MAX, LLONG_MAX, 255},
        {-kInf, INT_MIN, LLONG_MIN, 0},
        {std::nan(""), 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.v);
        EXPECT_EQ(saturate(c.v), c.asInt);
        EXPECT_EQ(saturate<long long>(c.v), c.asLong);
        EXPECT_EQ(saturate<uint8_t>(c.v), c.asByte);
    }
}

// Rounding halves upwards would turn -2.5 into -2, where -3 is expected.
TEST(Saturate, RoundsHalvesAwayFromZero) {
    const struct {
        double v;
        int rounded;
    } cases[] = {{2.5, 3}, {-2.5, -3}, {2.49, 2}, {2147483647.4, INT_MAX}, {-3e9, INT_MIN}, {std::nan(""), 0}};
    for (auto c : cases) EXPECT_EQ(saturateRound(c.v), c.rounded) << c.v;
}

using Conversions = coretest::CoreTest;

TEST_F(Conversions, AFrameAnimationWithATinyDelayEndsOnItsLastFrame) {
    // The frame number is elapsed time over the delay: far past any integer here.
    std::vector<Ptr<SpriteFrame>> pictures;
    for (int i = 0; i < 3; ++i) pictures.push_back(SpriteFrame::create(nullptr, Rect(float(i) * 10, 0, 10, 10)));
    // One frame of 1/60 s is about 1.7e28 of the first delay and 1.2e43 of the second, a quotient
    // beyond even the range of float.
    for (float delay : {1e-30f, std::numeric_limits<float>::denorm_min()}) {
        SCOPED_TRACE(delay);
        // The starting picture is not part of the animation, so the check on the last picture
        // cannot pass unless the action has set it.
        Ptr<Sprite> s = Sprite::createWithFrame(SpriteFrame::create(nullptr, Rect(0, 0, 50, 50)));
        scene->addChild(s);
        s->runAction(animate(Animation::create(pictures, delay)));
        frames(1);
        EXPECT_EQ(s->displayFrame(), pictures[2].get());
        EXPECT_EQ(s->numberOfRunningActions(), 0u);
        s->removeFromParent();
    }
}

}  // namespace
