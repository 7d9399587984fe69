#pragma once
// Replays: a scenario file that walks a run's path again, with the runner options beside it
// (NAME.args) and the checks at its end that prove it got there.
#include <string>
#include <vector>

#include "explore/Merge.h"

namespace runner::explore {

struct Replay {
    std::string key;                       // what the report calls it: "ending -10", "fault 2"
    std::string name;                      // file name without extension
    std::string what;                      // one line: what it reaches
    Route route;
    std::vector<std::string> expectations;  // scenario commands after the path
};

std::string scenarioText(const Replay& r);
// Shell-quoted runner options: the seed, then each resource folder.
std::string argsText(unsigned seed, const std::vector<std::string>& resources);
// The longest piece of a log line that a scenario's `expect-log` can hold as it is.
std::string logNeedle(const std::string& line);
// Writes DIR/NAME.scn and DIR/NAME.args; false with the reason.
bool writeReplay(const std::string& dir, const Replay& r, const std::vector<std::string>& resources,
                 std::string& error);

}  // namespace runner::explore
