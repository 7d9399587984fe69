#pragma once
// The audio engine: one background music and any number of effects. Files are resolved
// through FileUtils; a missing file is one log line and nothing plays. Two backends: SDL_mixer,
// and a recording one that plays nothing and remembers what was asked (headless, tests).
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioEngine {
public:
    virtual ~AudioEngine() = default;
    virtual void playMusic(const std::string& file, bool loop) = 0;
    virtual void stopMusic() = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void setMusicVolume(float v) = 0;  // 0..1
    virtual float musicVolume() const = 0;
    virtual bool isMusicPlaying() const = 0;
    virtual int playEffect(const std::string& file, bool loop) = 0;  // id > 0, or 0 on failure
    virtual void stopEffect(int id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void preloadEffect(const std::string& file) = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
};

// Current backend; the recording one until another is installed.
AudioEngine& audio();
void setAudioEngine(std::unique_ptr<AudioEngine> e);
std::unique_ptr<AudioEngine> makeMixerAudio();  // null when no audio device opens
void resetAudio();  // a fresh recording backend becomes the current one

class RecordingAudio : public AudioEngine {
public:
    struct Event { std::string op, file; bool loop = false; int id = 0; };
    void playMusic(const std::string& file, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    void setMusicVolume(float v) override { volume_ = v; events_.push_back({"volume", "", false, 0}); }
    float musicVolume() const override { return volume_; }
    bool isMusicPlaying() const override { return !music_.empty() && !musicPaused_; }
    int playEffect(const std::string& file, bool loop) override;
    void stopEffect(int id) override;
    void stopAllEffects() override;
    void preloadEffect(const std::string&) override {}
    void pauseAllEffects() override {}
    void resumeAllEffects() override {}

    const std::vector<Event>& events() const { return events_; }
    void clearEvents() { events_.clear(); }
    // What was last asked for, even a missing file (which is logged); "" after stopMusic.
    const std::string& currentMusic() const { return music_; }
    bool musicLoops() const { return musicLoop_; }
    bool musicPaused() const { return musicPaused_; }
    struct Effect { int id; std::string file; bool loop; };
    const std::vector<Effect>& loopingEffects() const { return looping_; }  // still playing

private:
    std::vector<Event> events_;
    std::string music_;
    bool musicLoop_ = false, musicPaused_ = false;
    float volume_ = 1;
    int nextId_ = 1;
    std::vector<Effect> looping_;
};

// The recording backend when it is the current one, else null.
RecordingAudio* recordingAudio();

}  // namespace engine
