// lumen-save's commands on files the game wrote.
#include <nlohmann/json.hpp>

#include <cstring>
#include <fstream>
#include <sstream>

#include "GameTestEnv.h"
#include "JsonText.h"
#include "SaveCommands.h"
#include "SaveFile.h"
#include "TextField.h"

namespace {

using Json = nlohmann::ordered_json;

// What one command left behind. Across these tests code 0 means done or no difference, 1 means
// that a comparison found differences, and 2 means that the command refused, with the reason in
// err.
struct Output {
    int code;
    std::string out, err;
};

// The commands run inside the test process, writing to string streams. The game writes its files
// through GameData and the tool then reads them from the same writable path, so a change of layout
// on either side shows up here.
class SaveToolTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        data = GameData::SharedGameData();
    }
    Output show(const std::string& path) {
        std::ostringstream out, err;
        int code = savetool::Show(path, out, err);
        return {code, out.str(), err.str()};
    }
    // The return code is checked with EXPECT because a function that returns a value cannot use
    // ASSERT. After a failed Show the parse still runs on whatever was printed.
    Json shown(const std::string& path) {
        Output o = show(path);
        EXPECT_EQ(o.code, 0) << o.err;
        return Json::parse(o.out);  // throws (and fails the test) on text that is not UTF-8 JSON
    }
    Output diff(const std::string& a, const std::string& b) {
        std::ostringstream out, err;
        int code = savetool::DiffFiles(a, b, out, err);
        return {code, out.str(), err.str()};
    }
    // An empty "to" changes the file at path itself; a name there sends the changed bytes to that
    // file and leaves path as it was.
    Output set(const std::string& path, const std::string& field, const std::string& value, const std::string& to = "") {
        std::ostringstream out, err;
        int code = savetool::Set(path, field, value, to, out, err);
        return {code, out.str(), err.str()};
    }
    // Replaces any file of that name. The directory is created first because a test may call this
    // before the game has saved anything. The stream is a temporary, so it is closed and its bytes
    // are on file before the path is returned.
    std::string writeBytes(const std::string& name, const std::string& bytes) {
        std::filesystem::create_directories(root_ / "data");
        std::ofstream(WritablePath(name), std::ios::binary) << bytes;
        return WritablePath(name);
    }
    GameData* data = nullptr;
};

TEST_F(SaveToolTest, ShowsEachKindOfFileTheGameWrites) {
    // gold() refers to the cell property[0][19], which is why the checks below find 1234.5 in both
    // places. That number is exact as a float, while 0.1f is not: widened to a double it would be
    // about 0.100000001, so the dump has to shorten it to compare equal to 0.1.
    data->record()->gold() = 1234.5f;
    data->record()->month = 9;
    data->record()->property[3][7] = 0.1f;
    CopyText(data->record()->playerName, "夕雾");
    data->record()->eventPair(212)->done = 1;
    data->QuickSave();
    // The slot number becomes part of the file name: slot 2 is read back from GameLumen2.dat.
    data->slot = 2;
    data->SaveData();
    // The settings are filled in by hand, after the slot was saved, so the values expected below
    // are the test's own.
    data->settings()->slotUsed[1] = 1;
    CopyText(data->settings()->slotSavedAt[1], "2026-12-25 10:00");
    data->SaveDataFile();

    Json quick = shown(WritablePath("LumenQuick.dat"));
    EXPECT_EQ(quick["kind"], "quick save");
    EXPECT_EQ(quick["record"]["gold"], 1234.5);
    EXPECT_EQ(quick["record"]["property"][0][19], 1234.5);
    EXPECT_EQ(quick["record"]["property"][3][7], 0.1);  // the float's shortest decimal
    EXPECT_EQ(quick["record"]["month"], 9);
    // The test never sets the chapter; 199 is what the record held from the start.
    EXPECT_EQ(quick["record"]["chapter"], 199);
    EXPECT_EQ(quick["record"]["playerName"], "夕雾");
    EXPECT_EQ(quick["events"][212]["done"], 1);
    EXPECT_EQ(quick["events"][80]["repeatable"], 1);  // a new record's cycle events
    // Events count from 1. Entry 0 is a null that keeps each event's number equal to its index.
    EXPECT_TRUE(quick["events"][0].is_null());

    Json slot = shown(WritablePath("GameLumen2.dat"));
    EXPECT_EQ(slot["kind"], "slot");
    EXPECT_EQ(slot["slot"], 2);
    // Nothing in the record was changed by the test between the two saves, so both files must show
    // the same one.
    EXPECT_EQ(slot["record"], quick["record"]);

    Json settings = shown(WritablePath("GameLumenFile.dat"));
    EXPECT_EQ(settings["kind"], "settings");
    EXPECT_EQ(settings["settings"]["version"], 110);
    EXPECT_EQ(settings["settings"]["slotUsed"][1], 1);
    EXPECT_EQ(settings["settings"]["slotSavedAt"][1], "2026-12-25 10:00");
    EXPECT_FALSE(settings.contains("record"));

    // A record under a name of its own is told by its size.
    std::filesystem::copy_file(WritablePath("LumenQuick.dat"), WritablePath("backup.bin"));
    EXPECT_EQ(shown(WritablePath("backup.bin"))["kind"], "save record");
}

// The name's literal is split before the A because a hex escape takes every hex digit that
// follows, and A is one. The copy is 9 bytes: three for 天, two for the character cut short, the A,
// two stray bytes and the terminator.
TEST_F(SaveToolTest, TextsThatAreNotUtf8ShowEachStrayByteAsItsLatin1Escape) {
    // A whole character, one cut short, a stray continuation byte and a byte no UTF-8 uses.
    std::memcpy(data->record()->playerName, "\xe5\xa4\xa9\xe9\x9b" "A\x80\xff", 9);
    data->QuickSave();
    Output o = show(WritablePath("LumenQuick.dat"));
    ASSERT_EQ(o.code, 0);
    EXPECT_NE(o.out.find("\"playerName\": \"天\\u00e9\\u009bA\\u0080\\u00ff\""), std::string::npos) << o.out;
    EXPECT_TRUE(savetool::IsUtf8(o.out));
    // Parsed again, each stray byte is the code point of the same number, so 0xff comes back as
    // U+00FF and no byte is lost.
    EXPECT_EQ(Json::parse(o.out)["record"]["playerName"], "天\u00e9\u009bA\u0080\u00ff");
}

// Two equal files give code 0 and no text. From then on one side is changed at a time, so each
// expected list holds just the changes made here.
TEST_F(SaveToolTest, DiffListsTheFieldsThatDiffer) {
    data->QuickSave();
    std::filesystem::copy_file(WritablePath("LumenQuick.dat"), WritablePath("GameLumen1.dat"));
    Output same = diff(WritablePath("LumenQuick.dat"), WritablePath("GameLumen1.dat"));
    EXPECT_EQ(same.code, 0);
    EXPECT_EQ(same.out, "");

    data->record()->gold() = 500;
    data->record()->eventPair(12)->done = 1;
    CopyText(data->record()->musicFile, "4");
    data->QuickSave();
    Output differ = diff(WritablePath("GameLumen1.dat"), WritablePath("LumenQuick.dat"));
    EXPECT_EQ(differ.code, 1);
    // Each line is path, old value and new value, parted by tabs, with texts in quotes so that an
    // empty one can be seen. The order is the field table's, with events last. The one change of
    // gold gives two lines, as the cell has two names.
    EXPECT_EQ(differ.out,
              "record.musicFile\t\"\"\t\"4\"\n"
              "record.property[0][19]\t0\t500\n"
              "record.gold\t0\t500\n"
              "events[12].done\t0\t1\n");

    // Bytes that belong to no field, or lie after a text's terminator, are no field of their own.
    std::string bytes(sizeof(Data_Base), '\0');
    // The live record equals the quick save just written, so the single byte changed in each copy
    // below is its only difference from that file.
    std::memcpy(bytes.data(), data->record(), bytes.size());
    std::string reserved = bytes, afterText = bytes;
    reserved[272] = 1;                                   // reserved between the fields
    afterText[offsetof(Data_Base, musicFile) + 10] = 'x';  // after "4" and its terminator
    Output other = diff(WritablePath("LumenQuick.dat"), writeBytes("reserved.bin", reserved));
    EXPECT_EQ(other.code, 1);
    // Field by field the files agree, yet their bytes do not. The extra line and code 1 keep such
    // files from passing as equal.
    EXPECT_EQ(other.out, "(bytes outside the named fields differ too)\n");
    other = diff(WritablePath("LumenQuick.dat"), writeBytes("after.bin", afterText));
    EXPECT_EQ(other.out, "(bytes outside the named fields differ too)\n");

    data->SaveDataFile();
    // A save record and the settings have no field in common, so this is a refusal with code 2 and
    // not a list of differences.
    Output kinds = diff(WritablePath("LumenQuick.dat"), WritablePath("GameLumenFile.dat"));
    EXPECT_EQ(kinds.code, 2);
    EXPECT_NE(kinds.err.find("nothing to compare"), std::string::npos) << kinds.err;
}

TEST_F(SaveToolTest, SetWritesAChangedCopyThatShowReads) {
    data->QuickSave();
    const std::string quick = WritablePath("LumenQuick.dat"), copy = WritablePath("GameLumen3.dat");
    Output o = set(quick, "record.gold", "1200", copy);
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(o.out, "record.gold: 0 -> 1200 (" + copy + ")\n");
    // Written as gold, read as the matrix cell: both paths lead to the same four bytes.
    EXPECT_EQ(shown(copy)["record"]["property"][0][19], 1200);
    EXPECT_EQ(shown(quick)["record"]["gold"], 0);  // the original stays

    // In place, with the paths as the dump writes them or without "record.".
    struct Case { std::string field, value; std::string pointer; Json expected; };
    // Several values sit at a limit: 255 is the most a byte holds, 2147483647 the most a signed
    // 32-bit number holds, and 31 letters leave one byte of the 32 for the terminator. events[400]
    // is the last event.
    const Case cases[] = {
        {"property[3][19]", "-2.25", "/record/property/3/19", -2.25},
        {"record.chapter", "-2", "/record/chapter", -2},
        {"nightAtHome", "255", "/record/nightAtHome", 255},
        {"events[400].seen", "1", "/events/400/seen", 1},
        {"events[12].repeatable", "0", "/events/12/repeatable", 0},
        {"record.backgroundPicture", "Classroom", "/record/backgroundPicture", "Classroom"},
        {"playerName", std::string(31, 'n'), "/record/playerName", std::string(31, 'n')},
        {"flagsA[39]", "2147483647", "/record/flagsA/39", 2147483647},
    };
    // The cases run one after another on the same file, so each one also starts from a file that
    // Set itself has written.
    for (const Case& c : cases) {
        Output r = set(quick, c.field, c.value);
        EXPECT_EQ(r.code, 0) << c.field << ": " << r.err;
        EXPECT_EQ(shown(quick)[Json::json_pointer(c.pointer)], c.expected) << c.field;
    }
    // A shorter text clears what the longer one left behind.
    ASSERT_EQ(set(quick, "playerName", "A").code, 0);
    std::string bytes;
    ASSERT_TRUE(engine::FileUtils::readFile(quick, bytes));
    // All 32 bytes are compared, the A and 31 zeros. If only the terminator were written, the rest
    // of the 31 letters would stay behind it and a diff would report bytes outside the fields.
    EXPECT_EQ(bytes.substr(offsetof(Data_Base, playerName), 32), std::string("A") + std::string(31, '\0'));

    data->SaveDataFile();
    const std::string settings = WritablePath("GameLumenFile.dat");
    // This is the largest unsigned 32-bit number; read as signed it would show as -1.
    EXPECT_EQ(set(settings, "settings.slotUsed[19]", "4294967295").code, 0);
    EXPECT_EQ(set(settings, "slotSavedAt[0]", "今天").code, 0);
    Json s = shown(settings);
    EXPECT_EQ(s["settings"]["slotUsed"][19], 4294967295u);
    EXPECT_EQ(s["settings"]["slotSavedAt"][0], "今天");

    // Only the files themselves are left: the temporary one was renamed over its target.
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(root_ / "data")) {
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
        ++files;
    }
    // The three are the quick save, the copy in slot 3 and the settings file.
    EXPECT_EQ(files, 3u);
}

TEST_F(SaveToolTest, ErrorsNameTheFileTheFieldOrTheValue) {
    data->QuickSave();
    data->SaveDataFile();
    const std::string quick = WritablePath("LumenQuick.dat"), settings = WritablePath("GameLumenFile.dat");
    // The file's bytes before any refused change. They are compared once after the loop, so a
    // write by any one of the cases would show.
    const std::string original = [&] {
        std::string b;
        engine::FileUtils::readFile(quick, b);
        return b;
    }();
    struct Case { std::string field, value, message; };
    // Each message is only a part of the text expected in err. The numbers lie just past a limit:
    // 2147483648 is one over the signed maximum, 256 one over a byte, and 1e39 is beyond a float's
    // 3.4e38 though a double could hold it. A text of 32 bytes would leave no room for the
    // terminator.
    const Case cases[] = {
        {"record.nothing", "1", "record.nothing: no such field"},
        {"property", "1", "record.property is an array of 20 x 20; name one element, e.g. record.property[0][0]"},
        {"property[2]", "1", "record.property is an array of 20 x 20"},
        {"flagsA", "1", "record.flagsA is an array of 40"},
        {"flagsA[40]", "1", "no such field"},
        {"events[401].done", "1", "an event is events[1] to events[400]"},
        {"settings.version", "1", "a save record has no settings fields"},
        {"chapter", "2147483648", "is out of range or not a whole number"},
        {"chapter", "12x", "is out of range or not a whole number"},
        {"chapter", "", "is out of range or not a whole number"},
        {"nightAtHome", "256", "the field takes a whole number from 0 to 255"},
        {"nightAtHome", "-1", "out of range"},
        {"gold", "1e39", "is not finite or too large"},
        {"gold", "nan", "is not finite"},
        {"gold", "12 gold", "is not a number"},
        {"musicFile", std::string(32, 'm'), "has 32 bytes, at most 31 fit"},
        {"playerName", "\xff", "is not UTF-8"},
    };
    for (const Case& c : cases) {
        Output r = set(quick, c.field, c.value);
        EXPECT_EQ(r.code, 2) << c.field << " " << c.value;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.field << " " << c.value << ": " << r.err;
    }
    std::string after;
    ASSERT_TRUE(engine::FileUtils::readFile(quick, after));
    EXPECT_EQ(after, original);  // nothing was written
    // The file's kind decides which section may be named, so the same path is good for a save
    // record and refused here.
    EXPECT_NE(set(settings, "record.gold", "1").err.find("the settings file has no record fields"), std::string::npos);
    EXPECT_NE(set(settings, "settings.slotUsed[0]", "-1").err.find("from 0 to 4294967295"), std::string::npos);

    struct FileCase { std::string name; size_t bytes; std::string message; };
    // A known name fixes the size the file must have. 2200 bytes is right for the settings but
    // still refused under the carry-over name, and 7068 is refused under the settings name. Under
    // other names the size must be one of the two.
    const FileCase files[] = {
        {"GameLumen1.dat", 100, "100 bytes, but a slot file holds a save record of 7068 bytes"},
        {"LumenQuick.dat", 7069, "7069 bytes, but the quick-save file holds a save record of 7068 bytes"},
        {"LumenTurn.dat", 2200, "2200 bytes, but the carry-over file holds a save record"},
        {"GameLumenFile.dat", 7068, "7068 bytes, but the settings file holds the settings record of 2200 bytes"},
        {"other.bin", 123, "123 bytes: neither a save record (7068 bytes) nor the settings record (2200 bytes)"},
        {"empty.bin", 0, "0 bytes: neither"},
    };
    for (const FileCase& f : files) {
        // This overwrites the good quick save and settings, so the loop has to come after the
        // checks that need them.
        const std::string path = writeBytes(f.name, std::string(f.bytes, '\0'));
        // Even a file compared with itself is refused, which shows that the size is checked before
        // equal contents can count as a match.
        for (const Output& r : {show(path), set(path, "chapter", "1"), diff(path, path)}) {
            EXPECT_EQ(r.code, 2) << f.name;
            EXPECT_NE(r.err.find(f.message), std::string::npos) << f.name << ": " << r.err;
        }
    }
    Output missing = show(WritablePath("absent.dat"));
    EXPECT_EQ(missing.code, 2);
    EXPECT_NE(missing.err.find("absent.dat: cannot be read"), std::string::npos);
}

}  // namespace
