/*
 * Gives the three records their starting contents and maps 1-based event ids onto the two arrays
 * that hold them.
 */
#include "Data_Base.h"

#include <cstring>

namespace {

// Event ids marked repeatable in a new record.
constexpr int kNewRepeatable[][2] = {{80, 90}, {129, 142}, {146, 149}, {162, 162}, {172, 192}, {218, 227}};

}  // namespace

EventPair* Data_Base::eventPair(int id) {
    // Id 200 is the last entry here; id 201 is entry 0 of the second array.
    if (id >= 1 && id <= 200) return &eventState[id - 1];
    if (id >= 201 && id <= 400) return &eventState2[id - 201];
    return nullptr;
}

int32_t* Data_Base::eventSeenFlag(int id) {
    if (id >= 1 && id <= 200) return &eventSeen[id - 1];
    if (id >= 201 && id <= 400) return &eventSeen2[id - 201];
    return nullptr;
}

void Data_Base::InitNew(Data_Base& r) {
    // Clears the padding between fields too, so a raw image of a new record holds no stray bytes.
    std::memset(&r, 0, sizeof r);
    r.chapter = 199;
    r.textLine = 0;
    r.year = 15;
    r.month = 4;
    r.day = 9;
    r.weekday = 1;
    r.timeSlot = 0;
    r.playthrough = 1;
    std::strcpy(r.playerName, "测试用");
    for (int c = 1; c <= 7; ++c) r.property[0][c] = 50.0f;
    // Both ends are included, and the ranges stay within 1..400, so eventPair is never null here.
    for (const auto& range : kNewRepeatable)
        for (int id = range[0]; id <= range[1]; ++id) r.eventPair(id)->repeatable = 1;
}

void Data_Setting::InitNew(Data_Setting& s) {
    std::memset(&s, 0, sizeof s);
    s.version = 110;
}

void Data_Switch::InitNew(Data_Switch& s) {
    std::memset(&s, 0, sizeof s);
    s.pack10On = s.pack11On = s.pack12On = 1;
}
