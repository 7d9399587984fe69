#pragma once
// A save file read whole and told apart by name and size: a slot, the quick save, the
// carry-over file (raw save records) or the settings file (the raw settings record). Its named
// fields are leaves addressed by the paths of the state dump: record.gold,
// record.property[3][19], events[12].done, settings.slotUsed[0].
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "RecordFields.h"

namespace savetool {

enum class Kind { Slot, QuickSave, CarryOver, Record, Settings };

struct SaveFile {
    std::string path;
    Kind kind = Kind::Record;
    int slot = 0;  // for a slot file
    std::vector<unsigned char> bytes;

    bool holdsRecord() const { return kind != Kind::Settings; }
};

// The kind as shown: "slot", "quick save", "carry-over", "save record", "settings".
const char* KindName(Kind kind);

// False with a message for a file that is missing, or whose size does not fit its name or any
// record.
bool Load(const std::string& path, SaveFile& out, std::string& error);

// One value of a file: a single element of a named field.
struct Leaf {
    std::string path;
    FieldType type;
    size_t offset;
    size_t textBytes;  // Text only
};

// Every leaf of a save record (record.*, then events[1..400].*) or of a settings record.
const std::vector<Leaf>& Leaves(bool record);

// The leaf a path names; "record." or "settings." may be left out. False with a message for a
// path that names nothing or a whole array.
bool Resolve(bool record, const std::string& path, Leaf& leaf, std::string& error);

// The leaf's value: a number, or the text up to its terminator (raw bytes).
nlohmann::ordered_json ReadLeaf(const std::vector<unsigned char>& bytes, const Leaf& leaf);
// Writes `text` into the leaf after checking it against the leaf's type: integers in range,
// a finite float, UTF-8 text that fits its field. False with a message otherwise.
bool WriteLeaf(std::vector<unsigned char>& bytes, const Leaf& leaf, const std::string& text, std::string& error);

// The whole file as the dump shows it: {"file", "kind"[, "slot"], "record", "events"} or
// {"file", "kind", "settings"}.
nlohmann::ordered_json ToJson(const SaveFile& file);

struct Difference {
    std::string path;
    nlohmann::ordered_json a, b;
};
// The leaves whose bytes differ, in table order; `otherBytes` is set when bytes outside the
// named fields differ too. False with a message when one file holds a save record and the other
// the settings record.
bool Diff(const SaveFile& a, const SaveFile& b, std::vector<Difference>& out, bool& otherBytes, std::string& error);

}  // namespace savetool
