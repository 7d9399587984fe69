#pragma once
// Every named field of the save record and of the settings record, with its place in the raw
// file: one table for whoever reads or edits save files byte by byte (the save tool). The names
// and their order are those of the state dump's `record` and `settings` objects; the event
// pairs and seen flags are reached by event number, as the dump's `events[n]` are.
#include <cstddef>
#include <cstdint>
#include <vector>

enum class FieldType { Int, UInt, Float, Byte, Text };

struct RecordField {
    const char* name;
    size_t offset;   // of the first element
    FieldType type;
    size_t rows;     // 0 for a single value, else the number of elements (of rows, when cols > 0)
    size_t cols;     // > 0 for a matrix (rows x cols)
    size_t textBytes;  // Text: the field's size in bytes, terminator included
    size_t declaredBytes;  // sizeof the record's member

    size_t elementBytes() const { return type == FieldType::Text ? textBytes : type == FieldType::Byte ? 1 : 4; }
    size_t elementCount() const { return rows == 0 ? 1 : cols == 0 ? rows : rows * cols; }
    size_t totalBytes() const { return elementBytes() * elementCount(); }
};

const std::vector<RecordField>& SaveRecordFields();     // Data_Base
const std::vector<RecordField>& SettingsRecordFields();  // Data_Setting

// The parts of event n (1..400) as the dump names them.
enum class EventPart { Repeatable, Done, Seen };
constexpr int kFirstEvent = 1, kLastEvent = 400;
// Offset of that part of event `id` in the save record; false outside 1..400.
bool EventFieldOffset(int id, EventPart part, size_t& offset);
const char* EventPartName(EventPart part);
