/*
 * Reads the game's line-based probe text into a ProbeState, and finds which catalog choice the
 * options on screen belong to. The first letter of a line selects the field, and the value starts
 * after the space. choiceOffering matches the shown texts against the faces that parseCatalog
 * split, and optionTaken builds on it to name a tapped option by numbers instead of text.
 */
#include "explore/Probe.h"

#include <algorithm>
#include <cstdlib>

#include "explore/Findings.h"

namespace runner::explore {

namespace {

// Set bits of a hex string whose digit i holds bits 4i..4i+3, least significant first.
std::vector<int> bitsOf(const std::string& hex, int first) {
    // With "12" and first = 1, digit 0 has bit 0 set and gives 1, and digit 1 has bit 1 set and
    // gives 1 + 4 + 1 = 6. Characters other than 0-9 and a-f count as zero but still take up four
    // positions.
    std::vector<int> set;
    for (size_t i = 0; i < hex.size(); ++i) {
        char ch = hex[i];
        int v = ch >= '0' && ch <= '9' ? ch - '0' : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10 : 0;
        for (int b = 0; b < 4; ++b)
            if (v & (1 << b)) set.push_back(first + static_cast<int>(i) * 4 + b);
    }
    return set;
}

}  // namespace

ProbeState parseProbe(const std::string& text) {
    ProbeState p;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        // Catalog lines are left to parseCatalog and stay out of p.state. Lines with a letter
        // unknown to the switch below do go into p.state.
        if (line.size() < 2 || line[1] != ' ' || line[0] == 'C') continue;
        p.state += line;
        p.state += '\n';
        const std::string value = line.substr(2);
        switch (line[0]) {
        case 'c': p.chapter = std::atoi(value.c_str()); break;
        case 'l': p.line = std::atoi(value.c_str()); break;
        case 'd': p.date = value; break;
        case 'g': p.gold = std::atol(value.c_str()); break;
        // Started and done events are numbered from 1, photos from 0, hence the different second
        // argument.
        case 's': p.started = bitsOf(value, 1); break;
        case 'f': p.done = bitsOf(value, 1); break;
        case 'p': p.photos = bitsOf(value, 0); break;
        case 'e':
            p.ending = true;
            p.endingId = std::atoi(value.c_str());
            break;
        case 'x': p.sights.push_back(value); break;
        case 'o': {
            // Text before the first tab isn't an option and is skipped: "2\tYes\tNo" gives "Yes"
            // and "No".
            size_t tab = value.find('\t');
            while (tab != std::string::npos) {
                size_t next = value.find('\t', tab + 1);
                p.options.push_back(value.substr(tab + 1, next == std::string::npos ? std::string::npos : next - tab - 1));
                tab = next;
            }
            break;
        }
        default: break;
        }
    }
    return p;
}

// A choice fits when it has as many options as are shown and each shown text is a face of the
// option at the same position. If several fit, the lowest number wins, as the map is ordered; -1
// means none does.
int choiceOffering(const Catalog& catalog, const std::vector<std::string>& shown) {
    if (shown.empty()) return -1;
    for (const auto& [n, options] : catalog.choices) {
        if (options.size() != shown.size()) continue;
        bool all = true;
        for (size_t k = 0; k < shown.size() && all; ++k)
            all = std::find(options[k].begin(), options[k].end(), shown[k]) != options[k].end();
        if (all) return n;
    }
    return -1;
}

// Returns two keys, the option and the option with its face, both counted from 1. If choice 7 has
// "Stay" and "Stay now" as faces of its first option, tapping "Stay now" gives "7\t1" and
// "7\t1\t2". Without a match the single key is "?" and the tapped text.
std::vector<std::string> optionTaken(const Catalog& catalog, const std::vector<std::string>& shown,
                                     const std::string& tapped) {
    const int choice = choiceOffering(catalog, shown);
    auto slot = std::find(shown.begin(), shown.end(), tapped);
    if (choice < 0 || slot == shown.end()) return {"?\t" + tapped};
    const size_t k = static_cast<size_t>(slot - shown.begin());
    const std::vector<std::string>& faces = catalog.choices.at(choice)[k];
    // The search can't miss: tapped equals shown[k], and choiceOffering has already found that
    // text among these faces.
    const size_t face = static_cast<size_t>(std::find(faces.begin(), faces.end(), tapped) - faces.begin());
    const std::string option = std::to_string(choice) + "\t" + std::to_string(k + 1);
    return {option, option + "\t" + std::to_string(face + 1)};
}

}  // namespace runner::explore
