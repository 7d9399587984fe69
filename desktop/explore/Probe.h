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
    std::vector<std::string> sights;  // what the event window shows: "message 5", "duel cups win"
    std::string state;                // the probe's text without its catalog: changes = progress
};

ProbeState parseProbe(const std::string& text);

struct Catalog;
// The catalog's choice whose options show as these texts, slot by slot (the first such), -1
// when none does.
int choiceOffering(const Catalog& catalog, const std::vector<std::string>& shown);
// What a tap on the option `tapped` of the box showing `shown` took: "choice\toption" and
// "choice\toption\ttext" (the text's place among the option's texts; all counted from 1), or
// only "?\ttext" when the catalog has no such choice.
std::vector<std::string> optionTaken(const Catalog& catalog, const std::vector<std::string>& shown,
                                     const std::string& tapped);

}  // namespace runner::explore
