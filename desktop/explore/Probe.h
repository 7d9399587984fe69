#pragma once
// The game's progress as its probe reports it between the bot's moves.
#include <string>
#include <vector>

namespace runner::explore {

struct ProbeState {
    int chapter = 0, line = 0;
    std::string date;                 // as the probe writes it; only compared
    long gold = 0;
    std::vector<int> started, done, photos;  // event numbers / photo flags set
    bool ending = false;
    int endingId = 0;
    std::vector<std::string> options; // the option texts of the choice showing
    std::string state;                // the probe's text without its catalog: changes = progress
};

ProbeState parseProbe(const std::string& text);

struct Catalog;
// The catalog's choice that offers all these options (the first such), -1 when none does.
int choiceOffering(const Catalog& catalog, const std::vector<std::string>& options);

}  // namespace runner::explore
