#pragma once
// The checks of each grammar and each file, and where their faults go.
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "Content.h"
#include "Lint.h"

namespace lint {

class Reporter {
public:
    void Add(const std::string& file, int line, bool error, const std::string& kind, const std::string& text);
    std::vector<Fault> Take();
    // Adds another reporter's faults in the order it found them.
    void Merge(const Reporter& other);

private:
    std::set<std::tuple<std::string, int, std::string, std::string>> seen_;
    std::vector<Fault> faults_;
};

// Where the faults of one key go: its file and the XML line of the key.
struct Site {
    Reporter* reporter;
    const std::string* file;
    int line;
    std::string key;  // named in the texts
    void Error(const std::string& kind, const std::string& text) const {
        reporter->Add(*file, line, true, kind, key + ": " + text);
    }
    void Warn(const std::string& kind, const std::string& text) const {
        reporter->Add(*file, line, false, kind, key + ": " + text);
    }
};

// What the files hold that others refer to, gathered before the cross-file checks.
struct Tables {
    std::map<int, size_t> chapterLines;  // chapter number -> lines
    size_t events = 0, choices = 0, messages = 0, phoneLines = 0, votes = 0;
    std::set<int> windows;  // EventWindow%d.xml files
    // Where choices and events are named from: the chapters whose lines a "^|" of theirs reaches.
    std::map<int, std::set<int>> choiceChapters, eventChapters;
};

struct Context {
    const Content& content;
    Reporter& reporter;
    Tables tables;
    unsigned threads = 1;  // for the checks that share out their files
};

// --- the grammars (GrammarChecks.cpp) ---
void CheckCondition(const std::string& text, const Site& site);
void CheckStatSpec(const std::string& spec, const Site& site);
void CheckActionSpec(const std::string& spec, const Context& cx, const Site& site);
void CheckMusic(const std::string& spec, const Context& cx, const Site& site);
void CheckSound(const std::string& spec, const Context& cx, const Site& site);
void CheckBackground(const std::string& name, const Context& cx, const Site& site);
void CheckRoles(const std::string& names, const Context& cx, const Site& site);
void CheckFontSpec(const std::string& spec, const Site& site);
void CheckCalendarDate(const std::string& value, const Site& site);
// A date-limit list; each entry's number must be below `targets` + 1 (1-based) or, with
// `fromZero`, below `targets`.
void CheckDateLimits(const std::string& list, size_t targets, bool fromZero, const char* what, const Site& site);
void CheckEventNumber(int n, const Context& cx, const Site& site, const char* what);
void CheckJump(int code, const Context& cx, const Site& site, const char* what);
void CheckEventList(const std::string& list, const Context& cx, const Site& site, bool groups);
// A value that the game cuts to `max` bytes.
bool CheckCut(const std::string& value, size_t max, const char* what, const Site& site);
// A value written with `written` bytes of which the game keeps `kept`.
bool CheckCutBytes(size_t written, size_t kept, const char* what, const Site& site);
// The items of a window page: "%|" sound, "'|" speaker, the page's length.
void CheckPage(const std::string& page, const Context& cx, const Site& site);

// --- the files (FileChecks.cpp) ---
void GatherTables(Context& cx);
void CheckChapters(Context& cx);
void CheckSelect(Context& cx);
void CheckEvents(Context& cx);
void CheckButtons(Context& cx);
void CheckWindows(Context& cx);
void CheckMessages(Context& cx);
void CheckPhone(Context& cx);
void CheckVote(Context& cx);
void CheckTeach(Context& cx);
void CheckAlbum(Context& cx);
void CheckData(Context& cx);

}  // namespace lint
