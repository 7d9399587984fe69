// The game's calendar: leap years, valid dates, day counts between dates and the date item.
#include "StoryTest.h"

// Checks the date arithmetic of GameDialogue from the bottom up: leap years and valid dates, the
// day within a year, the distance between two dates, and last the date item that moves the
// calendar in the record. The first three only return values, while TimeChange writes the shared
// record, so its tests set a starting date with Today first. Weekdays run from 1 to 7.
class Calendar : public StoryTest {
protected:
    // Writes the fields as given. The weekday is not worked out from the date, so a test may pair
    // any date with any weekday.
    void Today(int year, int month, int day, int weekday) {
        Data_Base* r = data->record();
        r->year = year;
        r->month = month;
        r->day = day;
        r->weekday = weekday;
    }
};

TEST_F(Calendar, LeapYearsAndValidDates) {
    GameDialogue* d = Dialogue();
    EXPECT_TRUE(d->IsLeap(16));
    EXPECT_FALSE(d->IsLeap(15));
    // A century is a leap year only when 400 divides it, so 1900 fails and 2000 passes.
    EXPECT_FALSE(d->IsLeap(1900));
    EXPECT_TRUE(d->IsLeap(2000));

    struct Case { int y, m, d; bool valid; };
    // The limits on both sides: month 0 and 13, day 0 and 31 April, year -1 refused and year 0
    // accepted.
    const Case cases[] = {
        {16, 2, 29, true}, {15, 2, 29, false}, {15, 2, 28, true}, {15, 4, 31, false}, {15, 12, 31, true},
        {15, 13, 1, false}, {15, 0, 1, false}, {15, 1, 0, false}, {-1, 1, 1, false}, {0, 1, 1, true},
    };
    for (const Case& c : cases) EXPECT_EQ(d->ToDate(c.y, c.m, c.d), c.valid) << c.y << "-" << c.m << "-" << c.d;
}

TEST_F(Calendar, DayInYearCountsThePrecedingMonths) {
    GameDialogue* d = Dialogue();
    EXPECT_EQ(d->DayInYear(15, 1, 1), 1);
    // Counting starts at 1, so 28 February is 31 + 28 = 59, and 1 March of a leap year is 31 + 29
    // + 1 = 61.
    EXPECT_EQ(d->DayInYear(15, 2, 28), 59);
    EXPECT_EQ(d->DayInYear(16, 3, 1), 61);
    EXPECT_EQ(d->DayInYear(15, 12, 31), 365);
    EXPECT_EQ(d->DayInYear(16, 12, 31), 366);
}

TEST_F(Calendar, DaysBetweenTwoDatesInEitherOrder) {
    struct Case { int y1, m1, d1, y2, m2, d2, days; };
    // Across a new year the rest of the first year is added to the day within the second. From 9
    // April 15 to 1 April 16 that is (365 - 99) + 92 = 358.
    const Case cases[] = {
        {15, 2, 28, 16, 3, 1, 367},   // (365 - 59) + 61
        {16, 3, 1, 15, 2, 28, 367},   // the order does not matter
        {15, 4, 9, 15, 4, 10, 1},
        {15, 4, 10, 15, 4, 9, 1},
        {15, 4, 9, 15, 4, 9, 0},
        {15, 4, 9, 16, 4, 1, 358},
        {15, 12, 31, 18, 1, 1, 0 + 366 + 365 + 1},  // two whole years between, 16 a leap year
    };
    for (const Case& c : cases)
        EXPECT_EQ(Dialogue()->DaysBetween2Date(c.y1, c.m1, c.d1, c.y2, c.m2, c.d2), c.days)
            << c.y1 << "-" << c.m1 << "-" << c.d1 << " to " << c.y2 << "-" << c.m2 << "-" << c.d2;
    EXPECT_FALSE(engine::logbuf::contains("输入的日期格式不正确"));
}

TEST_F(Calendar, AWrongDateIsLoggedAndCountsAsMinusOne) {
    EXPECT_EQ(Dialogue()->DaysBetween2Date(15, 2, 29, 15, 3, 1), -1);
    EXPECT_TRUE(engine::logbuf::contains("输入的日期格式不正确"));
    // Emptied so that the second check cannot pass on the message of the first call.
    engine::logbuf::clear();
    EXPECT_EQ(Dialogue()->DaysBetween2Date(15, 3, 1, 15, 13, 1), -1);
    EXPECT_TRUE(engine::logbuf::contains("输入的日期格式不正确"));
}

TEST_F(Calendar, TheDateItemMovesTheCalendarAndTheWeekday) {
    struct Case { const char* value; int year, month, day, weekday; };
    // Four digits are month and day, and six put the year in front. Without a year, a date earlier
    // than today falls in the next year.
    const Case cases[] = {
        {"0410", 15, 4, 10, 2},    // one day on
        {"0401", 16, 4, 1, 2},     // earlier in the year: next year, 358 days on, 358 mod 7 = 1
        {"0409", 15, 4, 9, 1},     // today: nothing moves
        {"0416", 15, 4, 16, 1},    // a week on
        {"160410", 16, 4, 10, 4},  // full date: 367 days on, 367 mod 7 = 3
        {"0415", 15, 4, 15, 7},    // six days on, no wrap past 7
        {"0417", 15, 4, 17, 2},    // eight days on: 1 -> 2
    };
    for (const Case& c : cases) {
        // Each case moves the shared record, so the start is set again every time.
        Today(15, 4, 9, 1);
        Dialogue()->TimeChange(c.value);
        const Data_Base* r = data->record();
        EXPECT_EQ(r->year, c.year) << c.value;
        EXPECT_EQ(r->month, c.month) << c.value;
        EXPECT_EQ(r->day, c.day) << c.value;
        EXPECT_EQ(r->weekday, c.weekday) << c.value;
    }
}

TEST_F(Calendar, TheWeekdayWrapsFromSevenToOne) {
    Today(15, 4, 9, 6);
    // Two days on from weekday 6 gives 8, which wraps to 1.
    Dialogue()->TimeChange("0411");
    EXPECT_EQ(data->record()->weekday, 1);
}

TEST_F(Calendar, AWrongDateItemKeepsTheWeekdayButSetsMonthAndDay) {
    Today(15, 4, 9, 3);
    Dialogue()->TimeChange("0230");
    EXPECT_TRUE(engine::logbuf::contains("输入的日期格式不正确"));
    const Data_Base* r = data->record();
    // The refused date gives no day count to move the weekday by, yet its month and day are still
    // written.
    EXPECT_EQ(r->weekday, 3);
    EXPECT_EQ(r->month, 2);
    EXPECT_EQ(r->day, 30);
    EXPECT_EQ(r->year, 16);  // Feb 30 sorts before Apr 9, so the year moved on
}
