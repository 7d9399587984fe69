// The SDL_mixer backend. Effects get ids of their own; a channel that SDL_mixer hands to a later
// effect no longer answers to the old id.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <map>
#include <string>

#include "Audio.h"
#include "FileUtils.h"
#include "Log.h"

namespace engine {

namespace {

int toMixVolume(float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f); }

class MixerAudio : public AudioEngine {
public:
    ~MixerAudio() override {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        if (music_) Mix_FreeMusic(music_);
        for (auto& [path, chunk] : chunks_) Mix_FreeChunk(chunk);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    void playMusic(const std::string& file, bool loop) override {
        stopMusic();
        const std::string path = resolve(file);
        if (path.empty()) return;
        music_ = Mix_LoadMUS(path.c_str());
        if (!music_) {
            log("audio: cannot load %s: %s", file.c_str(), Mix_GetError());
            return;
        }
        Mix_VolumeMusic(toMixVolume(volume_));
        if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0)
            log("audio: cannot play %s: %s", file.c_str(), Mix_GetError());
    }
    void stopMusic() override {
        Mix_HaltMusic();
        if (music_) Mix_FreeMusic(music_);
        music_ = nullptr;
    }
    void pauseMusic() override { Mix_PauseMusic(); }
    void resumeMusic() override { Mix_ResumeMusic(); }
    void setMusicVolume(float v) override {
        volume_ = std::clamp(v, 0.0f, 1.0f);
        Mix_VolumeMusic(toMixVolume(volume_));
    }
    float musicVolume() const override { return volume_; }
    bool isMusicPlaying() const override { return Mix_PlayingMusic() && !Mix_PausedMusic(); }

    int playEffect(const std::string& file, bool loop) override {
        Mix_Chunk* chunk = load(file);
        if (!chunk) return 0;
        const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        if (channel < 0) {
            log("audio: no free channel for %s", file.c_str());
            return 0;
        }
        if (static_cast<size_t>(channel) >= owner_.size()) owner_.resize(channel + 1, 0);
        owner_[channel] = nextId_;
        return nextId_++;
    }
    void stopEffect(int id) override {
        if (id <= 0) return;
        for (size_t ch = 0; ch < owner_.size(); ++ch)
            if (owner_[ch] == id) {
                Mix_HaltChannel(static_cast<int>(ch));
                owner_[ch] = 0;
            }
    }
    void stopAllEffects() override {
        Mix_HaltChannel(-1);
        std::fill(owner_.begin(), owner_.end(), 0);
    }
    void preloadEffect(const std::string& file) override { load(file); }
    void pauseAllEffects() override { Mix_Pause(-1); }
    void resumeAllEffects() override { Mix_Resume(-1); }

private:
    static std::string resolve(const std::string& file) {
        std::string path = file.empty() ? "" : FileUtils::get().fullPathFor(file);
        if (path.empty()) log("audio: missing sound %s", file.c_str());
        return path;
    }
    Mix_Chunk* load(const std::string& file) {
        const std::string path = resolve(file);
        if (path.empty()) return nullptr;
        auto it = chunks_.find(path);
        if (it != chunks_.end()) return it->second;
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        if (!chunk) {
            log("audio: cannot load %s: %s", file.c_str(), Mix_GetError());
            return nullptr;
        }
        chunks_[path] = chunk;
        return chunk;
    }

    Mix_Music* music_ = nullptr;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::vector<int> owner_;  // effect id per channel, 0 = free
    float volume_ = 1;
    int nextId_ = 1;
};

}  // namespace

std::unique_ptr<AudioEngine> makeMixerAudio() {
    // The drivers SDL tries in turn print their own complaints on a machine without sound;
    // what matters is said once, below.
    std::string failure;
    {
        QuietStderr quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            failure = SDL_GetError();
        } else if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
            failure = Mix_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }
    if (!failure.empty()) {
        log("audio: no audio device, the game runs silent (%s)", failure.c_str());
        return nullptr;
    }
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0)
        log("audio: no Ogg Vorbis support (%s)", Mix_GetError());
    Mix_AllocateChannels(32);
    return std::make_unique<MixerAudio>();
}

}  // namespace engine
