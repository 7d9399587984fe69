// Music and sound items: file names from specs, looping effects kept from line to line, and
// changes prepared for the end of a stage action.
#include "GameMusic.h"
#include <algorithm>
#include <fstream>

#include "GameTestEnv.h"

namespace {

// Gives each test a new GameMusic over the recording backend, so a test can read back what was
// started, what still loops and what the record saved. The singleton is destroyed before and
// after, because loops and prepared specs live in it and would otherwise carry over into the next
// test.
class MusicTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        GameMusic::Destroy();
        audio = engine::recordingAudio();
        // A fatal failure in SetUp keeps the test body from running, which is why the tests use
        // audio without checking it again.
        ASSERT_NE(audio, nullptr);
        music = GameMusic::Share();
        data = GameData::SharedGameData();
        // The recording backend plays only what exists.
        for (const char* name : {"Sound1", "Sound2", "Sound3", "Sound4", "Sound5", "Sound7", "Sound8", "Sound9", "Sound10"})
            std::ofstream(ResourcePath(std::string(name) + ".ogg")) << "ogg";
    }
    void TearDown() override {
        GameMusic::Destroy();
        GameTest::TearDown();
    }
    // Sorted, so that comparisons do not depend on the order in which the loops were started.
    std::vector<std::string> Looping() const {
        std::vector<std::string> files;
        for (const auto& e : audio->loopingEffects()) files.push_back(e.file);
        std::sort(files.begin(), files.end());
        return files;
    }
    // Counts starts in the whole event log, not what plays now: a loop that simply runs on stays
    // at 1, and a restart would make it 2.
    int EffectStarts(const std::string& file) const {
        int n = 0;
        for (const auto& e : audio->events()) n += e.op == "effect" && e.file == file;
        return n;
    }
    engine::RecordingAudio* audio = nullptr;
    GameMusic* music = nullptr;
    GameData* data = nullptr;
};

TEST_F(MusicTest, MusicSpecsChooseTheFileAndTheLoop) {
    struct Case { const char* spec; const char* file; bool loop; };
    // The text before the dash picks the file and "?0" turns looping off; without a suffix the
    // music loops. So "5-2?0" gives Music5.ogg played once, and "7-3" gives Music7.ogg looping.
    for (Case c : {Case{"5", "Music5.ogg", true}, Case{"5-2?0", "Music5.ogg", false}, Case{"7-3", "Music7.ogg", true},
                   Case{"Sea?0", "MusicSea.ogg", false}, Case{"2-1?1", "Music2.ogg", true}}) {
        music->PlayMusic(c.spec);
        EXPECT_EQ(audio->currentMusic(), c.file) << c.spec;
        EXPECT_EQ(audio->musicLoops(), c.loop) << c.spec;
        // The record keeps the spec as written, with the dash part and loop flag that the file
        // name no longer shows.
        EXPECT_STREQ(data->record()->musicFile, c.spec);
    }
}

// The silence is recorded like any music, so a save taken now does not bring the old music back.
TEST_F(MusicTest, AnEmptyMusicItemStopsTheMusicAndRecordsTheSilence) {
    music->PlayMusic("5");
    music->PlayMusic("");
    EXPECT_EQ(audio->currentMusic(), "");
    EXPECT_STREQ(data->record()->musicFile, "");
}

TEST_F(MusicTest, AMusicSpecStartingWithADashIsLoggedAndPlaysNothing) {
    music->PlayMusic("5");
    // Nothing stands before the dash, so there is no file to play, yet the running "5" is still
    // stopped.
    music->PlayMusic("-2");
    EXPECT_EQ(audio->currentMusic(), "");
    EXPECT_TRUE(engine::logbuf::contains("-2"));
}

TEST_F(MusicTest, RestoringDoesNotRewriteTheSavedMusic) {
    music->PlayMusic("5");
    // With restoring set, PlayMusic still changes what is heard but leaves the record alone.
    data->restoring = 1;
    music->PlayMusic("8");
    EXPECT_EQ(audio->currentMusic(), "Music8.ogg");
    EXPECT_STREQ(data->record()->musicFile, "5");
    // A saved silence restores as silence: what played stops.
    music->PlayMusic("");
    EXPECT_EQ(audio->currentMusic(), "");
    EXPECT_STREQ(data->record()->musicFile, "5");
}

TEST_F(MusicTest, LoopingSoundsRunFromLineToLineUntilAnEmptyItem) {
    music->PlaySound("7?1,8");
    EXPECT_EQ(Looping(), (std::vector<std::string>{"Sound7.ogg"}));
    EXPECT_EQ(EffectStarts("Sound8.ogg"), 1);

    music->PlaySound("7?1,9?1");
    EXPECT_EQ(Looping(), (std::vector<std::string>{"Sound7.ogg", "Sound9.ogg"}));
    EXPECT_EQ(EffectStarts("Sound7.ogg"), 1) << "a loop wanted again is not restarted";

    // A spec without any "?1" item leaves the running loops as they are. One that names loops
    // replaces the whole set, which is why "9?1" below drops Sound7.
    music->PlaySound("10");
    EXPECT_EQ(Looping(), (std::vector<std::string>{"Sound7.ogg", "Sound9.ogg"}));
    EXPECT_EQ(EffectStarts("Sound10.ogg"), 1);
    // Sound10 plays once and is not remembered, so the list still holds just 7 and 9.
    EXPECT_EQ(music->loops.size(), 2u);

    music->PlaySound("9?1");
    EXPECT_EQ(Looping(), (std::vector<std::string>{"Sound9.ogg"}));

    music->PlaySound("");
    EXPECT_TRUE(Looping().empty());
    EXPECT_TRUE(music->loops.empty());
}

TEST_F(MusicTest, ASoundItemStartingWithADashPlaysNothingOfItsSpec) {
    audio->clearEvents();
    // One bad item rejects the whole spec: neither the 3 before it nor the loop 4 after it starts.
    music->PlaySound("3,-1,4?1");
    EXPECT_TRUE(audio->events().empty());
    EXPECT_TRUE(engine::logbuf::contains("3,-1,4?1"));
}

TEST_F(MusicTest, PreparedChangesPlayWhenTheStageActionEnds) {
    music->PlayMusic("1");
    music->PreplayMusic("2");
    music->PreplaySound("5?1");
    EXPECT_EQ(audio->currentMusic(), "Music1.ogg");
    EXPECT_TRUE(Looping().empty());
    music->PlayPreLoad();
    EXPECT_EQ(audio->currentMusic(), "Music2.ogg");
    EXPECT_EQ(Looping(), (std::vector<std::string>{"Sound5.ogg"}));
    // Both texts are emptied once played. A prepared silence is also an empty text, so the text
    // alone cannot tell whether a change is waiting.
    EXPECT_STREQ(music->preparedMusic, "");
    EXPECT_STREQ(music->preparedSound, "");
    audio->clearEvents();
    music->PlayPreLoad();
    EXPECT_TRUE(audio->events().empty());
}

// An empty item is a change too: silence waits for the end of the action like any other spec.
TEST_F(MusicTest, PreparedEmptyItemsSilenceWhenTheStageActionEnds) {
    // A null item means that nothing is prepared for that kind, while "" prepares silence. With
    // {"", nullptr} the music stops and Sound5 loops on.
    struct Case { const char* music; const char* sound; const char* playing; bool looping; };
    const Case cases[] = {
        {"", "", "", false},
        {"", nullptr, "", true},
        {nullptr, "", "Music1.ogg", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.music ? "music " : "") + (c.sound ? "sound" : ""));
        music->PlayMusic("1");
        music->PlaySound("5?1");
        if (c.music) music->PreplayMusic(c.music);
        if (c.sound) music->PreplaySound(c.sound);
        EXPECT_EQ(audio->currentMusic(), "Music1.ogg");
        EXPECT_EQ(Looping(), (std::vector<std::string>{"Sound5.ogg"}));
        music->PlayPreLoad();
        EXPECT_EQ(audio->currentMusic(), c.playing);
        EXPECT_STREQ(data->record()->musicFile, c.music ? "" : "1");
        EXPECT_EQ(Looping().size(), c.looping ? 1u : 0u);

        // Played once: the next action's end changes nothing.
        music->PlayMusic("2");
        music->PlaySound("5?1");
        music->PlayPreLoad();
        EXPECT_EQ(audio->currentMusic(), "Music2.ogg");
        EXPECT_EQ(Looping(), (std::vector<std::string>{"Sound5.ogg"}));
        // Ends the round without a loop, so the next case starts Sound5 afresh.
        music->PlaySound("");
    }
}

TEST_F(MusicTest, LeavingTheStoryStopsTheLoopsButNotTheMusic) {
    music->PlayMusic("3");
    music->PlaySound("1?1,2?1");
    music->Clean();
    EXPECT_TRUE(Looping().empty());
    EXPECT_EQ(audio->currentMusic(), "Music3.ogg");
}

TEST_F(MusicTest, WithTheSoundSwitchOffLoopsAreRememberedWithIdZero) {
    data->soundOn = 0;
    // The loop is still listed although the backend plays nothing; id 0 marks an entry with no
    // running effect behind it.
    music->PlaySound("4?1");
    ASSERT_EQ(music->loops.size(), 1u);
    EXPECT_EQ(music->loops[0].effectId, 0);
    EXPECT_TRUE(Looping().empty());
}

}  // namespace
