// Reading PNG files: every colour type the format has, broken files, the header-only size, and
// the pixels kept between loads of the same file.
#include "PngDecoder.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "PngEncoder.h"
#include "RenderTestEnv.h"

namespace {

using Bytes = std::vector<uint8_t>;
using engine::Color4B;

// Highest byte first, as PNG stores its numbers: 37 becomes 00 00 00 25 in hex.
void put32(std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(char(v >> shift));
}

// The length counts the data alone, while the checksum covers type and data, so those two are
// joined before crc32 runs. Empty data still gives a 12-byte chunk.
void chunk(std::string& out, const char* type, const std::string& data) {
    put32(out, uint32_t(data.size()));
    std::string body = std::string(type, 4) + data;
    out += body;
    put32(out, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
}

// A PNG of unfiltered rows as given (already packed to the depth), with optional PLTE and tRNS.
std::string makePng(int w, int h, int depth, int type, const std::vector<Bytes>& rows, const std::string& plte = "",
                    const std::string& trns = "") {
    std::string out = "\x89PNG\r\n\x1a\n";
    std::string ihdr;
    put32(ihdr, uint32_t(w));
    put32(ihdr, uint32_t(h));
    // The three zeros are compression, filter method and interlacing; they bring the header data
    // to its fixed 13 bytes.
    ihdr += {char(depth), char(type), 0, 0, 0};
    chunk(out, "IHDR", ihdr);
    if (!plte.empty()) chunk(out, "PLTE", plte);
    if (!trns.empty()) chunk(out, "tRNS", trns);
    std::string raw;
    for (const Bytes& r : rows) {
        // A zero marks the row as unfiltered; without it the first pixel byte would be taken for
        // the filter type.
        raw.push_back(0);
        raw.append(r.begin(), r.end());
    }
    // compressBound gives the largest size the result can have. zSize goes into compress as the
    // room available and comes back as the bytes written, so the resize cuts off the unused tail.
    std::string z(compressBound(uLong(raw.size())), '\0');
    uLongf zSize = uLongf(z.size());
    compress(reinterpret_cast<Bytef*>(z.data()), &zSize, reinterpret_cast<const Bytef*>(raw.data()), uLong(raw.size()));
    z.resize(zSize);
    chunk(out, "IDAT", z);
    chunk(out, "IEND", "");
    return out;
}

SDL_Surface* decode(const std::string& png, std::string& error) {
    return engine::decodePng(reinterpret_cast<const uint8_t*>(png.data()), png.size(), error);
}

// Reads four bytes per pixel through rt::pixelOf, so the surface must be RGBA32. The order is row
// by row from the top, as in TypeCase::want.
std::vector<Color4B> pixelsOf(SDL_Surface* s) {
    std::vector<Color4B> all;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) all.push_back(rt::pixelOf(s, x, y));
    return all;
}

std::string show(const std::vector<Color4B>& px) {
    std::string text;
    for (const Color4B& c : px) text += rt::show(c);
    return text;
}

// The rows are file bytes, not pixels: three 1-bit pixels fill the top bits of one byte, so
// 0b10100000 reads 1, 0, 1 and the last five bits are padding.
struct TypeCase {
    const char* name;
    int w, h, depth, type;
    std::vector<Bytes> rows;
    std::string plte, trns;
    std::vector<Color4B> want;  // rows top-down
};

TEST(PngDecoderTest, EveryColourTypeComesOutAsRgba) {
    // Built from single chars because a text literal would end at its first zero byte. The 4-bit
    // row 0x01 0x20 picks entries 0, 1, 2; tRNS has two values, so the third entry stays opaque.
    const std::string plte = {char(255), 0, 0, 0, char(255), 0, 0, 0, char(255)};
    const TypeCase cases[] = {
        {"gray 1-bit, a row shorter than a byte", 3, 1, 1, 0, {{0b10100000}}, "", "",
         {{255, 255, 255, 255}, {0, 0, 0, 255}, {255, 255, 255, 255}}},
        {"gray 8-bit with a transparent gray", 2, 1, 8, 0, {{0x40, 0x41}}, "", std::string{0, 0x40},
         {{0x40, 0x40, 0x40, 0}, {0x41, 0x41, 0x41, 255}}},
        {"gray and alpha", 1, 2, 8, 4, {{10, 20}, {200, 0}}, "", "", {{10, 10, 10, 20}, {200, 200, 200, 0}}},
        {"RGB 8-bit", 2, 1, 8, 2, {{1, 2, 3, 250, 251, 252}}, "", "", {{1, 2, 3, 255}, {250, 251, 252, 255}}},
        {"RGB 16-bit keeps the high bytes", 1, 1, 16, 2, {{0x12, 0xff, 0x34, 0x00, 0xab, 0x80}}, "", "",
         {{0x12, 0x34, 0xab, 255}}},
        {"palette 4-bit with one see-through entry", 3, 1, 4, 3, {{0x01, 0x20}}, plte, std::string{char(255), 7},
         {{255, 0, 0, 255}, {0, 255, 0, 7}, {0, 0, 255, 255}}},
        {"RGBA 8-bit", 1, 1, 8, 6, {{9, 8, 7, 6}}, "", "", {{9, 8, 7, 6}}},
    };
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        SDL_Surface* s = decode(makePng(c.w, c.h, c.depth, c.type, c.rows, c.plte, c.trns), error);
        ASSERT_NE(s, nullptr) << error;
        EXPECT_EQ(s->format->format, Uint32(SDL_PIXELFORMAT_RGBA32));
        EXPECT_EQ(show(pixelsOf(s)), show(c.want));
        SDL_FreeSurface(s);
    }
}

TEST(PngDecoderTest, BrokenFilesAreRefusedWithAReason) {
    const std::string good = makePng(4, 4, 8, 2, std::vector<Bytes>(4, Bytes(12, 77)));
    std::string badCrc = good;
    // 8 signature bytes, 4 of length, 4 of type and 13 of data put the checksum at bytes 29 to 32,
    // so this changes the checksum and leaves the header's values intact.
    badCrc[30] ^= 1;  // the header chunk's checksum
    // Cutting 20 bytes takes the 12-byte IEND chunk, the IDAT checksum and the last 4 bytes of
    // compressed data. In the last case the header promises five rows but the data has four.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"not a PNG", "GIF89a and more bytes than a signature"},
        {"only the signature", good.substr(0, 8)},
        {"cut inside the pixels", good.substr(0, good.size() - 20)},
        {"a damaged header", badCrc},
        {"a row more than the data holds", makePng(4, 5, 8, 2, std::vector<Bytes>(4, Bytes(12, 77)))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        SDL_Surface* s = decode(c.bytes, error);
        EXPECT_EQ(s, nullptr);
        EXPECT_NE(error, "");
        SDL_FreeSurface(s);
    }
}

// The tests compare pngFilesDecoded and pngKeptBytes with absolute numbers, so the kept pixels are
// cleared before and after a test, and the budget, which one test lowers, goes back to 48 MiB.
class PngFileTest : public rt::RenderTest {
protected:
    void SetUp() override {
        rt::RenderTest::SetUp();
        engine::clearPngKept();
        engine::setPngKeepBudget(size_t(48) << 20);
    }
    void TearDown() override {
        engine::clearPngKept();
        engine::setPngKeepBudget(size_t(48) << 20);
        rt::RenderTest::TearDown();
    }
    // A w × h picture of one colour, written through the engine's own writer.
    void writeSolid(const std::string& name, int w, int h, Color4B c) {
        SDL_Surface* s = rt::quadSurface(w, h, c, c, c, c);
        std::string png;
        ASSERT_TRUE(engine::encodePngSurface(s, png));
        SDL_FreeSurface(s);
        writeFile(name, png);
    }
    SDL_Surface* load(const std::string& name) {
        std::string error;
        SDL_Surface* s = engine::loadPngFile(path(name), error);
        EXPECT_NE(s, nullptr) << error;
        return s;
    }
};

TEST_F(PngFileTest, SizeFromTheHeaderAlone) {
    writeSolid("wide.png", 37, 5, rt::kRed);
    writeFile("text.png", "not a picture at all, but long enough");
    writeFile("short.png", "\x89PNG\r\n\x1a\n");
    int w = 0, h = 0;
    std::string error;
    ASSERT_TRUE(engine::pngFileSize(path("wide.png"), w, h, error)) << error;
    EXPECT_EQ(w, 37);
    EXPECT_EQ(h, 5);
    for (const char* name : {"text.png", "short.png", "missing.png"}) {
        SCOPED_TRACE(name);
        error.clear();
        EXPECT_FALSE(engine::pngFileSize(path(name), w, h, error));
        EXPECT_NE(error, "");
    }
    EXPECT_EQ(engine::pngFilesDecoded(), 0u);
}

// The same file twice is decoded once; each caller owns its copy; a rewritten file is read again.
TEST_F(PngFileTest, AnUnchangedFileIsDecodedOnce) {
    writeSolid("a.png", 8, 6, rt::kRed);
    SDL_Surface* first = load("a.png");
    ASSERT_NE(first, nullptr);
    // Were these pixels shared with the kept copy, the second load would come back blank instead
    // of red.
    SDL_FillRect(first, nullptr, 0);  // the caller's own pixels
    SDL_Surface* second = load("a.png");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(engine::pngFilesDecoded(), 1u);
    EXPECT_TRUE(rt::near(rt::pixelOf(second, 7, 5), rt::kRed, 0));
    EXPECT_EQ(engine::pngKeptBytes(), size_t(8 * 6 * 4));

    // The new picture must take the old one's place: 9 * 6 * 4 = 216 bytes are kept, not 192 + 216
    // = 408.
    writeSolid("a.png", 9, 6, rt::kBlue);
    SDL_Surface* third = load("a.png");
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(engine::pngFilesDecoded(), 2u);
    EXPECT_EQ(third->w, 9);
    EXPECT_TRUE(rt::near(rt::pixelOf(third, 8, 5), rt::kBlue, 0));
    EXPECT_EQ(engine::pngKeptBytes(), size_t(9 * 6 * 4));
    for (SDL_Surface* s : {first, second, third}) SDL_FreeSurface(s);
}

TEST_F(PngFileTest, TheBudgetDropsTheLeastRecentlyUsed) {
    writeSolid("a.png", 16, 16, rt::kRed);    // 1 KB each
    writeSolid("b.png", 16, 16, rt::kGreen);
    writeSolid("c.png", 16, 16, rt::kBlue);
    engine::setPngKeepBudget(2048);
    // The four decodes are a, b, c and b again. When b returns, c is the least recently used and
    // goes, so a and b remain at 1024 bytes each.
    for (const char* name : {"a.png", "b.png", "a.png", "c.png", "a.png", "b.png"}) SDL_FreeSurface(load(name));
    // a, b kept; a used again; c pushes b out; a still kept; b decoded again.
    EXPECT_EQ(engine::pngFilesDecoded(), 4u);
    EXPECT_EQ(engine::pngKeptBytes(), 2048u);

    // A budget of zero drops what is kept at once and keeps nothing new, so both loads of a.png
    // decode: 4 + 2 = 6.
    engine::setPngKeepBudget(0);
    EXPECT_EQ(engine::pngKeptBytes(), 0u);
    SDL_FreeSurface(load("a.png"));
    SDL_FreeSurface(load("a.png"));
    EXPECT_EQ(engine::pngFilesDecoded(), 6u);
}

TEST_F(PngFileTest, AMissingOrBrokenFileSaysWhy) {
    // The signature is right, so the failure must come after it: as a chunk length, "garb" would
    // mean over 1.7 billion bytes.
    writeFile("broken.png", std::string("\x89PNG\r\n\x1a\n", 8) + "garbage that is no chunk");
    for (const char* name : {"missing.png", "broken.png"}) {
        SCOPED_TRACE(name);
        std::string error;
        EXPECT_EQ(engine::loadPngFile(path(name), error), nullptr);
        EXPECT_NE(error, "");
    }
    EXPECT_EQ(engine::pngKeptBytes(), 0u);
}

}  // namespace
