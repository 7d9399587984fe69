#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Json.h"

using runner::Json;

namespace {

Json parsed(const std::string& text) {
    Json v;
    std::string error;
    EXPECT_TRUE(Json::parse(text, v, error)) << text << ": " << error;
    return v;
}

const Json* at(const Json& root, const std::string& path, std::string* why = nullptr) {
    std::vector<runner::PathStep> steps;
    std::string error;
    EXPECT_TRUE(runner::parsePath(path, steps, error)) << error;
    const Json* v = runner::lookup(root, steps, error);
    if (why) *why = error;
    return v;
}

}  // namespace

TEST(Json, ParsesEveryKindOfValue) {
    Json v = parsed(R"( {"n": -12.5e1, "i": 0, "t": true, "f": false, "z": null,
                         "s": "a\"b\\c\/\n\u00e9\u4e2d\ud83d\ude00", "a": [1, [2], {}], "o": {"k": "v"}} )");
    ASSERT_TRUE(v.isObject());
    EXPECT_DOUBLE_EQ(v.find("n")->asNumber(), -125);
    EXPECT_TRUE(v.find("t")->asBool());
    EXPECT_FALSE(v.find("f")->asBool());
    EXPECT_TRUE(v.find("z")->isNull());
    EXPECT_EQ(v.find("s")->asString(), "a\"b\\c/\n\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80");
    ASSERT_TRUE(v.find("a")->isArray());
    EXPECT_EQ(v.find("a")->items().size(), 3u);
    EXPECT_EQ(v.find("o")->find("k")->asString(), "v");
    EXPECT_EQ(v.find("missing"), nullptr);
}

TEST(Json, DumpReadsBackTheSame) {
    const char* text = R"({"a":[1,2.5,-3e-07,true,null],"s":"x\"\n\u0001","o":{}})";
    Json v = parsed(text);
    EXPECT_EQ(v.dump(), text);
    EXPECT_EQ(parsed(v.dump()).dump(), v.dump());
}

TEST(Json, BytesThatAreNotUtf8AreEscapedAsTheirLatin1Characters) {
    struct Case { std::string bytes; const char* dumped; };
    const Case cases[] = {
        {"\xE4\xB8\xAD\xC3\xA9\xF0\x9F\x98\x80", "\"\xE4\xB8\xAD\xC3\xA9\xF0\x9F\x98\x80\""},  // kept as they are
        {"\xD6\xD0\xCE\xC4", "\"\\u00d6\\u00d0\\u00ce\\u00c4\""},     // GBK "中文"
        {"a\x80z", "\"a\\u0080z\""},                                    // a stray continuation
        {"\xE4\xB8", "\"\\u00e4\\u00b8\""},                             // cut at the end
        {"\xE4\xB8x", "\"\\u00e4\\u00b8x\""},                           // cut in the middle
        {"\xC0\xAF", "\"\\u00c0\\u00af\""},                             // overlong '/'
        {"\xE0\x80\xAF", "\"\\u00e0\\u0080\\u00af\""},                  // overlong, three bytes
        {"\xED\xA0\x80", "\"\\u00ed\\u00a0\\u0080\""},                  // a surrogate
        {"\xF4\x90\x80\x80", "\"\\u00f4\\u0090\\u0080\\u0080\""},       // beyond U+10FFFF
        {"\xFF\xFE", "\"\\u00ff\\u00fe\""},
        {"\xC3\xA9\xA9", "\"\xC3\xA9\\u00a9\""},                        // one too many
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dumped);
        Json v = Json::string(c.bytes);
        EXPECT_EQ(v.dump(), c.dumped);
        Json member = Json::object();
        member.set(c.bytes, Json::number(1));
        EXPECT_EQ(member.dump(), std::string("{") + c.dumped + ":1}") << "names are escaped too";
    }
}

TEST(Json, ADuplicateMemberKeepsTheLastValue) {
    Json v = parsed(R"({"a":1,"a":2})");
    EXPECT_EQ(v.members().size(), 1u);
    EXPECT_DOUBLE_EQ(v.find("a")->asNumber(), 2);
}

TEST(Json, MalformedTextIsRefused) {
    const char* bad[] = {
        "", "{", "[1,]", "{\"a\" 1}", "{a:1}", "01", "1.", ".5", "-", "1e", "+1", "tru", "nul",
        "\"open", "\"tab\there\"", "\"\\x\"", "\"\\u12\"", "\"\\ud800\"", "\"\\udc00x\"", "[1] 2",
        "1e999", "{\"a\":1,}",
    };
    for (const char* text : bad) {
        Json v;
        std::string error;
        EXPECT_FALSE(Json::parse(text, v, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST(Json, DeepNestingIsRefusedNotOverflowed) {
    std::string deep(100000, '[');
    Json v;
    std::string error;
    EXPECT_FALSE(Json::parse(deep, v, error));
    EXPECT_NE(error.find("nesting too deep"), std::string::npos);
    EXPECT_TRUE(Json::parse(std::string(100, '[') + std::string(100, ']'), v, error)) << error;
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
    EXPECT_DOUBLE_EQ(at(state, "record.money")->asNumber(), 300);
    EXPECT_DOUBLE_EQ(at(state, "record.property[1][1][0]")->asNumber(), 3);
    EXPECT_DOUBLE_EQ(at(state, "events[3].done")->asNumber(), 1);  // an index into an object
    EXPECT_EQ(at(state, "record")->members().size(), 2u);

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
