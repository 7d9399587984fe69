// Headless runs draw only when a screenshot is taken; --draw-every-frame draws every frame. The
// pictures must not tell the two apart: the runner's screenshots and the game's own ones (a
// screen capture and a render texture, taken while the frame had not been drawn) alike.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Engine.h"
#include "GameHooks.h"

namespace fs = std::filesystem;

namespace {

// A red square sliding right 100 points a second from x = 0, over a dark blue background; at
// 2 s the game takes its own pictures of the screen, as a save screen does.
class SliderApp : public engine::Application {
public:
    bool applicationDidFinishLaunching() override {
        engine::View::get().setDesignResolution({480, 320}, engine::FitPolicy::ShowAll);
        auto scene = engine::Scene::create();
        auto layer = engine::LayerColor::create({20, 30, 90, 255}, {480, 320});
        auto square = engine::Sprite::create("Square.png");
        if (!square) return false;
        square->setAnchorPoint({0, 0});
        square->setPosition(0, 140);
        square->runAction(engine::moveBy(4, {400, 0}));
        layer->addChild(square);
        engine::Layer* l = layer.get();
        layer->scheduleOnce("pictures", [l](float) {
            engine::Ptr<engine::Texture> screen = engine::captureScreen();
            if (screen) screen->saveToPng(engine::FileUtils::get().writableFile("capture.png"));
            auto part = engine::RenderTexture::create(480, 320);
            part->render(l, engine::Rect(0, 0, 480, 320));
            part->saveToPng(engine::FileUtils::get().writableFile("part.png"));
        }, 2);
        scene->addChild(layer);
        engine::Director::get().runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    bool operator==(const Picture&) const = default;
    bool red(int x, int y) const {
        const uint8_t* p = &rgba[size_t(y * w + x) * 4];
        return p[0] > 200 && p[1] < 50 && p[2] < 50;
    }
};

Picture load(const fs::path& file) {
    Picture out;
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (!loaded) return out;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    out.w = s->w;
    out.h = s->h;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
        out.rgba.insert(out.rgba.end(), row, row + s->w * 4);
    }
    SDL_FreeSurface(s);
    return out;
}

class OnDemandDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        engine::initMediaLibraries();
        root_ = fs::temp_directory_path() / ("lumen-ondemand-" + std::to_string(getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "res");
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 20, 20, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 230, 20, 20, 255));
        ASSERT_EQ(IMG_SavePNG(s, (root_ / "res" / "Square.png").c_str()), 0);
        SDL_FreeSurface(s);
        std::ofstream(root_ / "t.scn") << "wait 1\nscreenshot early.png\nwait 2\nscreenshot late.png\n";
    }
    void TearDown() override { fs::remove_all(root_); }

    // The run's pictures, in the writable folder named after the mode.
    fs::path run(bool everyFrame) {
        fs::path data = root_ / (everyFrame ? "every" : "demand");
        std::vector<std::string> args = {"lumen", "--resources", (root_ / "res").string(), "--writable", data.string(),
                                         "--scenario", (root_ / "t.scn").string()};
        if (everyFrame) args.push_back("--draw-every-frame");
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        runner::GameHooks hooks;
        hooks.createApplication = [] { return std::make_unique<SliderApp>(); };
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        int code = runner::runMain(static_cast<int>(argv.size()), argv.data(), hooks);
        std::string err = testing::internal::GetCapturedStderr();
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(code, 0) << out << err;
        return data;
    }

    fs::path root_;
};

}  // namespace

TEST_F(OnDemandDrawing, PicturesAreTheSameWhetherOrNotEveryFrameIsDrawn) {
    const fs::path demand = run(false), every = run(true);
    for (const char* name : {"early.png", "late.png", "capture.png", "part.png"}) {
        SCOPED_TRACE(name);
        Picture a = load(demand / name), b = load(every / name);
        ASSERT_EQ(a.w, 480);
        ASSERT_EQ(a.h, 320);
        EXPECT_TRUE(a == b);
    }
    // Each shows the square where it was at that moment (y 160..179 from the top).
    struct Case { const char* name; int x; };
    for (Case c : {Case{"early.png", 100}, Case{"capture.png", 200}, Case{"part.png", 200}, Case{"late.png", 300}}) {
        SCOPED_TRACE(c.name);
        Picture p = load(demand / c.name);
        EXPECT_TRUE(p.red(c.x + 10, 170));
        EXPECT_FALSE(p.red(c.x - 10, 170));
        EXPECT_FALSE(p.red(c.x + 30, 170));
    }
}
