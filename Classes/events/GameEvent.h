#pragma once
// Numbered story events: the condition language, whether an event may still happen, and the
// dispatch of an event's action (a dialogue jump, a chapter jump or an event window).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ScriptLines.h"

class GameEvent {
public:
    static GameEvent* Share();
    static void Destroy();  // tests

    void InitGameEvent(const char* file, const char* prefix);
    int CheckCondition(const char* text, int& pos, int flags);
    int CheckCondition(const char* text) {
        int pos = 0;
        return CheckCondition(text, pos, 0);
    }
    bool _IsTargetEvent(int n);
    void BeginEvent(int n);
    void ShowEvent(int n);
    // Type 1 gives 1 when the event ran, 0 when it can no longer happen, -1 when the event
    // file does not hold it.
    int ShowEvent(int type, int n);
    bool ShowMessageEvent(int n);
    bool ShowAppointmentEvent(int n);
    int _CheckButtonEvent(int n);
    void _ShowButtonEvent(int n, bool show);
    int CheckEvent(bool defer, const char* list);
    void RunEvent();

    ScriptLines eventLines;  // each at most 511 bytes
    int pendingEvent = -1;
    bool pendingShow = false;
    int eventNum = 0;

private:
    // Nothing when the table has no line n.
    std::optional<std::string_view> Line(int n) const;
    void RunAction(int n, std::string_view line, size_t mark, bool holds);
    void JumpToChapter(int chapter);
};
