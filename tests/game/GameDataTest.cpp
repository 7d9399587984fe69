// The game data's services: random numbers, device positions, the clock and audio.
#include <cstring>
#include <set>

#include "GameTestEnv.h"

using GameDataTest = GameTest;

TEST_F(GameDataTest, RandomStaysInsideItsInclusiveRangeAndReachesBothEnds) {
    GameData* d = GameData::SharedGameData();
    // With a fixed seed the 300 draws repeat from run to run, so the check on reaching both ends
    // does not hang on luck.
    d->SeedRandom(42);
    std::set<int> seen;
    for (int i = 0; i < 300; ++i) {
        int v = d->GameRandom(0, 2);
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 2);
        seen.insert(v);
    }
    // Three different values inside 0 to 2 mean that 0, 1 and 2 have come up. An upper bound that
    // was left out of the range would give a size of 2.
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(d->GameRandom(5, 5), 5);
}

TEST_F(GameDataTest, TheSameSeedGivesTheSameDraws) {
    GameData* d = GameData::SharedGameData();
    d->SeedRandom(7);
    std::vector<int> first;
    for (int i = 0; i < 10; ++i) first.push_back(d->GameRandom(1, 1000));
    // Seeding again takes the generator back to its first draw; without it this loop would go on
    // from the eleventh.
    d->SeedRandom(7);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(d->GameRandom(1, 1000), first[i]);
}

TEST_F(GameDataTest, DevicePositionsFollowThePlatform) {
    struct Case { int code; float w; int offx; int offy; float pos; };
    // For code 4 a width of 568 gives (568 - 480) / 2 = 44 and a width of 480 gives 0. Code 3
    // answers -1 for both offsets, and code 5 doubles a position, 5 to 10.
    const Case cases[] = {{3, 480, -1, -1, 5}, {4, 568, 44, 0, 5}, {4, 480, 0, 0, 5}, {5, 1024, 16, 128, 10}};
    for (const Case& c : cases) {
        // The data object keeps offsets in its fields, so a new one is built for each row after
        // the platform and window size have been set.
        GameData::DestroySharedGameData();
        engine::View::get().setTargetPlatform(c.code);
        engine::View::get().setDesignResolution({c.w, 320}, engine::FitPolicy::ShowAll);
        GameData* d = GameData::SharedGameData();
        EXPECT_EQ(d->GetIphone5Offx(), c.offx) << c.code;
        EXPECT_EQ(d->GetIpadOffy(), c.offy) << c.code;
        EXPECT_FLOAT_EQ(d->CountDevicePos(5.0f), c.pos) << c.code;
        EXPECT_EQ(d->CountDevicePos(engine::Vec2{5, 5}), (engine::Vec2{c.pos, c.pos})) << c.code;
    }
}

TEST_F(GameDataTest, AndroidNeverCachesTheWideOffset) {
    engine::View::get().setTargetPlatform(3);
    GameData* d = GameData::SharedGameData();
    EXPECT_EQ(d->GetIphone5Offx(), -1);
    EXPECT_EQ(d->GetIphone5Offx(), -1);
    // The getter's answer and the stored field are checked apart: after two calls the field still
    // holds -1.
    EXPECT_EQ(d->wideOffsetX, -1);
    EXPECT_EQ(d->tabletOffsetY, -1);
}

TEST_F(GameDataTest, TheClockReadsTheEngineClock) {
    GameData* d = GameData::SharedGameData();
    int before = d->GetCurrentTime(true);
    RunFrames(60);
    int after = d->GetCurrentTime(true);
    // Sixty frames make one second, 1000 ms, with 2 ms allowed for rounding. Subtracting as
    // unsigned keeps the difference right even if the int wraps between the two readings.
    EXPECT_NEAR(static_cast<uint32_t>(after) - static_cast<uint32_t>(before), 1000u, 2u);
    EXPECT_NEAR(d->GetCurrentTime(false), static_cast<int>(engine::Clock::get().now()), 1);
}

TEST_F(GameDataTest, EveryFileIsPlayedAsItsOggVariant) {
    GameData* d = GameData::SharedGameData();
    engine::RecordingAudio* audio = engine::recordingAudio();
    ASSERT_TRUE(audio);
    d->GamePlayMusic("Music5.mp3", true);
    EXPECT_EQ(audio->currentMusic(), "Music5.ogg");
    EXPECT_TRUE(audio->musicLoops());
    // The .mp3 and .wav requests end at the same .ogg name, so only the loop flag tells this call
    // from the one before.
    d->GamePlayMusic("Music5.wav", false);
    EXPECT_EQ(audio->currentMusic(), "Music5.ogg");
    EXPECT_FALSE(audio->musicLoops());
    audio->clearEvents();
    // This sound gives -1 and leaves no event, while Sound1 below is recorded. With the sound
    // switch off the result is 0 instead.
    EXPECT_EQ(d->GamePlayEffect("button.m4a", false), -1);
    EXPECT_TRUE(audio->events().empty());
    d->GamePlayEffect("Sound1.m4a", true);
    ASSERT_EQ(audio->events().size(), 1u);
    EXPECT_EQ(audio->events()[0].file, "Sound1.ogg");
    d->GameStopMusic();
    EXPECT_EQ(audio->currentMusic(), "");
}

TEST_F(GameDataTest, WithTheSoundSwitchOffNothingPlays) {
    GameData* d = GameData::SharedGameData();
    d->soundOn = 0;
    engine::recordingAudio()->clearEvents();
    d->GamePlayMusic("Music9.mp3", true);
    EXPECT_EQ(d->GamePlayEffect("Sound1.mp3", false), 0);
    d->GameStopMusic();
    d->GameStopEffect(3);
    EXPECT_TRUE(engine::recordingAudio()->events().empty());
}

TEST_F(GameDataTest, ConstructionSetsTheMusicVolume) {
    // The object is fetched just for the effect of building it, which sets the volume on the
    // engine's audio.
    GameData::SharedGameData();
    EXPECT_FLOAT_EQ(engine::audio().musicVolume(), 0.6f);
}

// Person p's places are row p; the count of row p sits at element p - 1 of the counts.
TEST_F(GameDataTest, PlacesOfAPersonAreItsRowWithThatRowsCount) {
    GameData* d = GameData::SharedGameData();
    std::memset(d->placeCounts, 0, sizeof d->placeCounts);
    d->placeCounts[0] = 2;  // row 1
    d->placeCounts[1] = 1;  // row 2
    std::strcpy(d->places[1][0], "商店街");
    std::strcpy(d->places[1][1], "河堤");
    std::strcpy(d->places[2][0], "游乐园");
    // Places count from 1, so place 1 of person 1 is places[1][0]. Place 3 or 0 gives an empty
    // name but keeps the person's count of 2; persons 0, 10 and -1 have no row and give a count of
    // 0.
    struct Case { int person, place; uint32_t count; const char* name; } cases[] = {
        {1, 1, 2, "商店街"}, {1, 2, 2, "河堤"}, {1, 3, 2, ""}, {2, 1, 1, "游乐园"}, {2, 2, 1, ""},
        {0, 1, 0, ""},       {10, 1, 0, ""},    {-1, 1, 0, ""}, {1, 0, 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "person " << c.person << " place " << c.place);
        EXPECT_EQ(d->PlaceCount(c.person), c.count);
        EXPECT_STREQ(d->PlaceName(c.person, c.place), c.name);
    }
}
