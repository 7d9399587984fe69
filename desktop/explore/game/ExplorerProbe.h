#pragma once
// What the explorer's bots read of the game between their moves, cheaper than a whole dump.
#include <string>

std::string ExplorerProbe();
