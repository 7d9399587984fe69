/*
 * Checks a list of text lines that hands out views into memory it keeps alive. Lines come in
 * through push_back, which stores their bytes, or through keep and pushKept, which point into a
 * buffer held together with the list. Copies must stay readable and independent, so the tests
 * change or clear one list and then read the other.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ScriptLines.h"

TEST(ScriptLines, KeepsEveryLineWholeAndTerminated) {
    const std::vector<std::string> cases[] = {
        {},
        {""},
        {"", "", ""},
        {"一", "", "[|^|2^|", std::string(600, 'x')},
        {std::string("a\0b", 3), "c"},
    };
    for (const std::vector<std::string>& lines : cases) {
        ScriptLines list;
        for (const std::string& line : lines) list.push_back(line);
        ASSERT_EQ(list.size(), lines.size());
        EXPECT_EQ(list.empty(), lines.empty());
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(list[i], lines[i]) << i;
            // The terminator lies just past the counted size. The size is still needed: "a\0b" has
            // three bytes, but a C string would end after the "a".
            EXPECT_EQ(list[i].data()[list[i].size()], '\0') << i;
        }
        EXPECT_EQ(list.strings(), lines);
        // A copy holds its own bytes.
        ScriptLines copy = list;
        list.clear();
        EXPECT_TRUE(list.empty());
        EXPECT_EQ(copy.strings(), lines);
        // The cleared list equals the copy only if the case had no lines at all; {""} holds one
        // empty line and must differ.
        EXPECT_EQ(copy == list, lines.empty());
    }
}

TEST(ScriptLines, BuildsFromAListAndWalksInOrder) {
    const ScriptLines list = {"甲", "", "丙"};
    std::vector<std::string_view> walked(list.begin(), list.end());
    EXPECT_EQ(walked, (std::vector<std::string_view>{"甲", "", "丙"}));
    EXPECT_EQ(list.front(), "甲");
    EXPECT_EQ(list.back(), "丙");
    EXPECT_EQ(list.end() - list.begin(), 3);
}

// A copy shares what the lines point into but not the room left for more: lines added to one
// must not land on lines of the other.
TEST(ScriptLines, CopiesAndMovesKeepTheirOwnLines) {
    ScriptLines a = {"一"};
    a.push_back("二");
    ScriptLines b = a;
    a.push_back("a3");
    b.push_back("b3");
    EXPECT_EQ(a.strings(), (std::vector<std::string>{"一", "二", "a3"}));
    EXPECT_EQ(b.strings(), (std::vector<std::string>{"一", "二", "b3"}));

    ScriptLines c = std::move(a);
    a.push_back("z");  // a moved-from list starts again with rooms of its own
    c.push_back("c4");
    EXPECT_EQ(a.strings(), (std::vector<std::string>{"z"}));
    EXPECT_EQ(c.strings(), (std::vector<std::string>{"一", "二", "a3", "c4"}));
    // Assignment has to separate the room for new lines just as copying does. The last check reads
    // c4, the final line both lists share, to show that neither push overwrote it.
    b = c;
    b.push_back("b5");
    c.push_back("c5");
    EXPECT_EQ(b.back(), "b5");
    EXPECT_EQ(c.back(), "c5");
    EXPECT_EQ(c[3], "c4");
}

TEST(ScriptLines, KeptMemoryLivesWithTheList) {
    ScriptLines list;
    {
        auto text = std::make_shared<std::string>("甲乙丙");
        list.keep(text);
        // Each of these characters takes three bytes in UTF-8, so the cut at 3 falls between the
        // first and the second. When the block ends, the list's hold on the buffer is what keeps
        // both views valid.
        list.pushKept(std::string_view(*text).substr(0, 3));
        list.pushKept(std::string_view(*text).substr(3));
    }
    ScriptLines copy = list;
    list.clear();
    EXPECT_EQ(copy.strings(), (std::vector<std::string>{"甲", "乙丙"}));
}
