// Script and record numbers far outside an int: stage moves, scaling and the gold shown by the
// choice box. Each once converted a float out of range (undefined behaviour, caught by the
// sanitizers).
#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "StoryTest.h"

namespace {

class ScriptOverflow : public StoryTest {
protected:
    void SetUp() override {
        StoryTest::SetUp();
        WritePicture("RoleA.png", 20, 40, {30, 200, 90, 255});
        WritePicture("SceneA.png", 480, 320, {10, 10, 120, 255});
    }
};

TEST_F(ScriptOverflow, MovesWithHugeSpeedsAndTargetsRunAtTheirSpeed) {
    struct Case {
        const char* action;
        int frames;
        bool stage;  // the stage moves, not the character
        float x, y;
        bool busy;
    };
    const Case cases[] = {
        // So fast that it arrives in the first frame.
        {"M_3[A]-T_1-C_m0_s10000000000_x340_y0", 2, false, 340, 0, false},
        // 100 points a second towards a point past the int range, either way.
        {"M_3[A]-T_1-C_m0_s100_x10000000000_y0", 60, false, 340, 0, true},
        {"M_3[A]-T_1-C_m0_s100_x-10000000000_y0", 60, false, 140, 0, true},
        // The whole stage, as far down as an int reaches, in a second.
        {"M_4-T_1-C_m0_s10000000000_x0_y-10000000000", 62, true, 0, float(INT_MIN), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        DropSingletons();
        Play({std::string("A#|A(240_0)@|") + c.action + "?|走", "下一句"});
        RunFrames(c.frames);
        engine::Node* moved = c.stage ? Pic()->stage : Pic()->characters["A"].get();
        ASSERT_TRUE(moved);
        // A frame more or less of the move: 100 points a second is under 2 points a frame.
        EXPECT_NEAR(moved->position().x, c.x, 2);
        EXPECT_NEAR(moved->position().y, c.y, 2);
        EXPECT_EQ(Pic()->busy, c.busy);
    }
}

TEST_F(ScriptOverflow, AScaleOfBillionsCoversTheFrameWithThePicture) {
    Play({"A(240_0)@|M_3[A]-T_6-C_s2555555555?|放大", "下一句"});
    RunFrames(2);
    EXPECT_FLOAT_EQ(Pic()->characters["A"]->scale(), 2555555555.f);
    // Above the dialogue box, which lies over the stage.
    for (auto [x, y] : {std::pair{0, 0}, {479, 0}, {240, 100}, {0, 190}, {479, 190}}) {
        engine::Color4B px = frame_->pixel(x, y);
        EXPECT_EQ(int(px.g), 200) << x << "," << y;
    }
}

TEST_F(ScriptOverflow, TheChoiceBoxShowsGoldPastTheIntRange) {
    WritePicture("SelectGoldShow.png", 80, 30);
    const struct {
        float gold;
        const char* shown;
    } cases[] = {
        {1234.9f, "1234"},
        // Two offer walls of 2147483647 gold each.
        {4294967294.0f, "4294967296"},
        {-5e9f, "-5000000000"},
        {1e30f, "9223372036854775807"},
        {std::numeric_limits<float>::infinity(), "9223372036854775807"},
        // A save file can hold any bytes.
        {std::nanf(""), "0"},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.shown);
        data->record()->gold() = c.gold;
        scene = engine::make<StoryScene>();
        ASSERT_TRUE(scene->init());
        GameControl* control = GameControl::Share();
        control->InitGameControl("Select.xml", "Select", scene.get());
        ASSERT_TRUE(control->goldLabel);
        EXPECT_EQ(control->goldLabel->string(), c.shown);
        GameControl::Destroy();
    }
}

}  // namespace
