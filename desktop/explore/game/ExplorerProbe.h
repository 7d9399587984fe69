#pragma once
// What the explorer's bots read of the game between their moves, cheaper than a whole dump.
#include <string>

std::string ExplorerProbe();

// The catalog's line for choice n of the choice file, whose text is `select`.
std::string ChoiceCatalogLine(int n, const std::string& select);
// An event whose line names nothing to run (no dialogue line, chapter or window): it only fills
// a number, as event numbers run without gaps.
bool EventIsPlaceholder(const std::string& line);
