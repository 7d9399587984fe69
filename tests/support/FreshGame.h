#pragma once
// Every engine service and game singleton back to where a new process starts, headless and on
// the virtual clock, the log kept quiet: what each game test and the story benchmark begin with.
#include "Audio.h"
#include "Clock.h"
#include "Director.h"
#include "FileUtils.h"
#include "GameSingletons.h"
#include "Headless.h"
#include "HostBridge.h"
#include "Log.h"
#include "View.h"

inline void ResetEngineAndGame() {
    engine::initMediaLibraries();
    engine::Director::get().reset();
    engine::View::get().reset();
    engine::Clock::get().reset(engine::Clock::Mode::Virtual);
    engine::FileUtils::get().reset();
    engine::logbuf::clear();
    engine::logbuf::setEcho(false);
    engine::clearMessageBoxes();
    engine::resetAudio();
    host::resetBridge();
    ResetGameSingletons();
}
