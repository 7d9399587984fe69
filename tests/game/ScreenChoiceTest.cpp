// Design size, resource size, content scale and fit by platform code and frame size.
#include <gtest/gtest.h>

#include "GameApplication.h"

// Runs platform codes and frame sizes through ChooseScreen and compares the result with fixed
// rows. For code 4 the width decides: 1136 gives a 568-wide design, while 1134 and 960 give 480.
// For code 3 the same 1136 x 640 frame keeps 480 x 320 at scale 1.
TEST(ScreenChoice, FollowsThePlatformTable) {
    using engine::FitPolicy;
    struct Case { int code; float w, h; float dw, dh, scale; FitPolicy policy; };
    const Case cases[] = {
        {5, 2048, 1536, 1024, 768, 1.0f, FitPolicy::NoBorder},
        {4, 1136, 640, 568, 320, 2.0f, FitPolicy::NoBorder},
        {4, 1134, 640, 480, 320, 2.0f, FitPolicy::NoBorder},
        {4, 960, 640, 480, 320, 2.0f, FitPolicy::NoBorder},
        {3, 1136, 640, 480, 320, 1.0f, FitPolicy::ShowAll},
        {3, 800, 480, 480, 320, 1.0f, FitPolicy::ShowAll},
        {3, 480, 320, 480, 320, 1.0f, FitPolicy::ShowAll},
        {7, 1920, 1080, 480, 320, 1.0f, FitPolicy::ShowAll},
    };
    for (const Case& c : cases) {
        ScreenChoice s = ChooseScreen(c.code, {c.w, c.h});
        // The code and width printed on failure tell which row broke, since all rows share these
        // checks.
        EXPECT_EQ(s.design, (engine::Size{c.dw, c.dh})) << c.code << " " << c.w;
        EXPECT_FLOAT_EQ(s.contentScale, c.scale) << c.code << " " << c.w;
        EXPECT_EQ(s.policy, c.policy) << c.code << " " << c.w;
    }
}
