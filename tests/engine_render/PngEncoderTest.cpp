// The PNG writer against SDL_image's reader: every pixel back as it went in.
#include "PngEncoder.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Headless.h"
#include "RenderTestEnv.h"

namespace {

// Rows of three kinds, so each filter the writer may pick gets used: noise, a copy of the row
// above, and one colour across (bytes above 127 that only a left difference makes small).
// Alpha runs through every value, with colour under a zero alpha too.
std::vector<uint8_t> mixedPixels(int w, int h, int pitch) {
    std::vector<uint8_t> px(size_t(pitch) * size_t(h), 0xcd);
    uint32_t seed = 12345;
    for (int y = 0; y < h; ++y) {
        uint8_t* row = px.data() + size_t(y) * size_t(pitch);
        for (int x = 0; x < w; ++x) {
            uint8_t* p = row + x * 4;
            if (y % 3 == 1) {
                std::copy(p - pitch, p - pitch + 4, p);
            } else if (y % 3 == 2) {
                p[0] = 200, p[1] = uint8_t(130 + y), p[2] = 250, p[3] = 255;
            } else {
                for (int c = 0; c < 4; ++c) {
                    seed = seed * 1103515245u + 12345u;
                    p[c] = uint8_t(seed >> 16);
                }
            }
        }
    }
    return px;
}

SDL_Surface* decode(const std::string& png) {
    SDL_RWops* rw = SDL_RWFromConstMem(png.data(), int(png.size()));
    SDL_Surface* loaded = IMG_Load_RW(rw, 1);
    if (!loaded) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    return rgba;
}

// The first pixel that differs, or "" when all are equal.
std::string firstDifference(const uint8_t* want, int w, int h, int pitch, SDL_Surface* got) {
    if (!got) return "not decoded: " + std::string(IMG_GetError());
    if (got->w != w || got->h != h)
        return "size " + std::to_string(got->w) + "x" + std::to_string(got->h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* a = want + size_t(y) * size_t(pitch) + x * 4;
            const uint8_t* b = static_cast<const uint8_t*>(got->pixels) + y * got->pitch + x * 4;
            if (!std::equal(a, a + 4, b))
                return "pixel (" + std::to_string(x) + "," + std::to_string(y) + ") is " +
                       rt::show({b[0], b[1], b[2], b[3]}) + ", wrote " + rt::show({a[0], a[1], a[2], a[3]});
        }
    return "";
}

struct SizeCase {
    int w, h, padding, level;
};

TEST(PngEncoderTest, EveryPixelComesBack) {
    const SizeCase cases[] = {
        {1, 1, 0, 1}, {3, 5, 0, 1}, {17, 9, 12, 1}, {1, 40, 4, 1},
        {40, 1, 0, 1}, {123, 77, 0, 1}, {64, 33, 0, 6}, {31, 31, 8, 9},
    };
    ASSERT_TRUE(engine::initMediaLibraries());
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " padding " + std::to_string(c.padding) +
                     " level " + std::to_string(c.level));
        const int pitch = c.w * 4 + c.padding;
        const std::vector<uint8_t> px = mixedPixels(c.w, c.h, pitch);
        std::string png;
        ASSERT_TRUE(engine::encodePngRgba(px.data(), c.w, c.h, pitch, png, c.level));
        SDL_Surface* back = decode(png);
        EXPECT_EQ(firstDifference(px.data(), c.w, c.h, pitch, back), "");
        SDL_FreeSurface(back);
    }
}

// A surface in another layout is written as the colours it shows.
TEST(PngEncoderTest, OtherSurfaceFormatsAreConverted) {
    ASSERT_TRUE(engine::initMediaLibraries());
    for (Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB24, SDL_PIXELFORMAT_BGRA32}) {
        SCOPED_TRACE(SDL_GetPixelFormatName(format));
        SDL_Surface* quad = rt::quadSurface(7, 5, rt::kRed, {10, 20, 30, 40}, rt::kBlue, rt::kClear);
        SDL_Surface* other = SDL_ConvertSurfaceFormat(quad, format, 0);
        SDL_Surface* want = SDL_ConvertSurfaceFormat(other, SDL_PIXELFORMAT_RGBA32, 0);
        std::string png;
        ASSERT_TRUE(engine::encodePngSurface(other, png));
        SDL_Surface* back = decode(png);
        EXPECT_EQ(firstDifference(static_cast<const uint8_t*>(want->pixels), 7, 5, want->pitch, back), "");
        for (SDL_Surface* s : {quad, other, want, back}) SDL_FreeSurface(s);
    }
}

TEST(PngEncoderTest, RefusesPicturesWithoutPixels) {
    const uint8_t px[8] = {};
    std::string png = "old";
    EXPECT_FALSE(engine::encodePngRgba(nullptr, 1, 1, 4, png));
    EXPECT_EQ(png, "");
    EXPECT_FALSE(engine::encodePngRgba(px, 0, 1, 4, png));
    EXPECT_FALSE(engine::encodePngRgba(px, 1, 0, 4, png));
    EXPECT_FALSE(engine::encodePngRgba(px, 2, 1, 4, png));  // rows shorter than their pixels
    EXPECT_FALSE(engine::encodePngSurface(nullptr, png));
}

class HeadlessPngTest : public rt::RenderTest {};

// The headless frame's screenshot: the frame's pixels, a whole file that replaces the old one,
// and no temporary left beside it, whether the write worked or not.
TEST_F(HeadlessPngTest, ScreenshotIsTheFrameWrittenWhole) {
    engine::HeadlessFrame frame(9, 7);
    ASSERT_TRUE(frame.ok());
    SDL_Surface* picture = rt::quadSurface(9, 7, rt::kRed, rt::kGreen, {1, 2, 3, 128}, rt::kWhite);
    SDL_BlitSurface(picture, nullptr, frame.surface(), nullptr);
    const std::string file = path("shot.png");
    writeFile("shot.png", "the old picture");
    ASSERT_TRUE(frame.saveToPng(file));

    std::ifstream in(file, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    SDL_Surface* back = decode(written);
    EXPECT_EQ(firstDifference(static_cast<const uint8_t*>(frame.surface()->pixels), 9, 7, frame.surface()->pitch, back),
              "");
    SDL_FreeSurface(back);
    SDL_FreeSurface(picture);

    EXPECT_FALSE(frame.saveToPng(path("no-such-folder/shot.png")));
    EXPECT_EQ(rt::logLinesWith("cannot write"), 1u);
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(root_)) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"shot.png"});
}

}  // namespace
