#pragma once
// What one explorer run found, as the child writes it and the parent reads it back, and what
// the game says there is to find (its catalog).
#include <map>
#include <set>
#include <string>
#include <vector>

namespace runner::explore {

// A moment of a run: how many commands of its path lead there, and when.
struct Mark {
    size_t pathLength = 0;
    double seconds = 0;
    std::string scene;  // the running layer then
};

struct Fault {
    std::string kind;    // crash, sanitizer, log, stuck, no-way-out, save, replay
    std::string detail;  // one line
    Mark at;
};

struct RunFindings {
    unsigned seed = 0;
    double seconds = 0;         // simulated
    unsigned long frames = 0;
    std::vector<std::string> path;  // scenario commands from the start
    std::string end;                // why the run stopped: time, quit, stuck, crash
    bool saveChecked = false;       // its last save was loaded back and compared
    // Coverage, each with the first moment it was reached.
    std::map<std::string, Mark> lines;   // "chapter:line"
    std::map<int, Mark> eventsStarted, eventsDone, photos, endings;
    std::map<std::string, Mark> choices;  // "choice\toption text"
    std::map<std::string, Mark> scenes;
    std::map<std::string, Mark> sights;  // "message 5", "phone 3", "duel cups win", "vote payout"
    std::vector<Fault> faults;
};

// Everything there is to reach.
struct Catalog {
    std::map<int, int> chapterLines;  // chapter -> number of lines
    std::set<int> events;
    std::set<int> placeholders;  // events whose line has nothing to run: not meant to start
    // choice -> its options, each with the texts it can show: first as a new game shows it,
    // then as it reads when its condition holds or in a replay (without its price).
    std::map<int, std::vector<std::vector<std::string>>> choices;
    std::map<int, std::string> photos;                // flag index -> picture
    std::map<int, std::string> endings;               // route code -> title
    std::string resume;  // the picture of the answer that goes on from the quick save
    // Route codes a save made there loads back at, by design (a scene pushed over home
    // comes back as home): saved route -> loaded route.
    std::map<int, int> reroutes;
    // What the event window can show, by kind ("message", "phone", "duel", "vote"), each item
    // in the game's order ("5", "cups win", "payout"): a finding's key is "kind item".
    std::map<std::string, std::vector<std::string>> sights;
    // The scenario checks a replay of a sight ends on, by its key ("duel cups win").
    std::map<std::string, std::vector<std::string>> sightChecks;
    bool empty() const { return chapterLines.empty() && events.empty() && endings.empty(); }
};

std::string toJson(const RunFindings& f);
bool fromJson(const std::string& text, RunFindings& out, std::string& error);
std::string toJson(const Catalog& c);
bool fromJson(const std::string& text, Catalog& out, std::string& error);

// The catalog lines ("C kind ...") of a probe; other lines are ignored.
Catalog parseCatalog(const std::string& probe);

}  // namespace runner::explore
