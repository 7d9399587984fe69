#pragma once
// Child processes of the explorer: started from this program's own executable, waited for
// several at a time.
#include <sys/types.h>

#include <string>
#include <vector>

namespace runner::explore {

// Starts `exe args...` with stdout and stderr into the given files (""= /dev/null). -1 on failure.
pid_t spawnChild(const std::string& exe, const std::vector<std::string>& args, const std::string& out,
                 const std::string& err);

// How a child ended, in words ("" for a clean exit 0).
std::string exitText(int status);

// The path of the running executable.
std::string selfExecutable();

}  // namespace runner::explore
