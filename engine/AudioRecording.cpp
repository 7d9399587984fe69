/*
 * Keeps the current audio backend and implements the one that only records. Each play, stop, pause
 * or resume of music, and each start or stop of effects, is appended to an event list, while
 * separate fields track the present music and looping effects. Clearing the events therefore
 * leaves that state alone.
 */
#include <algorithm>

#include "Audio.h"
#include "FileUtils.h"
#include "Log.h"

namespace engine {

namespace {

std::unique_ptr<AudioEngine>& current() {
    static std::unique_ptr<AudioEngine> engine;
    return engine;
}

bool findSound(const std::string& file) {
    if (!file.empty() && !FileUtils::get().fullPathFor(file).empty()) return true;
    log("audio: missing sound %s", file.c_str());
    return false;
}

}  // namespace

AudioEngine& audio() {
    // Also covers a null passed to setAudioEngine(): the next call creates a recording backend.
    if (!current()) current() = std::make_unique<RecordingAudio>();
    return *current();
}

void setAudioEngine(std::unique_ptr<AudioEngine> e) { current() = std::move(e); }

void resetAudio() { current() = std::make_unique<RecordingAudio>(); }

RecordingAudio* recordingAudio() { return dynamic_cast<RecordingAudio*>(&audio()); }

// A missing file is logged but still remembered: tests read what the game asked for.
void RecordingAudio::playMusic(const std::string& file, bool loop) {
    events_.push_back({"music", file, loop, 0});
    findSound(file);
    music_ = file;
    musicLoop_ = loop;
    musicPaused_ = false;
}

void RecordingAudio::stopMusic() {
    events_.push_back({"stopMusic", "", false, 0});
    music_.clear();
    musicLoop_ = musicPaused_ = false;
}

void RecordingAudio::pauseMusic() {
    events_.push_back({"pauseMusic", "", false, 0});
    // With no music there is nothing to pause, though the request is still recorded.
    if (!music_.empty()) musicPaused_ = true;
}

void RecordingAudio::resumeMusic() {
    events_.push_back({"resumeMusic", "", false, 0});
    musicPaused_ = false;
}

int RecordingAudio::playEffect(const std::string& file, bool loop) {
    // A missing file gets 0 and uses up no id.
    const int id = findSound(file) ? nextId_++ : 0;
    events_.push_back({"effect", file, loop, id});
    // Only loops are tracked, as nothing here would tell when a one-shot effect ends.
    if (id && loop) looping_.push_back({id, file, loop});
    return id;
}

void RecordingAudio::stopEffect(int id) {
    events_.push_back({"stopEffect", "", false, id});
    std::erase_if(looping_, [id](const Effect& e) { return e.id == id; });
}

void RecordingAudio::stopAllEffects() {
    events_.push_back({"stopAllEffects", "", false, 0});
    looping_.clear();
}

}  // namespace engine
