// Stats: the activity vectors, stat specs and single changes, and replay mode ignoring them all.
#include "GameProperty.h"
#include <cstring>

#include "GameTestEnv.h"

namespace {

// Builds the activity vectors from Property.xml for each test and points r at the shared record,
// whose matrix and flags the changes write to.
class PropertyTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        GameProperty::Destroy();
        property = GameProperty::Share();
        property->InitGameProperty("Property.xml", "Property");
        r = GameData::SharedGameData()->record();
    }
    void TearDown() override {
        GameProperty::Destroy();
        GameTest::TearDown();
    }
    GameProperty* property = nullptr;
    Data_Base* r = nullptr;
};

TEST_F(PropertyTest, BuildingTheVectorsSetsTheLowStatThreshold) {
    EXPECT_TRUE(property->inited);
    EXPECT_EQ(property->nextRow, 9);
    EXPECT_EQ(GameData::SharedGameData()->lowStatThreshold, 40);
    EXPECT_FLOAT_EQ(property->vectors[4][5], 2.0f);
    EXPECT_FLOAT_EQ(property->vectors[5][9], -1.0f);
    // A marker value: if the second call built the vectors again, it would overwrite the 99.
    property->vectors[1][1] = 99;
    property->InitGameProperty("Property.xml", "Property");  // once per process
    EXPECT_FLOAT_EQ(property->vectors[1][1], 99);
}

TEST_F(PropertyTest, VectorEightOnFreshStats) {
    property->ChangeProperty(8);
    // The array starts at column 1, hence k - 1 below. Columns 1 and 7 start at 50, so 51 is a
    // change of +1 and 49.8 one of -0.2.
    const float expected[] = {51, 50, 50, 50, 49.8f, 50, 49.8f, 0, -1};
    for (int k = 1; k <= 9; ++k) EXPECT_NEAR(r->property[0][k], expected[k - 1], 1e-4) << "column " << k;
}

TEST_F(PropertyTest, StatSpecsChangeTheMatrixAndTheFlags) {
    struct Step { const char* spec; int row, column; float value; };
    // The steps build on each other, as the record is not reset between them. Column 19 goes down
    // by the size of the number whatever its sign: 100 gives -100, then -100 gives -200. Cell 0,0
    // is replaced, so 3 and then 7 leaves 7, not 10.
    const Step steps[] = {
        {"ID_0_7_5,ID_1_1_-3", 0, 7, 55},
        {"ID_0_19_100", 0, 19, -100},
        {"ID_0_19_-100", 0, 19, -200},
        {"ID_0_0_3", 0, 0, 3},
        {"ID_0_0_7", 0, 0, 7},
        {"ID_5_2_4", 5, 2, 4},
    };
    for (const Step& s : steps) {
        property->ChangeProperty(s.spec);
        EXPECT_FLOAT_EQ(r->property[s.row][s.column], s.value) << s.spec;
    }
    // Shows that the second item of the first spec was applied too.
    EXPECT_FLOAT_EQ(r->property[1][1], -3);
}

TEST_F(PropertyTest, FlagSetsAreClampedToZeroOrOne) {
    struct Step { const char* spec; int flagsA4, photo2; };
    // Row 101 addresses flagsA and row 201 photoFlags, with the column as index. A repeated 1
    // stays 1, 3 becomes 1 and -5 becomes 0.
    for (Step s : {Step{"ID_101_4_1", 1, 0}, Step{"ID_101_4_1", 1, 0}, Step{"ID_201_2_3", 1, 1},
                   Step{"ID_101_4_-5", 0, 1}}) {
        property->ChangeProperty(s.spec);
        EXPECT_EQ(r->flagsA[4], s.flagsA4) << s.spec;
        EXPECT_EQ(r->photoFlags[2], s.photo2) << s.spec;
    }
}

TEST_F(PropertyTest, MissingSeparatorsLogAndReadAsZero) {
    engine::logbuf::clear();
    // With one number missing, the column reads as 0 and the 2 is taken as the value, so cell 0,0
    // is set to 2.
    property->ChangeProperty("ID_0_2");
    EXPECT_FLOAT_EQ(r->property[0][0], 2);
    EXPECT_TRUE(engine::logbuf::contains("事件标示错误"));
    property->ChangeProperty("0_19_5");  // "0" is taken as the label: row 19, column 5, value 0
    EXPECT_FLOAT_EQ(r->property[19][5], 0);
    EXPECT_FLOAT_EQ(r->gold(), 0);
}

TEST_F(PropertyTest, RowsOffTheMatrixChangeNothing) {
    // Comparing the whole record also catches a write that lands outside the matrix in some other
    // field.
    Data_Base before = *r;
    engine::logbuf::clear();
    property->ChangeProperty("ID_150_3_9,ID_300_1_1");
    EXPECT_EQ(std::memcmp(&before, r, sizeof before), 0);
    EXPECT_FALSE(engine::logbuf::contains("事件标示错误")) << "rows 102..200 and above 201 are quietly ignored";
    // Here the row, the column or the flag index is out of range. The log check passes once at
    // least one of the four items has logged.
    property->ChangeProperty("ID_50_1_1,ID_0_25_1,ID_-1_0_1,ID_101_45_1");
    EXPECT_EQ(std::memcmp(&before, r, sizeof before), 0);
    EXPECT_TRUE(engine::logbuf::contains("事件标示错误"));
}

TEST_F(PropertyTest, ACommaItemEndsTheList) {
    // The empty item between the commas stops the reading: column 1 goes from 50 to 51, and column
    // 2 keeps its 50.
    property->ChangeProperty("ID_0_1_1,,ID_0_2_1");
    EXPECT_FLOAT_EQ(r->property[0][1], 51);
    EXPECT_FLOAT_EQ(r->property[0][2], 50);
}

TEST_F(PropertyTest, SingleChangesSetColumnZeroAndAddElsewhere) {
    property->ChangeProperty(0, 0, 4.5f);
    property->ChangeProperty(0, 0, 1.5f);
    EXPECT_FLOAT_EQ(r->property[0][0], 1.5f);
    // Row 3 adds even in column 0: 2 and 2 make 4. Replacing applies to cell 0,0.
    property->ChangeProperty(3, 0, 2);
    property->ChangeProperty(3, 0, 2);
    EXPECT_FLOAT_EQ(r->property[3][0], 4);
}

TEST_F(PropertyTest, ReplayModeIgnoresEveryChange) {
    GameData::SharedGameData()->replayMode = 1;
    Data_Base before = *r;
    // All three overloads are called, since each is a separate way into the record.
    property->ChangeProperty(8);
    property->ChangeProperty("ID_0_7_5,ID_101_4_1,ID_0_19_100");
    property->ChangeProperty(0, 0, 9);
    EXPECT_EQ(std::memcmp(&before, r, sizeof before), 0);
}

TEST_F(PropertyTest, TooManyNumbersInAVectorAreLogged) {
    engine::logbuf::clear();
    // Ten numbers are one more than the nine columns of a vector.
    property->_InitGameProerty("1,2,3,4,5,6,7,8,9,10");
    EXPECT_TRUE(engine::logbuf::contains("属性变动数量不正确"));
}

}  // namespace
