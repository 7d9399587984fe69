// Feeds arbitrary bytes to the event runner: after three bytes of state (which entry point, the
// chapter, which events are done, a stat) comes event 1's line, and after a line break a button's
// candidate list. The event is checked as a button, then shown one way; whatever it starts, the
// record's event state must stay consistent.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzGame.h"
#include "GameData.h"
#include "GameDialogue.h"
#include "GameEvent.h"
#include "ScriptText.h"

namespace {

constexpr size_t kLineBytes = 511;
constexpr int kDialogueLines = 5;

// Every seen event is done, and the count of seen events is the number of seen flags.
void CheckEventState(Data_Base& r) {
    int seen = 0;
    for (int n = 1; n <= 400; ++n) {
        const int32_t* flag = r.eventSeenFlag(n);
        const EventPair* pair = r.eventPair(n);
        if (*flag != 0 && *flag != 1) __builtin_trap();
        if (*flag && !pair->done) __builtin_trap();
        seen += *flag;
    }
    if (seen != r.eventSeenCount) __builtin_trap();
    if (!fuzzgame::RecordTextTerminated(r)) __builtin_trap();
}

void Run(const uint8_t* data, size_t size) {
    if (size < 3) return;
    fuzzgame::Fresh();
    GameData* game = GameData::SharedGameData();
    Data_Base* r = game->record();
    const int entry = data[0] & 7;
    if (data[0] & 8) r->chapter = -2;  // at home, events open windows
    r->eventPair(1)->repeatable = (data[0] >> 4) & 1;
    r->eventPair(1)->done = (data[0] >> 5) & 1;
    game->replayMode = (data[0] >> 6) & 1;
    const bool show = (data[0] >> 7) & 1;
    for (int n = 2; n <= 9; ++n) r->eventPair(n)->done = (data[1] >> (n - 2)) & 1;
    r->property[0][1] = float(data[2]);

    const std::string text = fuzzgame::ScriptLine(data + 3, size - 3, std::string::npos);
    const size_t nl = text.find('\n');
    GameEvent* events = GameEvent::Share();
    events->eventLines.push_back(CutText(text.substr(0, nl), kLineBytes));
    const std::string list = nl == std::string::npos ? std::string() : text.substr(nl + 1);
    const std::string line(events->eventLines[0]);

    // Somewhere for the dialogue jumps to land; one past the end leaves the chapter.
    GameDialogue* dialogue = GameDialogue::Share();
    for (int i = 1; i <= kDialogueLines; ++i) dialogue->lines.push_back("line" + std::to_string(i));

    const int button = events->_CheckButtonEvent(1);
    if (button != 0 && button != 1) __builtin_trap();
    const size_t mark = line.find("[|");
    if (mark == std::string::npos && button != 0) __builtin_trap();
    if ((mark == 0 || (mark != std::string::npos && game->replayMode)) && button != 1) __builtin_trap();
    if (events->_CheckButtonEvent(0) != 0 || events->_CheckButtonEvent(2) != 0) __builtin_trap();

    const bool target = events->_IsTargetEvent(1);
    const bool wasSeen = *r->eventSeenFlag(1) != 0;
    switch (entry) {
        case 0:
            if (events->ShowEvent(1, 1) != int(target)) __builtin_trap();
            break;
        case 1: {
            const int shown = events->ShowEvent(2, 1);
            if (shown != 0 && shown != 1) __builtin_trap();
            if (shown && (!target || !*r->eventSeenFlag(1))) __builtin_trap();
            if (!shown && *r->eventSeenFlag(1) != wasSeen) __builtin_trap();
            break;
        }
        case 2:
        case 3: {
            const bool shown = entry == 2 ? events->ShowEvent(3, 1) != 0 : events->ShowAppointmentEvent(1);
            if (shown && (!*r->eventSeenFlag(1) || r->phoneEventPending != 0)) __builtin_trap();
            if (!shown && *r->eventSeenFlag(1) != wasSeen) __builtin_trap();
            break;
        }
        case 4: {
            const bool shown = events->ShowMessageEvent(1);
            if (shown && !*r->eventSeenFlag(1)) __builtin_trap();
            if (!shown && *r->eventSeenFlag(1) != wasSeen) __builtin_trap();
            break;
        }
        case 5:
            events->_ShowButtonEvent(1, show);
            break;
        case 6: {
            const int chosen = events->CheckEvent(false, list.c_str());
            if (chosen != 0 && chosen != 1) __builtin_trap();
            break;
        }
        case 7: {
            events->pendingEvent = -1;
            const int chosen = events->CheckEvent(true, list.c_str());
            if (chosen != 0 && chosen != 1) __builtin_trap();
            if (chosen == 0 && events->pendingEvent != -1) __builtin_trap();
            if (chosen == 1 && (!events->_IsTargetEvent(events->pendingEvent) ||
                                events->_CheckButtonEvent(events->pendingEvent) != 1))
                __builtin_trap();
            events->RunEvent();
            if (events->pendingEvent != -1) __builtin_trap();
            break;
        }
    }
    CheckEventState(*r);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzgame::Start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Run(data, size);
    fuzzgame::Finish();
    return 0;
}
