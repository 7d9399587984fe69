/*
 * Folds the findings of many runs into one Merged: how many runs reached each thing, and the best
 * route to each chapter, ending, replayable sight and fault. A route is the start of a run's path,
 * cut by routeTo at the mark where the thing was first reached, and shorter decides between two of
 * them. The catalog is copied along for totals and isn't used to filter what the runs report.
 */
#include "explore/Merge.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>

namespace runner::explore {

size_t Merged::linesReached() const {
    size_t n = 0;
    for (const auto& [chapter, set] : lines) n += set.size();
    return n;
}

size_t Merged::linesTotal() const {
    size_t n = 0;
    for (const auto& [chapter, count] : catalog.chapterLines) n += static_cast<size_t>(count);
    return n;
}

Route routeTo(const RunFindings& run, const Mark& mark) {
    Route r;
    r.seed = run.seed;
    // A mark past the end of the path is clamped, so a mark of 14 on a path of 10 commands yields
    // all 10.
    size_t n = std::min(mark.pathLength, run.path.size());
    r.commands.assign(run.path.begin(), run.path.begin() + static_cast<long>(n));
    // Commands starting with "frames " are the pauses. "frames 30", "tap A", "frames 5" are three
    // commands but one input.
    for (const std::string& c : r.commands)
        if (c.rfind("frames ", 0) != 0) ++r.inputs;
    r.seconds = mark.seconds;
    r.scene = mark.scene;
    return r;
}

// Compares field by field, so 3 inputs in 90 seconds beat 4 inputs in 10. Two equal routes give
// false both ways, which lets the one already held stay.
bool shorter(const Route& a, const Route& b) {
    return std::tie(a.inputs, a.seconds, a.seed) < std::tie(b.inputs, b.seconds, b.seed);
}

bool sightWithReplay(const std::string& key) { return key.rfind("duel ", 0) == 0 || key.rfind("vote ", 0) == 0; }

namespace {

template <typename K>
void keepShorter(std::map<K, Route>& best, const K& key, Route candidate) {
    auto it = best.find(key);
    if (it == best.end()) best.emplace(key, std::move(candidate));
    else if (shorter(candidate, it->second)) it->second = std::move(candidate);
}

}  // namespace

Merged merge(const Catalog& catalog, const std::vector<RunFindings>& runs) {
    Merged m;
    m.catalog = catalog;
    // Positions are kept instead of pointers because m.faults may move its elements as it grows.
    std::map<std::string, size_t> faultIndex;  // kind + detail -> position in m.faults
    for (const RunFindings& run : runs) {
        ++m.runs;
        m.seconds += run.seconds;
        m.frames += run.frames;
        ++m.ends[run.end];
        if (run.saveChecked) ++m.savesChecked;
        // Finds the earliest line of each chapter first, so that a route is copied once per
        // chapter and not once per line. The pointers lead into run.lines and are used only within
        // this pass.
        std::map<int, const Mark*> firstInChapter;
        for (const auto& [key, mark] : run.lines) {
            size_t colon = key.find(':');
            if (colon == std::string::npos) continue;
            int chapter = std::atoi(key.substr(0, colon).c_str()), line = std::atoi(key.c_str() + colon + 1);
            m.lines[chapter].insert(line);
            // A new entry starts as null, which marks a chapter not yet seen in this run.
            const Mark*& first = firstInChapter[chapter];
            if (!first || mark.pathLength < first->pathLength) first = &mark;
        }
        for (const auto& [chapter, mark] : firstInChapter) keepShorter(m.chapters, chapter, routeTo(run, *mark));
        // A key occurs once in a run's map, so adding one per key counts runs, not occurrences.
        for (const auto& [e, mark] : run.eventsStarted) ++m.eventsStarted[e];
        for (const auto& [e, mark] : run.eventsDone) ++m.eventsDone[e];
        for (const auto& [p, mark] : run.photos) ++m.photos[p];
        for (const auto& [c, mark] : run.choices) ++m.choices[c];
        for (const auto& [s, mark] : run.scenes) ++m.scenes[s];
        for (const auto& [s, mark] : run.sights) {
            ++m.sights[s];
            if (sightWithReplay(s)) keepShorter(m.sightWays, s, routeTo(run, mark));
        }
        for (const auto& [e, mark] : run.endings) keepShorter(m.endings, e, routeTo(run, mark));
        for (const Fault& f : run.faults) {
            Route route = routeTo(run, f.at);
            // emplace leaves an existing entry alone and returns it, so `it` gives the position of
            // the known fault when `fresh` is false.
            auto [it, fresh] = faultIndex.emplace(f.kind + "\n" + f.detail, m.faults.size());
            if (fresh) {
                m.faults.push_back(FoundFault{f, std::move(route), 1});
                continue;
            }
            FoundFault& known = m.faults[it->second];
            ++known.runs;
            // The fault is replaced together with the route, so that its mark still describes the
            // run the route comes from.
            if (shorter(route, known.route)) {
                known.fault = f;
                known.route = std::move(route);
            }
        }
    }
    return m;
}

}  // namespace runner::explore
