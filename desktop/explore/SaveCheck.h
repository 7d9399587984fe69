#pragma once
// Does a save load back to the state it was made in? The game is started again on the folder
// the run saved into, the title's question about the quick save is answered yes, and the
// record that comes back is compared with the one that was saved.
#include <map>
#include <string>

#include "GameHooks.h"
#include "Options.h"

namespace runner::explore {

struct SaveCheckResult {
    bool ran = false;         // false: no question came, so nothing was loaded
    std::string differences;  // "" when the record came back the same
};

// `saved` is the dump's `record` object (JSON text) at the moment of the save; `resume` the
// picture of the answer that loads the quick save.
SaveCheckResult checkQuickSave(const Options& options, const GameHooks& hooks, const std::string& saved,
                               const std::string& resume, const std::map<int, int>& reroutes);

// The fields whose values differ between two JSON records, "name: before -> after; ...". A
// `chapter` that went from a key of `reroutes` to its value is no difference.
std::string recordDifferences(const std::string& before, const std::string& after,
                              const std::map<int, int>& reroutes = {});

}  // namespace runner::explore
