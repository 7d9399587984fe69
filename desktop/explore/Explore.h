#pragma once
// `lumen explore`: many bot runs of the game in child processes, merged into reports and
// replays. `lumen explore-child` is one such run (the parent starts it; not for people).
#include <string>
#include <vector>

#include "GameHooks.h"

namespace runner::explore {

// args without the program name and without the sub-command word.
int exploreMain(const std::vector<std::string>& args, const GameHooks& hooks);
int exploreChildMain(const std::vector<std::string>& args, const GameHooks& hooks);

}  // namespace runner::explore
