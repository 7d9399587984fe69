// The condition language: every category of term, the date tests, alternatives, the ",," stop,
// replay mode and malformed terms.
#include <functional>

#include "EventTestEnv.h"

namespace {

struct ConditionCase {
    const char* condition;
    std::function<void(Data_Base&)> setup;
    int expected;
};

void Date(Data_Base& r, int y, int m, int d) {
    r.year = y;
    r.month = m;
    r.day = d;
}

}  // namespace

class ConditionTest : public EventTest {
protected:
    void RunCases(const std::vector<ConditionCase>& cases) {
        for (const ConditionCase& c : cases) {
            Data_Base::InitNew(*Record());
            if (c.setup) c.setup(*Record());
            SCOPED_TRACE(c.condition);
            EXPECT_EQ(GameEvent::Share()->CheckCondition(c.condition), c.expected);
        }
    }
};

TEST_F(ConditionTest, TermsByCategory) {
    RunCases({
        {"", nullptr, 1},
        {"||ID_0_1_999", nullptr, 1},
        {"ID_0_1_60", [](Data_Base& r) { r.property[0][1] = 60; }, 1},
        {"ID_0_1_60", [](Data_Base& r) { r.property[0][1] = 59.5f; }, 0},
        {"ID_0_1_60", [](Data_Base& r) { r.property[0][1] = 75; }, 1},
        // Column 0 of the player's row is a state, tested for equality.
        {"ID_0_0_3", [](Data_Base& r) { r.property[0][0] = 3; }, 1},
        {"ID_0_0_3", [](Data_Base& r) { r.property[0][0] = 4; }, 0},
        {"ID_0_19_200", [](Data_Base& r) { r.gold() = 150; }, 0},
        {"ID_0_19_200", [](Data_Base& r) { r.gold() = 300; }, 1},
        {"ID_0_20_0", nullptr, 0},
        {"ID_5_3_10", [](Data_Base& r) { r.property[5][3] = 10; }, 1},
        {"ID_5_3_10", [](Data_Base& r) { r.property[5][3] = 9.5f; }, 0},
        {"ID_17_19_1", [](Data_Base& r) { r.property[17][19] = 1; }, 1},
        {"ID_19_0_2.5", [](Data_Base& r) { r.property[19][0] = 2.5f; }, 1},
        {"ID_19_0_2.5", [](Data_Base& r) { r.property[19][0] = 2.4f; }, 0},
        {"ID_3_20_0", nullptr, 0},
        {"ID_101_3_1", [](Data_Base& r) { r.flagsA[3] = 1; }, 1},
        {"ID_101_3_1", nullptr, 0},
        {"ID_101_3_0", nullptr, 1},
        {"ID_101_40_0", nullptr, 0},
        {"ID_201_2_1", [](Data_Base& r) { r.photoFlags[2] = 1; }, 1},
        {"ID_201_2_1", [](Data_Base& r) { r.flagsA[2] = 1; }, 0},
        // Rows with no data behind them hold only for the value 0.
        {"ID_150_0_0", nullptr, 1},
        {"ID_150_0_1", nullptr, 0},
        {"ID_102_7_0", nullptr, 1},
        {"ID_200_1_2", nullptr, 0},
        {"ID_300_5_0", nullptr, 1},
        {"ID_300_5_-1", nullptr, 0},
        // Rows outside the matrix name nothing.
        {"ID_50_0_0", nullptr, 0},
        {"ID_-1_0_0", nullptr, 0},
        {"ID_20_0_0", nullptr, 0},
        {"ID_100_0_0", nullptr, 0},
    });
}

TEST_F(ConditionTest, DateTerms) {
    RunCases({
        {"ID_18_0_0503", [](Data_Base& r) { Date(r, 15, 5, 3); }, 1},
        {"ID_18_0_0504", [](Data_Base& r) { Date(r, 15, 5, 3); }, 0},
        {"ID_18_0_0503", [](Data_Base& r) { Date(r, 16, 5, 3); }, 1},
        {"ID_18_0_150503", [](Data_Base& r) { Date(r, 15, 5, 3); }, 1},
        {"ID_18_0_160503", [](Data_Base& r) { Date(r, 15, 5, 3); }, 0},
        // From May 1 of any year on.
        {"ID_18_1_0501", [](Data_Base& r) { Date(r, 15, 5, 1); }, 1},
        {"ID_18_1_0501", [](Data_Base& r) { Date(r, 15, 6, 1); }, 1},
        {"ID_18_1_0501", [](Data_Base& r) { Date(r, 15, 4, 30); }, 0},
        {"ID_18_1_0501", [](Data_Base& r) { Date(r, 99, 4, 30); }, 0},
        {"ID_18_1_160101", [](Data_Base& r) { Date(r, 15, 12, 31); }, 0},
        {"ID_18_1_160101", [](Data_Base& r) { Date(r, 16, 1, 1); }, 1},
        // Up to April 30 of year 15: the year decides before the month.
        {"ID_18_2_150430", [](Data_Base& r) { Date(r, 15, 4, 30); }, 1},
        {"ID_18_2_150430", [](Data_Base& r) { Date(r, 15, 5, 1); }, 0},
        {"ID_18_2_150430", [](Data_Base& r) { Date(r, 14, 12, 31); }, 1},
        {"ID_18_2_150430", [](Data_Base& r) { Date(r, 16, 1, 1); }, 0},
        {"ID_18_2_0430", [](Data_Base& r) { Date(r, 15, 4, 9); }, 1},
        {"ID_18_3_0409", [](Data_Base& r) { Date(r, 15, 4, 9); }, 0},
        {"ID_18_-1_0409", [](Data_Base& r) { Date(r, 15, 4, 9); }, 0},
    });
}

TEST_F(ConditionTest, AlternativesAndTerms) {
    auto stat10 = [](Data_Base& r) { r.property[0][1] = 10; };
    RunCases({
        {"ID_0_1_999||ID_0_1_10", stat10, 1},
        {"ID_0_1_10||ID_0_1_999", stat10, 1},
        {"ID_0_1_999||ID_0_1_998", stat10, 0},
        {"ID_0_1_10,ID_0_1_999", stat10, 0},
        {"ID_0_1_10,ID_0_1_5", stat10, 1},
        // ",," ends the alternative: what follows is never read.
        {"ID_0_1_10,,ID_0_1_999", stat10, 1},
        {"ID_0_1_999,,ID_0_1_10", stat10, 0},
        // An empty remainder after a failed alternative is a failure, not an empty condition.
        {"ID_0_1_999||", stat10, 0},
        {"ID_0_1_999||||ID_0_1_10", stat10, 0},
        {"ID_0_1_999||,ID_0_1_10", stat10, 1},
    });
}

TEST_F(ConditionTest, ReplayModeHoldsWithoutReading) {
    GameData::SharedGameData()->replayMode = 1;
    EXPECT_EQ(GameEvent::Share()->CheckCondition("ID_0_1_999"), 1);
    EXPECT_EQ(GameEvent::Share()->CheckCondition("broken"), 1);
    EXPECT_FALSE(Logged("事件标示错误"));
    GameData::SharedGameData()->replayMode = 0;
    EXPECT_EQ(GameEvent::Share()->CheckCondition("ID_0_1_999"), 0);
}

TEST_F(ConditionTest, MalformedTermsAreLoggedAndReadAsZeroFields) {
    // No "_" at all: three faults, and the whole term is the value of category 0, index 0.
    Record()->property[0][0] = 5;
    EXPECT_EQ(GameEvent::Share()->CheckCondition("5"), 1);
    EXPECT_EQ(LogCount("事件标示错误"), 3);

    engine::logbuf::clear();
    Record()->property[0][0] = 1;
    EXPECT_EQ(GameEvent::Share()->CheckCondition("ID_0_1"), 1);  // index missing: 0; the value is 1
    EXPECT_EQ(LogCount("事件标示错误"), 1);

    // Every term is read, even after one has failed.
    engine::logbuf::clear();
    EXPECT_EQ(GameEvent::Share()->CheckCondition("ID_0_1_999,x,y"), 0);
    EXPECT_EQ(LogCount("事件标示错误"), 6);
}
