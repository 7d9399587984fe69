#pragma once
// Numbered story events: the condition language, whether an event may still happen, and the
// dispatch of an event's action (a dialogue jump, a chapter jump or an event window).
#include <cstddef>
#include <string>
#include <vector>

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
    int ShowEvent(int type, int n);
    bool ShowMessageEvent(int n);
    bool ShowAppointmentEvent(int n);
    int _CheckButtonEvent(int n);
    void _ShowButtonEvent(int n, bool show);
    int CheckEvent(bool defer, const char* list);
    void RunEvent();

    // --- script marker reading, shared with the choice box and the event window ---
    // The text between the first and the last occurrence of a two-character marker; false when
    // the marker does not occur twice.
    static bool FindBlock(const std::string& text, const char* marker, std::string* inner);
    // The same, and the block (both markers included) is cut out of the text.
    static bool TakeBlock(std::string& text, const char* marker, std::string* inner);
    // A number read the way the scripts write them: leading digits of at most 31 bytes, 0 when
    // there are none, held to the int range.
    static int ToInt(const std::string& text);
    // At most maxBytes of text, never ending inside a UTF-8 character.
    static std::string Cut(const std::string& text, size_t maxBytes);
    // prefix + first, prefix + first + 1, ... from the store's current file, up to the first
    // missing or empty value; each value cut to maxBytes.
    static std::vector<std::string> ReadNumberedList(const char* prefix, int first, size_t maxBytes);

    std::vector<std::string> eventLines;  // each at most 511 bytes
    int pendingEvent = -1;
    bool pendingShow = false;
    int eventNum = 0;

private:
    const std::string* Line(int n) const;
    void RunAction(int n, const std::string& line, size_t mark, bool holds);
    void JumpToChapter(int chapter);
};
