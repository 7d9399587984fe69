// Feeds arbitrary bytes to the music and sound items: the input's lines are a music spec, a sound
// spec played twice, and a music and a sound spec prepared for the end of a stage action. The
// looping sounds the game keeps must be exactly the ones still playing, a sound spec asked for
// again leaves them running, and the record keeps the music spec as written.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Audio.h"
#include "FuzzGame.h"
#include "GameData.h"
#include "GameMusic.h"
#include "Log.h"

namespace {

std::vector<int> KeptIds(const GameMusic& music) {
    std::vector<int> ids;
    for (const GameMusic::SoundInfo& s : music.loops) {
        if (strnlen(s.fileName, sizeof s.fileName) >= sizeof s.fileName) __builtin_trap();
        if (s.effectId > 0) ids.push_back(s.effectId);
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

std::vector<int> PlayingIds() {
    std::vector<int> ids;
    for (const engine::RecordingAudio::Effect& e : engine::recordingAudio()->loopingEffects()) ids.push_back(e.id);
    std::sort(ids.begin(), ids.end());
    return ids;
}

void Check(const GameMusic& music) {
    if (KeptIds(music) != PlayingIds()) __builtin_trap();
    const Data_Base& r = *GameData::SharedGameData()->record();
    if (!fuzzgame::RecordTextTerminated(r)) __builtin_trap();
    if (strnlen(music.preparedMusic, sizeof music.preparedMusic) >= sizeof music.preparedMusic) __builtin_trap();
    if (strnlen(music.preparedSound, sizeof music.preparedSound) >= sizeof music.preparedSound) __builtin_trap();
}

std::vector<std::string> Lines(const std::string& text, size_t count) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (lines.size() < count) {
        size_t nl = text.find('\n', start);
        lines.push_back(start < text.size() ? text.substr(start, nl == std::string::npos ? nl : nl - start) : "");
        start = nl == std::string::npos ? text.size() : nl + 1;
    }
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzgame::Start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::logbuf::clear();
    engine::resetAudio();
    GameMusic::Destroy();
    GameData* game = GameData::SharedGameData();
    Data_Base::InitNew(*game->record());
    game->soundOn = 1;
    GameMusic* music = GameMusic::Share();
    engine::RecordingAudio* audio = engine::recordingAudio();

    std::string text(reinterpret_cast<const char*>(data), size);
    text = text.substr(0, text.find('\0'));
    const std::vector<std::string> spec = Lines(text, 4);

    // A loop that should survive the sound spec when it asks for it again.
    music->PlaySound("A?1");
    Check(*music);

    music->PlayMusic(spec[0].c_str());
    Check(*music);
    const char* kept = game->record()->musicFile;
    if (std::strncmp(kept, spec[0].c_str(), std::strlen(kept)) != 0) __builtin_trap();
    if (spec[0].empty() || spec[0][0] == '-') {
        if (!audio->currentMusic().empty()) __builtin_trap();
    } else if (audio->currentMusic().empty()) {
        __builtin_trap();
    }

    music->PlaySound(spec[1].c_str());
    Check(*music);
    const std::vector<int> looping = PlayingIds();
    music->PlaySound(spec[1].c_str());
    Check(*music);
    if (!spec[1].empty() && PlayingIds() != looping) __builtin_trap();

    music->PreplayMusic(spec[2].c_str());
    music->PreplaySound(spec[3].c_str());
    Check(*music);
    const bool musicPrepared = music->preparedMusic[0] != '\0' && music->preparedMusic[0] != '-';
    music->PlayPreLoad();
    Check(*music);
    if (music->preparedMusic[0] || music->preparedSound[0]) __builtin_trap();
    if (musicPrepared && audio->currentMusic().empty()) __builtin_trap();

    music->Clean();
    if (!music->loops.empty() || !audio->loopingEffects().empty()) __builtin_trap();
    return 0;
}
