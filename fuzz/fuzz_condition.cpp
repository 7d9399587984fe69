// Feeds arbitrary bytes to the condition language, as an event condition and as a button's
// candidate list, and checks the answers against each other.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "GameData.h"
#include "GameEvent.h"
#include "Log.h"
#include "ScriptText.h"

namespace {

// A few events with conditions of every kind, for the candidate lists to land on.
const char* const kEvents[] = {
    "[|^|1^|", "ID_0_1_10[|^|2^|", "ID_0_1_999[|*|3*|", "ID_18_1_0401,ID_101_2_0[|^|4^|", "no marker",
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::logbuf::setEcho(false);
    GameEvent* events = GameEvent::Share();
    for (const char* line : kEvents) events->eventLines.push_back(line);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    GameData* game = GameData::SharedGameData();
    GameEvent* events = GameEvent::Share();
    Data_Base* record = game->record();
    Data_Base::InitNew(*record);
    // The first bytes pick a state: a date, a stat, a flag and which events are done.
    if (size >= 4) {
        record->month = data[0] % 13;
        record->day = data[1] % 32;
        record->property[0][1] = static_cast<float>(data[2]);
        record->flagsA[2] = data[3] & 1;
        for (int n = 1; n <= 5; ++n) record->eventPair(n)->done = (data[3] >> n) & 1;
    }
    std::string text(reinterpret_cast<const char*>(data), size);
    text = text.substr(0, text.find('\0'));

    game->replayMode = 0;
    int result = events->CheckCondition(text.c_str());
    if (result != 0 && result != 1) __builtin_trap();
    // A trailing empty alternative changes nothing (unless a "|" at the end would merge with it).
    if ((text.empty() || text.back() != '|') && events->CheckCondition((text + "||").c_str()) != result)
        __builtin_trap();
    game->replayMode = 1;
    if (events->CheckCondition(text.c_str()) != 1) __builtin_trap();
    game->replayMode = 0;

    // Deferred, so nothing runs: only the choice is remembered.
    events->pendingEvent = -1;
    int chosen = events->CheckEvent(true, text.c_str());
    if (chosen != 0 && chosen != 1) __builtin_trap();
    if (chosen == 1 && (!events->_IsTargetEvent(events->pendingEvent) || events->_CheckButtonEvent(events->pendingEvent) != 1))
        __builtin_trap();
    if (chosen == 0 && events->pendingEvent != -1) __builtin_trap();

    std::string inner;
    if (FindBlock(text, "^|", inner) && text.find("^|" + inner + "^|") == std::string::npos) __builtin_trap();
    engine::logbuf::clear();
    return 0;
}
