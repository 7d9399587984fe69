/*
 * Plays a second session up to the question about the quick save, taps the answer that loads it
 * and compares the record then in memory with the one saved. The check depends on order: the
 * session has to start before frames run, and the state is dumped right after the tap. The
 * comparison works on parsed JSON, so key order and spacing in the texts do not matter.
 */
#include "explore/SaveCheck.h"

#include <nlohmann/json.hpp>
#include <vector>

#include "Director.h"
#include "Log.h"
#include "SceneQuery.h"
#include "Session.h"

namespace runner::explore {

namespace {
constexpr int kQuestionFrames = 60 * 20;  // the logo and the title come first
constexpr size_t kShownDifferences = 6;
}  // namespace

namespace {

using nlohmann::json;

// Each leaf that differs, with its path (property[1][0]); arrays of one length and objects are
// walked into, anything else is compared whole.
void differingLeaves(const std::string& path, const json& a, const json& b, std::vector<std::string>& out) {
    // Equal subtrees end here, so only paths leading to a difference are walked further.
    if (a == b) return;
    if (a.is_array() && b.is_array() && a.size() == b.size()) {
        for (size_t i = 0; i < a.size(); ++i) differingLeaves(path + "[" + std::to_string(i) + "]", a[i], b[i], out);
        return;
    }
    if (a.is_object() && b.is_object()) {
        for (auto it = a.begin(); it != a.end(); ++it) {
            const std::string key = path.empty() ? it.key() : path + "." + it.key();
            if (b.contains(it.key())) differingLeaves(key, it.value(), b[it.key()], out);
            else out.push_back(key + ": " + it.value().dump() + " -> (missing)");
        }
        return;
    }
    std::string was = a.dump(), now = b.dump();
    // Long values are cut to 57 characters and three dots, 60 in all, so one big array cannot
    // swamp the message.
    if (was.size() > 60) was = was.substr(0, 57) + "...";
    if (now.size() > 60) now = now.substr(0, 57) + "...";
    out.push_back(path + ": " + was + " -> " + now);
}

}  // namespace

std::string recordDifferences(const std::string& before, const std::string& after,
                              const std::map<int, int>& reroutes) {
    // With false as the last argument a bad text gives a discarded value instead of an exception,
    // which the next line turns into a message.
    json a = json::parse(before, nullptr, false), b = json::parse(after, nullptr, false);
    if (a.is_discarded() || b.is_discarded() || !a.is_object() || !b.is_object()) return "the record cannot be read";
    if (a.contains("chapter") && b.contains("chapter") && a["chapter"].is_number_integer() &&
        b["chapter"].is_number_integer()) {
        auto route = reroutes.find(a["chapter"].get<int>());
        // With a reroute from 3 to 4, a saved 3 that comes back as 4 is set equal before
        // comparing; coming back as 5 is still reported.
        if (route != reroutes.end() && route->second == b["chapter"].get<int>()) b["chapter"] = a["chapter"];
    }
    std::vector<std::string> found;
    differingLeaves("", a, b, found);
    std::string out;
    for (size_t i = 0; i < found.size() && i < kShownDifferences; ++i) out += (i ? "; " : "") + found[i];
    // Eight differences give the first six and then "and 2 more".
    if (found.size() > kShownDifferences) out += "; and " + std::to_string(found.size() - kShownDifferences) + " more";
    return out;
}

SaveCheckResult checkQuickSave(const Options& options, const GameHooks& hooks, const std::string& saved,
                               const std::string& resume, const std::map<int, int>& reroutes) {
    SaveCheckResult result;
    // Without a state dump or an answer picture there is nothing to compare, so no session is
    // started.
    if (!hooks.dumpState || resume.empty()) return result;
    Session session(options, hooks);
    std::string error;
    if (!session.start(error)) return result;
    engine::logbuf::setEcho(false);
    // Running out of frames or the session ending leaves ran false, which keeps a check that did
    // not happen apart from one that found no differences.
    for (int f = 0; f < kQuestionFrames && !session.ended(); ++f) {
        engine::Node* yes = findPicture(effectiveScene(engine::Director::get().runningScene()), resume);
        if (!yes) {
            session.frame();
            continue;
        }
        // Before the next frame: the record as loaded, before the scene it routes to arrives and
        // moves on (a home evening, the story's line).
        session.tap(worldCentre(yes));
        nlohmann::json state = nlohmann::json::parse(hooks.dumpState(), nullptr, false);
        if (state.is_discarded() || !state.contains("record")) return result;
        // Set only once a record is in hand, so an unreadable dump also counts as not run.
        result.ran = true;
        result.differences = recordDifferences(saved, state["record"].dump(), reroutes);
        return result;
    }
    return result;
}

}  // namespace runner::explore
