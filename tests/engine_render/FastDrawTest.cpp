// The quick ways of drawing give SDL's pixels to the bit: copies and fills written straight into
// a headless frame, opaque pictures copied without blending, draws skipped where nothing shows.
// Each random scene is drawn twice, by the context into a headless frame and by SDL's own
// blending calls into a twin frame, from the same random start, and the bytes compared.
#include <cstring>
#include <random>
#include <sstream>

#include "RenderTestEnv.h"
#include "RenderTexture.h"
#include "Sprite.h"

using namespace engine;

namespace {

// Holds the engine's drawing context to plain SDL blending, byte for byte. A seeded generator
// makes the pictures and then a stream of Draw records; drawFast and drawSdl each carry out the
// same record on their own frame, and firstDifference compares the two surfaces after it. Neither
// frame is cleared in between, so each draw lands on what the earlier ones left. The later tests
// cover clearing, the opacity check that decides when blending can be skipped, and draws that fall
// outside the frame or clip.
constexpr int kW = 96, kH = 64;

// A plain SDL software renderer, unknown to the engine: SDL does all its drawing.
struct SdlFrame {
    SdlFrame() {
        surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
        // A software renderer draws into the surface it is given, so the result can be read from
        // the surface's pixels once the renderer is flushed.
        renderer = SDL_CreateSoftwareRenderer(surface);
    }
    ~SdlFrame() {
        // The renderer goes first because it draws into the surface.
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    SDL_Surface* surface;
    SDL_Renderer* renderer;
};

// Clear pictures have alpha 0 everywhere but random colour bytes, so colour leaking out of
// invisible pixels would be seen.
enum class Kind { Opaque, Mixed, Clear, HalfOpaque };

// Mixed pictures have clear, opaque and in-between pixels; HalfOpaque is opaque on its left
// half only, like a sheet with an opaque frame beside a cut-out one.
SDL_Surface* picture(std::mt19937& rng, int w, int h, Kind kind) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            uint32_t v = rng();
            std::memcpy(p, &v, 4);
            // Drawn for each pixel whatever the kind, so every picture of a given size takes the
            // same count of random numbers. A mixed pixel is clear for 0, opaque for 1 and
            // otherwise keeps its random alpha, as do those in the right half of HalfOpaque.
            int pick = int(rng() % 4);
            if (kind == Kind::Opaque || (kind == Kind::HalfOpaque && x < w / 2)) p[3] = 255;
            else if (kind == Kind::Clear) p[3] = 0;
            else if (pick == 0) p[3] = 0;
            else if (pick == 1) p[3] = 255;
        }
    return s;
}

// One random operation in SDL's terms. Both ways of drawing read the same record, so a difference
// can only come from how it is carried out.
struct Draw {
    bool fill = false;
    int picture = 0;
    SDL_Rect src{}, dst{};  // dst in frame pixels, top-left origin
    Color3B tint;
    uint8_t opacity = 255;
    bool flipX = false, flipY = false;
    Color4B colour;
    bool clipped = false;
    SDL_Rect clip{};

    std::string describe() const {
        std::ostringstream o;
        if (fill) o << "fill";
        else o << "copy of picture " << picture;
        o << " src " << src.x << "," << src.y
          << " " << src.w << "x" << src.h << " dst " << dst.x << "," << dst.y << " " << dst.w << "x" << dst.h
          << " tint " << int(tint.r) << "," << int(tint.g) << "," << int(tint.b) << " opacity " << int(opacity)
          << " flips " << flipX << flipY << " colour " << int(colour.r) << "," << int(colour.g) << ","
          << int(colour.b) << "," << int(colour.a);
        if (clipped) o << " clip " << clip.x << "," << clip.y << " " << clip.w << "x" << clip.h;
        return o.str();
    }
};

class FastDrawTest : public rt::RenderTest {
protected:
    Draw randomDraw(std::mt19937& rng, const std::vector<Ptr<Texture>>& pics) {
        Draw d;
        // Both ends are included, and hi must not be below lo, or the modulus is no longer the
        // size of the range.
        auto between = [&](int lo, int hi) { return lo + int(rng() % unsigned(hi - lo + 1)); };
        d.fill = rng() % 4 == 0;
        d.picture = between(0, int(pics.size()) - 1);
        Size px = pics[size_t(d.picture)]->pixelSize();
        d.src.x = between(0, int(px.width) - 1);
        d.src.y = between(0, int(px.height) - 1);
        // Keeps the source inside the picture: in one 20 px wide, a start at 19 leaves a width of
        // exactly 1.
        d.src.w = between(1, int(px.width) - d.src.x);
        d.src.h = between(1, int(px.height) - d.src.y);
        bool scaled = rng() % 5 == 0;
        // Starts from -24 up to the frame's own size, so some draws hang over an edge and some
        // miss the frame. About one in five is scaled; the others keep the source size.
        d.dst = {between(-24, kW), between(-24, kH), scaled ? between(1, 60) : d.src.w, scaled ? between(1, 40) : d.src.h};
        if (d.fill) d.dst.w = between(1, 70), d.dst.h = between(1, 50);
        // Weighted towards the edge cases: 255 takes three of the nine places, and 0, 1 and 254
        // sit right beside the limits where a shortcut might round differently.
        const uint8_t levels[] = {0, 1, 37, 128, 200, 254, 255, 255, 255};
        auto level = [&] { return levels[rng() % std::size(levels)]; };
        if (rng() % 2) d.tint = {level(), level(), level()};
        d.opacity = rng() % 2 ? 255 : level();
        d.flipX = rng() % 6 == 0;
        d.flipY = rng() % 6 == 0;
        d.colour = {uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), level()};
        d.clipped = rng() % 3 == 0;
        // Clips may be empty or reach past the frame.
        d.clip = {between(-10, kW), between(-10, kH), between(0, 60), between(0, 40)};
        return d;
    }

    // The context's way, into the headless frame.
    static void drawFast(HeadlessFrame& frame, const Draw& d, const std::vector<Ptr<Texture>>& pics) {
        RenderContext ctx(frame.renderer(), Affine{1, 0, 0, -1, 0, float(kH)});
        auto nodeRect = [](const SDL_Rect& r) {
            // Turns a top-left frame rectangle into node space. With y 10 and height 20 in the 64
            // px frame, the bottom edge is 64 - 10 - 20 = 34, which the transform above maps back
            // to rows 10 to 29.
            return Rect(float(r.x), float(kH - r.y - r.h), float(r.w), float(r.h));
        };
        if (d.clipped) ctx.pushClip(nodeRect(d.clip));
        if (d.fill) ctx.fillRect(nodeRect(d.dst), d.colour);
        else
            ctx.drawTexture(pics[size_t(d.picture)], Rect(float(d.src.x), float(d.src.y), float(d.src.w), float(d.src.h)),
                            nodeRect(d.dst), d.tint, d.opacity, d.flipX, d.flipY);
        if (d.clipped) ctx.popClip();
    }

    // SDL's way: always blending, as the draw pass did before it knew better.
    static void drawSdl(SdlFrame& frame, const Draw& d, const std::vector<SDL_Texture*>& pics) {
        SDL_Renderer* r = frame.renderer;
        SDL_RenderSetClipRect(r, d.clipped ? &d.clip : nullptr);
        if (d.fill) {
            // Fills with alpha 0, like copies with opacity 0 below, are not issued at all, so the
            // context must leave its frame untouched for them too.
            if (d.colour.a) {
                SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
                SDL_SetRenderDrawColor(r, d.colour.r, d.colour.g, d.colour.b, d.colour.a);
                SDL_RenderFillRect(r, &d.dst);
            }
        } else if (d.opacity) {
            SDL_Texture* t = pics[size_t(d.picture)];
            // Blend mode, tint and alpha stay with an SDL texture between calls, so all three are
            // set before each copy.
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            SDL_SetTextureColorMod(t, d.tint.r, d.tint.g, d.tint.b);
            SDL_SetTextureAlphaMod(t, d.opacity);
            auto flip = SDL_RendererFlip((d.flipX ? SDL_FLIP_HORIZONTAL : 0) | (d.flipY ? SDL_FLIP_VERTICAL : 0));
            if (flip) SDL_RenderCopyEx(r, t, &d.src, &d.dst, 0, nullptr, flip);
            else SDL_RenderCopy(r, t, &d.src, &d.dst);
        }
        SDL_RenderSetClipRect(r, nullptr);
        // SDL may queue its drawing; without the flush the surface could be compared before the
        // pixels arrive.
        SDL_RenderFlush(r);
    }

    // The same picture as an SDL texture of the kind the engine's copy of it is.
    static SDL_Texture* sdlTwin(SDL_Renderer* r, Texture* t) {
        if (!t->isRenderTarget()) return SDL_CreateTextureFromSurface(r, t->surface());
        Size px = t->pixelSize();
        SDL_Texture* target =
            SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, int(px.width), int(px.height));
        // SDL_UpdateTexture copies raw bytes without converting them, so they must already be in
        // the target's format.
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(t->surface(), SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_UpdateTexture(target, nullptr, argb->pixels, argb->pitch);
        SDL_FreeSurface(argb);
        return target;
    }

    // Compares 96 * 64 * 4 = 24576 bytes in one run, which relies on rows without padding, and
    // returns SIZE_MAX when all are equal.
    static size_t firstDifference(SDL_Surface* a, SDL_Surface* b) {
        for (size_t i = 0; i < size_t(kW * kH * 4); ++i)
            if (static_cast<uint8_t*>(a->pixels)[i] != static_cast<uint8_t*>(b->pixels)[i]) return i;
        return SIZE_MAX;
    }
};

TEST_F(FastDrawTest, RandomScenesMatchSdlToTheBit) {
    // A fixed seed, so a failing scene and draw number come up again on the next run.
    std::mt19937 rng(20261223);
    for (int scene = 0; scene < 60; ++scene) {
        HeadlessFrame fast(kW, kH);
        SdlFrame sdl;
        ASSERT_TRUE(fast.ok());
        // The same random start, alpha and all, so blending meets every kind of pixel below.
        SDL_Surface* start = picture(rng, kW, kH, scene % 2 ? Kind::Mixed : Kind::Opaque);
        std::memcpy(fast.surface()->pixels, start->pixels, size_t(kW * kH * 4));
        std::memcpy(sdl.surface->pixels, start->pixels, size_t(kW * kH * 4));
        SDL_FreeSurface(start);

        std::vector<Ptr<Texture>> pics;
        // The opaque picture must stay first: the render target below is covered with pics[0].
        for (Kind k : {Kind::Opaque, Kind::Mixed, Kind::Clear, Kind::HalfOpaque})
            pics.push_back(make<Texture>(picture(rng, 8 + int(rng() % 40), 4 + int(rng() % 30), k)));
        // A render target (another pixel format inside SDL), opaque throughout.
        Director::get().setRenderer(fast.renderer());
        Ptr<RenderTexture> target = RenderTexture::create(20, 12);
        Ptr<Sprite> cover = Sprite::createWithTexture(pics[0]);
        cover->setAnchorPoint({0, 0});
        // The smallest picture is 8 x 4, which becomes 32 x 16 and still covers the whole 20 x 12
        // target.
        cover->setScale(4);
        target->render(cover, Rect(0, 0, 20, 12));
        // The frame's renderer ends with this pass of the loop, so the director must not keep it.
        Director::get().setRenderer(nullptr);
        ASSERT_TRUE(target->texture()->isRenderTarget());
        // Checks the setup itself: with a see-through target the opaque path for render targets
        // would go untested.
        ASSERT_TRUE(target->texture()->isOpaque(0, 0, 20, 12));
        pics.push_back(target->texture());

        std::vector<SDL_Texture*> sdlPics;
        for (const Ptr<Texture>& t : pics) sdlPics.push_back(sdlTwin(sdl.renderer, t));
        for (int i = 0; i < 40; ++i) {
            Draw d = randomDraw(rng, pics);
            drawFast(fast, d, pics);
            drawSdl(sdl, d, sdlPics);
            // Compared after each draw, so a failure names the first one that went wrong and not a
            // later result built on it.
            size_t at = firstDifference(fast.surface(), sdl.surface);
            // Four bytes make a pixel: byte 1000 is pixel 250, which is column 250 % 96 = 58 of
            // row 250 / 96 = 2, channel 0.
            ASSERT_EQ(at, SIZE_MAX) << "scene " << scene << ", draw " << i << ": " << d.describe() << "\n  pixel "
                                    << at / 4 % kW << "," << at / 4 / kW << " channel " << at % 4 << " is "
                                    << int(static_cast<uint8_t*>(fast.surface()->pixels)[at]) << ", SDL made "
                                    << int(static_cast<uint8_t*>(sdl.surface->pixels)[at]);
        }
        // Destroyed while their renderer is alive, because SDL_DestroyRenderer frees the textures
        // it still has.
        for (SDL_Texture* t : sdlPics) SDL_DestroyTexture(t);
    }
}

TEST_F(FastDrawTest, ClearCoversTheWholeFrameAsSdlDoes) {
    std::mt19937 rng(3);
    HeadlessFrame fast(kW, kH);
    SdlFrame sdl;
    SDL_Surface* start = picture(rng, kW, kH, Kind::Mixed);
    std::memcpy(fast.surface()->pixels, start->pixels, size_t(kW * kH * 4));
    std::memcpy(sdl.surface->pixels, start->pixels, size_t(kW * kH * 4));
    SDL_FreeSurface(start);
    RenderContext ctx(fast.renderer(), Affine{1, 0, 0, -1, 0, float(kH)});
    ctx.pushClip(Rect(10, 10, 20, 20));  // a clear ignores clips
    // The colour replaces what was there, alpha 78 included, and is not blended over the random
    // start.
    ctx.clear({12, 34, 56, 78});
    ctx.popClip();
    SDL_SetRenderDrawColor(sdl.renderer, 12, 34, 56, 78);
    SDL_RenderClear(sdl.renderer);
    SDL_RenderFlush(sdl.renderer);
    EXPECT_EQ(firstDifference(fast.surface(), sdl.surface), SIZE_MAX);
}

TEST_F(FastDrawTest, OpacityIsScannedPerRectangleAndForgottenWhenThePictureChanges) {
    std::mt19937 rng(7);
    Ptr<Texture> t = make<Texture>(picture(rng, 16, 8, Kind::HalfOpaque));
    struct Case { int x, y, w, h; bool opaque; };
    // Only columns 0 to 7 are opaque, so widening the first rectangle to 9 takes in column 8 and
    // fails. The first case comes again after others have been asked, to show that the answers
    // don't mix. Rectangles that leave the picture or are empty count as not opaque.
    for (Case c : {Case{0, 0, 8, 8, true}, Case{0, 0, 9, 8, false}, Case{2, 3, 4, 2, true}, Case{8, 0, 8, 8, false},
                   Case{0, 0, 8, 8, true}, Case{-1, 0, 4, 4, false}, Case{0, 0, 8, 9, false}, Case{0, 0, 0, 4, false}}) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.w << "x" << c.h);
        EXPECT_EQ(t->isOpaque(c.x, c.y, c.w, c.h), c.opaque);
    }

    // One see-through pixel in the opaque half: drawn again, that pixel must blend.
    Ptr<Texture> solid = rt::solid(4, 4, rt::kRed);
    HeadlessFrame frame(4, 4);
    Ptr<Sprite> s = Sprite::createWithTexture(solid);
    s->setAnchorPoint({0, 0});
    drawInto(frame, s);
    EXPECT_PIXEL(frame, 1, 1, rt::kRed);
    // The alpha byte of the pixel in row 1, column 1.
    static_cast<uint8_t*>(solid->surface()->pixels)[1 * solid->surface()->pitch + 1 * 4 + 3] = 0;
    // The pixels were changed behind the texture's back; this call makes it drop the opacity
    // answer and the copy it drew from before.
    solid->markDirty();
    EXPECT_FALSE(solid->isOpaque(0, 0, 4, 4));
    drawInto(frame, s);
    EXPECT_PIXEL(frame, 1, 1, rt::kBlack);
    EXPECT_PIXEL(frame, 2, 2, rt::kRed);
}

TEST_F(FastDrawTest, DrawsLeftOutsideTheFrameOrClipDoNothing) {
    // Partly inside still draws its inside part; wholly outside leaves every pixel alone.
    struct Case { Rect r; bool clipped; int x, y; bool red; };
    // Each probe sits where a draw off by one pixel would show. The rectangle from x -8 to 2 still
    // covers column 1, while the one from -10 to 0 ends exactly at the edge. Under the clip of
    // columns 0 to 5, a start at x 6 shows nothing and a start at 4 shows columns 4 and 5.
    const Case cases[] = {
        {Rect(-8, 0, 10, 10), false, 1, 10, true},  {Rect(-10, 0, 10, 10), false, 0, 10, false},
        {Rect(16, 0, 10, 10), false, 15, 10, false}, {Rect(0, 6, 10, 10), false, 5, 0, true},
        {Rect(0, 16, 10, 10), false, 5, 0, false},
        {Rect(6, 0, 4, 4), true, 7, 14, false},     {Rect(4, 0, 4, 4), true, 5, 14, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.r.minX() << "," << c.r.minY() << (c.clipped ? " clipped" : ""));
        HeadlessFrame frame(16, 16);
        RenderContext ctx(frame.renderer(), Affine{1, 0, 0, -1, 0, 16});
        if (c.clipped) ctx.pushClip(Rect(0, 0, 6, 16));
        // The half-strength fill alone would leave a darker red, so full red shows that the
        // texture was drawn over it, and black that neither call left a mark.
        ctx.fillRect(c.r, Color4B{255, 0, 0, 128});
        ctx.drawTexture(rt::solid(int(c.r.size.width), int(c.r.size.height), rt::kRed), Rect(0, 0, c.r.size.width, c.r.size.height),
                        c.r, colors::white, 255);
        if (c.clipped) ctx.popClip();
        EXPECT_PIXEL(frame, c.x, c.y, c.red ? rt::kRed : rt::kBlack);
    }
}

}  // namespace
