/*
 * Gives each derived test its own folder tree and a 480x320 headless frame, built before the test
 * body and torn down after it. SetUp resets the engine first and then points file lookup and
 * rendering at what this test owns, so a derived SetUp calls it before writing pictures or
 * choosing a screen. Tests put files into res, move time with RunFrames and look for what the game
 * wrote under data.
 */
#pragma once
// A fresh headless engine and game for each test: virtual clock, software renderer, recording
// audio, a temporary writable folder and resource search paths of the test's choosing.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Audio.h"
#include "FreshGame.h"
#include "Clock.h"
#include "Director.h"
#include "FileUtils.h"
#include "GameData.h"
#include "GameSingletons.h"
#include "GameSave.h"
#include "Headless.h"
#include "HostBridge.h"
#include "Log.h"
#include "SceneManager.h"
#include "SpriteFrame.h"
#include "Texture.h"
#include "View.h"

class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEngineAndGame();
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        // The process id keeps test programs running side by side apart, and the suite and test
        // names separate tests within one process.
        root_ = std::filesystem::temp_directory_path() /
                ("lumen-test-" + std::to_string(getpid()) + "-" + info->test_suite_name() + "-" + info->name());
        // A run that crashed may have left a folder of the same name, so it is emptied first. Only
        // res is created here; data is merely handed to the engine as a path.
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "res");
        engine::FileUtils::get().setSearchPaths({(root_ / "res").string(), LUMEN_RESOURCES});
        engine::FileUtils::get().setWritablePath((root_ / "data").string());
        frame_ = std::make_unique<engine::HeadlessFrame>(480, 320);
        engine::Director::get().setRenderer(frame_->renderer());
    }

    void TearDown() override {
        // The order matters: scenes and director state go while the renderer still exists, then
        // the director drops its renderer pointer, and only after that is frame_, which supplied
        // it, freed.
        SceneManager::DestroySharedSceneManager();
        engine::Director::get().reset();
        engine::Director::get().setRenderer(nullptr);
        ResetGameSingletons();
        frame_.reset();
        std::filesystem::remove_all(root_);
    }

    // Sets the screen the game will choose its design size from.
    void SetScreen(int platform, int w, int h) {
        engine::View::get().setTargetPlatform(platform);
        engine::View::get().setFrameSize({float(w), float(h)});
    }

    void RunFrames(int n) {
        // Each pass is one step of 1/60 s, so RunFrames(18) advances the game by 0.3 s.
        for (int i = 0; i < n; ++i) engine::Director::get().mainLoop(1.0 / 60);
    }

    std::string WritablePath(const std::string& name) const { return (root_ / "data" / name).string(); }
    bool WritableExists(const std::string& name) const { return std::filesystem::exists(root_ / "data" / name); }
    std::string ResourcePath(const std::string& name) const { return (root_ / "res" / name).string(); }

    // A solid picture in the test's own resource folder.
    void WritePicture(const std::string& name, int w, int h, SDL_Color c = {200, 80, 40, 255}) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
        // ASSERT_EQ returns from this helper only, which is why the helper must be void; the
        // calling test carries on after a failure.
        ASSERT_EQ(IMG_SavePNG(s, ResourcePath(name).c_str()), 0);
        SDL_FreeSurface(s);
    }

    // A sheet of square frames laid out in one row.
    void WriteSheet(const std::string& sheet, const std::string& image, const std::vector<std::string>& frames,
                    int size = 16) {
        // An empty frame list still gets a picture one square wide. Three frames of size 16 make a
        // 48x16 picture with frames at x 0, 16 and 32.
        WritePicture(image, size * int(frames.size() ? frames.size() : 1), size);
        std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<sheet image=\"" + image + "\">\n";
        for (size_t i = 0; i < frames.size(); ++i)
            xml += "  <frame name=\"" + frames[i] + "\" x=\"" + std::to_string(i * size) + "\" y=\"0\" w=\"" +
                   std::to_string(size) + "\" h=\"" + std::to_string(size) + "\"/>\n";
        xml += "</sheet>\n";
        FILE* f = fopen(ResourcePath(sheet).c_str(), "wb");
        ASSERT_TRUE(f);
        fputs(xml.c_str(), f);
        fclose(f);
    }

    std::filesystem::path root_;
    std::unique_ptr<engine::HeadlessFrame> frame_;
};
