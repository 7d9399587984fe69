// Pictures from files: their size is known at once, their pixels are read when first needed.
#include <fstream>

#include "PngDecoder.h"
#include "RenderTestEnv.h"
#include "Scene.h"
#include "Sprite.h"

using namespace engine;
using rt::kBlack;
using rt::kRed;

namespace {

class TextureLoadTest : public rt::RenderTest {
protected:
    void SetUp() override {
        rt::RenderTest::SetUp();
        clearPngKept();
    }
    void TearDown() override {
        clearPngKept();
        rt::RenderTest::TearDown();
    }
};

// A headless run draws only the frames something reads; a picture nobody sees is never decoded.
TEST_F(TextureLoadTest, PixelsAreReadWhenAFrameShowsThem) {
    writePng("lazy.png", rt::quadSurface(8, 6, kRed, kRed, kRed, kRed));
    HeadlessFrame frame(480, 320);
    frame.setOnDemand(true);
    Director::get().setRenderer(frame.renderer());
    Ptr<Scene> scene = Scene::create();
    Ptr<Sprite> sprite = Sprite::create("lazy.png");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->contentSize(), Size(8, 6));
    sprite->setAnchorPoint({0, 0});
    scene->addChild(sprite);
    Director::get().runWithScene(scene);
    for (int i = 0; i < 30; ++i) Director::get().mainLoop(1.0 / 60);
    EXPECT_EQ(pngFilesDecoded(), 0u);

    EXPECT_PIXEL(frame, 2, 318, kRed);
    EXPECT_PIXEL(frame, 20, 300, kBlack);
    EXPECT_EQ(pngFilesDecoded(), 1u);
    Director::get().reset();
    Director::get().setRenderer(nullptr);
}

// The header promised a size: a file that breaks further on shows as a clear picture of it.
TEST_F(TextureLoadTest, APictureBrokenPastItsHeaderIsClearAndSaysSo) {
    writePng("whole.png", rt::quadSurface(5, 3, kRed, kRed, kRed, kRed));
    std::ifstream in(path("whole.png"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    writeFile("cut.png", bytes.substr(0, 40));
    Ptr<Texture> t = Texture::fromFile(path("cut.png"));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->pixelSize(), Size(5, 3));
    EXPECT_EQ(rt::logLinesWith("unreadable picture"), 0u);
    SDL_Surface* s = t->surface();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 5);
    EXPECT_EQ(s->h, 3);
    EXPECT_TRUE(rt::near(rt::pixelOf(s, 4, 2), rt::kClear, 0));
    EXPECT_EQ(rt::logLinesWith("unreadable picture"), 1u);
}

}  // namespace
