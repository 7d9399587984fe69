/*
 * Moves run findings and catalogs between processes as one-line JSON text, and builds a catalog
 * from the plain "C ..." lines of a probe. Each toJson has a fromJson that must agree with it on
 * key names and on the order inside the positional arrays, since marks and number-keyed maps are
 * written without field names. The readers let the JSON library throw on a missing or mistyped
 * value and turn that into false plus a message. parseCatalog works the other way: it skips what
 * it can't read and reports nothing.
 */
#include "explore/Findings.h"

#include <nlohmann/json.hpp>
#include <sstream>

namespace runner::explore {

using nlohmann::json;

namespace {

json markJson(const Mark& m) { return json::array({m.pathLength, m.seconds, m.scene}); }
// The positions mirror markJson: path length, seconds, scene. A short array or a wrong type
// throws, so this has to run inside the try block of a fromJson.
Mark markFrom(const json& j) {
    return Mark{j.at(0).get<size_t>(), j.at(1).get<double>(), j.at(2).get<std::string>()};
}

// Writes a map as an array of [key, mark] pairs, because object keys in JSON are strings and K is
// an int for some maps. Key 3 with a mark of 12 commands, 4.5 seconds and scene "home" becomes
// [3,[12,4.5,"home"]].
template <typename K>
json marksJson(const std::map<K, Mark>& marks) {
    json out = json::array();
    for (const auto& [key, m] : marks) out.push_back(json::array({key, markJson(m)}));
    return out;
}

// Adds to `out` without clearing it, so the caller passes an empty map. If a key is repeated, the
// last pair wins.
template <typename K>
void marksFrom(const json& j, std::map<K, Mark>& out) {
    for (const json& e : j) out[e.at(0).get<K>()] = markFrom(e.at(1));
}

}  // namespace

std::string toJson(const RunFindings& f) {
    json j;
    j["seed"] = f.seed;
    j["seconds"] = f.seconds;
    j["frames"] = f.frames;
    j["path"] = f.path;
    j["end"] = f.end;
    j["saveChecked"] = f.saveChecked;
    j["lines"] = marksJson(f.lines);
    j["eventsStarted"] = marksJson(f.eventsStarted);
    j["eventsDone"] = marksJson(f.eventsDone);
    j["photos"] = marksJson(f.photos);
    j["endings"] = marksJson(f.endings);
    j["choices"] = marksJson(f.choices);
    j["scenes"] = marksJson(f.scenes);
    j["sights"] = marksJson(f.sights);
    json faults = json::array();
    for (const Fault& x : f.faults)
        faults.push_back({{"kind", x.kind}, {"detail", x.detail}, {"at", markJson(x.at)}});
    j["faults"] = faults;
    // Texts from the game may hold bytes that are not UTF-8: keep them rather than fail.
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Use f only when this returns true: a failure halfway leaves the fields read so far in it. Text
// that doesn't parse at all leaves f as it was, since the reset comes after the parse.
bool fromJson(const std::string& text, RunFindings& f, std::string& error) {
    try {
        json j = json::parse(text);
        f = RunFindings{};
        f.seed = j.at("seed").get<unsigned>();
        f.seconds = j.at("seconds").get<double>();
        f.frames = j.at("frames").get<unsigned long>();
        f.path = j.at("path").get<std::vector<std::string>>();
        f.end = j.at("end").get<std::string>();
        // saveChecked and sights may be absent and then keep their defaults; each other key is
        // required, and its absence fails the whole read.
        f.saveChecked = j.value("saveChecked", false);
        marksFrom(j.at("lines"), f.lines);
        marksFrom(j.at("eventsStarted"), f.eventsStarted);
        marksFrom(j.at("eventsDone"), f.eventsDone);
        marksFrom(j.at("photos"), f.photos);
        marksFrom(j.at("endings"), f.endings);
        marksFrom(j.at("choices"), f.choices);
        marksFrom(j.at("scenes"), f.scenes);
        if (j.contains("sights")) marksFrom(j.at("sights"), f.sights);
        for (const json& x : j.at("faults"))
            f.faults.push_back(
                Fault{x.at("kind").get<std::string>(), x.at("detail").get<std::string>(), markFrom(x.at("at"))});
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}

// Maps keyed by int go out as pairs, as the marks do. The two sight maps have string keys and
// become plain JSON objects, and the sets become arrays.
std::string toJson(const Catalog& c) {
    json j;
    json chapters = json::array();
    for (const auto& [chapter, lines] : c.chapterLines) chapters.push_back(json::array({chapter, lines}));
    j["chapters"] = chapters;
    j["events"] = c.events;
    j["placeholders"] = c.placeholders;
    json choices = json::array();
    for (const auto& [n, options] : c.choices) choices.push_back(json::array({n, options}));
    j["choices"] = choices;
    json photos = json::array(), endings = json::array();
    for (const auto& [n, name] : c.photos) photos.push_back(json::array({n, name}));
    for (const auto& [n, name] : c.endings) endings.push_back(json::array({n, name}));
    j["photos"] = photos;
    j["endings"] = endings;
    j["resume"] = c.resume;
    json reroutes = json::array();
    for (const auto& [from, to] : c.reroutes) reroutes.push_back(json::array({from, to}));
    j["reroutes"] = reroutes;
    j["sights"] = c.sights;
    j["sightChecks"] = c.sightChecks;
    // Bytes that aren't valid UTF-8 come out as the replacement character; the library's default
    // handling would throw here instead.
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Chapters, events, choices, photos and endings must be present. The other keys are optional and
// stay empty when absent. As with findings, c may be half filled after a false return.
bool fromJson(const std::string& text, Catalog& c, std::string& error) {
    try {
        json j = json::parse(text);
        c = Catalog{};
        for (const json& e : j.at("chapters")) c.chapterLines[e.at(0).get<int>()] = e.at(1).get<int>();
        c.events = j.at("events").get<std::set<int>>();
        c.placeholders = j.value("placeholders", std::set<int>{});
        for (const json& e : j.at("choices"))
            c.choices[e.at(0).get<int>()] = e.at(1).get<std::vector<std::vector<std::string>>>();
        for (const json& e : j.at("photos")) c.photos[e.at(0).get<int>()] = e.at(1).get<std::string>();
        for (const json& e : j.at("endings")) c.endings[e.at(0).get<int>()] = e.at(1).get<std::string>();
        c.resume = j.value("resume", "");
        if (j.contains("reroutes"))
            for (const json& e : j.at("reroutes")) c.reroutes[e.at(0).get<int>()] = e.at(1).get<int>();
        c.sights = j.value("sights", std::map<std::string, std::vector<std::string>>{});
        c.sightChecks = j.value("sightChecks", std::map<std::string, std::vector<std::string>>{});
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}

// Repeated lines differ in effect: for a number with a single value the later line overwrites,
// while choice options, sight items and checks are appended to what is already there.
Catalog parseCatalog(const std::string& probe) {
    Catalog c;
    std::istringstream in(probe);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("C ", 0) != 0) continue;
        std::istringstream words(line.substr(2));
        std::string kind;
        int n = 0;
        words >> kind;
        // The item is the whole rest of the line, so it may hold spaces: "C sight duel cups win"
        // files "cups win" under "duel". Only the one separating space is removed.
        if (kind == "sight") {
            std::string what, item;
            words >> what;
            std::getline(words, item);
            if (!item.empty() && item[0] == ' ') item.erase(0, 1);
            if (!what.empty() && !item.empty()) c.sights[what].push_back(item);
            continue;
        }
        if (kind == "check") {  // "C check KEY\tCOMMAND\tCOMMAND..."
            std::string rest;
            std::getline(words, rest);
            if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
            // The key runs up to the first tab because it may hold spaces itself. A line without a
            // tab has no commands and is dropped before an entry is made for it.
            const size_t tab = rest.find('\t');
            if (tab == std::string::npos) continue;
            std::vector<std::string>& checks = c.sightChecks[rest.substr(0, tab)];
            // `at` stands on the tab before the next command and becomes npos after the last one,
            // which ends the loop. The rest "duel cups win\tA\tB" adds A and B under "duel cups
            // win".
            for (size_t at = tab; at != std::string::npos;) {
                const size_t next = rest.find('\t', at + 1);
                checks.push_back(rest.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1));
                at = next;
            }
            continue;
        }
        // This kind carries a word and no number, so it has to be handled before n is read;
        // otherwise the failed number would discard the line.
        if (kind == "resume") {
            words >> c.resume;
            continue;
        }
        words >> n;
        // The stream fails when no number follows the kind, and the line is then ignored rather
        // than filed under 0.
        if (!words) continue;
        std::string rest;
        std::getline(words, rest);
        if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
        // For reroute and chapter, text that doesn't start with a number counts as 0. An unknown
        // kind falls through the chain without effect.
        if (kind == "reroute") c.reroutes[n] = std::atoi(rest.c_str());
        else if (kind == "chapter") c.chapterLines[n] = std::atoi(rest.c_str());
        else if (kind == "event") c.events.insert(n);
        else if (kind == "placeholder") c.placeholders.insert(n);
        else if (kind == "photo") c.photos[n] = rest;
        else if (kind == "ending") c.endings[n] = rest;
        else if (kind == "choice") {
            std::vector<std::vector<std::string>>& options = c.choices[n];
            // Options start after the first tab, and anything before it is dropped. With \x1f
            // between the texts of one option, "\tStay\x1fStay now\tLeave" gives two options: the
            // first with the faces "Stay" and "Stay now", the second with "Leave".
            size_t at = rest.find('\t');
            while (at != std::string::npos) {
                size_t next = rest.find('\t', at + 1);
                const std::string option = rest.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
                // This reference points into `options` and holds only until the next emplace_back,
                // so it is taken anew for each option.
                std::vector<std::string>& faces = options.emplace_back();
                size_t from = 0;
                for (size_t cut; (cut = option.find('\x1f', from)) != std::string::npos; from = cut + 1)
                    faces.push_back(option.substr(from, cut - from));
                // The text after the last separator is added outside the loop. So each option has
                // at least one face, even if that is an empty string.
                faces.push_back(option.substr(from));
                at = next;
            }
        }
    }
    return c;
}

}  // namespace runner::explore
