// The save record and settings record: defaults of a new playthrough and the event tables.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Data_Base.h"
#include "TextField.h"

TEST(SaveRecord, NewRecordHasTheDefaultsOfANewPlaythrough) {
    Data_Base r;
    // The memory is filled with a pattern first, so that a field InitNew forgets shows up as
    // rubbish and not as a lucky zero.
    std::memset(&r, 0xAB, sizeof r);
    Data_Base::InitNew(r);
    EXPECT_EQ(r.chapter, 199);
    EXPECT_EQ(r.textLine, 0);
    EXPECT_EQ(r.year, 15);
    EXPECT_EQ(r.month, 4);
    EXPECT_EQ(r.day, 9);
    EXPECT_EQ(r.weekday, 1);
    EXPECT_EQ(r.timeSlot, 0);
    EXPECT_EQ(r.playthrough, 1);
    EXPECT_STREQ(r.playerName, "测试用");
    // Columns 1 to 7 start at 50, while 8 and 9 start at 0, so code that adds to a column cannot
    // assume one common base.
    for (int c = 1; c <= 7; ++c) EXPECT_FLOAT_EQ(r.property[0][c], 50.0f) << "column " << c;
    EXPECT_FLOAT_EQ(r.property[0][8], 0.0f);
    EXPECT_FLOAT_EQ(r.property[0][9], 0.0f);
    EXPECT_FLOAT_EQ(r.gold(), 0.0f);
    EXPECT_EQ(r.reserved272[0], 0);
    EXPECT_STREQ(r.rolePicture, "");
}

TEST(SaveRecord, NewRecordMarksTheListedEventsRepeatable) {
    Data_Base r;
    Data_Base::InitNew(r);
    auto repeatable = [&](int id) { return r.eventPair(id)->repeatable == 1; };
    for (int id : {80, 85, 90, 129, 142, 146, 149, 162, 172, 192, 218, 227}) EXPECT_TRUE(repeatable(id)) << id;
    // Many of these are neighbours of the ids above, 79 beside 80 or 91 beside 90, so a range that
    // is one too wide fails. Event 163 is not repeatable here; loading a slot makes it so.
    for (int id : {1, 79, 91, 128, 143, 145, 150, 161, 163, 171, 193, 217, 228, 400}) EXPECT_FALSE(repeatable(id)) << id;
}

TEST(SaveRecord, EventsMapOntoBothHalvesAtTheirOffsets) {
    Data_Base r;
    Data_Base::InitNew(r);
    const auto* base = reinterpret_cast<const unsigned char*>(&r);
    struct Case { int id; size_t pairOffset, seenOffset; };
    // The offsets are fixed because saves are the raw bytes of the record. Pairs take 8 bytes and
    // seen flags 4: 1912 + 199 x 8 = 3504 for event 200. The second table starts at event 201 and
    // offset 4668, not straight after the first.
    for (Case c : {Case{1, 1912, 3512}, Case{200, 3504, 4308}, Case{201, 4668, 6268}, Case{400, 6260, 7064}}) {
        EXPECT_EQ(reinterpret_cast<const unsigned char*>(r.eventPair(c.id)) - base, std::ptrdiff_t(c.pairOffset)) << c.id;
        EXPECT_EQ(reinterpret_cast<const unsigned char*>(r.eventSeenFlag(c.id)) - base, std::ptrdiff_t(c.seenOffset)) << c.id;
    }
    // Ids outside 1 to 400 give null, so a caller with an unchecked id must test the pointer
    // before using it.
    EXPECT_EQ(r.eventPair(0), nullptr);
    EXPECT_EQ(r.eventPair(401), nullptr);
    EXPECT_EQ(r.eventSeenFlag(-3), nullptr);
}

TEST(SaveRecord, SettingsStartZeroWithVersion110) {
    Data_Setting s;
    // As with the record, the pattern makes sure that the zeros below were written by InitNew.
    std::memset(&s, 0x5A, sizeof s);
    Data_Setting::InitNew(s);
    EXPECT_EQ(s.version, 110);
    EXPECT_EQ(s.newestSlot, 0u);
    EXPECT_EQ(s.slotUsed[0], 0u);
    EXPECT_EQ(s.menuFlag, 0);
}

TEST(SaveRecord, SwitchesStartWithThePackSwitchesOn) {
    Data_Switch s;
    Data_Switch::InitNew(s);
    // The sum is 3 when the three switches are 1 each.
    EXPECT_EQ(s.pack10On + s.pack11On + s.pack12On, 3);
    EXPECT_EQ(s.adInterval, 0);
    EXPECT_EQ(s.offerWalls[0], 0);
}

TEST(TextField, CopiesAreCutAtTheFieldWithoutSplittingACharacter) {
    // The text 测试用 has 9 bytes. Of the 7 that fit, two characters use 6, and the seventh byte
    // would be a broken piece of the third, so it is dropped. With an a in front, 1 + 6 fills the
    // 7 exactly.
    struct Case { const char* in; const char* out; };
    // Each Chinese character is three bytes; a field of 8 holds 7 bytes of text.
    for (Case c : {Case{"", ""}, Case{"abc", "abc"}, Case{"abcdefghij", "abcdefg"}, Case{"测试用", "测试"},
                   Case{"a测试用", "a测试"}}) {
        char field[8];
        // Filled with x so that the closing zero must come from CopyText.
        std::memset(field, 'x', sizeof field);
        CopyText(field, c.in);
        EXPECT_STREQ(field, c.out) << c.in;
    }
    // Where the text is not UTF-8 the cut falls at the limit, not before everything.
    struct CutCase { std::string in; size_t max; size_t length; };
    // The byte 98 hex can only continue a UTF-8 character. Stepping back to find where the
    // character starts would run to the beginning of this text and cut everything, so the limit of
    // 10 is kept instead.
    const std::string stray(20, '\x98');
    // A whole character is kept or dropped: the four-byte one gives 0 at a limit of 3 and 4 at a
    // limit of 4. After ab a limit of 5 falls inside it, and 2 bytes remain.
    for (const CutCase& c : {CutCase{stray, 10, 10}, CutCase{"a" + stray, 10, 10}, CutCase{"测", 2, 0},
                             CutCase{"\xF0\x9F\x98\x80x", 3, 0}, CutCase{"\xF0\x9F\x98\x80x", 4, 4},
                             CutCase{"ab\xF0\x9F\x98\x80", 5, 2}})
        EXPECT_EQ(Utf8CutLength(c.in.c_str(), c.max), c.length) << c.in << " / " << c.max;

    char unterminated[4] = {'a', 'b', 'c', 'd'};
    // The last byte is overwritten to make room for the zero, so the d is lost.
    TerminateText(unterminated);
    EXPECT_STREQ(unterminated, "abc");
}
