#pragma once
// The findings of many runs put together: what was reached at all, the shortest way to each
// ending and chapter, and each distinct fault once, with the shortest run that met it.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "explore/Findings.h"

namespace runner::explore {

// A way to get somewhere: the run's seed and the first commands of its path.
struct Route {
    unsigned seed = 0;
    std::vector<std::string> commands;
    size_t inputs = 0;  // commands that are not a pause
    double seconds = 0;
    std::string scene;
};

struct FoundFault {
    Fault fault;
    Route route;
    int runs = 0;  // how many runs met it
};

struct Merged {
    Catalog catalog;
    size_t runs = 0;
    double seconds = 0;
    unsigned long frames = 0;
    std::map<int, std::set<int>> lines;  // chapter -> lines reached
    std::map<int, int> eventsStarted, eventsDone, photos;  // -> runs that reached it
    std::map<std::string, int> choices;                    // "choice\toption" -> runs
    std::map<std::string, int> scenes;
    std::map<std::string, int> sights;       // "kind item" -> runs
    std::map<std::string, Route> sightWays;  // shortest way to each duel result and the vote payout
    std::map<int, Route> endings;   // shortest way to each ending reached
    std::map<int, Route> chapters;  // shortest way into each chapter reached
    std::vector<FoundFault> faults;
    std::map<std::string, int> ends;  // why runs stopped -> how many
    size_t savesChecked = 0;          // runs whose last save was loaded back and compared

    size_t linesReached() const;
    size_t linesTotal() const;  // by the catalog
};

// The first `mark.pathLength` commands of the run.
Route routeTo(const RunFindings& run, const Mark& mark);
// True when a is the better (shorter) way: fewer inputs, then less time, then the lower seed.
bool shorter(const Route& a, const Route& b);
// Sights worth a replay of their own: each duel result and the vote payout.
bool sightWithReplay(const std::string& key);

Merged merge(const Catalog& catalog, const std::vector<RunFindings>& runs);

}  // namespace runner::explore
