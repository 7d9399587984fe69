/*
 * Checks Base64 by tables of raw and encoded text, through the GameXml functions and through
 * base64::encode and base64::decode directly. Decoding foreign input is not an error: the bytes
 * gathered before the first character outside the alphabet are the result. Base64String decodes
 * what follows one leading marker character.
 */
#include <gtest/gtest.h>

#include <string>

#include "Base64.h"
#include "GameXml.h"

namespace {

struct Pair {
    std::string raw;
    std::string encoded;
};

// "f", "fo" and "foo" cover the tails with two, one and no fill characters. The entries with zero
// bytes pass their length, since a plain literal would end at the first zero.
const Pair kPairs[] = {
    {"", ""},
    {"f", "Zg=="},
    {"fo", "Zm8="},
    {"foo", "Zm9v"},
    {"foobar", "Zm9vYmFy"},
    {"小明", "5bCP5piO"},
    {"春日的教室里，阳光很好。", "5pil5pel55qE5pWZ5a6k6YeM77yM6Ziz5YWJ5b6I5aW944CC"},
    {std::string("\x00", 1), "AA=="},
    {std::string("\x00\xff\x10\x80", 4), "AP8QgA=="},
};

}  // namespace

TEST(Base64Test, EncodesAndDecodesBothWays) {
    for (const Pair& p : kPairs) {
        EXPECT_EQ(GameXml::vexaSaveData(p.raw.data(), p.raw.size()), p.encoded) << p.encoded;
        EXPECT_EQ(GameXml::vexaParseData(p.encoded), p.raw) << p.encoded;
    }
}

TEST(Base64Test, AllByteValuesRoundTrip) {
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(255 - i);
    // Lengths run 0, 37, 74 up to 222. As 37 leaves 1 when divided by 3, they pass through all
    // three kinds of tail.
    for (size_t len = 0; len <= bytes.size(); len += 37)
        EXPECT_EQ(base64::decode(base64::encode(bytes.data(), len)), bytes.substr(0, len)) << len;
}

TEST(Base64Test, DecodingStopsOutsideTheAlphabet) {
    // In "+w" the values 62 and 48 are the bits 111110 110000, whose first eight make 0xfb; the
    // four left over are dropped.
    const Pair cases[] = {
        {"foo", "Zm9v YmFy"},   // a space ends it
        {"foo", "Zm9v\nYmFy"},
        {"fo", "Zm8=Zm9v"},     // so does the fill character
        {"f", "Zg"},            // an unpadded two-character tail gives one byte
        {"fo", "Zm8"},          // three characters give two
        {"foo", "Zm9vY"},       // a lone character gives nothing
        {"", "*Zm9v"},
        {"", "="},
        {"\xfb", "+w"},
        {"", "-w"},             // the URL-safe letters are foreign
    };
    for (const Pair& c : cases) EXPECT_EQ(base64::decode(c.encoded), c.raw) << c.encoded;
}

TEST(Base64Test, Base64StringDropsTheMarker) {
    const Pair cases[] = {
        {"", ""},
        {"", "z"},
        {"你好", "z5L2g5aW9"},
        {"小明", "x5bCP5piO"},  // whatever the first character is
    };
    for (const Pair& c : cases) EXPECT_EQ(GameXml::Base64String(c.encoded), c.raw) << c.encoded;
    // The length is in bytes: three characters of three UTF-8 bytes each.
    const std::string text = "z" + GameXml::vexaSaveData("第一章", 9);
    EXPECT_EQ(GameXml::Base64String(text), "第一章");
}
