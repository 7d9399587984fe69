/*
 * Holds the recording backend and the SDL_mixer backend to the same behaviour through the
 * AudioEngine interface. The base fixture writes silent sound files and points the search path at
 * them; the mixer fixture adds saving and restoring the environment variables that choose SDL's
 * audio device. Most calls go through engine::audio(), the shared current backend, and rec() reads
 * back what that same object recorded. Effect ids follow one rule in both backends: they count up
 * from 1, and a missing file gives 0 and uses no id.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Audio.h"
#include "FileUtils.h"
#include "Log.h"
#include "WidgetTestEnv.h"

namespace {

using engine::RecordingAudio;
using wt::logLinesWith;

// A short mono 16-bit PCM WAV of silence: enough for SDL_mixer to load as music or effect.
std::string silentWav(int samples = 4410) {
    // Appends the lowest byte first, as WAV requires, whatever the byte order of the machine:
    // 44100 is 0xAC44 and becomes 44 AC 00 00.
    auto u32 = [](std::string& s, uint32_t v) {
        for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
    };
    auto u16 = [](std::string& s, uint16_t v) {
        s += static_cast<char>(v & 0xff);
        s += static_cast<char>(v >> 8);
    };
    // Two bytes a sample: the default 4410 samples make 8820 bytes, which is 0.1 s at 44100 Hz.
    const uint32_t dataBytes = static_cast<uint32_t>(samples) * 2;
    std::string w = "RIFF";
    // This size leaves out the 8 bytes of "RIFF" and the size itself. The header has 44 bytes, so
    // 44 - 8 = 36 is added to the data, giving 8856 by default.
    u32(w, 36 + dataBytes);
    w += "WAVEfmt ";
    // Length of the format fields that follow: 2 + 2 + 4 + 4 + 2 + 2 = 16.
    u32(w, 16);
    u16(w, 1);      // PCM
    u16(w, 1);      // mono
    u32(w, 44100);  // rate
    u32(w, 88200);  // bytes per second
    u16(w, 2);      // block align
    u16(w, 16);     // bits
    w += "data";
    u32(w, dataBytes);
    // Samples of 16 bits are signed, so zero bytes are silence.
    w.append(dataBytes, '\0');
    return w;
}

class AudioTest : public wt::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        // The content is WAV despite the .ogg names. That is enough for the recording backend and
        // for the mixer's effects; mixer music needs a matching extension, so
        // PlaysOnTheDummyDevice writes .wav files of its own.
        for (const char* name : {"Music1.ogg", "Music2.ogg", "Sound1.ogg", "Sound2.ogg"})
            writeFile(std::string("res/") + name, silentWav());
        engine::FileUtils::get().setSearchPaths({path("res")});
    }
    // Looks the backend up on each call, so it follows a reset. It may be used only while a
    // recording backend is installed, since recordingAudio() is null otherwise.
    RecordingAudio& rec() { return *engine::recordingAudio(); }
};

TEST_F(AudioTest, RecordingIsTheDefaultBackend) {
    ASSERT_NE(engine::recordingAudio(), nullptr);
    EXPECT_EQ(&engine::audio(), engine::recordingAudio());
}

TEST_F(AudioTest, MusicIsReplacedStoppedPausedAndResumed) {
    engine::audio().playMusic("Music1.ogg", true);
    EXPECT_EQ(rec().currentMusic(), "Music1.ogg");
    EXPECT_TRUE(rec().musicLoops());
    EXPECT_TRUE(rec().isMusicPlaying());

    // Starting a second piece needs no stop in between: it replaces the first, along with its loop
    // setting.
    engine::audio().playMusic("Music2.ogg", false);
    EXPECT_EQ(rec().currentMusic(), "Music2.ogg");
    EXPECT_FALSE(rec().musicLoops());

    engine::audio().pauseMusic();
    EXPECT_TRUE(rec().musicPaused());
    EXPECT_FALSE(rec().isMusicPlaying());
    engine::audio().resumeMusic();
    EXPECT_TRUE(rec().isMusicPlaying());

    engine::audio().setMusicVolume(0.6f);
    EXPECT_FLOAT_EQ(engine::audio().musicVolume(), 0.6f);

    engine::audio().stopMusic();
    EXPECT_EQ(rec().currentMusic(), "");
    EXPECT_FALSE(rec().isMusicPlaying());
    // With no music, the pause leaves the state alone but is still recorded, which is why the
    // expected list ends with a second "pauseMusic:".
    engine::audio().pauseMusic();
    EXPECT_FALSE(rec().musicPaused()) << "nothing to pause";

    std::vector<std::string> ops;
    // Joins operation and file, so calls without a file end in a bare colon.
    for (const auto& e : rec().events()) ops.push_back(e.op + ":" + e.file);
    const std::vector<std::string> expected{"music:Music1.ogg", "music:Music2.ogg", "pauseMusic:",
                                            "resumeMusic:",     "volume:",          "stopMusic:",
                                            "pauseMusic:"};
    EXPECT_EQ(ops, expected);
    EXPECT_TRUE(engine::logbuf::lines().empty());
}

TEST_F(AudioTest, EffectIdsAndTheLoopingList) {
    // Looping and one-shot effects draw from one id sequence, but only the looping ones, 1 and 3,
    // enter the list.
    EXPECT_EQ(engine::audio().playEffect("Sound1.ogg", true), 1);
    EXPECT_EQ(engine::audio().playEffect("Sound2.ogg", false), 2);
    EXPECT_EQ(engine::audio().playEffect("Sound2.ogg", true), 3);
    ASSERT_EQ(rec().loopingEffects().size(), 2u);
    EXPECT_EQ(rec().loopingEffects()[0].id, 1);
    EXPECT_EQ(rec().loopingEffects()[1].file, "Sound2.ogg");

    engine::audio().stopEffect(1);
    ASSERT_EQ(rec().loopingEffects().size(), 1u);
    EXPECT_EQ(rec().loopingEffects()[0].id, 3);
    // An unknown id removes nothing from the list.
    engine::audio().stopEffect(99);
    EXPECT_EQ(rec().loopingEffects().size(), 1u);
    engine::audio().stopAllEffects();
    EXPECT_TRUE(rec().loopingEffects().empty());

    const auto& ev = rec().events();
    // Three plays, two single stops and one stop of everything make 6, so the stop of the unknown
    // id 99 is recorded too.
    ASSERT_EQ(ev.size(), 6u);
    EXPECT_EQ(ev[0].op, "effect");
    EXPECT_TRUE(ev[0].loop);
    EXPECT_EQ(ev[1].id, 2);
    EXPECT_EQ(ev[3].op, "stopEffect");
    EXPECT_EQ(ev[3].id, 1);
    EXPECT_EQ(ev[5].op, "stopAllEffects");
}

TEST_F(AudioTest, MissingSoundsAreLoggedAndStillRecorded) {
    // The failed play returns 0, joins no looping list, and still leaves an event holding the
    // requested name and id 0.
    EXPECT_EQ(engine::audio().playEffect("Nope.ogg", true), 0);
    EXPECT_EQ(logLinesWith("audio: missing sound Nope.ogg"), 1u);
    EXPECT_TRUE(rec().loopingEffects().empty());
    ASSERT_EQ(rec().events().size(), 1u);
    EXPECT_EQ(rec().events()[0].file, "Nope.ogg");
    EXPECT_EQ(rec().events()[0].id, 0);
    EXPECT_EQ(engine::audio().playEffect("Sound1.ogg", false), 1) << "a failure uses no id";

    engine::logbuf::clear();
    engine::audio().playMusic("NoMusic.ogg", true);
    EXPECT_EQ(engine::logbuf::lines().size(), 1u);
    EXPECT_EQ(logLinesWith("audio: missing sound NoMusic.ogg"), 1u);
    EXPECT_EQ(rec().events().back().op, "music");
}

TEST_F(AudioTest, ResetAndOtherBackends) {
    engine::audio().playEffect("Sound1.ogg", false);
    // The reset empties the event list and also restarts the id count.
    engine::resetAudio();
    EXPECT_TRUE(rec().events().empty());
    EXPECT_EQ(engine::audio().playEffect("Sound1.ogg", false), 1) << "ids start again";

    // An empty subclass is enough to show that recordingAudio() accepts types derived from
    // RecordingAudio.
    class Silent : public RecordingAudio {};
    engine::setAudioEngine(std::make_unique<Silent>());
    EXPECT_NE(engine::recordingAudio(), nullptr) << "a recording subclass still records";
    // Implements the interface without deriving from RecordingAudio, so recordingAudio() is null
    // while it is installed and rec() must not be called.
    struct Null : engine::AudioEngine {
        void playMusic(const std::string&, bool) override {}
        void stopMusic() override {}
        void pauseMusic() override {}
        void resumeMusic() override {}
        void setMusicVolume(float) override {}
        float musicVolume() const override { return 0; }
        bool isMusicPlaying() const override { return false; }
        int playEffect(const std::string&, bool) override { return 0; }
        void stopEffect(int) override {}
        void stopAllEffects() override {}
        void preloadEffect(const std::string&) override {}
        void pauseAllEffects() override {}
        void resumeAllEffects() override {}
    };
    engine::setAudioEngine(std::make_unique<Null>());
    EXPECT_EQ(engine::recordingAudio(), nullptr);
    // Passing null does not leave the engine empty: a recording backend takes its place.
    engine::setAudioEngine(nullptr);
    EXPECT_NE(engine::recordingAudio(), nullptr) << "never without a backend";
}

// SDL's dummy driver opens a device that plays into nothing, so the mixer backend runs on any
// machine; an unknown driver shows the no-device path.
class MixerAudioTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        for (Saved& v : saved_) {
            // The value is copied because a later setenv may invalidate the pointer from getenv.
            // The had flag keeps an unset variable apart from an empty one, so TearDown can unset
            // it again.
            const char* old = std::getenv(v.name);
            v.had = old != nullptr;
            v.value = old ? old : "";
        }
    }
    void TearDown() override {
        for (const Saved& v : saved_) {
            if (v.had) ::setenv(v.name, v.value.c_str(), 1);
            else ::unsetenv(v.name);
        }
        AudioTest::TearDown();
    }
    struct Saved { const char* name; bool had = false; std::string value; };
    Saved saved_[2] = {{"SDL_AUDIODRIVER", false, ""}, {"AUDIODEV", false, ""}};
};

TEST_F(MixerAudioTest, NoDeviceIsOneLogLineAndNoDriverNoise) {
    // The second driver is real and prints its own complaints about a device it cannot open.
    const char* drivers[] = {"no-such-driver", "alsa"};
    ::setenv("AUDIODEV", "lumen-no-such-device", 1);
    for (const char* driver : drivers) {
        SCOPED_TRACE(driver);
        ::setenv("SDL_AUDIODRIVER", driver, 1);
        engine::logbuf::clear();
        // Each capture must be ended by GetCapturedStderr before the next round starts one. The
        // captured text must be empty, so a driver's own complaints may not reach the terminal.
        testing::internal::CaptureStderr();
        EXPECT_EQ(engine::makeMixerAudio(), nullptr);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        ASSERT_EQ(engine::logbuf::lines().size(), 1u);
        // rfind with position 0 matches only at the start of the line. The text after the bracket
        // is left open, as the reason can differ between drivers.
        EXPECT_EQ(engine::logbuf::lines()[0].rfind("audio: no audio device, the game runs silent (", 0), 0u)
            << engine::logbuf::lines()[0];
    }
}

TEST_F(MixerAudioTest, PlaysOnTheDummyDevice) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    // SDL_mixer picks the music decoder by extension; effects it recognises by content.
    writeFile("res/Tune1.wav", silentWav());
    writeFile("res/Tune2.wav", silentWav());
    // The driver variable has to be set before this call, which opens the device.
    std::unique_ptr<engine::AudioEngine> mixer = engine::makeMixerAudio();
    ASSERT_NE(mixer, nullptr);

    EXPECT_EQ(mixer->playEffect("Sound1.ogg", true), 1);
    EXPECT_EQ(mixer->playEffect("Sound2.ogg", false), 2);
    EXPECT_EQ(mixer->playEffect("Missing.ogg", false), 0);
    EXPECT_EQ(logLinesWith("audio: missing sound Missing.ogg"), 1u);
    mixer->stopEffect(1);
    // Stopping the same effect twice must be harmless. The next play gets id 3: stopping gives no
    // ids back, and the missing file used none.
    mixer->stopEffect(1);
    mixer->stopAllEffects();
    EXPECT_EQ(mixer->playEffect("Sound1.ogg", false), 3);

    mixer->setMusicVolume(0.5f);
    EXPECT_FLOAT_EQ(mixer->musicVolume(), 0.5f);
    // Volumes above the range are clamped, so 7 becomes 1.
    mixer->setMusicVolume(7);
    EXPECT_FLOAT_EQ(mixer->musicVolume(), 1.0f);
    mixer->playMusic("Tune1.wav", true);
    EXPECT_TRUE(mixer->isMusicPlaying());
    mixer->pauseMusic();
    EXPECT_FALSE(mixer->isMusicPlaying());
    mixer->resumeMusic();
    EXPECT_TRUE(mixer->isMusicPlaying());
    // Tune2 does not loop and lasts 0.1 s, so the check has to follow its start at once.
    mixer->playMusic("Tune2.wav", false);
    EXPECT_TRUE(mixer->isMusicPlaying());
    mixer->stopMusic();
    EXPECT_FALSE(mixer->isMusicPlaying());

    // Installed as the current backend, then dropped again: the device closes cleanly.
    engine::setAudioEngine(std::move(mixer));
    // The move has left mixer empty, so from here the backend is reached only through the engine.
    // It is not a recording one, hence the null.
    EXPECT_EQ(engine::recordingAudio(), nullptr);
    engine::resetAudio();
    EXPECT_NE(engine::recordingAudio(), nullptr);
}

}  // namespace
