#pragma once
// What the explorer's bots read of the game between their moves, cheaper than a whole dump.
#include <string>
#include <vector>

std::string ExplorerProbe();

// The catalog's line for choice n of the choice file, whose text is `select`.
std::string ChoiceCatalogLine(int n, const std::string& select);
// An event whose line names nothing to run (no dialogue line, chapter or window): it only fills
// a number, as event numbers run without gaps.
bool EventIsPlaceholder(const std::string& line);

// Which line of `lines` the window's pages came from, -1 when none: a message's pages are cut
// out of its line as they stand.
int MessageShown(const std::vector<std::string>& lines, const std::vector<std::string>& pages);
// The same for a phone call, whose pages have the names and places put in and its appointment
// block taken out: every literal piece of the line shows, in order. `first` is the number of
// lines[0].
int PhoneLineShown(const std::vector<std::string>& lines, const std::vector<std::string>& pages, int first);
