#pragma once
// Everything the runner knows of the game: the runner drives the engine, the game plugs in here.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Application.h"
#include "Options.h"

namespace runner {

struct GameHooks {
    // Makes the application object; the runner calls applicationDidFinishLaunching() after
    // the engine is set up. Required.
    std::function<std::unique_ptr<engine::Application>()> createApplication;
    std::function<void(unsigned seed)> seedRandom;  // --seed; may be empty
    std::function<void(const std::string& page)> applySwitches;  // --switches; may be empty
    std::function<void()> offerChapterSelect;                     // --chapter-select; may be empty
    // --switch-page: the address of the remote switch page. May be empty.
    std::function<void(const std::string& url)> setSwitchAddress;
    // --chapter N [--line L]: a new game at that chapter and line, once the game has launched.
    std::function<bool(int chapter, int line, std::string& error)> startAtChapter;
    // --load FILE: start from that save file as the title's continue would.
    std::function<bool(const std::string& file, SaveKind kind, int slot, std::string& error)> startFromSave;
    // F5: read the scripts again and replay the line on screen.
    std::function<void()> reloadScripts;
    // Each frame while Tab is held: the story's text completes and its lines go on; what waits
    // for the player (choices, boxes, menus) still waits.
    std::function<void()> fastForward;
    std::function<std::string()> dumpState;         // JSON object text; empty = not available yet
    // The game's progress as the explorer's bots read it after each move; may be empty.
    std::function<std::string()> explorerProbe;
    // An inbound host call (scenario `host CALL ARGS...`); returns false + error text.
    std::function<bool(const std::vector<std::string>& args, std::string& error)> hostCall;
    // After the run, once the scenes are gone: tear down the game's own singletons so that the
    // next in-process run starts clean. May be empty.
    std::function<void()> shutdown;
};

int runMain(int argc, char** argv, const GameHooks& hooks);  // the whole runner

}  // namespace runner
