// The list of what no player can reach: how it is written, and a run that reaches an item of it
// anyway, which makes the list wrong.
#include <gtest/gtest.h>

#include "explore/Unreached.h"

using namespace runner::explore;

// Items may follow each other as single numbers and ranges, and blank lines and comments are
// passed over. A range that is open or runs backwards, a missing keyword or an unknown kind fails
// the whole text.
TEST(ExploreUnreached, ListsAsWritten) {
    struct Case {
        const char* text;
        bool ok;
        std::set<int> events;
        std::set<int> chapter4;
        std::set<std::string> options;
    };
    const Case cases[] = {
        {"# the content's own\nevent 9-10\nchapter 4 line 6\n", true, {9, 10}, {6}, {}},
        {"event 30-32, 87 # placeholders\n\n", true, {30, 31, 32, 87}, {}, {}},
        {"choice 5 option 2\nchapter 4 line 1, 6-7", true, {}, {1, 6, 7}, {"5\t2"}},
        {"event", false, {}, {}, {}},
        {"event 9-", false, {}, {}, {}},
        {"event 10-9", false, {}, {}, {}},
        {"chapter 4 6", false, {}, {}, {}},
        {"choice 5 line 2", false, {}, {}, {}},
        {"ending -10", false, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Unreached u;
        std::string error;
        ASSERT_EQ(parseUnreached(c.text, u, error), c.ok) << error;
        if (!c.ok) {
            // The message has to say in which line of the list the mistake is.
            EXPECT_NE(error.find("line "), std::string::npos);
            continue;
        }
        EXPECT_EQ(u.events, c.events);
        // A list that doesn't mention chapter 4 has no entry for it, and at() would throw, so a
        // missing entry is compared as an empty set.
        EXPECT_EQ(u.lines.count(4) ? u.lines.at(4) : std::set<int>{}, c.chapter4);
        EXPECT_EQ(u.options, c.options);
    }
}

TEST(ExploreUnreached, AnItemReachedIsAFaultWithItsShortestRun) {
    Unreached u;
    std::string error;
    ASSERT_TRUE(parseUnreached("event 9-10\nchapter 4 line 6\nchoice 5 option 2\n", u, error));
    RunFindings a, b;
    a.seed = 1;
    b.seed = 2;
    // Eight commands for each run, taps at the even places, so marks of 4 and 6 commands stand for
    // 2 and 3 taps.
    for (RunFindings* r : {&a, &b})
        for (int i = 0; i < 8; ++i) r->path.push_back(i % 2 ? "frames 30" : "tap 240 60");
    a.eventsStarted = {{9, Mark{6, 3, "HomeScene"}}, {11, Mark{2, 1, "MainScene"}}};
    b.eventsStarted = {{9, Mark{4, 2, "HomeScene"}}};
    // "14:6" ends in the same characters as the listed "4:6" and must not be taken for it.
    b.lines = {{"4:6", Mark{8, 4, "MainScene"}}, {"14:6", Mark{2, 1, "MainScene"}}};
    std::vector<ReachedAnyway> found = reachedAnyway(u, {a, b});
    // Four items are listed and two were reached: event 10 and the option give nothing, nor does
    // event 11, which isn't listed.
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].found.fault.kind, "unreached");
    EXPECT_EQ(found[0].found.fault.detail, "chapter 4 line 6 is listed as deliberately unreached, but a run reached it");
    EXPECT_EQ(found[0].expectations, (std::vector<std::string>{"expect record.chapter 4", "expect record.textLine 6"}));
    // The space after the 9 keeps an event such as 90 from matching.
    EXPECT_EQ(found[1].found.fault.detail.rfind("event 9 ", 0), 0u);
    EXPECT_EQ(found[1].found.runs, 2);
    EXPECT_EQ(found[1].found.route.seed, 2u);
    EXPECT_EQ(found[1].found.route.commands.size(), 4u);
    // Each entry brings the expectations that let a replay of its route confirm the item.
    EXPECT_EQ(found[1].expectations, (std::vector<std::string>{"expect events[9].seen 1"}));
    EXPECT_TRUE(reachedAnyway(Unreached{}, {a, b}).empty());
}
