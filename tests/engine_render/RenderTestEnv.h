/*
 * Gives drawing tests a common base: a fixture that brings the engine's singletons, the log buffer
 * and a per-test folder to a known state, and helpers that build small pictures and read their
 * pixels back. Pictures start as RGBA32 surfaces, go into textures or PNG files, are drawn into a
 * headless frame and are then compared within a tolerance. A derived fixture that overrides SetUp
 * must call the base version first, since path() and the write helpers need the folder it creates.
 */
#pragma once
// A clean engine for each drawing test: caches and view reset, a temporary resource folder
// searched first (pictures and sheets are written there by the test), then the fixtures.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Clock.h"
#include "Director.h"
#include "FileUtils.h"
#include "Fonts.h"
#include "Headless.h"
#include "Log.h"
#include "Node.h"
#include "Renderer.h"
#include "SpriteFrame.h"
#include "Texture.h"
#include "View.h"

namespace rt {

using engine::Color4B;

// kClear and kBlack differ in alpha alone, which is how a test tells an undrawn pixel from one
// painted black.
inline constexpr Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kWhite{255, 255, 255, 255}, kBlack{0, 0, 0, 255}, kClear{0, 0, 0, 0};

// An RGBA32 surface of one colour per quadrant (tl, tr, bl, br), rows top-down.
inline SDL_Surface* quadSurface(int w, int h, Color4B tl, Color4B tr, Color4B bl, Color4B br) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Odd sizes give the extra column and row to the right and bottom: at 7 x 5, the
            // top-left colour gets columns 0 to 2 and rows 0 to 1.
            Color4B c = y < h / 2 ? (x < w / 2 ? tl : tr) : (x < w / 2 ? bl : br);
            auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    return s;
}

inline engine::Ptr<engine::Texture> solid(int w, int h, Color4B c) {
    return engine::make<engine::Texture>(quadSurface(w, h, c, c, c, c));
}

// Red, green / blue, white: every flip and rotation moves a known colour.
inline engine::Ptr<engine::Texture> quad(int w = 16, int h = 16) {
    return engine::make<engine::Texture>(quadSurface(w, h, kRed, kGreen, kBlue, kWhite));
}

inline Color4B pixelOf(SDL_Surface* s, int x, int y) {
    const auto* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

// The tolerance holds per channel: at the default of 3, 252 passes for 255 and 251 does not.
inline bool near(Color4B a, Color4B b, int tolerance = 3) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

inline std::string show(Color4B c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
           std::to_string(c.a) + ")";
}

// The arguments appear more than once in the expansion, so they must have no side effects.
#define EXPECT_PIXEL(frame, x, y, color)                                                              \
    EXPECT_TRUE(rt::near((frame).pixel(x, y), color))                                                 \
        << "pixel (" << (x) << "," << (y) << ") is " << rt::show((frame).pixel(x, y)) << ", expected " \
        << rt::show(color)

inline size_t logLinesWith(const std::string& text) {
    return std::count_if(engine::logbuf::lines().begin(), engine::logbuf::lines().end(),
                         [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::initMediaLibraries();
        engine::Director::get().reset();
        engine::Director::get().setRenderer(nullptr);
        engine::View::get().reset();
        engine::Clock::get().reset(engine::Clock::Mode::Virtual);
        engine::FileUtils::get().reset();
        engine::logbuf::clear();
        engine::logbuf::setEcho(false);
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test's name keep tests running at the same time in separate
        // processes out of each other's folders.
        root_ = std::filesystem::temp_directory_path() /
                ("lumen-render-" + std::to_string(getpid()) + "-" + info->test_suite_name() + "-" + info->name());
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
        engine::FileUtils::get().setSearchPaths({root_.string(), LUMEN_FIXTURES "/render"});
    }

    void TearDown() override {
        engine::Director::get().reset();
        engine::Director::get().setRenderer(nullptr);
        engine::View::get().reset();
        engine::FileUtils::get().reset();
        engine::logbuf::setEcho(true);
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    std::string path(const std::string& name) const { return (root_ / name).string(); }

    void writeFile(const std::string& name, const std::string& text) const {
        std::filesystem::create_directories((root_ / name).parent_path());
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before the engine reads it.
        std::ofstream(path(name), std::ios::binary) << text;
    }

    void writePng(const std::string& name, SDL_Surface* s) const {
        std::filesystem::create_directories((root_ / name).parent_path());
        ASSERT_EQ(IMG_SavePNG(s, path(name).c_str()), 0) << IMG_GetError();
        // The surface is freed here, so the caller must not use or free it afterwards.
        SDL_FreeSurface(s);
    }

    // Clears the frame to black and draws `node` with frame pixels as design points (y up).
    static void drawInto(engine::HeadlessFrame& frame, engine::Node* node) {
        SDL_Renderer* r = frame.renderer();
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        int h = frame.surface()->h;
        // Turns y over: design y becomes h - y in the frame, so in a 16-high frame y = 12 lands 4
        // pixels below the top.
        engine::RenderContext ctx(r, engine::Affine{1, 0, 0, -1, 0, float(h)});
        node->visit(ctx);
    }

    std::filesystem::path root_;
};

}  // namespace rt
