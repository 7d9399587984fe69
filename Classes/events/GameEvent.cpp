/*
 * Decides whether numbered script events may happen and carries out their actions. An event line
 * is an optional condition, the mark "[|" and an action that moves the dialogue, changes the
 * chapter or opens an event window. ShowEvent takes events by type and number, while CheckEvent
 * picks one from a list and runs it or leaves it for RunEvent. Started events pass through
 * BeginEvent, whose marks in the record decide what _IsTargetEvent allows later. InitGameEvent
 * must load the lines first, because with none loaded every number is unknown.
 */
#include "GameEvent.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "ConditionParse.h"
#include "EventListParse.h"
#include "GameData.h"
#include "GameDialogue.h"
#include "GameEventWindow.h"
#include "GameXml.h"
#include "Log.h"
#include "SceneManager.h"
#include "ScriptText.h"

namespace {

std::unique_ptr<GameEvent> g_event;

constexpr size_t kLineBytes = 511;
constexpr size_t kConditionBytes = 127;
// While the record's chapter has this value, RunAction opens windows and never jumps.
constexpr int kHomeChapter = -2;

Data_Base* Record() { return GameData::SharedGameData()->record(); }

// Float to int the way a C cast truncates, without leaving the int range.
int Truncate(float v) {
    // NaN fails both comparisons below, so it needs its own test. The upper limit becomes
    // 2147483648 as a float, the first value an int cannot hold, and casting that is undefined.
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0f) return INT_MAX;
    if (v <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(v);
}

// Compares the current date with (y, m, d), year skipped when y is 0: <0 before, 0 same, >0 after.
int CompareDate(const Data_Base& r, int y, int m, int d) {
    if (y != 0 && r.year != y) return r.year < y ? -1 : 1;
    if (r.month != m) return r.month < m ? -1 : 1;
    if (r.day != d) return r.day < d ? -1 : 1;
    return 0;
}

bool DateHolds(int index, float value) {
    const Data_Base& r = *Record();
    int t = Truncate(value);
    // 315 gives y 0, m 3, d 15: March 15 of any year. Index 0 asks for that day, 1 for that day or
    // later, 2 for that day or earlier; without a year, the order is that within one calendar
    // year.
    int y = t / 10000, m = (t / 100) % 100, d = t % 100;
    switch (index) {
        case 0: return r.month == m && r.day == d && (y == 0 || r.year == y);
        case 1: return CompareDate(r, y, m, d) >= 0;
        case 2: return CompareDate(r, y, m, d) <= 0;
        default: return false;
    }
}

bool TermHolds(const ConditionTerm& t) {
    // The array reads below rely on the index ranges checked here.
    if (!ConditionTermNamesValue(t)) return false;
    const Data_Base& r = *Record();
    // This one value must match exactly, while the other properties only have to reach the written
    // number, so it has to come before the general test.
    if (t.category == 0 && t.index == 0) return r.property[0][0] == t.value;
    if (t.category == 18) return DateHolds(t.index, t.value);
    if (t.category <= 19) return r.property[t.category][t.index] >= t.value;
    if (t.category == 101 || t.category == 201) {
        const int32_t* flags = t.category == 101 ? r.flagsA : r.photoFlags;
        return static_cast<float>(flags[t.index]) == t.value;
    }
    return t.value == 0;
}

}  // namespace

GameEvent* GameEvent::Share() {
    if (!g_event) g_event = std::make_unique<GameEvent>();
    return g_event.get();
}

// Frees the object, so a pointer kept from Share dangles afterwards; the next Share builds a new
// one.
void GameEvent::Destroy() { g_event.reset(); }

// --- loading ---

void GameEvent::InitGameEvent(const char* file, const char* prefix) {
    // Once lines are loaded, another call does nothing, even with a different file or prefix; a
    // load that gave no lines can be tried again.
    if (!eventLines.empty()) return;
    GameXml* xml = LoadScript(file);
    eventLines = ReadNumberedList(prefix, kLineBytes);
    eventNum = xml->getIntegerForKey("EventNum", 0);
}

// --- the condition language ---

int GameEvent::CheckCondition(const char* text, int&, int) {
    // In replay mode each condition counts as met, whatever the record holds.
    if (GameData::SharedGameData()->replayMode) return 1;
    // This stands when there is no alternative to read, so null or empty text holds.
    int result = 1;
    // "a_1_0_10,b_1_1_5||c_101_3_1" holds when property[1][0] is at least 10 and property[1][1] at
    // least 5, or when flagsA[3] is 1.
    for (const ConditionAlternative& alt : SplitCondition(text ? text : "").alternatives) {
        result = 1;
        // Every term is read, so each malformed one is logged.
        for (const std::string& term : alt.terms) {
            bool holds = TermHolds(ParseConditionTerm(term));
            result = result && holds;
        }
        if (result) return 1;
    }
    return result;
}

// --- event state ---

bool GameEvent::_IsTargetEvent(int n) {
    const EventPair* pair = Record()->eventPair(n);
    if (!pair) return false;
    // A nonzero value overrides `done`: 1 keeps the event available however often it has run, and
    // other values rule it out. At 0 it is available until BeginEvent marks it.
    if (pair->repeatable != 0) return pair->repeatable == 1;
    return pair->done == 0;
}

void GameEvent::BeginEvent(int n) {
    Data_Base* r = Record();
    EventPair* pair = r->eventPair(n);
    int32_t* seen = r->eventSeenFlag(n);
    // Both lookups come before the first write, so an unknown number changes nothing.
    if (!pair || !seen) return;
    if (*seen == 0) {
        *seen = 1;
        // Counts distinct events: running a repeatable one again leaves the total alone.
        ++r->eventSeenCount;
    }
    pair->done = 1;
}

// --- running events ---

std::optional<std::string_view> GameEvent::Line(int n) const {
    // Event numbers start at 1, so event 1 is eventLines[0]; 0 and negative numbers give nullopt.
    if (n < 1 || n > static_cast<int>(eventLines.size())) return std::nullopt;
    return eventLines[n - 1];
}

void GameEvent::JumpToChapter(int chapter) {
    // GoMain takes no argument, so the chapter and the fade are set before the switch.
    Record()->chapter = chapter;
    GameData::SharedGameData()->fadeNextSwitch = 1;
    SceneManager::SharedSceneManager()->GoMain();
}

// The action part of line n (after the "[|" at `mark`), with `holds` standing for its condition.
void GameEvent::RunAction(int n, std::string_view line, size_t mark, bool holds) {
    // Text before the mark is the condition; a mark at 0 means there is none.
    const bool conditional = mark > 0;
    std::string action(line.substr(mark + 2));
    std::string block;
    if (Record()->chapter == kHomeChapter) {
        if (!FindBlock(action, "-|", block)) return;
        // With "5?12", a condition that holds opens EventWindow12.xml and begins the event; one
        // that fails opens window 5 and leaves the event unstarted. With plain "12", a failed
        // condition opens nothing.
        size_t question = block.find('?');
        if (holds || !conditional) {
            int window = ScriptNumber(question == std::string::npos ? block : block.substr(question + 1));
            char file[64];
            std::snprintf(file, sizeof file, "EventWindow%d.xml", window);
            GameEventWindow::Share()->InitGameEventWindow(file, "Text");
            BeginEvent(n);
        } else if (question != std::string::npos) {
            GameEventWindow::Share()->InitGameEventWindow(ScriptNumber(block.substr(0, question)));
        }
        return;
    }
    if (conditional && !holds) {
        GameDialogue::Share()->NextText();
        return;
    }
    // A line with both blocks follows "^|" and stays in the chapter.
    if (FindBlock(action, "^|", block)) {
        GameDialogue::Share()->GotoText(ScriptNumber(block));
        BeginEvent(n);
    } else if (FindBlock(action, "*|", block)) {
        JumpToChapter(ScriptNumber(block));
        BeginEvent(n);
    } else if (!conditional) {
        // Nothing to jump to: the dialogue just goes on, and the event stays unstarted.
        GameDialogue::Share()->NextText();
    }
}

// Does not ask whether the event is still available; the typed overload does that for type 1
// before coming here.
void GameEvent::ShowEvent(int n) {
    const std::optional<std::string_view> found = Line(n);
    size_t mark = found ? found->find("[|") : std::string_view::npos;
    if (mark == std::string::npos) {
        engine::log("事件无意义");
        return;
    }
    bool holds = mark == 0 || CheckCondition(CutText(std::string(found->substr(0, mark)), kConditionBytes).c_str());
    RunAction(n, *found, mark, holds);
}

// For type 1, -1 means the number is unknown, 0 that the event is not available, and 1 that the
// line was handled, even if its condition failed and the dialogue just went on.
int GameEvent::ShowEvent(int type, int n) {
    switch (type) {
        case 1:
            // Not in the event file: the dialogue goes on as if its line named no event.
            if (!Line(n)) {
                engine::log("事件无意义");
                return -1;
            }
            if (!_IsTargetEvent(n)) return 0;
            ShowEvent(n);
            return 1;
        case 2: return _IsTargetEvent(n) ? ShowMessageEvent(n) : 0;
        // Appointments skip the availability test, so an event already done can still run.
        case 3: return ShowAppointmentEvent(n);
        default: return 0;
    }
}

bool GameEvent::ShowMessageEvent(int n) {
    const std::optional<std::string_view> found = Line(n);
    size_t mark = found ? found->find("[|") : std::string_view::npos;
    if (mark == std::string::npos) {
        engine::log("事件无意义");
        return false;
    }
    // A failed condition returns false and leaves the dialogue where it is, unlike RunAction,
    // which moves it on.
    if (mark > 0 && !CheckCondition(CutText(std::string(found->substr(0, mark)), kConditionBytes).c_str())) return false;
    std::string action(found->substr(mark + 2)), block;
    if (FindBlock(action, "^|", block)) {
        GameDialogue::Share()->GotoText(ScriptNumber(block));
        BeginEvent(n);
        return true;
    }
    if (FindBlock(action, "*|", block)) {
        JumpToChapter(ScriptNumber(block));
        BeginEvent(n);
        return true;
    }
    return false;
}

bool GameEvent::ShowAppointmentEvent(int n) {
    // 0 stands for no appointment and returns without logging.
    if (n == 0) return false;
    const std::optional<std::string_view> found = Line(n);
    size_t mark = found ? found->find("[|") : std::string_view::npos;
    if (mark == std::string::npos) {
        engine::log("事件无意义");
        return false;
    }
    std::string block;
    // The text before the mark is not evaluated here, and only a chapter jump counts as an action.
    if (!FindBlock(std::string(found->substr(mark + 2)), "*|", block)) return false;
    JumpToChapter(ScriptNumber(block));
    BeginEvent(n);
    // CheckPhoneEvent makes no new appointment while this is 1. The early returns above leave it
    // set, so the appointment stands until its jump is made.
    Record()->phoneEventPending = 0;
    return true;
}

// --- script buttons ---

int GameEvent::_CheckButtonEvent(int n) {
    const std::optional<std::string_view> line = Line(n);
    if (!line) return 0;
    size_t mark = line->find("[|");
    if (mark == std::string::npos) {
        engine::log("事件无意义");
        return 0;
    }
    // Only the condition is judged here; callers test availability separately with _IsTargetEvent.
    if (mark == 0) return 1;
    return CheckCondition(CutText(std::string(line->substr(0, mark)), kConditionBytes).c_str());
}

void GameEvent::_ShowButtonEvent(int n, bool show) {
    const std::optional<std::string_view> found = Line(n);
    if (!found) return;
    size_t mark = found->find("[|");
    if (mark == std::string::npos) {
        engine::log("事件无意义");
        return;
    }
    // `show` stands for the condition's result, so the condition is not evaluated again.
    RunAction(n, *found, mark, mark == 0 || show);
}

// With "3,4||7:8", 4 is tried only when 3 is unavailable. If 3 is available but its condition
// fails, 4 is skipped and one of 7 and 8 is drawn.
int GameEvent::CheckEvent(bool defer, const char* list) {
    for (const std::vector<EventCandidate>& candidates : ParseEventList(list ? list : "", true)) {
        for (const EventCandidate& candidate : candidates) {
            const std::vector<int>& members = candidate.members;
            // A single number uses no random draw. A group is drawn once, before the availability
            // test, so an unavailable pick passes over the whole group.
            const int n = members.size() == 1
                              ? members[0]
                              : members[GameData::SharedGameData()->GameRandom(1, static_cast<int>(members.size())) - 1];
            if (!_IsTargetEvent(n)) continue;
            if (_CheckButtonEvent(n) == 0) break;  // the chain stops at its first target
            if (defer) {
                // There is room for one deferred event, so a later deferred pick replaces it.
                pendingEvent = n;
                pendingShow = true;
            } else {
                _ShowButtonEvent(n, true);
            }
            return 1;
        }
    }
    return 0;
}

void GameEvent::RunEvent() {
    if (pendingEvent == -1) return;
    int n = pendingEvent;
    bool show = pendingShow;
    // Cleared before the event runs, so it cannot run twice and an event deferred meanwhile is not
    // wiped.
    pendingEvent = -1;
    pendingShow = false;
    _ShowButtonEvent(n, show);
}
