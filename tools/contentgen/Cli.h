#pragma once
// contentgen --content DIR --out DIR [--font FILE] [--verbose]
#include <ostream>
#include <string>
#include <vector>

namespace contentgen {

// args excludes the program name. Returns the process exit code: 0 done, 1 bad content,
// 2 bad command line.
int runContentgen(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace contentgen
