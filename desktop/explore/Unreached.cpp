/*
 * Reads a plain-text list of events, photos, lines, options and sights held to be out of reach,
 * then checks it against what the runs reached. parseUnreached fills the sets of an Unreached line
 * by line, and stops at the first line it can't read. reachedAnyway walks the findings of every
 * run and hands each listed item it meets to keep, which holds one entry per item with the
 * shortest route so far. Both sides meet through text keys such as "message 5" or "5\t2", so the
 * parser has to spell them just as the runs do.
 */
#include "explore/Unreached.h"

#include <cstdlib>
#include <sstream>

namespace runner::explore {

namespace {

// "9-10, 30" -> {9, 10, 30}; false on anything else.
bool numbers(const std::string& text, std::set<int>& out) {
    // Commas become spaces, so "30-79,87" and "30-79, 87" read alike. A range must have no spaces
    // inside: in "9 - 10" the lone "-" is no number and fails the list.
    std::string list = text;
    for (char& ch : list)
        if (ch == ',') ch = ' ';
    std::istringstream words(list);
    bool any = false;
    for (std::string w; words >> w;) {
        char* end = nullptr;
        long a = std::strtol(w.c_str(), &end, 10);
        long b = a;
        if (end == w.c_str()) return false;
        if (*end == '-') {
            const char* from = end + 1;
            b = std::strtol(from, &end, 10);
            if (end == from) return false;
        }
        // Refuses trailing characters, backward ranges such as "5-3", and spans over 100000, which
        // would flood the set.
        if (*end != '\0' || b < a || b - a > 100000) return false;
        for (long n = a; n <= b; ++n) out.insert(static_cast<int>(n));
        any = true;
    }
    return any;
}

}  // namespace

// Adds to `out` without clearing it, so on failure the entries read before the bad line remain.
bool parseUnreached(const std::string& text, Unreached& out, std::string& error) {
    std::istringstream in(text);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        // Blank and comment lines count too, so the number in the error matches the text as
        // written.
        ++number;
        if (size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string kind;
        if (!(words >> kind)) continue;
        std::string rest;
        std::getline(words, rest);
        bool ok = false;
        if (kind == "event") ok = numbers(rest, out.events);
        else if (kind == "photo") ok = numbers(rest, out.photos);
        else if (kind == "message" || kind == "phone") {
            std::set<int> items;
            ok = numbers(rest, items);
            for (int k : items) out.sights.insert(kind + " " + std::to_string(k));
        } else if (kind == "duel" || kind == "vote") {
            std::istringstream r(rest);
            std::string item;
            // Joins the words with single spaces, so that "duel  dice   loss" still gives the key
            // "duel dice loss".
            for (std::string w; r >> w;) item += (item.empty() ? "" : " ") + w;
            ok = !item.empty();
            if (ok) out.sights.insert(kind + " " + item);
        }
        else if (kind == "chapter" || kind == "choice") {
            std::istringstream r(rest);
            int n = 0;
            std::string word;
            const char* inner = kind == "chapter" ? "line" : "option";
            if (r >> n >> word && word == inner) {
                std::string list;
                std::getline(r, list);
                std::set<int> items;
                ok = numbers(list, items);
                for (int k : items) {
                    if (kind == "chapter") out.lines[n].insert(k);
                    else out.options.insert(std::to_string(n) + "\t" + std::to_string(k));
                }
            }
        }
        if (!ok) {
            error = "line " + std::to_string(number) + ": not \"event N\", \"chapter N line N\", \"choice N option N\", \"photo N\", \"message N\", \"phone N\", \"duel KIND RESULT\" or \"vote payout\": " + line;
            return false;
        }
    }
    return true;
}

namespace {

// The first call for an item creates its entry; later ones raise the count and replace the route
// only by a shorter one. The expectations of the first call stay, as they depend on the item
// alone.
void keep(std::map<std::string, ReachedAnyway>& best, const std::string& what, std::vector<std::string> expectations,
          const RunFindings& run, const Mark& mark) {
    Route route = routeTo(run, mark);
    auto it = best.find(what);
    if (it == best.end()) {
        Fault f{"unreached", what + " is listed as deliberately unreached, but a run reached it", mark};
        best.emplace(what, ReachedAnyway{FoundFault{f, std::move(route), 1}, std::move(expectations)});
        return;
    }
    FoundFault& known = it->second.found;
    ++known.runs;
    if (shorter(route, known.route)) {
        // Mark and route change together, since the mark belongs to the run that the route
        // replays.
        known.fault.at = mark;
        known.route = std::move(route);
    }
}

}  // namespace

std::vector<ReachedAnyway> reachedAnyway(const Unreached& list, const std::vector<RunFindings>& runs) {
    std::map<std::string, ReachedAnyway> best;
    for (const RunFindings& run : runs) {
        for (const auto& [e, mark] : run.eventsStarted)
            if (list.events.count(e))
                keep(best, "event " + std::to_string(e), {"expect events[" + std::to_string(e) + "].seen 1"}, run, mark);
        for (const auto& [p, mark] : run.photos)
            if (list.photos.count(p))
                keep(best, "photo " + std::to_string(p), {"expect record.photoFlags[" + std::to_string(p) + "] 1"}, run, mark);
        for (const auto& [key, mark] : run.lines) {
            const size_t colon = key.find(':');
            if (colon == std::string::npos) continue;
            const int chapter = std::atoi(key.c_str()), line = std::atoi(key.c_str() + colon + 1);
            auto it = list.lines.find(chapter);
            if (it != list.lines.end() && it->second.count(line))
                keep(best, "chapter " + std::to_string(chapter) + " line " + std::to_string(line),
                     {"expect record.chapter " + std::to_string(chapter), "expect record.textLine " + std::to_string(line)},
                     run, mark);
        }
        for (const auto& [key, mark] : run.sights)
            if (list.sights.count(key)) keep(best, key, {}, run, mark);
        for (const auto& [key, mark] : run.choices) {
            if (!list.options.count(key)) continue;
            const size_t tab = key.find('\t');
            keep(best, "choice " + key.substr(0, tab) + " option " + key.substr(tab + 1), {}, run, mark);
        }
    }
    // The map sorts by text, so "event 10" comes out before "event 9".
    std::vector<ReachedAnyway> out;
    for (auto& [what, r] : best) out.push_back(std::move(r));
    return out;
}

}  // namespace runner::explore
