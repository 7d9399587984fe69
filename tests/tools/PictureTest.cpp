/*
 * Renders pictures from hand-made specs and checks the pixels: coverage, shading, labels, and PNG
 * output that decodes back to the same bytes. The fixture supplies the text painter that each
 * render needs, and small helpers count distinct colours and differing pixels. Most checks compare
 * two renders or use loose thresholds instead of stored images, so the art can change without new
 * reference files.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <set>

#include "PictureRenderer.h"
#include "PngEncoder.h"

using namespace contentgen;

namespace {
// Fills the spec directly instead of parsing a line, so none of the parser's defaults apply: an
// empty label here means no text, even for a background.
PictureSpec spec(Shape shape, int w, int h, std::vector<std::string> label = {}) {
    PictureSpec p;
    p.name = "T.png";
    p.width = w;
    p.height = h;
    p.shape = shape;
    p.fill = {247, 168, 196, 255};
    p.fill2 = {194, 24, 91, 255};
    p.ink = {255, 255, 255, 255};
    p.label = std::move(label);
    return p;
}

// Packs each pixel into one number so that a set can count them. The first byte is widened before
// its shift because moving 128 or more up by 24 bits does not fit a signed int.
size_t distinctColours(const std::vector<uint8_t>& rgba) {
    std::set<uint32_t> seen;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4)
        seen.insert(uint32_t(rgba[i]) << 24 | rgba[i + 1] << 16 | rgba[i + 2] << 8 | rgba[i + 3]);
    return seen.size();
}

// Pixels that differ between two same-sized pictures.
size_t differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    size_t n = 0;
    // The comparison yields 0 or 1, which is added to the count. The second buffer must be at
    // least as long as the first.
    for (size_t i = 0; i + 3 < a.size(); i += 4)
        n += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2] || a[i + 3] != b[i + 3];
    return n;
}
}  // namespace

class PictureTest : public ::testing::Test {
protected:
    // The test framework builds a new fixture for each test, so no painter is shared between
    // tests.
    TextPainter text;
};

TEST_F(PictureTest, FontLoads) { ASSERT_TRUE(text.ok()) << text.error(); }

TEST_F(PictureTest, EveryShapeDrawsSomethingShadedWithTheRightCorners) {
    struct Case { Shape shape; bool opaqueCorner; };
    const Case cases[] = {
        {Shape::Rect, true},        {Shape::Button, false},   {Shape::Pressed, false},
        {Shape::Panel, false},      {Shape::Circle, false},   {Shape::Character, false},
        {Shape::Leaf, false},       {Shape::Heart, false},    {Shape::Star, false},
        {Shape::Background, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(shapeName(c.shape));
        Canvas canvas = renderPicture(spec(c.shape, 80, 60), text);
        ASSERT_EQ(canvas.width(), 80);
        ASSERT_EQ(canvas.height(), 60);
        std::vector<uint8_t> px = canvas.rgba8();
        // Gradient, outline and anti-aliasing: far more than a flat block's one or two colours.
        EXPECT_GT(distinctColours(px), 20u);
        // Compared with the flag, so a rounded shape with a solid corner fails just as a rectangle
        // with a clear one does.
        EXPECT_EQ(canvas.pixel(0, 0).a >= 0.99f, c.opaqueCorner);
        EXPECT_GT(canvas.pixel(40, 30).a, 0.9f);  // the middle is always covered
    }
}

TEST_F(PictureTest, LabelsAreDrawnAndDependOnTheirText) {
    Canvas plain = renderPicture(spec(Shape::Button, 96, 40), text);
    Canvas a = renderPicture(spec(Shape::Button, 96, 40, {"按钮"}), text);
    Canvas b = renderPicture(spec(Shape::Button, 96, 40, {"开始"}), text);
    EXPECT_GT(differing(plain.rgba8(), a.rgba8()), 100u);
    EXPECT_GT(differing(a.rgba8(), b.rgba8()), 50u);
    // The glyphs sit inside the button's face, never over its rim.
    std::vector<uint8_t> pa = plain.rgba8(), pb = a.rgba8();
    size_t outside = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 96; ++x) {
            // Skips the inner area, columns 6 to 89 and rows 3 to 36; what is left is the border
            // where the label must change nothing.
            if (x >= 6 && x < 90 && y >= 3 && y < 37) continue;
            size_t i = (size_t(y) * 96 + x) * 4;
            outside += pa[i] != pb[i] || pa[i + 3] != pb[i + 3];
        }
    EXPECT_EQ(outside, 0u);
}

TEST_F(PictureTest, LabelFitsTheBoxItIsGiven) {
    TextBox box{0, 0, 90, 30};
    TextStyle style;
    // Far more than a box 30 high can hold, so the box and not this limit decides the size.
    style.maxSize = 200;
    int big = text.fitSize({"按钮"}, box, style);
    int longer = text.fitSize({"这是一个很长很长的按钮"}, box, style);
    EXPECT_GT(big, longer);
    EXPECT_LE(big, 30);
    EXPECT_GE(longer, 6);
}

TEST_F(PictureTest, PngRoundTripsSizeAndPixels) {
    Canvas canvas = renderPicture(spec(Shape::Background, 120, 80, {"测试"}), text);
    std::vector<uint8_t> png;
    std::string err;
    ASSERT_TRUE(encodePng(canvas, png, err)) << err;
    ASSERT_GT(png.size(), 8u);
    // A PNG file starts with the byte 0x89, followed by these three letters.
    EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");

    // The final 1 makes SDL_image close the stream itself. The stream reads straight from the png
    // vector without copying it.
    SDL_Surface* loaded = IMG_Load_RW(SDL_RWFromConstMem(png.data(), int(png.size())), 1);
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    // This format means the byte order R, G, B, A on any machine, the same order as rgba8(). The
    // conversion makes a new surface, so the loaded one can be freed before the result is checked.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(rgba->w, 120);
    EXPECT_EQ(rgba->h, 80);
    std::vector<uint8_t> want = canvas.rgba8(), got;
    for (int y = 0; y < rgba->h; ++y) {
        // A row may be padded beyond width * 4 bytes, so rows are found by pitch and only their
        // pixels are copied.
        const uint8_t* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
        got.insert(got.end(), row, row + rgba->w * 4);
    }
    SDL_FreeSurface(rgba);
    EXPECT_EQ(got, want);
    EXPECT_GT(distinctColours(got), 50u);
}

TEST_F(PictureTest, SamePictureSameBytes) {
    PictureSpec p = spec(Shape::Character, 100, 200, {"小雪"});
    std::vector<uint8_t> a, b;
    std::string err;
    // Two full renders with the same painter, so anything carried over from the first or left to
    // chance would change the bytes.
    ASSERT_TRUE(encodePng(renderPicture(p, text), a, err)) << err;
    ASSERT_TRUE(encodePng(renderPicture(p, text), b, err)) << err;
    EXPECT_EQ(a, b);
}

TEST(TextPainter, MissingFontIsReported) {
    TextPainter missing("/no/such/font.ttf");
    EXPECT_FALSE(missing.ok());
    // The error must contain the path, so that the user can see which font was looked for.
    EXPECT_NE(missing.error().find("/no/such/font.ttf"), std::string::npos);
}
