#pragma once
// The explorer's reports: a text summary for the terminal and a self-contained HTML page.
#include <map>
#include <string>
#include <vector>

#include "explore/Merge.h"
#include "explore/Unreached.h"

namespace runner::explore {

struct ReportExtras {
    double wallSeconds = 0;
    int jobs = 1;
    std::map<std::string, std::string> replays;  // "ending -10", "chapter 3", "fault 2" -> file name
    std::map<std::string, bool> replayChecked;   // file name -> reached what it says when re-run
    Unreached unreached;                         // told apart from gaps
};

// "1-3, 7, 9-12"
std::string ranges(const std::vector<int>& sorted);
std::string textReport(const Merged& m, const ReportExtras& x);
std::string htmlReport(const Merged& m, const ReportExtras& x);

}  // namespace runner::explore
