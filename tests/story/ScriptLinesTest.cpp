#include <gtest/gtest.h>

#include <string>
#include <string_view>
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
            EXPECT_EQ(list[i].data()[list[i].size()], '\0') << i;
        }
        EXPECT_EQ(list.strings(), lines);
        // A copy holds its own bytes.
        ScriptLines copy = list;
        list.clear();
        EXPECT_TRUE(list.empty());
        EXPECT_EQ(copy.strings(), lines);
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
