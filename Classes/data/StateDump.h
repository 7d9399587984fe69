#pragma once
// The game state as one JSON object, for the runner's `dump` and `expect`: the save record, the
// event states, the settings record, the game data's fields and tables, and what the scenes
// that show state (the story, home) have on screen.
#include <string>

std::string DumpGameState();
