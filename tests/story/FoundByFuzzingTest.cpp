// Faults the fuzz targets found, each kept as a case so it stays fixed.
#include <chrono>
#include <climits>
#include <fstream>

#include "StoryTest.h"

namespace {

class FoundByFuzzing : public StoryTest {
protected:
    void SetUp() override {
        StoryTest::SetUp();
        // No picture "C": a name with no picture file.
        for (const char* name : {"A", "B"}) WritePicture(std::string("Role") + name + ".png", 100, 200);
    }
};

TEST_F(FoundByFuzzing, ACrossFadeWhoseOldPictureMustBeMadeDoesNotFreezeTheStage) {
    // C is not on stage: making it replaces the characters, taking A (already fading) off the
    // stage. The story must go on all the same.
    Play({"A(100_0),B(300_0)@|第一句", "M_3[A,C/|B]-T_4-C_t1?|第二句", "第三句"});
    TypeAll();
    Tap();
    ASSERT_EQ(Dialogue()->lineIndex, 1);
    EXPECT_GE(FramesUntil([&] { return !Pic()->busy; }, 600), 0);
    TypeAll();
    Tap();
    EXPECT_EQ(Dialogue()->lineIndex, 2);
}

TEST_F(FoundByFuzzing, AHugeShakeCountIsCut) {
    Play({"M_4-T_5-C_t0.01_r1_t99999999?|摇", "下一句"});
    EXPECT_TRUE(engine::logbuf::contains("shake count 99999999 cut to 1000"));
    EXPECT_GE(FramesUntil([&] { return !Pic()->busy; }, 2000), 0);
}

TEST_F(FoundByFuzzing, AHugeFontSizeIsHeldToASaneOne) {
    auto start = std::chrono::steady_clock::now();
    Play({"S_12000_~|字字", "下一句"});
    TypeAll();
    Tap();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 10.0);
    EXPECT_EQ(Dialogue()->lineIndex, 1);
}

TEST_F(FoundByFuzzing, FlagAndGoldChangesDoNotOverflow) {
    Data_Base* r = data->record();
    r->flagsA[2] = 1;
    GameProperty::Share()->ChangeProperty("ID_101_2_2147483647");
    EXPECT_EQ(r->flagsA[2], 1);
    r->gold() = 100;
    GameProperty::Share()->ChangeProperty("ID_0_19_-2147483648");
    EXPECT_LT(r->gold(), 100) << "a spending item never gives gold";
}

TEST_F(FoundByFuzzing, ALongLoopingSoundNameIsNotRestartedEveryLine) {
    const std::string file = "SoundThunderAndRainAtNight01.ogg";
    std::ofstream(ResourcePath(file)) << "ogg";
    GameMusic* music = GameMusic::Share();
    music->PlaySound("ThunderAndRainAtNight01?1");
    music->PlaySound("ThunderAndRainAtNight01?1");
    int starts = 0;
    for (const auto& e : engine::recordingAudio()->events()) starts += e.op == "effect" && e.file == file;
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(music->loops.size(), 1u);
}

TEST_F(FoundByFuzzing, AHugelyScaledCharacterIsDrawnWithoutAskingForGigabytes) {
    Play({"A(240_0)@|M_3[A]-T_6-C_s145400?|放大", "下一句"});
    RunFrames(2);
    engine::Color4B px = frame_->pixel(240, 160);  // drawing the frame must not run out of memory
    EXPECT_EQ(px.a, 255);
}

}  // namespace
