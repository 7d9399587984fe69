#pragma once
// The event lists of buttons, places and phone entries taken apart, and the date limits of
// phone entries and vote windows. Nothing here reads the record or logs; which event of a
// group is drawn, and whether a listed event may happen, is for the caller to decide.
#include <cstddef>
#include <string>
#include <vector>

// One candidate of a list: an event number, or with groups a ":" group of which one is drawn.
struct EventCandidate {
    std::vector<int> members;
};

// "a,b||c,d:e": alternatives ("||", up to the first empty one) of candidates ("," up to the
// first empty one), each piece cut to 31 bytes. Without groups "d:e" reads as d.
std::vector<std::vector<EventCandidate>> ParseEventList(const std::string& list, bool groups);

struct DateLimit {
    int mmdd = 0;    // the date, month * 100 + day
    int target = 0;  // what the entry opens (a phone line, a vote window)
    std::string written;  // the entry as written (cut to 63 bytes)
};

// "mmdd-n,...": entries up to the first empty one. An entry without "-" ends the list: the
// game logs it ("日期限定格式不正确") when it gets that far.
struct DateLimitList {
    std::vector<DateLimit> entries;
    bool broken = false;
    std::string brokenEntry;
};

DateLimitList ParseDateLimits(const std::string& list);
