/*
 * Applies stat, gold and flag changes directly to the save record that GameData holds.
 * InitGameProperty has to run first: it parses the built-in vectors into the matrix that the row
 * overload of ChangeProperty adds from. The spec overload cuts a script string into items for
 * ApplyItem, while the cell overload changes one value itself. All three overloads do nothing in
 * replay mode.
 */
#include "GameProperty.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "GameData.h"
#include "Log.h"
#include "ScriptText.h"

namespace {

std::unique_ptr<GameProperty> g_property;

constexpr const char* kVectors[] = {
    "-0.6,+1,0,0,-0.2,+0.3,-0.2,0,+0.5", "-0.6,0,+1,0,-0.2,0,-0.2,0,+0.5",    "-0.6,0,0,+1,-0.2,+0.3,+0.3,0,+0.5",
    "-1,-0.2,-0.2,-0.2,+2,0,+0.3,0,-0.2", "-0.4,-0.1,-0.1,0,-0.2,+0.3,0,0,-1", "-0.6,0,0,0,-0.2,+1,0,0,+0.5",
    "-0.4,-0.1,-0.1,-0.1,-0.2,0,+1,0,-0.2", "+1,0,0,0,-0.2,0,-0.2,0,-1",
};

constexpr size_t kItemBytes = 31;

bool ReplayMode() { return GameData::SharedGameData()->replayMode != 0; }

int Clamp01(int v) { return v < 0 ? 0 : v > 1 ? 1 : v; }

}  // namespace

GameProperty* GameProperty::Share() {
    if (!g_property) g_property = std::make_unique<GameProperty>();
    return g_property.get();
}

void GameProperty::Destroy() { g_property.reset(); }

// Both arguments are ignored, as the vectors come from the table above. The value count and first
// row are set before the loop because the parser reads them.
void GameProperty::InitGameProperty(const char*, const char*) {
    if (inited) return;
    valuesPerVector = 9;
    GameData::SharedGameData()->lowStatThreshold = 40;
    nextRow = 1;
    for (const char* text : kVectors) _InitGameProerty(text);
    inited = true;
}

// Fills one row and moves on to the next; an empty field ends the vector early. Value i lands in
// column i + 1, so the first string gives row 1 the cells [1] = -0.6 and [2] = 1.
void GameProperty::_InitGameProerty(const char* text) {
    if (nextRow < 0 || nextRow >= 20) return;
    std::string rest = text ? text : "";
    for (int i = 0; !rest.empty() && rest[0] != ','; ++i) {
        size_t comma = rest.find(',');
        std::string piece = rest.substr(0, std::min(comma, kItemBytes));
        rest = comma == std::string::npos ? std::string() : rest.substr(comma + 1);
        if (i >= valuesPerVector) engine::log("属性变动数量不正确");
        if (i + 1 < 20) vectors[nextRow][i + 1] = static_cast<float>(std::strtod(piece.c_str(), nullptr));
    }
    ++nextRow;
}

void GameProperty::ChangeProperty(int row) {
    if (ReplayMode() || row < 0 || row >= 20) return;
    float* stats = GameData::SharedGameData()->record()->property[0];
    for (int k = 1; k <= valuesPerVector && k < 20; ++k) stats[k] += vectors[row][k];
}

void GameProperty::ChangeProperty(const char* spec) {
    if (ReplayMode() || !spec) return;
    std::string rest = spec;
    while (!rest.empty() && rest[0] != ',') {
        size_t comma = rest.find(',');
        std::string item = rest.substr(0, std::min(comma, kItemBytes));
        rest = comma == std::string::npos ? std::string() : rest.substr(comma + 1);

        // label_row_column_value; each missing "_" is logged and its field reads as 0.
        std::string label, field;
        TakeField(item, label);
        int row = TakeField(item, field) ? std::atoi(field.c_str()) : 0;
        int column = TakeField(item, field) ? std::atoi(field.c_str()) : 0;
        // What remains after three fields is the value: a_101_3_1 gives row 101, column 3, value
        // 1, which sets flagsA[3].
        ApplyItem(row, column, std::atoi(item.c_str()));
    }
}

void GameProperty::ApplyItem(int row, int column, int value) {
    Data_Base* r = GameData::SharedGameData()->record();
    if (row == 101 || row == 201) {
        if (column < 0 || column >= 40) {
            engine::log("事件标示错误");
            return;
        }
        int32_t* flags = row == 101 ? r->flagsA : r->photoFlags;
        // Adding in 64 bits keeps a huge script value from overflowing, and the range -1..2 fits
        // an int again. A flag at 1 with +5 goes 6, 2, 1; a flag at 0 with -1 ends at 0.
        flags[column] = Clamp01(static_cast<int>(std::clamp<int64_t>(int64_t(flags[column]) + value, -1, 2)));
        return;
    }
    if (row < 0 || row >= 20 || column < 0 || column >= 20) {
        // Rows 102..200 and above 201 are quietly ignored; anything else off the matrix is a fault.
        if (!(row >= 102 && row != 201)) engine::log("事件标示错误");
        return;
    }
    // Cell (0, 0) is overwritten, not added to. Gold drops by the size of the value whatever its
    // sign, so 50 and -50 both take 50.
    if (row == 0 && column == 0) r->property[0][0] = static_cast<float>(value);
    else if (row == 0 && column == 19) r->gold() -= std::fabs(static_cast<float>(value));  // never gives gold
    else r->property[row][column] += static_cast<float>(value);
}

// Reaches matrix cells only: flag rows are out of range and dropped without a log line.
void GameProperty::ChangeProperty(int row, int column, float x) {
    if (ReplayMode() || row < 0 || row >= 20 || column < 0 || column >= 20) return;
    float* cell = &GameData::SharedGameData()->record()->property[row][column];
    if (row == 0 && column == 0) *cell = x;
    else *cell += x;
}
