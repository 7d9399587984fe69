/*
 * Turns a recorded route into two sibling files, the scenario and the options that go with it, so
 * that the run can be walked again from the same seed.
 */
#include "explore/Replay.h"

#include <fstream>

namespace runner::explore {

std::string scenarioText(const Replay& r) {
    std::string out = "# " + r.what + "\n# seed " + std::to_string(r.route.seed) + ", " +
                      std::to_string(r.route.inputs) + " inputs\n";
    for (const std::string& c : r.route.commands) out += c + "\n";
    for (const std::string& c : r.expectations) out += c + "\n";
    return out;
}

namespace {
std::string shellQuoted(const std::string& s) {
    std::string out = "'";
    // A single quote cannot stand inside single quotes, so it closes the string, adds an escaped
    // quote and opens it again: it's becomes 'it'\''s'.
    for (char ch : s) out += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return out + "'";
}
}  // namespace

std::string argsText(unsigned seed, const std::vector<std::string>& resources) {
    std::string out = "--seed " + std::to_string(seed);
    for (const std::string& dir : resources) out += " --resources " + shellQuoted(dir);
    return out + "\n";
}

std::string logNeedle(const std::string& line) {
    std::string best, piece;
    auto breaks = [](char ch) { return ch == ' ' || ch == '\t' || ch == '"' || ch == '#' || ch == '\r' || ch == '\n'; };
    // One step past the end closes the last piece too. The line: open "a b" texture.png gives the
    // pieces open, a, b and texture.png, and the last wins; of equally long pieces the first
    // stays.
    for (size_t i = 0; i <= line.size(); ++i) {
        if (i == line.size() || breaks(line[i])) {
            if (piece.size() > best.size()) best = piece;
            piece.clear();
        } else {
            piece += line[i];
        }
    }
    return best;
}

bool writeReplay(const std::string& dir, const Replay& r, const std::vector<std::string>& resources,
                 std::string& error) {
    const std::string base = dir + "/" + r.name;
    std::ofstream scn(base + ".scn"), args(base + ".args");
    scn << scenarioText(r);
    args << argsText(r.route.seed, resources);
    if (!scn || !args) {
        error = "cannot write " + base + ".scn";
        return false;
    }
    return true;
}

}  // namespace runner::explore
