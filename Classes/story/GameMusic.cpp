/*
 * Turns music and sound specs into file names and loop flags and hands them to GameData, which
 * starts and stops the playback. Music specs also go into the record, except while data->restoring
 * is set. Looping effects stay in loops with their ids, so that a new sound list can keep those it
 * still names, stop the rest and start the missing ones. A prepared spec waits in its buffer until
 * PlayPreLoad, which GamePic calls when a stage action ends.
 */
#include "GameMusic.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "GameData.h"
#include "Log.h"
#include "ScriptText.h"
#include "TextField.h"

namespace {

std::unique_ptr<GameMusic> g_music;

constexpr size_t kSoundItemBytes = 31;

struct FileSpec {
    std::string file;
    bool loop;
};

// name["-" digit]["?" digit]: the digit after "-" picks the extension, the one after "?" the loop.
FileSpec BuildFile(const std::string& spec, const char* prefix, bool loopByDefault) {
    // "12-2?1" with prefix "Sound" gives "Sound12.wav", looping; plain "12" gives "Sound12.mp3"
    // with the caller's default for the loop.
    bool loop = loopByDefault;
    size_t q = spec.find('?');
    // A "?" overrides the default either way: anything but "1" after it, or nothing at all, means
    // no loop.
    if (q != std::string::npos) loop = q + 1 < spec.size() && spec[q + 1] == '1';
    std::string name = spec.substr(0, q);
    const char* extension = ".mp3";
    size_t dash = spec.find('-');
    if (dash != std::string::npos && (q == std::string::npos || dash < q)) {
        name = spec.substr(0, dash);
        char digit = dash + 1 < spec.size() ? spec[dash + 1] : '1';
        extension = digit == '2' ? ".wav" : digit == '3' ? ".m4a" : ".mp3";
    }
    return {std::string(prefix) + name + extension, loop};
}

}  // namespace

GameMusic* GameMusic::Share() {
    if (!g_music) g_music = std::make_unique<GameMusic>();
    return g_music.get();
}

void GameMusic::Destroy() { g_music.reset(); }

void GameMusic::InitGameMusic(const char*, const char*) {}

void GameMusic::PlayMusic(const char* specText) {
    GameData* data = GameData::SharedGameData();
    data->GameStopMusic();
    std::string spec = specText ? specText : "";
    if (spec.empty()) {
        // Silence is recorded like any music: a save taken now must not bring the old one back.
        if (!data->restoring) data->record()->musicFile[0] = '\0';
        return;
    }
    if (spec[0] == '-') {
        engine::log("%s", spec.c_str());
        return;
    }
    FileSpec f = BuildFile(spec, "Music", true);
    data->GamePlayMusic(f.file.c_str(), f.loop);
    // The record takes the spec rather than the built file name, so the extension digit and loop
    // flag stay with it.
    if (!data->restoring) CopyText(data->record()->musicFile, spec);
}

void GameMusic::PlaySound(const char* specText) {
    GameData* data = GameData::SharedGameData();
    std::string rest = specText ? specText : "";
    // An empty list stops the loops; one-shot effects are not kept in loops and are left to play
    // out.
    if (rest.empty()) {
        for (const SoundInfo& s : loops) data->GameStopEffect(s.effectId);
        loops.clear();
        return;
    }
    std::vector<std::string> wanted, once;
    // An empty item ends the list: in "3?1,,4" the 4 is not reached.
    while (!rest.empty() && rest[0] != ',') {
        size_t comma = rest.find(',');
        // Only the item is cut to 31 bytes; the rest still starts after the comma, so the tail of
        // a long item is not taken for another one.
        std::string item = rest.substr(0, std::min(comma, kSoundItemBytes));
        rest = comma == std::string::npos ? std::string() : rest.substr(comma + 1);
        // Nothing has been started yet at this point, so one item beginning with "-" drops the
        // whole list.
        if (!item.empty() && item[0] == '-') {
            engine::log("%s", specText);
            return;
        }
        FileSpec f = BuildFile(item, "Sound", false);
        (f.loop ? wanted : once).push_back(f.file);
    }
    // A list of one-shot effects alone leaves the running loops as they are; it takes a looping
    // item to have them compared.
    if (!wanted.empty()) _FlushSound(wanted);
    for (const std::string& file : once) data->GamePlayEffect(file.c_str(), false);
}

void GameMusic::_FlushSound(const std::vector<std::string>& wanted) {
    GameData* data = GameData::SharedGameData();
    // A loop remembers its name as it fits its field; compare wanted names the same way, or a
    // long name would never be recognised and its loop restarted on every line.
    std::vector<std::string> fitted;
    for (const std::string& name : wanted) fitted.push_back(CutText(name, sizeof(SoundInfo::fileName) - 1));
    auto isWanted = [&](const SoundInfo& s) { return std::find(fitted.begin(), fitted.end(), s.fileName) != fitted.end(); };
    std::vector<SoundInfo> kept;
    for (const SoundInfo& s : loops) {
        if (isWanted(s)) kept.push_back(s);
        else data->GameStopEffect(s.effectId);
    }
    std::vector<SoundInfo> started;
    for (size_t i = 0; i < wanted.size(); ++i) {
        auto same = [&](const SoundInfo& s) { return fitted[i] == s.fileName; };
        // A name listed twice starts once, and a loop that was kept is not started over.
        if (std::any_of(kept.begin(), kept.end(), same) || std::any_of(started.begin(), started.end(), same)) continue;
        SoundInfo info;
        CopyText(info.fileName, fitted[i]);
        info.effectId = data->GamePlayEffect(wanted[i].c_str(), true);
        started.push_back(info);
    }
    loops = std::move(started);
    loops.insert(loops.end(), kept.begin(), kept.end());
}

void GameMusic::PreplayMusic(const char* spec) {
    CopyText(preparedMusic, spec ? spec : "");
    musicPrepared = true;
}

void GameMusic::PreplaySound(const char* spec) {
    CopyText(preparedSound, spec ? spec : "");
    soundPrepared = true;
}

void GameMusic::PlayPreLoad() {
    if (musicPrepared) {
        // Copied out first, because the buffer is emptied before the spec is played.
        std::string spec = preparedMusic;
        preparedMusic[0] = '\0';
        musicPrepared = false;
        PlayMusic(spec.c_str());
    }
    if (soundPrepared) {
        std::string spec = preparedSound;
        preparedSound[0] = '\0';
        soundPrepared = false;
        PlaySound(spec.c_str());
    }
}

void GameMusic::Clean() {
    GameData* data = GameData::SharedGameData();
    for (const SoundInfo& s : loops) data->GameStopEffect(s.effectId);
    loops.clear();
}
