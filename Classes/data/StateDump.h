#pragma once
// The game state as one JSON object, for the runner's `dump` and `expect`: the save record, the
// event states, the settings record and the game data's fields and tables.
#include <string>

std::string DumpGameState();
