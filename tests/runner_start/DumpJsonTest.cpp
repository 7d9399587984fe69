// The state dump's writer keeps the dump valid UTF-8 JSON whatever bytes a text holds.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "DumpJson.h"

TEST(DumpJson, WellFormedTextStaysAsItIsAndOtherBytesBecomeTheirLatin1Escapes) {
    struct Case { std::string bytes; const char* written; };
    const Case cases[] = {
        {"夕雾说：「你好」", "\"夕雾说：「你好」\""},                                    // CJK kept as it is
        {"\xC3\xA9\xF0\x9F\x98\x80", "\"\xC3\xA9\xF0\x9F\x98\x80\""},                   // two and four bytes
        {"\xD6\xD0\xCE\xC4", "\"\\u00d6\\u00d0\\u00ce\\u00c4\""},                       // GBK "中文"
        {"a\x80z", "\"a\\u0080z\""},                                                    // a stray continuation
        {"\xE4\xB8", "\"\\u00e4\\u00b8\""},                                             // cut at the end
        {"\xE4\xB8x", "\"\\u00e4\\u00b8x\""},                                           // cut in the middle
        {"\xC0\xAF", "\"\\u00c0\\u00af\""},                                             // overlong '/'
        {"\xE0\x80\xAF", "\"\\u00e0\\u0080\\u00af\""},                                  // overlong, three bytes
        {"\xED\xA0\x80", "\"\\u00ed\\u00a0\\u0080\""},                                  // a surrogate
        {"\xF4\x90\x80\x80", "\"\\u00f4\\u0090\\u0080\\u0080\""},                       // beyond U+10FFFF
        {"\xC3\xA9\xA9", "\"\xC3\xA9\\u00a9\""},                                        // one byte too many
        {"q\"b\\\n", "\"q\\\"b\\\\\\u000a\""},                                          // JSON's own escapes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        DumpJson value;
        value.string(c.bytes.c_str());
        EXPECT_EQ(value.text, c.written);
        DumpJson member;
        member.open('{');
        member.field(c.bytes.c_str(), 1);
        member.close('}');
        EXPECT_EQ(member.text, std::string("{") + c.written + ":1}") << "names are escaped too";
        EXPECT_TRUE(nlohmann::json::accept(member.text)) << "valid UTF-8 JSON";
    }
}
