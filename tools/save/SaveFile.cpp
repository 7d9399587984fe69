/*
 * Reads, names, changes and compares the fields of a save or settings file held in memory as raw
 * bytes. The field tables give each value a type and an offset; MakeLeaves flattens them into
 * single values with a path each. Resolve turns a typed path into such a leaf, and ReadLeaf and
 * WriteLeaf use it to reach the bytes. Load must succeed first: it makes sure the size matches the
 * record, and the later offsets are used without another bounds check.
 */
#include "SaveFile.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <regex>

#include "Data_Base.h"
#include "JsonText.h"

namespace savetool {

namespace {

// The files are plain images of these structs, so a change to their size or layout changes which
// files Load accepts and where the fields lie.
constexpr size_t kRecordBytes = sizeof(Data_Base);
constexpr size_t kSettingsBytes = sizeof(Data_Setting);

std::string Index(size_t i) { return "[" + std::to_string(i) + "]"; }

// The prefix written here is the one Resolve adds to a short name, so both must change together.
// Event paths get no section prefix.
std::vector<Leaf> MakeLeaves(bool record) {
    std::vector<Leaf> leaves;
    const char* section = record ? "record." : "settings.";
    for (const RecordField& f : record ? SaveRecordFields() : SettingsRecordFields()) {
        const std::string base = section + std::string(f.name);
        const size_t step = f.elementBytes();
        // Zero rows mean a single value and zero columns a plain list; everything else is a
        // matrix.
        if (f.rows == 0) {
            leaves.push_back({base, f.type, f.offset, f.textBytes});
        } else if (f.cols == 0) {
            for (size_t i = 0; i < f.rows; ++i) leaves.push_back({base + Index(i), f.type, f.offset + i * step, f.textBytes});
        } else {
            // Rows lie one after another, so with 20 columns the element [1][2] is number 1 * 20 +
            // 2 = 22, and its offset is 22 steps past the start of the field.
            for (size_t r = 0; r < f.rows; ++r)
                for (size_t c = 0; c < f.cols; ++c)
                    leaves.push_back(
                        {base + Index(r) + Index(c), f.type, f.offset + (r * f.cols + c) * step, f.textBytes});
        }
    }
    if (record) {
        // Events are reached by number and part and do not come from the field table. They are all
        // integers, hence the text length of 0.
        for (int id = kFirstEvent; id <= kLastEvent; ++id) {
            for (EventPart part : {EventPart::Repeatable, EventPart::Done, EventPart::Seen}) {
                size_t offset = 0;
                EventFieldOffset(id, part, offset);
                leaves.push_back({"events" + Index(size_t(id)) + "." + EventPartName(part), FieldType::Int, offset, 0});
            }
        }
    }
    return leaves;
}

template <class T>
T ReadAt(const std::vector<unsigned char>& bytes, size_t offset) {
    T v;
    // Copying avoids reading through a pointer that may not be aligned for T. The caller must make
    // sure that the offset plus the size lies inside the bytes.
    std::memcpy(&v, bytes.data() + offset, sizeof v);
    return v;
}

template <class T>
void WriteAt(std::vector<unsigned char>& bytes, size_t offset, T v) {
    std::memcpy(bytes.data() + offset, &v, sizeof v);
}

// The text of a field: up to its terminator, never past the field.
std::string TextAt(const std::vector<unsigned char>& bytes, const Leaf& leaf) {
    const char* start = reinterpret_cast<const char*>(bytes.data() + leaf.offset);
    // strnlen stops at the field's end, so a text that fills its field without a terminator does
    // not run into the next one.
    return std::string(start, strnlen(start, leaf.textBytes));
}

// The shortest decimal that reads back as the same float, as a double for the JSON value.
nlohmann::ordered_json FloatValue(float v) {
    // JSON cannot hold infinity or NaN, so they show as null.
    if (!std::isfinite(v)) return nullptr;
    char buf[32];
    // Widening the float directly would turn 0.1 into 0.10000000149011612. Going through its
    // shortest text gives the double 0.1 instead, which prints as it was entered.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    *end = '\0';
    return std::strtod(buf, nullptr);
}

bool ParseInteger(const std::string& text, long long low, long long high, long long& out) {
    long long v = 0;
    // from_chars skips no spaces and takes no "+", and the end test refuses anything left over, so
    // " 5", "+5" and "5x" all fail. The result is stored only when the range fits too.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return false;
    if (v < low || v > high) return false;
    out = v;
    return true;
}

// These ranges are shown in the messages of WriteLeaf and have to match the limits it passes to
// ParseInteger.
const char* TypeText(const Leaf& leaf) {
    switch (leaf.type) {
    case FieldType::Int: return "a whole number from -2147483648 to 2147483647";
    case FieldType::UInt: return "a whole number from 0 to 4294967295";
    case FieldType::Byte: return "a whole number from 0 to 255";
    case FieldType::Float: return "a finite number (a float)";
    case FieldType::Text: return "UTF-8 text";
    }
    return "";
}

// Gives "20 x 20" for a matrix and "40" for a list.
std::string Shape(const RecordField& f) {
    return f.cols ? std::to_string(f.rows) + " x " + std::to_string(f.cols) : std::to_string(f.rows);
}

}  // namespace

const char* KindName(Kind kind) {
    switch (kind) {
    case Kind::Slot: return "slot";
    case Kind::QuickSave: return "quick save";
    case Kind::CarryOver: return "carry-over";
    case Kind::Record: return "save record";
    case Kind::Settings: return "settings";
    }
    return "";
}

// The file name decides first and the size second. A file with a known name must have the size for
// that name, even if it would fit the other kind; a file with another name, such as a copy, is
// recognised by its size alone. On failure out may already be partly filled.
bool Load(const std::string& path, SaveFile& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    std::error_code ec;
    // On some systems a directory can be opened as a stream, so it is ruled out separately. The
    // error code keeps that query from throwing.
    if (!in || std::filesystem::is_directory(path, ec)) {
        error = path + ": cannot be read";
        return false;
    }
    // Clears whatever the caller's object held, so no slot number or kind from an earlier load
    // remains.
    out = SaveFile{};
    out.path = path;
    out.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const std::string name = std::filesystem::path(path).filename().string();
    std::smatch m;
    const char* expected = nullptr;  // what the name says the file is
    // The whole name must match: "GameLumen12.dat" is slot 12, while "GameLumenFile.dat" has no
    // digits and falls through to the settings test. The match points into name, which has to stay
    // alive while m is read.
    if (std::regex_match(name, m, std::regex("GameLumen([0-9]+)\\.dat"))) {
        out.kind = Kind::Slot;
        out.slot = std::atoi(m[1].str().c_str());
        expected = "a slot file";
    } else if (name == "LumenQuick.dat") {
        out.kind = Kind::QuickSave;
        expected = "the quick-save file";
    } else if (name == "LumenTurn.dat") {
        out.kind = Kind::CarryOver;
        expected = "the carry-over file";
    } else if (name == "GameLumenFile.dat") {
        out.kind = Kind::Settings;
        expected = "the settings file";
    }
    const size_t size = out.bytes.size();
    if (expected) {
        const size_t want = out.kind == Kind::Settings ? kSettingsBytes : kRecordBytes;
        if (size != want) {
            error = path + ": " + std::to_string(size) + " bytes, but " + expected + " holds " +
                    (out.kind == Kind::Settings ? "the settings record of " : "a save record of ") +
                    std::to_string(want) + " bytes";
            return false;
        }
        return true;
    }
    if (size == kRecordBytes) {
        out.kind = Kind::Record;
    } else if (size == kSettingsBytes) {
        out.kind = Kind::Settings;
    } else {
        error = path + ": " + std::to_string(size) + " bytes: neither a save record (" + std::to_string(kRecordBytes) +
                " bytes) nor the settings record (" + std::to_string(kSettingsBytes) + " bytes)";
        return false;
    }
    return true;
}

const std::vector<Leaf>& Leaves(bool record) {
    // Both lists are built once, on the first call, and live until the program ends, so the
    // returned reference stays valid.
    static const std::vector<Leaf> records = MakeLeaves(true), settings = MakeLeaves(false);
    return record ? records : settings;
}

// Tries the path as a single value first. Only when that fails does it look for the reason, so
// that the message can say whether a section, an index or the name is wrong.
bool Resolve(bool record, const std::string& path, Leaf& leaf, std::string& error) {
    // Built once from both leaf lists; the section prefixes keep equal field names of the two
    // apart.
    static const auto index = [] {
        std::map<std::string, Leaf> map;
        for (bool r : {true, false})
            for (const Leaf& l : Leaves(r)) map.emplace(l.path, l);
        return map;
    }();
    // A path without a known prefix belongs to the section of the loaded file: "name[3]" becomes
    // "record.name[3]" for a save record.
    const bool named = path.rfind("record.", 0) == 0 || path.rfind("settings.", 0) == 0 || path.rfind("events[", 0) == 0;
    const std::string full = named ? path : (record ? "record." : "settings.") + path;
    // Event paths count as record paths, so asking a settings file for one is refused with the
    // section message.
    const bool wantsRecord = full.rfind("settings.", 0) != 0;
    if (wantsRecord != record) {
        error = path + ": " + (record ? "a save record has no settings fields" : "the settings file has no record fields");
        return false;
    }
    auto it = index.find(full);
    if (it != index.end()) {
        leaf = it->second;
        return true;
    }
    // A whole array, or a row of the matrix, is no single value.
    const std::string section = record ? "record." : "settings.";
    for (const RecordField& f : record ? SaveRecordFields() : SettingsRecordFields()) {
        const std::string base = section + f.name;
        // Matches the bare array name, or a matrix name with just one index, such as
        // "record.name[3]". With a second bracket the path is meant as one element, so an index
        // out of range ends in the general message below.
        if (f.rows && (full == base || (f.cols && full.rfind(base + "[", 0) == 0 &&
                                        full.find('[', base.size() + 1) == std::string::npos))) {
            error = path + ": " + base + " is an array of " + Shape(f) + "; name one element, e.g. " + base + "[0]" +
                    (f.cols ? "[0]" : "");
            return false;
        }
    }
    if (record && full.rfind("events[", 0) == 0) {
        error = path + ": an event is events[1] to events[400], each with .repeatable, .done and .seen";
        return false;
    }
    error = path + ": no such field (see `lumen-save show` for every name)";
    return false;
}

// Expects bytes of the kind the leaf was made for; the offset is taken as given.
nlohmann::ordered_json ReadLeaf(const std::vector<unsigned char>& bytes, const Leaf& leaf) {
    switch (leaf.type) {
    case FieldType::Int: return ReadAt<int32_t>(bytes, leaf.offset);
    case FieldType::UInt: return ReadAt<uint32_t>(bytes, leaf.offset);
    case FieldType::Byte: return ReadAt<uint8_t>(bytes, leaf.offset);
    case FieldType::Float: return FloatValue(ReadAt<float>(bytes, leaf.offset));
    case FieldType::Text: return TextAt(bytes, leaf);
    }
    return nullptr;
}

// Each case checks the text completely before it touches the bytes, so a refused value leaves them
// unchanged.
bool WriteLeaf(std::vector<unsigned char>& bytes, const Leaf& leaf, const std::string& text, std::string& error) {
    auto bad = [&](const std::string& why) {
        error = leaf.path + ": \"" + text + "\" " + why + "; the field takes " + TypeText(leaf);
        return false;
    };
    long long n = 0;
    switch (leaf.type) {
    case FieldType::Int:
        if (!ParseInteger(text, INT32_MIN, INT32_MAX, n)) return bad("is out of range or not a whole number");
        WriteAt(bytes, leaf.offset, int32_t(n));
        return true;
    case FieldType::UInt:
        if (!ParseInteger(text, 0, UINT32_MAX, n)) return bad("is out of range or not a whole number");
        WriteAt(bytes, leaf.offset, uint32_t(n));
        return true;
    case FieldType::Byte:
        if (!ParseInteger(text, 0, 255, n)) return bad("is out of range or not a whole number");
        WriteAt(bytes, leaf.offset, uint8_t(n));
        return true;
    case FieldType::Float: {
        errno = 0;
        char* end = nullptr;
        // For an empty text strtof is not called and end stays null; the test below asks for
        // emptiness first and so never follows it.
        float v = text.empty() ? 0 : std::strtof(text.c_str(), &end);
        // The end test catches "1.5x" and "abc". strtof itself skips leading spaces, so " 1.5" has
        // to be refused by the last test.
        if (text.empty() || *end != '\0' || std::isspace(static_cast<unsigned char>(text[0])))
            return bad("is not a number");
        // Refuses "inf" and "nan" as well as numbers too large for a float, such as 1e99, which
        // strtof turns into infinity.
        if (!std::isfinite(v)) return bad("is not finite or too large");
        WriteAt(bytes, leaf.offset, v);
        return true;
    }
    case FieldType::Text:
        if (!IsUtf8(text)) return bad("is not UTF-8");
        // One byte is kept for the terminator: a field of 32 bytes takes at most 31, counted in
        // bytes and not in characters.
        if (text.size() + 1 > leaf.textBytes)
            return bad("has " + std::to_string(text.size()) + " bytes, at most " + std::to_string(leaf.textBytes - 1) +
                       " fit");
        // The whole field is cleared first, which provides the terminator and leaves nothing of a
        // longer old text behind.
        std::memset(bytes.data() + leaf.offset, 0, leaf.textBytes);
        std::memcpy(bytes.data() + leaf.offset, text.data(), text.size());
        return true;
    }
    return false;
}

nlohmann::ordered_json ToJson(const SaveFile& file) {
    using Json = nlohmann::ordered_json;
    // An ordered object keeps its keys as they are added, so the output follows the order of the
    // field table.
    Json j = Json::object();
    j["file"] = std::filesystem::path(file.path).filename().string();
    j["kind"] = KindName(file.kind);
    if (file.kind == Kind::Slot) j["slot"] = file.slot;
    const bool record = file.holdsRecord();
    Json fields = Json::object();
    for (const RecordField& f : record ? SaveRecordFields() : SettingsRecordFields()) {
        // Builds a leaf for the element on the spot; only its type, offset and text length matter
        // for reading. The element number counts through rows as in MakeLeaves, so both views show
        // the same value under the same index.
        auto value = [&](size_t element) {
            return ReadLeaf(file.bytes, Leaf{f.name, f.type, f.offset + element * f.elementBytes(), f.textBytes});
        };
        if (f.rows == 0) {
            fields[f.name] = value(0);
        } else if (f.cols == 0) {
            Json list = Json::array();
            for (size_t i = 0; i < f.rows; ++i) list.push_back(value(i));
            fields[f.name] = list;
        } else {
            Json matrix = Json::array();
            for (size_t r = 0; r < f.rows; ++r) {
                Json row = Json::array();
                for (size_t c = 0; c < f.cols; ++c) row.push_back(value(r * f.cols + c));
                matrix.push_back(row);
            }
            fields[f.name] = matrix;
        }
    }
    j[record ? "record" : "settings"] = fields;
    if (record) {
        // events[n] is event n: element 0 stands for no event.
        Json events = Json::array({nullptr});
        for (int id = kFirstEvent; id <= kLastEvent; ++id) {
            Json e = Json::object();
            for (EventPart part : {EventPart::Repeatable, EventPart::Done, EventPart::Seen}) {
                size_t offset = 0;
                EventFieldOffset(id, part, offset);
                e[EventPartName(part)] = ReadAt<int32_t>(file.bytes, offset);
            }
            events.push_back(e);
        }
        j["events"] = events;
    }
    return j;
}

bool Diff(const SaveFile& a, const SaveFile& b, std::vector<Difference>& out, bool& otherBytes, std::string& error) {
    out.clear();
    otherBytes = false;
    // Two kinds that both hold a save record can be compared, such as a slot with a quick save.
    // For loaded files this test also makes the sizes equal, which the byte comparisons below rely
    // on.
    if (a.holdsRecord() != b.holdsRecord()) {
        error = a.path + " holds " + (a.holdsRecord() ? "a save record" : "the settings record") + ", " + b.path +
                " holds " + (b.holdsRecord() ? "a save record" : "the settings record") + ": nothing to compare";
        return false;
    }
    // Marks each byte that a field accounts for, so the last loop can find differences that no
    // field shows.
    std::vector<bool> named(a.bytes.size(), false);
    for (const Leaf& leaf : Leaves(a.holdsRecord())) {
        // Integers and floats take four bytes, a Byte field takes one, and texts set their own
        // length below.
        size_t bytes = 4;
        if (leaf.type == FieldType::Byte) bytes = 1;
        bool same;
        if (leaf.type == FieldType::Text) {
            std::string ta = TextAt(a.bytes, leaf), tb = TextAt(b.bytes, leaf);
            same = ta == tb;
            // What follows the terminator is not part of the text.
            bytes = std::min(leaf.textBytes, std::max(ta.size(), tb.size()) + 1);
        } else {
            // Numbers are compared by their bytes, so 0.0 and -0.0 differ, while two NaNs with the
            // same bits are equal.
            same = std::memcmp(a.bytes.data() + leaf.offset, b.bytes.data() + leaf.offset, bytes) == 0;
        }
        for (size_t i = 0; i < bytes; ++i) named[leaf.offset + i] = true;
        if (!same) out.push_back({leaf.path, ReadLeaf(a.bytes, leaf), ReadLeaf(b.bytes, leaf)});
    }
    // What is left here are gaps between fields, bytes without a name and the remains behind
    // texts.
    for (size_t i = 0; i < a.bytes.size(); ++i)
        if (!named[i] && a.bytes[i] != b.bytes[i]) otherBytes = true;
    return true;
}

}  // namespace savetool
