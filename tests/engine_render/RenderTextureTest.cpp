// Drawing nodes into pictures: with the director's renderer borrowed as a render target, and
// straight into the picture when there is no renderer at all.
#include <fstream>
#include <iterator>
#include <memory>

#include "RenderTestEnv.h"
#include "RenderTexture.h"
#include "Scene.h"
#include "Sprite.h"

using namespace engine;
using rt::kBlack;
using rt::kBlue;
using rt::kClear;
using rt::kGreen;
using rt::kRed;
using rt::kWhite;

namespace {

class RenderTextureTest : public rt::RenderTest {
protected:
    // Each test runs once per way of drawing.
    template <class F>
    void eachWay(F body) {
        for (bool borrowed : {true, false}) {
            SCOPED_TRACE(borrowed ? "director's renderer" : "no renderer");
            frame_ = borrowed ? std::make_unique<HeadlessFrame>(480, 320) : nullptr;
            Director::get().setRenderer(borrowed ? frame_->renderer() : nullptr);
            body();
            // The director lets go of the renderer before the frame it came from is destroyed. An
            // ASSERT inside body returns from the lambda alone, so this cleanup still runs.
            Director::get().setRenderer(nullptr);
            frame_.reset();
        }
    }

    // Saves the picture, reads the PNG back and returns it as RGBA32.
    SDL_Surface* roundTrip(RenderTexture& t) {
        std::string file = path("shot.png");
        // Both ways save under the same name; a file left by the first would hide a failed save in
        // the second.
        std::filesystem::remove(file);
        EXPECT_TRUE(t.saveToPng(file));
        SDL_Surface* loaded = IMG_Load(file.c_str());
        EXPECT_NE(loaded, nullptr) << IMG_GetError();
        if (!loaded) return nullptr;
        // A loaded PNG may have another layout, while EXPECT_AT reads RGBA32 bytes. The caller
        // frees the result.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        return rgba;
    }

    static Ptr<Sprite> quadAt(Vec2 p, int size = 16) {
        Ptr<Sprite> s = Sprite::createWithTexture(rt::quad(size, size));
        // With the anchor in the lower-left corner, a 16-point quad at (0, 0) covers 0 to 16 on
        // both axes, which the areas in the tests count on.
        s->setAnchorPoint({0, 0});
        s->setPosition(p);
        return s;
    }

    std::unique_ptr<HeadlessFrame> frame_;
};

// Surface rows run down from the top while design y runs up, so row 3 of a 16-high picture lies
// near design y 13. The arguments are evaluated more than once.
#define EXPECT_AT(surface, x, y, color)                                                              \
    EXPECT_TRUE(rt::near(rt::pixelOf(surface, x, y), color))                                         \
        << "(" << (x) << "," << (y) << ") is " << rt::show(rt::pixelOf(surface, x, y)) << ", expected " \
        << rt::show(color)

TEST_F(RenderTextureTest, SavedPngHoldsTheNodesPixels) {
    eachWay([&] {
        Ptr<RenderTexture> t = RenderTexture::create(16, 16);
        ASSERT_NE(t->texture(), nullptr);
        t->render(quadAt({0, 0}), Rect(0, 0, 16, 16));
        SDL_Surface* png = roundTrip(*t);
        ASSERT_NE(png, nullptr);
        EXPECT_EQ(png->w, 16);
        EXPECT_EQ(png->h, 16);
        EXPECT_AT(png, 3, 3, kRed);
        EXPECT_AT(png, 12, 3, kGreen);
        EXPECT_AT(png, 3, 12, kBlue);
        EXPECT_AT(png, 12, 12, kWhite);
        SDL_FreeSurface(png);
    });
}

TEST_F(RenderTextureTest, TheAreaFillsThePicture) {
    // The 16-point quad sits at the design origin; each area shows a different part of it.
    struct Case { const char* what; Rect area; int x, y; Color4B color; };
    // The picture stays 16 pixels wide and high, so the area sets the scale: 32 points shrink the
    // quad to columns 0 to 7 and rows 8 to 15, where (2, 10) is red and (6, 14) white. Shifted by
    // 8, the green quadrant, design 8 to 16 on both axes, fills those same columns and rows.
    const Case cases[] = {
        {"twice the area: quad in the lower-left quarter", Rect(0, 0, 32, 32), 2, 10, kRed},
        {"twice the area: its white corner", Rect(0, 0, 32, 32), 6, 14, kWhite},
        {"twice the area: empty upper half", Rect(0, 0, 32, 32), 4, 4, kClear},
        {"shifted area: green quadrant lower-left", Rect(8, 8, 16, 16), 3, 12, kGreen},
        {"shifted area: nothing above it", Rect(8, 8, 16, 16), 3, 3, kClear},
        {"shifted area: nothing right of it", Rect(8, 8, 16, 16), 12, 12, kClear},
        {"half the area: red fills it", Rect(0, 8, 8, 8), 8, 8, kRed},
    };
    eachWay([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            Ptr<RenderTexture> t = RenderTexture::create(16, 16);
            t->render(quadAt({0, 0}), c.area);
            EXPECT_AT(t->texture()->surface(), c.x, c.y, c.color);
        }
    });
}

TEST_F(RenderTextureTest, DrawsTheNodeWhereTheWorldHasIt) {
    eachWay([&] {
        Ptr<Node> parent = Node::create();
        parent->setPosition(100, 50);
        Ptr<Sprite> s = quadAt({10, 20});
        parent->addChild(s);
        Ptr<RenderTexture> t = RenderTexture::create(16, 16);
        // The parent at (100, 50) and the sprite at (10, 20) inside it make (110, 70), the area's
        // corner. Drawn by its own position alone, the sprite would miss the area and leave the
        // picture clear.
        t->render(s, Rect(110, 70, 16, 16));
        SDL_Surface* px = t->texture()->surface();
        EXPECT_AT(px, 1, 1, kRed);
        EXPECT_AT(px, 14, 14, kWhite);
    });
}

TEST_F(RenderTextureTest, KeepDrawsOverWhatIsThere) {
    eachWay([&] {
        Ptr<RenderTexture> t = RenderTexture::create(16, 16);
        Ptr<Sprite> small = Sprite::createWithTexture(rt::solid(4, 4, kBlue));
        small->setAnchorPoint({0, 0});
        t->render(quadAt({0, 0}), Rect(0, 0, 16, 16));
        // The small sprite covers columns 0 to 3 and rows 12 to 15. The point (3, 3) lies outside
        // it, so it tells whether the red of the first render was kept or cleared.
        t->render(small, Rect(0, 0, 16, 16), true);
        SDL_Surface* px = t->texture()->surface();
        EXPECT_AT(px, 1, 14, kBlue);
        EXPECT_AT(px, 3, 3, kRed);
        // px was fetched before this render and is read after it, so the picture must keep the
        // same surface between renders.
        t->render(small, Rect(0, 0, 16, 16), false);
        EXPECT_AT(px, 1, 14, kBlue);
        EXPECT_AT(px, 3, 3, kClear);
    });
}

TEST_F(RenderTextureTest, ASpriteCanShowThePicture) {
    eachWay([&] {
        Ptr<RenderTexture> t = RenderTexture::create(16, 16);
        t->render(quadAt({0, 0}), Rect(0, 0, 16, 16));
        Ptr<Sprite> s = Sprite::createWithTexture(t->texture());
        s->setAnchorPoint({0, 0});
        // The flip shows source column 12 at column 3, so green appears on the left, where an
        // unflipped sprite would be red.
        s->setFlipX(true);
        HeadlessFrame out(16, 16);
        drawInto(out, s);
        EXPECT_PIXEL(out, 3, 3, kGreen);
        EXPECT_PIXEL(out, 12, 12, kBlue);
        // Drawn again after a second render, the sprite shows the new picture.
        t->render(Sprite::createWithTexture(rt::solid(16, 16, kWhite)).get(), Rect(-8, -8, 16, 16));
        // The white sprite has its default anchor, in its centre, so the area from -8 to 8 fits it
        // exactly. Nothing was changed on s itself; if it drew from a stale copy, green would
        // still show here.
        drawInto(out, s);
        EXPECT_PIXEL(out, 3, 3, kWhite);
    });
}

TEST_F(RenderTextureTest, TheDirectorsRendererIsHandedBackUnchanged) {
    frame_ = std::make_unique<HeadlessFrame>(480, 320);
    Director::get().setRenderer(frame_->renderer());
    RenderContext ctx(frame_->renderer(), Affine{1, 0, 0, -1, 0, 320});
    // In a 320-high frame this clip covers rows 220 to 319. So (50, 270) gets painted, while (150,
    // 270) is too far right and (50, 150) too high.
    ctx.pushClip(Rect(0, 0, 100, 100));
    Ptr<RenderTexture> t = RenderTexture::create(16, 16);
    t->render(quadAt({0, 0}), Rect(0, 0, 16, 16));
    // Still drawing into the frame, still clipped as before.
    ctx.fillRect(Rect(0, 0, 480, 320), kGreen);
    ctx.popClip();
    EXPECT_PIXEL(*frame_, 50, 270, kGreen);
    EXPECT_PIXEL(*frame_, 150, 270, kBlack);
    EXPECT_PIXEL(*frame_, 50, 150, kBlack);
    // The frame's clip lies wholly below a 16-high picture; had it carried over, nothing would
    // have been drawn here.
    EXPECT_AT(t->texture()->surface(), 3, 3, kRed);
    Director::get().setRenderer(nullptr);
}

TEST_F(RenderTextureTest, CaptureScreenIsTheFrameAsDrawn) {
    EXPECT_FALSE(captureScreen());  // no renderer, no screen
    frame_ = std::make_unique<HeadlessFrame>(480, 320);
    Director::get().setRenderer(frame_->renderer());
    Ptr<Scene> scene = Scene::create();
    scene->addChild(quadAt({0, 0}));
    Ptr<Sprite> right = Sprite::createWithTexture(rt::solid(20, 20, kGreen));
    // Centred on (470, 310), the 20-point sprite touches the upper-right corner and covers columns
    // 460 to 479 and rows 0 to 19, so (475, 2) is inside it.
    right->setPosition(470, 310);
    scene->addChild(right);
    Director::get().runWithScene(scene);
    Director::get().mainLoop(1.0 / 60);
    Ptr<Texture> shot = captureScreen();
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->pixelSize(), Size(480, 320));
    // Matching the frame is not enough, as two blank pictures would match too; the fixed colours
    // checked afterwards rule that out.
    for (auto [x, y] : {std::pair{3, 307}, {12, 316}, {475, 2}, {200, 200}})
        EXPECT_TRUE(rt::near(rt::pixelOf(shot->surface(), x, y), frame_->pixel(x, y))) << x << "," << y;
    EXPECT_AT(shot->surface(), 3, 307, kRed);
    EXPECT_AT(shot->surface(), 475, 2, kGreen);
    EXPECT_AT(shot->surface(), 200, 200, kBlack);
    ASSERT_TRUE(shot->saveToPng(path("screen.png")));
    EXPECT_TRUE(std::filesystem::file_size(path("screen.png")) > 0);
    Director::get().setRenderer(nullptr);
}

TEST_F(RenderTextureTest, RejectsImpossibleSizes) {
    // One side of zero is enough to get no texture, and the calls below must cope with that.
    Ptr<RenderTexture> t = RenderTexture::create(0, 10);
    EXPECT_EQ(t->texture(), nullptr);
    t->render(quadAt({0, 0}), Rect(0, 0, 16, 16));  // harmless
    EXPECT_FALSE(t->saveToPng(path("never.png")));
    EXPECT_FALSE(std::filesystem::exists(path("never.png")));
}

// A write that cannot finish (its temporary blocked by a folder, or the disk full) must keep
// the picture that was there and report it; a finished one leaves no temporary behind.
TEST_F(RenderTextureTest, SavingIsWholeOrNothing) {
    Ptr<RenderTexture> t = RenderTexture::create(8, 8);
    t->render(quadAt({0, 0}, 8), Rect(0, 0, 8, 8));
    const std::string file = path("thumb.png");
    // This must spell the name saveToPng gives its temporary. Under another name the obstacles
    // would stand beside it and the save would succeed.
    const std::string tmp = file + ".tmp-" + std::to_string(getpid());
    enum class Block { None, Folder, FullDisk };
    for (Block block : {Block::Folder, Block::FullDisk, Block::None}) {
        SCOPED_TRACE(static_cast<int>(block));
        writeFile("thumb.png", "the old picture");
        if (block == Block::Folder) std::filesystem::create_directory(tmp);
        // Opening /dev/full works but writing to it fails as on a full disk, so this error comes
        // later than the folder's, which cannot be opened for writing at all.
        if (block == Block::FullDisk) std::filesystem::create_symlink("/dev/full", tmp);
        const bool saved = t->saveToPng(file);
        std::error_code ec;
        // Clears the name for the next round; remove takes away the link itself, not the device it
        // points to.
        std::filesystem::remove(tmp, ec);
        std::ifstream in(file, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (block != Block::None) {
            EXPECT_FALSE(saved);
            EXPECT_EQ(bytes, "the old picture");
            continue;
        }
        EXPECT_TRUE(saved);
        SDL_Surface* loaded = IMG_Load(file.c_str());
        ASSERT_NE(loaded, nullptr) << IMG_GetError();
        EXPECT_EQ(loaded->w, 8);
        SDL_FreeSurface(loaded);
        for (const auto& entry : std::filesystem::directory_iterator(root_))
            EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
    }
}

}  // namespace
