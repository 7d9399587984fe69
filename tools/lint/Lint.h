#pragma once
// The script authors' linter: reads a content folder set (earlier folders win, like the runner's
// --resources) and reports every fault of the script and data files once, with the XML line of
// the key it was found under.
#include <cstddef>
#include <string>
#include <vector>

namespace lint {

struct Fault {
    std::string file;  // the file's name inside the content set ("Chapter3.xml")
    int line = 0;      // the XML line of the key; 0 for the file as a whole
    bool error = true;  // false: a warning
    std::string kind;  // a short stable word for tools ("unpaired-marker", "missing-picture", ...)
    std::string text;
};

struct Options {
    std::vector<std::string> folders;  // searched in order; a name found in an earlier one wins
    unsigned threads = 0;              // 0: as many as the machine has
};

struct Result {
    std::vector<Fault> faults;  // sorted by file, line, kind
    size_t files = 0;           // script and data files read
    size_t lines = 0;           // keys (lines) checked
    size_t errors() const;
    size_t warnings() const;
};

Result Run(const Options& options);

// "FILE:LINE: error|warning: text", one fault a line, then the summary line.
std::string FormatText(const Result& result);
std::string FormatJson(const Result& result);

}  // namespace lint
