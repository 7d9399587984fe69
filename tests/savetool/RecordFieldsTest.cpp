// The field table the save tool reads files with against the record itself and the state dump,
// so that neither can drift from the other.
#include <nlohmann/json.hpp>

#include <cstring>

#include "GameTestEnv.h"
#include "RecordFields.h"
#include "SaveFile.h"
#include "StateDump.h"

namespace {

using savetool::Leaf;

TEST(RecordFieldsTest, EachFieldLiesInsideItsRecordWithTheDeclaredWidth) {
    struct Table { const std::vector<RecordField>* fields; size_t recordBytes; };
    for (const Table& t : {Table{&SaveRecordFields(), sizeof(Data_Base)}, Table{&SettingsRecordFields(), sizeof(Data_Setting)}}) {
        std::vector<int> owner(t.recordBytes, -1);
        for (size_t i = 0; i < t.fields->size(); ++i) {
            const RecordField& f = (*t.fields)[i];
            SCOPED_TRACE(f.name);
            EXPECT_EQ(f.totalBytes(), f.declaredBytes);
            ASSERT_LE(f.offset + f.totalBytes(), t.recordBytes);
            if (std::string(f.name) == "gold") continue;  // names a cell of the matrix
            for (size_t b = f.offset; b < f.offset + f.totalBytes(); ++b) {
                EXPECT_EQ(owner[b], -1) << "byte " << b << " already belongs to field " << owner[b];
                owner[b] = int(i);
            }
        }
    }
    size_t offset = 0;
    EXPECT_FALSE(EventFieldOffset(0, EventPart::Done, offset));
    EXPECT_FALSE(EventFieldOffset(401, EventPart::Seen, offset));
}

class DumpAgreementTest : public GameTest {};

// Every leaf gets its own value through the table; the game's dump of that record must show
// each one under the leaf's path.
TEST_F(DumpAgreementTest, TheDumpShowsEveryFieldOfTheTableWithTheTablesValue) {
    GameData* data = GameData::SharedGameData();
    std::vector<unsigned char> record(sizeof(Data_Base), 0), settings(sizeof(Data_Setting), 0);
    int n = 1;
    std::string error;
    for (bool isRecord : {true, false}) {
        std::vector<unsigned char>& bytes = isRecord ? record : settings;
        for (const Leaf& leaf : savetool::Leaves(isRecord)) {
            if (leaf.path == "record.gold") continue;  // the same cell as property[0][19]
            std::string value = leaf.type == FieldType::Text ? "t" + std::to_string(n) : std::to_string(n % 250 + 1);
            if (leaf.type == FieldType::Float) value += ".5";
            ASSERT_TRUE(savetool::WriteLeaf(bytes, leaf, value, error)) << error;
            ++n;
        }
    }
    std::memcpy(data->record(), record.data(), record.size());
    std::memcpy(data->settings(), settings.data(), settings.size());

    using Json = nlohmann::ordered_json;
    Json dump = Json::parse(DumpGameState());
    for (bool isRecord : {true, false}) {
        const std::vector<unsigned char>& bytes = isRecord ? record : settings;
        for (const Leaf& leaf : savetool::Leaves(isRecord)) {
            SCOPED_TRACE(leaf.path);
            // record.property[3][19] -> /record/property/3/19
            std::string p = "/" + leaf.path;
            for (char& c : p) if (c == '.' || c == '[') c = '/';
            std::erase(p, ']');
            ASSERT_TRUE(dump.contains(Json::json_pointer(p))) << p;
            const Json& shown = dump[Json::json_pointer(p)];
            nlohmann::ordered_json expected = savetool::ReadLeaf(bytes, leaf);
            if (leaf.type == FieldType::Text) EXPECT_EQ(shown.get<std::string>(), expected.get<std::string>());
            else EXPECT_DOUBLE_EQ(shown.get<double>(), expected.get<double>());
        }
    }

    // And the dump's record and settings hold exactly the table's fields, in its order.
    for (const char* section : {"record", "settings"}) {
        std::vector<std::string> dumped, table;
        for (const auto& [key, value] : dump[section].items()) dumped.push_back(key);
        for (const RecordField& f : std::string(section) == "record" ? SaveRecordFields() : SettingsRecordFields())
            table.push_back(f.name);
        EXPECT_EQ(dumped, table) << section;
    }
    ASSERT_EQ(dump["events"].size(), 401u);
    for (const auto& [key, value] : dump["events"][1].items())
        EXPECT_TRUE(key == "repeatable" || key == "done" || key == "seen") << key;
}

}  // namespace
