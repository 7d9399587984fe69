// Feeds arbitrary bytes to the stat changes: as a stat spec (label_row_column_value, ...) and as
// an activity vector, which is then applied. A spec touches only the stat matrix and the two
// flag sets; flags stay 0 or 1, gold only goes down, and replay mode changes nothing.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "GameData.h"
#include "GameProperty.h"
#include "Log.h"

namespace {

// The parts of the record outside the stat matrix and the flag sets.
bool SameOutsideStats(const Data_Base& a, const Data_Base& b) {
    const char* x = reinterpret_cast<const char*>(&a);
    const char* y = reinterpret_cast<const char*>(&b);
    const size_t statsBegin = offsetof(Data_Base, property), statsEnd = statsBegin + sizeof a.property;
    const size_t flagsBegin = offsetof(Data_Base, flagsA), flagsEnd = offsetof(Data_Base, phoneUsed);
    return std::memcmp(x, y, statsBegin) == 0 &&
           std::memcmp(x + statsEnd, y + statsEnd, flagsBegin - statsEnd) == 0 &&
           std::memcmp(x + flagsEnd, y + flagsEnd, sizeof a - flagsEnd) == 0;
}

bool SameBytes(const void* a, const void* b, size_t n) { return std::memcmp(a, b, n) == 0; }

bool FlagsAreBits(const Data_Base& r) {
    for (int i = 0; i < 40; ++i)
        if ((r.flagsA[i] != 0 && r.flagsA[i] != 1) || (r.photoFlags[i] != 0 && r.photoFlags[i] != 1)) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::logbuf::setEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    GameData* game = GameData::SharedGameData();
    Data_Base* record = game->record();
    Data_Base::InitNew(*record);
    // The first bytes pick flags, and the first one whether this is a replay.
    for (size_t i = 0; i < 40 && i < size; ++i) {
        record->flagsA[i] = (data[i] >> 1) & 1;
        record->photoFlags[i] = (data[i] >> 2) & 1;
    }
    const bool replay = size > 0 && (data[0] & 7) == 7;
    std::string text(reinterpret_cast<const char*>(data), size);
    text = text.substr(0, text.find('\0'));

    // --- as a stat spec ---
    GameProperty::Destroy();
    GameProperty* property = GameProperty::Share();
    game->replayMode = replay;
    const Data_Base before = *record;
    property->ChangeProperty(text.c_str());
    if (replay) {
        if (!SameBytes(&before, record, sizeof before)) __builtin_trap();
    } else {
        if (!SameOutsideStats(before, *record) || !FlagsAreBits(*record)) __builtin_trap();
        // Spending only: "gold" items take their value's size off.
        if (!(record->gold() <= before.gold())) __builtin_trap();
    }
    game->replayMode = 0;

    // --- as an activity vector, then applied ---
    GameProperty::Destroy();
    property = GameProperty::Share();
    const int row = size > 0 ? data[0] % 22 - 1 : 1;  // -1..20: both ends are outside the table
    property->nextRow = row;
    const GameProperty vectorsBefore = *property;
    property->_InitGameProerty(text.c_str());
    const bool inTable = row >= 0 && row < 20;
    if (property->nextRow != (inTable ? row + 1 : row)) __builtin_trap();
    for (int r = 0; r < 20; ++r)
        if (r != row && !SameBytes(property->vectors[r], vectorsBefore.vectors[r], sizeof property->vectors[r]))
            __builtin_trap();
    if (inTable && property->vectors[row][0] != 0) __builtin_trap();

    Data_Base::InitNew(*record);
    const Data_Base fresh = *record;
    property->ChangeProperty(row);
    if (!SameOutsideStats(fresh, *record)) __builtin_trap();
    if (!SameBytes(record->flagsA, fresh.flagsA, sizeof fresh.flagsA) ||
        !SameBytes(record->photoFlags, fresh.photoFlags, sizeof fresh.photoFlags))
        __builtin_trap();
    // A vector moves the player's first nine stats and nothing else.
    const float* now = record->property[0];
    const float* was = fresh.property[0];
    if (!SameBytes(&now[0], &was[0], sizeof now[0]) || !SameBytes(&now[10], &was[10], sizeof now[0] * 10))
        __builtin_trap();
    if (!SameBytes(record->property[1], fresh.property[1], sizeof fresh.property - sizeof fresh.property[0]))
        __builtin_trap();
    engine::logbuf::clear();
    return 0;
}
