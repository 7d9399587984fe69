// The SDL_mixer backend. Effects get ids of their own; a channel that SDL_mixer hands to a later
// effect no longer answers to the old id.
//
// SDL_mixer and the dozens of decoder libraries behind it are loaded when a window run first
// opens the audio device, not at process start: headless runs and tools never pay for them.
#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "Audio.h"
#include "FileUtils.h"
#include "Log.h"

namespace engine {

namespace {

// The SDL_mixer calls this backend makes, looked up once in the loaded library.
struct MixerLibrary {
#define LUMEN_MIX_CALLS(X)                                                                                  \
    X(Mix_OpenAudio) X(Mix_CloseAudio) X(Mix_Init) X(Mix_Quit) X(Mix_AllocateChannels) X(Mix_LoadMUS)       \
    X(Mix_FreeMusic) X(Mix_PlayMusic) X(Mix_HaltMusic) X(Mix_PauseMusic) X(Mix_ResumeMusic)                 \
    X(Mix_PausedMusic) X(Mix_PlayingMusic) X(Mix_VolumeMusic) X(Mix_LoadWAV) X(Mix_FreeChunk)              \
    X(Mix_PlayChannel) X(Mix_HaltChannel) X(Mix_Pause) X(Mix_Resume)
#define LUMEN_MIX_POINTER(name) decltype(&::name) name = nullptr;
    LUMEN_MIX_CALLS(LUMEN_MIX_POINTER)
#undef LUMEN_MIX_POINTER
    std::string failure;  // why it did not load; empty once loaded
};

const MixerLibrary& mixerLibrary() {
    static const MixerLibrary lib = [] {
        MixerLibrary l;
        void* handle = dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = dlerror();
            l.failure = why ? why : "cannot load SDL_mixer";
            return l;
        }
        // Kept loaded for the process: its decoders may run on SDL's audio thread until exit.
#define LUMEN_MIX_LOOKUP(name)                                                                        \
    if (l.failure.empty()) {                                                                          \
        l.name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name));                           \
        if (!l.name) l.failure = "SDL_mixer has no " #name;                                          \
    }
        LUMEN_MIX_CALLS(LUMEN_MIX_LOOKUP)
#undef LUMEN_MIX_LOOKUP
        return l;
    }();
    return lib;
}

// Whether the kernel knows any sound card. Without one, SDL's ALSA driver still starts (it
// reads its configuration and a device-watching thread that takes up to 100 ms to stop) only
// to fail at opening; sound servers may still play elsewhere.
bool hasLocalSoundCard() {
    FILE* f = std::fopen("/proc/asound/cards", "r");
    if (!f) return false;
    char line[128] = {};
    const bool any = std::fgets(line, sizeof line, f) && std::strstr(line, "no soundcards") == nullptr;
    std::fclose(f);
    return any;
}

int toMixVolume(float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f); }

class MixerAudio : public AudioEngine {
public:
    explicit MixerAudio(const MixerLibrary& mix) : mix_(mix) {}
    ~MixerAudio() override {
        mix_.Mix_HaltChannel(-1);
        mix_.Mix_HaltMusic();
        if (music_) mix_.Mix_FreeMusic(music_);
        for (auto& [path, chunk] : chunks_) mix_.Mix_FreeChunk(chunk);
        mix_.Mix_CloseAudio();
        mix_.Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    void playMusic(const std::string& file, bool loop) override {
        stopMusic();
        const std::string path = resolve(file);
        if (path.empty()) return;
        music_ = mix_.Mix_LoadMUS(path.c_str());
        if (!music_) {
            log("audio: cannot load %s: %s", file.c_str(), Mix_GetError());
            return;
        }
        mix_.Mix_VolumeMusic(toMixVolume(volume_));
        if (mix_.Mix_PlayMusic(music_, loop ? -1 : 1) != 0)
            log("audio: cannot play %s: %s", file.c_str(), Mix_GetError());
    }
    void stopMusic() override {
        mix_.Mix_HaltMusic();
        if (music_) mix_.Mix_FreeMusic(music_);
        music_ = nullptr;
    }
    void pauseMusic() override { mix_.Mix_PauseMusic(); }
    void resumeMusic() override { mix_.Mix_ResumeMusic(); }
    void setMusicVolume(float v) override {
        volume_ = std::clamp(v, 0.0f, 1.0f);
        mix_.Mix_VolumeMusic(toMixVolume(volume_));
    }
    float musicVolume() const override { return volume_; }
    bool isMusicPlaying() const override { return mix_.Mix_PlayingMusic() && !mix_.Mix_PausedMusic(); }

    int playEffect(const std::string& file, bool loop) override {
        Mix_Chunk* chunk = load(file);
        if (!chunk) return 0;
        const int channel = mix_.Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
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
                mix_.Mix_HaltChannel(static_cast<int>(ch));
                owner_[ch] = 0;
            }
    }
    void stopAllEffects() override {
        mix_.Mix_HaltChannel(-1);
        std::fill(owner_.begin(), owner_.end(), 0);
    }
    void preloadEffect(const std::string& file) override { load(file); }
    void pauseAllEffects() override { mix_.Mix_Pause(-1); }
    void resumeAllEffects() override { mix_.Mix_Resume(-1); }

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
        Mix_Chunk* chunk = mix_.Mix_LoadWAV(path.c_str());
        if (!chunk) {
            log("audio: cannot load %s: %s", file.c_str(), Mix_GetError());
            return nullptr;
        }
        chunks_[path] = chunk;
        return chunk;
    }

    const MixerLibrary& mix_;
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
    const MixerLibrary& mix = mixerLibrary();
    std::string failure = mix.failure;
    if (failure.empty()) {
        // A default only: SDL_AUDIODRIVER in the environment still decides.
        if (!hasLocalSoundCard()) SDL_SetHint(SDL_HINT_AUDIODRIVER, "pipewire,pulseaudio");
        QuietStderr quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            failure = SDL_GetError();
        } else if (mix.Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
            failure = Mix_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }
    if (!failure.empty()) {
        log("audio: no audio device, the game runs silent (%s)", failure.c_str());
        return nullptr;
    }
    if ((mix.Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0)
        log("audio: no Ogg Vorbis support (%s)", Mix_GetError());
    mix.Mix_AllocateChannels(32);
    return std::make_unique<MixerAudio>(mix);
}

}  // namespace engine
