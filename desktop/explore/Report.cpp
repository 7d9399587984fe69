#include "explore/Report.h"

#include <cstdio>
#include <set>
#include <sstream>

namespace runner::explore {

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

std::string fixed(double v, int digits = 0) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.*f", digits, v);
    return buf;
}

std::string percent(size_t part, size_t whole) { return whole ? fixed(100.0 * part / whole) + "%" : "-"; }

std::vector<int> missingLines(const Merged& m, int chapter, int count) {
    std::vector<int> missing;
    auto it = m.lines.find(chapter);
    for (int l = 1; l <= count; ++l)
        if (it == m.lines.end() || !it->second.count(l)) missing.push_back(l);
    return missing;
}

template <typename Map>
std::vector<int> missingKeys(const std::set<int>& all, const Map& reached) {
    std::vector<int> out;
    for (int k : all)
        if (!reached.count(k)) out.push_back(k);
    return out;
}

std::set<int> keysOf(const std::map<int, std::string>& m) {
    std::set<int> s;
    for (const auto& [k, v] : m) s.insert(k);
    return s;
}

std::string replayOf(const ReportExtras& x, const std::string& what) {
    auto it = x.replays.find(what);
    if (it == x.replays.end()) return "";
    auto checked = x.replayChecked.find(it->second);
    std::string state = checked == x.replayChecked.end() ? "" : checked->second ? " (replayed: reaches it)" : " (replay FAILED)";
    return it->second + state;
}

size_t optionCount(const Catalog& c) {
    size_t n = 0;
    for (const auto& [k, options] : c.choices) n += options.size();
    return n;
}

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

std::string textReport(const Merged& m, const ReportExtras& x) {
    std::ostringstream o;
    o << "lumen explore: " << m.runs << " runs, " << fixed(m.seconds) << " s simulated in " << fixed(x.wallSeconds, 1)
      << " s wall on " << x.jobs << " jobs: " << fixed(x.wallSeconds > 0 ? m.seconds / x.wallSeconds : 0)
      << "x real time\n";
    o << "runs ended:";
    for (const auto& [why, n] : m.ends) o << " " << why << " " << n;
    o << "\nsaves loaded back and compared: " << m.savesChecked << " of " << m.runs << " runs";
    o << "\n\nlines reached: " << m.linesReached() << " of " << m.linesTotal() << " ("
      << percent(m.linesReached(), m.linesTotal()) << ")\n";
    for (const auto& [chapter, count] : m.catalog.chapterLines) {
        std::vector<int> missing = missingLines(m, chapter, count);
        o << "  chapter " << chapter << ": " << (count - static_cast<int>(missing.size())) << "/" << count;
        if (!missing.empty() && missing.size() < static_cast<size_t>(count)) o << "  never: " << ranges(missing);
        if (missing.size() == static_cast<size_t>(count)) o << "  never entered";
        o << "\n";
    }
    std::vector<int> started = missingKeys(m.catalog.events, m.eventsStarted);
    o << "\nevents started: " << m.catalog.events.size() - started.size() << " of " << m.catalog.events.size()
      << ", done: " << m.eventsDone.size() << "\n";
    if (!started.empty()) o << "  never started: " << ranges(started) << "\n";
    o << "\nchoice options taken: " << m.choices.size() << " of " << optionCount(m.catalog) << "\n";
    for (const auto& [n, options] : m.catalog.choices) {
        o << "  choice " << n << ":";
        for (const std::string& opt : options) {
            auto it = m.choices.find(std::to_string(n) + "\t" + opt);
            o << "  [" << opt << " " << (it == m.choices.end() ? 0 : it->second) << "]";
        }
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
    std::vector<int> photos = missingKeys(keysOf(m.catalog.photos), m.photos);
    o << "\nphotos unlocked: " << m.catalog.photos.size() - photos.size() << " of " << m.catalog.photos.size();
    if (!photos.empty()) o << "  never: " << ranges(photos);
    o << "\nscenes seen:";
    for (const auto& [s, n] : m.scenes) o << " " << s << "(" << n << ")";
    o << "\n\nfaults: " << m.faults.size() << "\n";
    for (size_t i = 0; i < m.faults.size(); ++i) {
        const FoundFault& f = m.faults[i];
        o << "  " << i + 1 << ". [" << f.fault.kind << "] " << f.fault.detail << "\n     in " << f.route.scene
          << " after " << fixed(f.route.seconds) << " s, " << f.runs << " run(s); seed " << f.route.seed
          << "; replay " << replayOf(x, "fault " + std::to_string(i + 1)) << "\n";
    }
    return o.str();
}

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

    // Lines per chapter as bars: reached in green over the chapter's length in grey.
    const int rowH = 22, labelW = 110, barW = 360;
    int maxLines = 1;
    for (const auto& [c, n] : m.catalog.chapterLines) maxLines = std::max(maxLines, n);
    const int h = rowH * static_cast<int>(m.catalog.chapterLines.size()) + 10;
    o << "<h2>Lines reached per chapter: " << m.linesReached() << " of " << m.linesTotal() << "</h2>\n";
    o << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << labelW + barW + 80 << "\" height=\"" << h << "\">";
    int row = 0;
    for (const auto& [chapter, count] : m.catalog.chapterLines) {
        int reached = count - static_cast<int>(missingLines(m, chapter, count).size());
        int y = 5 + row * rowH, full = barW * count / maxLines, part = count ? full * reached / count : 0;
        o << "<text x=\"0\" y=\"" << y + 15 << "\" font-size=\"13\">chapter " << chapter << "</text>"
          << "<rect x=\"" << labelW << "\" y=\"" << y << "\" width=\"" << full << "\" height=\"" << rowH - 6
          << "\" fill=\"#ddd\"/><rect x=\"" << labelW << "\" y=\"" << y << "\" width=\"" << part << "\" height=\""
          << rowH - 6 << "\" fill=\"#4a4\"/><text x=\"" << labelW + full + 6 << "\" y=\"" << y + 15
          << "\" font-size=\"13\">" << reached << "/" << count << "</text>";
        ++row;
    }
    o << "</svg>\n<table><tr><th>chapter</th><th>lines</th><th>reached</th><th>never reached</th><th>shortest way in</th></tr>\n";
    for (const auto& [chapter, count] : m.catalog.chapterLines) {
        std::vector<int> missing = missingLines(m, chapter, count);
        o << "<tr><td>" << chapter << "</td><td class=\"num\">" << count << "</td><td class=\"num\">"
          << count - static_cast<int>(missing.size()) << "</td><td>" << html(ranges(missing)) << "</td><td>"
          << html(replayOf(x, "chapter " + std::to_string(chapter))) << "</td></tr>\n";
    }
    o << "</table>\n";

    std::vector<int> started = missingKeys(m.catalog.events, m.eventsStarted);
    o << "<h2>Events: " << m.catalog.events.size() - started.size() << " of " << m.catalog.events.size()
      << " started</h2><table><tr><th>event</th><th>runs that started it</th><th>runs that finished it</th></tr>\n";
    for (const auto& [e, n] : m.eventsStarted) {
        auto d = m.eventsDone.find(e);
        o << "<tr><td>" << e << "</td><td class=\"num\">" << n << "</td><td class=\"num\">"
          << (d == m.eventsDone.end() ? 0 : d->second) << "</td></tr>\n";
    }
    o << "</table><p>Never started: " << html(ranges(started)) << "</p>\n";

    o << "<h2>Choices: " << m.choices.size() << " of " << optionCount(m.catalog)
      << " options taken</h2><table><tr><th>choice</th><th>option</th><th>runs</th></tr>\n";
    for (const auto& [n, options] : m.catalog.choices) {
        for (const std::string& opt : options) {
            auto it = m.choices.find(std::to_string(n) + "\t" + opt);
            int runs = it == m.choices.end() ? 0 : it->second;
            o << "<tr><td>" << n << "</td><td>" << html(opt) << "</td><td class=\"num " << (runs ? "" : "bad")
              << "\">" << runs << "</td></tr>\n";
        }
    }
    o << "</table>\n<h2>Endings: " << m.endings.size() << " of " << m.catalog.endings.size()
      << "</h2><table><tr><th>ending</th><th>shortest path</th><th>replay</th></tr>\n";
    for (const auto& [id, title] : m.catalog.endings) {
        auto it = m.endings.find(id);
        o << "<tr><td>" << html(title) << "</td><td>";
        if (it == m.endings.end()) o << "<span class=\"bad\">never reached</span></td><td></td></tr>\n";
        else
            o << "seed " << it->second.seed << ", " << it->second.inputs << " inputs, " << fixed(it->second.seconds)
              << " s</td><td>" << html(replayOf(x, "ending " + std::to_string(id))) << "</td></tr>\n";
    }
    o << "</table>\n<h2>Photos: " << m.photos.size() << " of " << m.catalog.photos.size()
      << "</h2><table><tr><th>photo</th><th>picture</th><th>runs</th></tr>\n";
    for (const auto& [n, name] : m.catalog.photos) {
        auto it = m.photos.find(n);
        o << "<tr><td>" << n << "</td><td>" << html(name) << "</td><td class=\"num\">"
          << (it == m.photos.end() ? 0 : it->second) << "</td></tr>\n";
    }
    o << "</table>\n<h2>Faults: " << m.faults.size()
      << "</h2><table><tr><th>#</th><th>kind</th><th>what</th><th>where</th><th>runs</th><th>replay</th></tr>\n";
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
