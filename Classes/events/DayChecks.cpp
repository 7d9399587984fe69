// The day's checks of the event window: arrival messages, phone calls and appointments, the
// place hint of the appointment screen and the date limits of the coming weekend.
#include <string>
#include <vector>

#include "GameData.h"
#include "GameDialogue.h"
#include "EventListParse.h"
#include "GameEvent.h"
#include "GameEventWindow.h"
#include "Log.h"
#include "ScriptText.h"

namespace {

constexpr size_t kSectionBytes = 63;  // phone entry sections and date-limit entries
constexpr size_t kNumberBytes = 31;   // message numbers and event numbers
constexpr size_t kPieceBytes = 255;
constexpr int kPhoneKind = 4;

GameData* Data() { return GameData::SharedGameData(); }

// The next piece of `rest` up to `sep`, removed with it. An empty piece ends a list, so the
// callers stop when `rest` is empty or begins with the separator.
std::string CutPiece(std::string& rest, const std::string& sep, size_t maxBytes) {
    size_t at = rest.find(sep);
    std::string piece = rest.substr(0, at);
    rest = at == std::string::npos ? std::string() : rest.substr(at + sep.size());
    return CutText(piece, maxBytes);
}

bool Starts(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

std::vector<std::string> Pieces(std::string rest, const std::string& sep, size_t maxBytes) {
    std::vector<std::string> pieces;
    while (!rest.empty() && !Starts(rest, sep)) pieces.push_back(CutPiece(rest, sep, maxBytes));
    return pieces;
}

// The section of `rest` ended by `marker`, removed with its marker; false without the marker.
bool TakeSection(std::string& rest, const char* marker, std::string& section) {
    size_t at = rest.find(marker);
    if (at == std::string::npos) return false;
    section = CutText(rest.substr(0, at), kSectionBytes);
    rest.erase(0, at + 2);
    return true;
}

// One of the ":"-separated line numbers, drawn uniformly; false when there are none.
bool DrawLine(const std::string& section, int& line) {
    std::vector<std::string> numbers = Pieces(section, ":", kSectionBytes);
    if (numbers.empty()) return false;
    line = ScriptNumber(numbers[Data()->GameRandom(1, static_cast<int>(numbers.size())) - 1]);
    return true;
}

const char* NameOf(const char (&table)[10][32], int girl) { return girl >= 0 && girl < 10 ? table[girl] : ""; }

// The date a new record begins with: the calendar's first day.
const Data_Base& StartRecord() {
    static const Data_Base start = [] {
        Data_Base r;
        Data_Base::InitNew(r);
        return r;
    }();
    return start;
}

}  // namespace

bool GameEventWindow::CheckMessageEvent(const char* key) {
    auto found = key ? messageControl.find(key) : messageControl.end();
    if (found == messageControl.end()) return false;
    for (const std::string& number : Pieces(found->second, ",", kNumberBytes)) {
        int result = InitGameEventWindow(ScriptNumber(number));
        if (result == 1) return true;
        // A message whose event has passed closes the list: later ones belong after it.
        if (result == -2) return false;
    }
    return false;
}

void GameEventWindow::InitPhoneEventWindow(int line, int girl, int place) {
    // A line that is not there (a date-limit format error arrives as -2) opens nothing rather
    // than leave an empty frame over a paused scene.
    if (line < 0 || line >= static_cast<int>(phoneLines.size())) return;
    std::string call = phoneLines[static_cast<size_t>(line)];

    GameData* data = Data();
    Data_Base* r = data->record();
    int who = girl, where = place;
    if (place == -1 && girl == -1) {
        who = r->phoneEventGirl;
        where = r->phoneEventPlace;
    }
    ChangeChar(call, "N|", NameOf(data->names, who));
    ChangeChar(call, "N1|", NameOf(data->bnNames, who));
    ChangeChar(call, "N2|", NameOf(data->lnNames, who));
    if (!(place == -1 && girl != -1)) ChangeChar(call, "P|", data->PlaceName(who, where));

    int event = -1;
    size_t first = call.find("+|"), last = call.rfind("+|");
    if (first != std::string::npos && last != first) {
        call.erase(first, last + 2 - first);
        event = r->appointmentEvent;
    }

    std::vector<std::string> split = Pieces(call, ",", kPieceBytes);
    if (split.empty()) return;
    Open(kPhoneKind);
    nextChapter = -1;
    nextEvent = event;
    pages = std::move(split);
    ShowPage(pages[0]);
}

int GameEventWindow::CheckPhoneEvent(const char* key, int girl, int place) {
    auto found = key ? phoneControl.find(key) : phoneControl.end();
    if (found == phoneControl.end()) return 0;
    std::string rest = found->second, calls;
    if (!TakeSection(rest, "F|", calls)) return 0;
    size_t early = calls.find("L|");
    if (early != std::string::npos) calls.erase(early);
    int m = 0;
    if (!DrawLine(calls, m)) return 0;

    int ev = 0;
    std::string events;
    if (TakeSection(rest, "E|", events)) {
        Data_Base* r = Data()->record();
        if (r->phoneEventPending == 1) {
            InitPhoneEventWindow(0, -1, -1);
            return 0;
        }
        auto limits = phoneControl.find("DateLimit");
        int l = _CheckDate(limits == phoneControl.end() ? "" : limits->second.c_str());
        if (l != -1) {
            InitPhoneEventWindow(l, -1, -1);
            return 0;
        }
        ev = _CheckEvent(events.c_str());
        if (ev == -1) return 0;
    }

    int s = 0;
    std::string reminders;
    if (TakeSection(rest, "S|", reminders) && !DrawLine(reminders, s)) return 0;
    if (m == 0) return 0;

    if (ev != 0) {
        if (s == 0) return 0;
        InitPhoneEventWindow(m, girl, place);
        Data_Base* r = Data()->record();
        r->reminderLine = s;
        r->phoneEventPending = 1;
        r->appointmentEvent = ev;
        r->phoneEventGirl = girl;
        r->phoneEventPlace = place;
        return 1;
    }
    // A chat that names reminders is a broken offer, not a chat.
    if (s != 0) return 0;
    InitPhoneEventWindow(m, girl, place);
    return 1;
}

int GameEventWindow::CheckEventPlace(int girl) {
    const int count = static_cast<int>(Data()->PlaceCount(girl));
    for (int i = 1; i <= count; ++i) {
        auto found = phoneControl.find("P1_" + std::to_string(girl) + "_" + std::to_string(i));
        if (found == phoneControl.end()) return -1;
        const std::string& entry = found->second;
        size_t f = entry.find("F|");
        if (f == std::string::npos) return -1;
        size_t e = entry.find("E|", f + 2);
        if (e == std::string::npos) return -1;
        int ev = _CheckEvent(CutText(entry.substr(f + 2, e - f - 2), kSectionBytes).c_str());
        // A place with nothing left to happen there, or only a repeatable outing, is no hint.
        if (ev == -1) continue;
        const EventPair* pair = Data()->record()->eventPair(ev);
        if (pair && pair->repeatable != 0) continue;
        return i;
    }
    return -1;
}

int GameEventWindow::_CheckEvent(const char* list) {
    GameEvent* events = GameEvent::Share();
    for (const std::vector<EventCandidate>& candidates : ParseEventList(list ? list : "", false)) {
        for (const EventCandidate& candidate : candidates) {
            const int n = candidate.members[0];
            if (!events->_IsTargetEvent(n)) continue;
            if (events->_CheckButtonEvent(n) != 0) return n;
            break;  // the chain stops at its first target
        }
    }
    return -1;
}

int GameEventWindow::_CheckDate(const char* list) {
    const Data_Base* r = Data()->record();
    const Data_Base& start = StartRecord();
    const DateLimitList limits = ParseDateLimits(list ? list : "");
    for (const DateLimit& limit : limits.entries) {
        const int n = limit.target;
        const int d = limit.mmdd / 100, e = limit.mmdd % 100;
        int days;
        if (d == r->month) {
            if (e < r->day) continue;
            days = e - r->day;
        } else if (d == r->month + 1 || (d == 1 && r->month == 12)) {
            const bool beforeStart = d < start.month || (d == start.month && e < start.day);
            const int y = start.year + (beforeStart ? 1 : 0);
            days = GameDialogue::Share()->DaysBetween2Date(r->year, r->month, r->day, y, d, e);
            // Not a date at all (already logged): it cannot fall in this week.
            if (days < 0) continue;
        } else {
            continue;
        }
        if (days <= 6 - r->weekday) return n;
    }
    if (limits.broken) {
        engine::log("日期限定格式不正确");
        return -2;
    }
    return -1;
}

int GameEventWindow::_CheckDate(const char* list, int) { return _CheckDate(list); }
