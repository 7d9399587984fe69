/*
 * Checks the runner's JSON reading in three stages: text to a value, a dotted path to a list of
 * steps, and those steps to a value inside a state or to the reason why there is none. Two helpers
 * do the parsing and record a failed expectation when it is refused, so the lookup and comparison
 * cases can go straight to their results. The last test compares a parsed value with an expected
 * text, as numbers where both are numbers and as text otherwise.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Json.h"

using runner::Json;

namespace {

Json parsed(const std::string& text) {
    Json v;
    std::string error;
    EXPECT_TRUE(runner::parseJson(text, v, error)) << text << ": " << error;
    return v;
}

// A miss is told by the nullptr alone: why is overwritten with the error text on success as well.
const Json* at(const Json& root, const std::string& path, std::string* why = nullptr) {
    std::vector<runner::PathStep> steps;
    std::string error;
    EXPECT_TRUE(runner::parsePath(path, steps, error)) << error;
    const Json* v = runner::lookup(root, steps, error);
    if (why) *why = error;
    return v;
}

}  // namespace

TEST(Json, AStateThatIsNotJsonIsRefusedWithAReason) {
    // Raw bytes that are not UTF-8 included: the game escapes them, so they mean a fault.
    const char* bad[] = {"", "{", "[1,]", "{a:1}", "\"open", "[1] 2", "{\"n\":\"\xD6\xD0\"}"};
    for (const char* text : bad) {
        // Fresh for each text, so a reason left by the one before cannot satisfy the second check.
        Json v;
        std::string error;
        EXPECT_FALSE(runner::parseJson(text, v, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST(JsonPath, BadPathsAreRefused) {
    const char* bad[] = {"", ".a", "a.", "a..b", "a[", "a[]", "a[-1]", "a[x]", "a]", "a.[0]", "a[0]b"};
    for (const char* p : bad) {
        std::vector<runner::PathStep> steps;
        std::string error;
        EXPECT_FALSE(runner::parsePath(p, steps, error)) << p;
    }
}

TEST(JsonPath, LooksUpMembersAndIndices) {
    Json state = parsed(R"({"scene":"HomeScene","record":{"money":300,"property":[[0,1],[2,[3,4]]]},
                            "events":{"3":{"done":1}}})");
    EXPECT_EQ(*at(state, "record.money"), 300);
    // property[1] is [2,[3,4]], its [1] is [3,4], and [0] of that is 3.
    EXPECT_EQ(*at(state, "record.property[1][1][0]"), 3);
    EXPECT_EQ(*at(state, "events[3].done"), 1);  // an index into an object
    EXPECT_EQ(at(state, "record")->size(), 2u);

    struct Miss { const char* path; const char* why; };
    const Miss misses[] = {
        {"recrd.money", "the state has no 'recrd'"},
        {"record.mony", "record has no 'mony'"},
        {"record.property[2]", "record.property has 2 items, no [2]"},
        {"record.money.x", "record.money is 300, not an object or array"},
        {"record.property.x", "record.property is an array, it has no 'x'"},
        {"events[4]", "events has no '[4]'"},
    };
    for (const Miss& m : misses) {
        std::string why;
        // The reason names the path as far as it could be followed: record.mony fails inside
        // record, recrd.money at the state itself.
        EXPECT_EQ(at(state, m.path, &why), nullptr) << m.path;
        EXPECT_EQ(why, m.why) << m.path;
    }
}

TEST(JsonCompare, NumbersWithinAToleranceElseText) {
    struct Case { const char* actual; const char* expected; bool match; };
    const Case cases[] = {
        {"12", "12", true},
        {"12", "12.0", true},
        {"12", "1.2e1", true},
        {"0.1", "0.10009", true},     // within 1e-4
        {"0.1", "0.1002", false},     // beyond it
        {"-3", "-3.00005", true},
        {"12", "12abc", false},       // not a number: compared as text "12"
        {"\"12.0\"", "12", false},    // a string stays text
        {"\"12\"", "12", true},
        {"\"小明\"", "小明", true},
        {"\"\"", "", true},
        {"true", "true", true},
        {"true", "1", false},
        {"null", "null", true},
        {"[1,2]", "[1,2]", true},
        {"{\"a\":1}", "{\"a\":1}", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(runner::valueMatches(parsed(c.actual), c.expected), c.match) << c.actual << " vs " << c.expected;
}
