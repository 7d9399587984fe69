#pragma once
// One explorer run: a bot that plays a started session like a curious player, favouring what
// it has not tried yet, and writes down where it went and what it met.
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "SceneQuery.h"
#include "Session.h"
#include "explore/Findings.h"
#include "explore/Probe.h"

namespace runner::explore {

struct BotSettings {
    unsigned seed = 1;
    double seconds = 120;          // simulated
    double stuckSeconds = 60;      // nothing changes for this long, whatever the bot does
    std::FILE* pathOut = nullptr;  // each command as it is taken (kept when the run dies)
    bool saveAtEnd = true;         // end a run that ran out of time by going to the background
};

// The log lines that are faults: the game's and the engine's own texts for bad script data and
// missing files.
bool isFaultLogLine(const std::string& line);

class Bot {
public:
    Bot(Session& session, const BotSettings& settings);
    // Plays until the simulated time is spent, the game quits or the run is stuck. The catalog
    // is what the probe reported before the first frame (empty when it reports none).
    RunFindings run(Catalog& catalog);
    // The dump's record when the run's last move, going to the background, wrote a file into
    // the writable folder (a save); "" otherwise.
    const std::string& savedRecord() const { return savedRecord_; }
    const std::string& scene() const { return scene_; }  // the running layer at the last look

private:
    struct Action {
        enum Kind { Tap, Screen, Back, Background } kind;
        int x = 0, y = 0;
        std::string key, name;
        double weight = 1;
    };
    std::vector<Action> choices();
    void perform(const Action& a);
    void command(const std::string& text);
    void wait(int frames);
    void observe();
    Mark now() const { return Mark{findings_.path.size(), session_.elapsedSeconds(), scene_}; }
    void fault(const std::string& kind, const std::string& detail);
    void saveAndRemember();

    Session& session_;
    BotSettings settings_;
    std::mt19937 random_;
    RunFindings findings_;
    ProbeState probe_;
    Catalog catalog_;
    bool choiceShows() const { return !probe_.options.empty(); }
    std::string scene_;
    std::map<std::string, int> tried_;  // per scene and target, across the run
    std::set<std::string> triedSinceChange_;
    std::vector<Pressable> seen_;        // what the scene offered at the last look
    size_t signature_ = 0;
    double changedAt_ = 0;
    bool stuck_ = false;
    std::map<std::string, bool> loggedFaults_;
    std::string savedRecord_;
};

}  // namespace runner::explore
