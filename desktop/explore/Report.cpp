/*
 * Renders the merged results of many runs twice, as plain text and as an HTML page, from the same
 * helpers so that both give the same totals. The catalog says what exists and the merged maps say
 * what was reached; walking the catalog and looking each item up is what makes gaps visible. Items
 * listed as unreached on purpose are held apart from real gaps, and being reached outweighs being
 * on that list. Replays are found through text keys such as "ending 3" or "fault 2", which have to
 * match the keys the caller filled in.
 */
#include "explore/Report.h"

#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>

namespace runner::explore {

// Each pass takes the longest stretch that climbs by exactly one, then starts again after it: 1,
// 2, 3, 7 gives "1-3" for places 0 to 2 and "7" for place 3. The input has to be ascending to fold
// well; a repeated number starts a new stretch, and an empty list gives an empty text.
std::string ranges(const std::vector<int>& v) {
    std::string out;
    for (size_t i = 0; i < v.size();) {
        size_t j = i;
        while (j + 1 < v.size() && v[j + 1] == v[j] + 1) ++j;
        if (!out.empty()) out += ", ";
        out += std::to_string(v[i]);
        if (j > i) out += "-" + std::to_string(v[j]);
        i = j + 1;
    }
    return out;
}

namespace {

// Rounds to the digits asked for; snprintf cuts an overlong number at the buffer's end instead of
// writing past it.
std::string fixed(double v, int digits = 0) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.*f", digits, v);
    return buf;
}

// Not 100% while anything is missing.
std::string percent(size_t part, size_t whole) {
    // Nothing to reach has no share, and this also keeps the division below from a zero divisor.
    if (!whole) return "-";
    const double v = 100.0 * part / whole;
    // From 99.5 up a part short of the whole gets one decimal: 199 of 200 reads 99.5%, where whole
    // digits would round it to 100%.
    return fixed(v, part < whole && v >= 99.5 ? 1 : 0) + "%";
}

// Drops the names and keeps the numbers, because split() walks a set.
std::set<int> keysOf(const std::map<int, std::string>& m) {
    std::set<int> s;
    for (const auto& [k, v] : m) s.insert(k);
    return s;
}

// Two lookups in a row: the key gives the file name, the file name gives the outcome of its
// re-run. No replay gives an empty text, and a replay that was not re-run gives the bare name, so
// an unchecked one is not mistaken for a failed one.
std::string replayOf(const ReportExtras& x, const std::string& what) {
    auto it = x.replays.find(what);
    if (it == x.replays.end()) return "";
    auto checked = x.replayChecked.find(it->second);
    std::string state = checked == x.replayChecked.end() ? "" : checked->second ? " (replayed: reaches it)" : " (replay FAILED)";
    return it->second + state;
}

// Counts options, not their texts: an option that can show under three wordings is still one thing
// to take. This is the whole that optionsTaken() is measured against.
size_t optionCount(const Catalog& c) {
    size_t n = 0;
    for (const auto& [k, options] : c.choices) n += options.size();
    return n;
}

// What there is of one kind to reach, split the way the report tells it.
struct Split {
    // A key lands in just one of these lists or in the reached count, so total is reached plus
    // never plus deliberate. The lists keep the ascending order of the set they come from, as
    // ranges() needs.
    std::vector<int> never, deliberate, placeholders;
    size_t reached = 0, total = 0;  // total leaves the placeholders out
};

// Reached needs nothing but count(), so a set of lines and a map from event to runs both fit.
// Being present is what counts as reached, not the number stored with the key.
template <typename Reached>
Split split(const std::set<int>& all, const Reached& reached, const std::set<int>& expected,
            const std::set<int>& placeholders = {}) {
    Split s;
    for (int k : all) {
        // Placeholders are tested first and skip the total, so one that did start would still not
        // count as reached.
        if (placeholders.count(k)) {
            s.placeholders.push_back(k);
            continue;
        }
        ++s.total;
        // The order of the tests matters: an item expected to stay out of reach that was reached
        // after all goes into the reached count and not into deliberate.
        if (reached.count(k)) ++s.reached;
        else if (expected.count(k)) s.deliberate.push_back(k);
        else s.never.push_back(k);
    }
    return s;
}

// Lines are numbered from 1 to the catalog's count. A reached line beyond that count is in no list
// and no total, which keeps reached from exceeding the chapter's length.
Split lineSplit(const Merged& m, const Unreached& u, int chapter, int count) {
    std::set<int> all;
    for (int l = 1; l <= count; ++l) all.insert(l);
    auto it = m.lines.find(chapter);
    auto ex = u.lines.find(chapter);
    // A chapter missing from either map stands for an empty set: nothing reached there, or nothing
    // left out on purpose.
    return split(all, it == m.lines.end() ? std::set<int>{} : it->second, ex == u.lines.end() ? std::set<int>{} : ex->second);
}

// Here total still includes the deliberate lines. With 90 reached of 100 and 10 deliberate, the
// text report's share is 90 of 90, so 100%.
struct LineTotals {
    size_t reached = 0, total = 0, deliberate = 0;
};
LineTotals lineTotals(const Merged& m, const Unreached& u) {
    LineTotals t;
    for (const auto& [chapter, count] : m.catalog.chapterLines) {
        Split s = lineSplit(m, u, chapter, count);
        t.reached += s.reached;
        t.total += s.total;
        t.deliberate += s.deliberate.size();
    }
    return t;
}

// Options are counted from 0 in the catalog's vectors but from 1 in the keys: choice 3 with option
// 0 gives "3\t1". This has to stay in step with the form optionTaken() produces, or all options
// would look untaken.
std::string optionKey(int choice, size_t option) { return std::to_string(choice) + "\t" + std::to_string(option + 1); }

// A key that was never recorded means zero runs. Looking it up with find() leaves the const map as
// it is.
int runsOf(const std::map<std::string, int>& m, const std::string& key) {
    auto it = m.find(key);
    return it == m.end() ? 0 : it->second;
}

// The comparison adds 1 for an option however many runs took it. Going by the catalog leaves out
// the stray "?" entries and the per-text keys, so the result cannot exceed optionCount().
size_t optionsTaken(const Merged& m) {
    size_t n = 0;
    for (const auto& [choice, options] : m.catalog.choices)
        for (size_t k = 0; k < options.size(); ++k) n += runsOf(m.choices, optionKey(choice, k)) > 0;
    return n;
}

// The options taken in a box that no choice of the catalog offers.
std::vector<std::pair<std::string, int>> strayOptions(const Merged& m) {
    // Their keys start with "?" and a tab, two characters that are cut off to leave the bare text:
    // "?\tWait" becomes "Wait".
    std::vector<std::pair<std::string, int>> out;
    for (const auto& [key, runs] : m.choices)
        if (key.rfind("?\t", 0) == 0) out.emplace_back(key.substr(2), runs);
    return out;
}

// An option's texts, each with the runs that took it when there are several.
std::string faces(const Merged& m, int choice, size_t option, const char* end = ":") {
    // The choice and the option have to come from the catalog: at() throws for an unknown choice,
    // and the index after it is unchecked.
    const std::vector<std::string>& texts = m.catalog.choices.at(choice)[option];
    // A single text is returned without counts and without the ending, since the option's own
    // count says it all. Two texts taken in 2 and 1 runs give "Go 2 / Run 1:", and the colon sets
    // them off from the option's total that the text report puts next.
    if (texts.size() == 1) return texts[0];
    std::string out;
    for (size_t f = 0; f < texts.size(); ++f)
        out += (f ? " / " : "") + texts[f] + " " +
               std::to_string(runsOf(m.choices, optionKey(choice, option) + "\t" + std::to_string(f + 1)));
    return out + end;
}

// One kind of what the event window shows, split like the rest. Numbered kinds (messages,
// phone lines) are told as ranges, the others item by item.
struct SightSplit {
    // As in Split, an item is in one of the two lists or in the reached count, and total covers
    // all three.
    std::vector<std::string> never, deliberate;
    size_t reached = 0, total = 0;
    bool numbered = true;
};

// Digits only, so a sign, a space or an empty text makes an item a name rather than a number.
bool isNumber(const std::string& s) { return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos; }

// The kind has to be one of the catalog's, as at() throws otherwise. Unlike split(), this asks for
// more than zero runs, so an entry holding 0 counts as unreached.
SightSplit sightSplit(const Merged& m, const Unreached& u, const std::string& kind) {
    SightSplit s;
    for (const std::string& item : m.catalog.sights.at(kind)) {
        const std::string key = kind + " " + item;
        // One item that is not a number switches the whole kind to being listed by name, and it
        // stays switched.
        s.numbered = s.numbered && isNumber(item);
        ++s.total;
        if (runsOf(m.sights, key) > 0) ++s.reached;
        else if (u.sights.count(key)) s.deliberate.push_back(item);
        else s.never.push_back(item);
    }
    return s;
}

// The items keep their order, so numbers fold into a range only where neighbours rise by one: 1,
// 2, 10 gives "1-2, 10". The numbered flag has to come from sightSplit(), since atoi would turn a
// name into 0.
std::string listed(const std::vector<std::string>& items, bool numbered) {
    if (numbered) {
        std::vector<int> v;
        for (const std::string& i : items) v.push_back(std::atoi(i.c_str()));
        return ranges(v);
    }
    std::string out;
    for (const std::string& i : items) out += (out.empty() ? "" : ", ") + i;
    return out;
}

// Escapes the characters that HTML would read as markup, the double quote included so that the
// result also fits inside a quoted attribute. Going through the source once keeps the & of an
// added entity from being escaped again.
std::string html(const std::string& s) {
    std::string out;
    for (char ch : s) {
        switch (ch) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        default: out += ch;
        }
    }
    return out;
}

}  // namespace

// Builds the whole text in memory and returns it; the sections follow the catalog's order, so
// reports of two explorations can be compared line by line.
std::string textReport(const Merged& m, const ReportExtras& x) {
    std::ostringstream o;
    // Simulated seconds over wall seconds is the speed: 600 s simulated in 20 s reads 30x. A wall
    // time of zero gives 0 instead of a division by zero.
    o << "lumen explore: " << m.runs << " runs, " << fixed(m.seconds) << " s simulated in " << fixed(x.wallSeconds, 1)
      << " s wall on " << x.jobs << " jobs: " << fixed(x.wallSeconds > 0 ? m.seconds / x.wallSeconds : 0)
      << "x real time\n";
    o << "runs ended:";
    for (const auto& [why, n] : m.ends) o << " " << why << " " << n;
    o << "\nsaves loaded back and compared: " << m.savesChecked << " of " << m.runs << " runs";
    const Unreached& u = x.unreached;
    const LineTotals lt = lineTotals(m, u);
    // The first figure is out of all lines, the percentage out of those left after taking the
    // deliberate ones away.
    o << "\n\nlines reached: " << lt.reached << " of " << lt.total << " (" << percent(lt.reached, lt.total - lt.deliberate)
      << " of the " << lt.total - lt.deliberate << " meant to be reached)\n";
    for (const auto& [chapter, count] : m.catalog.chapterLines) {
        Split s = lineSplit(m, u, chapter, count);
        o << "  chapter " << chapter << ": " << s.reached << "/" << count;
        // A chapter without a reached line gets these two words instead of a range over its whole
        // length, and its deliberate lines are left out below for the same reason.
        if (s.reached == 0) o << "  never entered";
        else if (!s.never.empty()) o << "  never: " << ranges(s.never);
        if (!s.deliberate.empty() && s.reached > 0) o << "  deliberately unreached: " << ranges(s.deliberate);
        o << "\n";
    }
    // Only events have placeholders; they get a line of their own further down and are not part of
    // the total here.
    Split ev = split(m.catalog.events, m.eventsStarted, u.events, m.catalog.placeholders);
    o << "\nevents started: " << ev.reached << " of " << ev.total << ", done: " << m.eventsDone.size() << "\n";
    if (!ev.never.empty()) o << "  never started: " << ranges(ev.never) << "\n";
    if (!ev.deliberate.empty()) o << "  deliberately unreached: " << ranges(ev.deliberate) << "\n";
    if (!ev.placeholders.empty())
        o << "  placeholders (an event line with nothing to run): " << ranges(ev.placeholders) << "\n";
    o << "\nchoice options taken: " << optionsTaken(m) << " of " << optionCount(m.catalog) << "\n";
    for (const auto& [n, options] : m.catalog.choices) {
        o << "  choice " << n << ":";
        for (size_t k = 0; k < options.size(); ++k) {
            // The last number is the runs of the option as a whole. One text reads "[Go 3]",
            // several read "[Go 2 / Run 1: 3]".
            o << "  [" << faces(m, n, k) << " " << runsOf(m.choices, optionKey(n, k));
            if (u.options.count(optionKey(n, k))) o << ", deliberately unreached";
            o << "]";
        }
        o << "\n";
    }
    // Taken options that fit no choice would otherwise vanish, because the loop above goes by the
    // catalog.
    std::vector<std::pair<std::string, int>> stray = strayOptions(m);
    if (!stray.empty()) {
        o << "  in no choice of the catalog:";
        for (const auto& [label, runs] : stray) o << "  [" << label << " " << runs << "]";
        o << "\n";
    }
    o << "\nendings reached: " << m.endings.size() << " of " << m.catalog.endings.size() << "\n";
    for (const auto& [id, title] : m.catalog.endings) {
        auto it = m.endings.find(id);
        o << "  " << title << ": ";
        if (it == m.endings.end()) o << "never reached\n";
        else
            o << "seed " << it->second.seed << ", " << it->second.inputs << " inputs, " << fixed(it->second.seconds)
              << " s; replay " << replayOf(x, "ending " + std::to_string(id)) << "\n";
    }
    // The catalog's photos map numbers to names, so just the numbers go into the split.
    Split ph = split(keysOf(m.catalog.photos), m.photos, u.photos);
    o << "\nphotos unlocked: " << ph.reached << " of " << ph.total;
    if (!ph.never.empty()) o << "  never: " << ranges(ph.never);
    if (!ph.deliberate.empty()) o << "  deliberately unreached: " << ranges(ph.deliberate);
    for (const auto& [kind, items] : m.catalog.sights) {
        SightSplit s = sightSplit(m, u, kind);
        o << "\n" << kind << ": " << s.reached << " of " << s.total << " reached";
        if (!s.never.empty()) o << "  never: " << listed(s.never, s.numbered);
        if (!s.deliberate.empty()) o << "  deliberately unreached: " << listed(s.deliberate, s.numbered);
        for (const std::string& item : items) {
            const std::string key = kind + " " + item;
            auto way = m.sightWays.find(key);
            // Only items with a recorded way get a line of their own; the rest are covered by the
            // summary above.
            if (way == m.sightWays.end()) continue;
            o << "\n  " << key << ": " << runsOf(m.sights, key) << " run(s); seed " << way->second.seed << ", "
              << way->second.inputs << " inputs, " << fixed(way->second.seconds) << " s; replay "
              << replayOf(x, "sight " + key);
        }
    }
    o << "\nscenes seen:";
    for (const auto& [s, n] : m.scenes) o << " " << s << "(" << n << ")";
    o << "\n\nfaults: " << m.faults.size() << "\n";
    // The number shown is also the replay key, counted from 1, so the faults must be in the same
    // order here as when the replays were named.
    for (size_t i = 0; i < m.faults.size(); ++i) {
        const FoundFault& f = m.faults[i];
        o << "  " << i + 1 << ". [" << f.fault.kind << "] " << f.fault.detail << "\n     in " << f.route.scene
          << " after " << fixed(f.route.seconds) << " s, " << f.runs << " run(s); seed " << f.route.seed
          << "; replay " << replayOf(x, "fault " + std::to_string(i + 1)) << "\n";
    }
    return o.str();
}

// Tells the same story as textReport() with more tables. Names, option texts and fault details
// pass through html() on their way in, while plain numbers go in directly; a new text column needs
// the same treatment.
std::string htmlReport(const Merged& m, const ReportExtras& x) {
    std::ostringstream o;
    o << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>lumen explore</title><style>"
         "body{font-family:sans-serif;margin:2em;color:#222}table{border-collapse:collapse;margin:.5em 0 1.5em}"
         "td,th{border:1px solid #bbb;padding:3px 8px;text-align:left;vertical-align:top}th{background:#eee}"
         ".bad{color:#b00}.good{color:#070}.num{text-align:right}</style></head><body>\n";
    o << "<h1>Story explorer</h1><p>" << m.runs << " runs, " << fixed(m.seconds) << " s simulated in "
      << fixed(x.wallSeconds, 1) << " s wall on " << x.jobs << " jobs ("
      << fixed(x.wallSeconds > 0 ? m.seconds / x.wallSeconds : 0) << "&times; real time). Faults: <b class=\""
      << (m.faults.empty() ? "good" : "bad") << "\">" << m.faults.size() << "</b>. Saves loaded back and compared: "
      << m.savesChecked << " of " << m.runs << " runs.</p>\n";

    const Unreached& u = x.unreached;
    // Lines per chapter as bars: reached in green over the chapter's length in grey, what is
    // deliberately out of reach in light blue at the end.
    const int rowH = 22, labelW = 110, barW = 360;
    // Starting at 1 keeps the bar scaling from dividing by zero when there are no chapters or all
    // are empty.
    int maxLines = 1;
    for (const auto& [c, n] : m.catalog.chapterLines) maxLines = std::max(maxLines, n);
    const int h = rowH * static_cast<int>(m.catalog.chapterLines.size()) + 10;
    const LineTotals lt = lineTotals(m, u);
    o << "<h2>Lines reached per chapter: " << lt.reached << " of " << lt.total;
    if (lt.deliberate) o << " (" << lt.deliberate << " deliberately unreached)";
    o << "</h2>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << labelW + barW + 80 << "\" height=\"" << h << "\">";
    int row = 0;
    for (const auto& [chapter, count] : m.catalog.chapterLines) {
        Split sp = lineSplit(m, u, chapter, count);
        const int reached = static_cast<int>(sp.reached), deliberate = static_cast<int>(sp.deliberate.size());
        // The longest chapter fills the bar width and the others scale to it. With 200 lines at
        // most, a chapter of 100 gets 360 * 100 / 200 = 180 pixels, and 50 reached lines fill 90
        // of them. Multiplying before dividing matters in whole numbers: 100 / 200 first would
        // give 0.
        int y = 5 + row * rowH, full = barW * count / maxLines, part = count ? full * reached / count : 0;
        // In the same example 10 deliberate lines take 18 pixels, drawn from pixel 162 of the bar
        // to its end.
        int aside = count ? full * deliberate / count : 0;
        o << "<text x=\"0\" y=\"" << y + 15 << "\" font-size=\"13\">chapter " << chapter << "</text>"
          << "<rect x=\"" << labelW << "\" y=\"" << y << "\" width=\"" << full << "\" height=\"" << rowH - 6
          << "\" fill=\"#ddd\"/><rect x=\"" << labelW << "\" y=\"" << y << "\" width=\"" << part << "\" height=\""
          << rowH - 6 << "\" fill=\"#4a4\"/>";
        // A share too small for one pixel rounds down to 0 and draws nothing.
        if (aside)
            o << "<rect x=\"" << labelW + full - aside << "\" y=\"" << y << "\" width=\"" << aside << "\" height=\""
              << rowH - 6 << "\" fill=\"#9bd\"/>";
        o << "<text x=\"" << labelW + full + 6 << "\" y=\"" << y + 15 << "\" font-size=\"13\">" << reached << "/"
          << count << "</text>";
        ++row;
    }
    o << "</svg>\n<table><tr><th>chapter</th><th>lines</th><th>reached</th><th>never reached</th>"
         "<th>deliberately unreached</th><th>shortest way in</th></tr>\n";
    for (const auto& [chapter, count] : m.catalog.chapterLines) {
        // Here a chapter that was never entered shows its full range of lines, which the text
        // report shortens to words.
        Split sp = lineSplit(m, u, chapter, count);
        o << "<tr><td>" << chapter << "</td><td class=\"num\">" << count << "</td><td class=\"num\">" << sp.reached
          << "</td><td class=\"bad\">" << html(ranges(sp.never)) << "</td><td>" << html(ranges(sp.deliberate))
          << "</td><td>" << html(replayOf(x, "chapter " + std::to_string(chapter))) << "</td></tr>\n";
    }
    o << "</table>\n";

    Split ev = split(m.catalog.events, m.eventsStarted, u.events, m.catalog.placeholders);
    o << "<h2>Events: " << ev.reached << " of " << ev.total
      << " started</h2><table><tr><th>event</th><th>runs that started it</th><th>runs that finished it</th></tr>\n";
    // The rows come from the events that started, so the others appear only in the paragraphs
    // below the table. One that started but has no finish recorded shows 0.
    for (const auto& [e, n] : m.eventsStarted) {
        auto d = m.eventsDone.find(e);
        o << "<tr><td>" << e << "</td><td class=\"num\">" << n << "</td><td class=\"num\">"
          << (d == m.eventsDone.end() ? 0 : d->second) << "</td></tr>\n";
    }
    o << "</table><p>Never started: <span class=\"bad\">" << (ev.never.empty() ? "none" : html(ranges(ev.never)))
      << "</span></p>\n";
    o << "<p>Deliberately unreached: " << html(ranges(ev.deliberate)) << "</p>\n";
    o << "<p>Placeholders (an event line with nothing to run): " << html(ranges(ev.placeholders)) << "</p>\n";

    o << "<h2>Choices: " << optionsTaken(m) << " of " << optionCount(m.catalog)
      << " options taken</h2><table><tr><th>choice</th><th>option</th><th>its texts</th><th>runs</th></tr>\n";
    for (const auto& [n, options] : m.catalog.choices) {
        for (size_t k = 0; k < options.size(); ++k) {
            // Zero runs are marked red only when the option was meant to be reached; deliberate
            // ones stay plain.
            const int runs = runsOf(m.choices, optionKey(n, k));
            const bool deliberate = u.options.count(optionKey(n, k)) > 0;
            o << "<tr><td>" << n << "</td><td>" << k + 1 << "</td><td>" << html(faces(m, n, k, ""))
              << (deliberate ? " (deliberately unreached)" : "") << "</td><td class=\"num "
              << (runs || deliberate ? "" : "bad") << "\">" << runs << "</td></tr>\n";
        }
    }
    for (const auto& [label, runs] : strayOptions(m))
        o << "<tr><td class=\"bad\">?</td><td></td><td>" << html(label) << " (in no choice of the catalog)</td><td class=\"num\">"
          << runs << "</td></tr>\n";
    o << "</table>\n<h2>Endings: " << m.endings.size() << " of " << m.catalog.endings.size()
      << "</h2><table><tr><th>ending</th><th>shortest path</th><th>replay</th></tr>\n";
    for (const auto& [id, title] : m.catalog.endings) {
        auto it = m.endings.find(id);
        o << "<tr><td>" << html(title) << "</td><td>";
        // This branch closes the path cell and adds an empty replay cell, so the row keeps its
        // three columns.
        if (it == m.endings.end()) o << "<span class=\"bad\">never reached</span></td><td></td></tr>\n";
        else
            o << "seed " << it->second.seed << ", " << it->second.inputs << " inputs, " << fixed(it->second.seconds)
              << " s</td><td>" << html(replayOf(x, "ending " + std::to_string(id))) << "</td></tr>\n";
    }
    Split ph = split(keysOf(m.catalog.photos), m.photos, u.photos);
    o << "</table>\n<h2>Photos: " << ph.reached << " of " << ph.total
      << "</h2><table><tr><th>photo</th><th>picture</th><th>runs</th></tr>\n";
    for (const auto& [n, name] : m.catalog.photos) {
        auto it = m.photos.find(n);
        o << "<tr><td>" << n << "</td><td>" << html(name) << (u.photos.count(n) ? " (deliberately unreached)" : "")
          << "</td><td class=\"num\">" << (it == m.photos.end() ? 0 : it->second) << "</td></tr>\n";
    }
    o << "</table>\n";
    for (const auto& [kind, items] : m.catalog.sights) {
        SightSplit s = sightSplit(m, u, kind);
        o << "<h2>Event window, " << html(kind) << ": " << s.reached << " of " << s.total
          << " reached</h2><table><tr><th>" << html(kind) << "</th><th>runs</th><th>shortest path</th></tr>\n";
        for (const std::string& item : items) {
            const std::string key = kind + " " + item;
            const int runs = runsOf(m.sights, key);
            const bool deliberate = u.sights.count(key) > 0;
            o << "<tr><td>" << html(item) << (deliberate ? " (deliberately unreached)" : "") << "</td><td class=\"num "
              << (runs || deliberate ? "" : "bad") << "\">" << runs << "</td><td>";
            // Without a recorded way the cell stays empty, but the row is still written, unlike in
            // the text report.
            if (auto way = m.sightWays.find(key); way != m.sightWays.end())
                o << "seed " << way->second.seed << ", " << way->second.inputs << " inputs, "
                  << fixed(way->second.seconds) << " s: " << html(replayOf(x, "sight " + key));
            o << "</td></tr>\n";
        }
        o << "</table><p>Never reached: <span class=\"bad\">"
          << (s.never.empty() ? "none" : html(listed(s.never, s.numbered))) << "</span></p>\n";
    }
    o << "<h2>Faults: " << m.faults.size()
      << "</h2><table><tr><th>#</th><th>kind</th><th>what</th><th>where</th><th>runs</th><th>replay</th></tr>\n";
    // Uses the same count from 1 as the text report, so a fault has one number in both and finds
    // the same replay.
    for (size_t i = 0; i < m.faults.size(); ++i) {
        const FoundFault& f = m.faults[i];
        o << "<tr><td>" << i + 1 << "</td><td class=\"bad\">" << html(f.fault.kind) << "</td><td>"
          << html(f.fault.detail) << "</td><td>" << html(f.route.scene) << ", " << fixed(f.route.seconds)
          << " s</td><td class=\"num\">" << f.runs << "</td><td>seed " << f.route.seed << ": "
          << html(replayOf(x, "fault " + std::to_string(i + 1))) << "</td></tr>\n";
    }
    o << "</table>\n<h2>Scenes</h2><table><tr><th>scene</th><th>runs</th></tr>\n";
    for (const auto& [s, n] : m.scenes) o << "<tr><td>" << html(s) << "</td><td class=\"num\">" << n << "</td></tr>\n";
    o << "</table>\n</body></html>\n";
    return o.str();
}

}  // namespace runner::explore
