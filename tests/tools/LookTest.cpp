// Characters, places, contrast and the tiled fill: what makes the generated art readable and
// its cast tell apart.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Contrast.h"
#include "PictureManifest.h"
#include "PictureRenderer.h"

using namespace contentgen;

namespace {
// Adds the newline and parses the line as a whole manifest. A failed parse marks the test as
// failed but lets it run on, so an empty list gives back a default PictureSpec instead of being
// indexed.
PictureSpec parseOne(const std::string& line) {
    std::vector<PictureSpec> pics;
    ManifestError err;
    EXPECT_TRUE(parsePictureManifest(line + "\n", "p", pics, err)) << line << ": " << err.text();
    return pics.empty() ? PictureSpec{} : pics[0];
}

// The bounds start outside any picture so that the first differing pixel replaces them. With no
// difference at all maxY stays -1 and the minimums stay 1 << 30, values that would satisfy a check
// such as maxY < 80, so callers check count as well.
struct Diff { size_t count = 0; int minY = 1 << 30, maxY = -1, minX = 1 << 30; };

// Both canvases must have the same size, because the width of a is used to index the bytes of
// both. There are four bytes to a pixel: at width 160, pixel (3, 2) starts at (2 * 160 + 3) * 4 =
// 1292.
Diff differ(const Canvas& a, const Canvas& b) {
    Diff d;
    std::vector<uint8_t> pa = a.rgba8(), pb = b.rgba8();
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            size_t i = (size_t(y) * a.width() + x) * 4;
            if (pa[i] != pb[i] || pa[i + 1] != pb[i + 1] || pa[i + 2] != pb[i + 2] || pa[i + 3] != pb[i + 3]) {
                ++d.count;
                d.minY = std::min(d.minY, y);
                d.maxY = std::max(d.maxY, y);
                d.minX = std::min(d.minX, x);
            }
        }
    return d;
}

// Averages over every pixel, summing in double so that thousands of small terms do not lose
// precision. The canvas must not be empty, since the sum is divided by its area.
float meanLuminance(const Canvas& c) {
    double sum = 0;
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) sum += relativeLuminance(c.pixel(x, y));
    return float(sum / (c.width() * c.height()));
}
}  // namespace

TEST(PictureFields, ReadIntoTheLookAndThePlace) {
    // The fields stand between the colours and the label, in any mix of palette names and hex
    // values. The bar in the label splits it into two lines.
    PictureSpec girl = parseOne("G.png - 160x280 character sky,blue hair=ponytail hairColor=navy "
                                "accessory=glasses accent=#102030 face=shy 芽衣|a=b");
    EXPECT_EQ(girl.look.hair, Hair::Ponytail);
    EXPECT_EQ(girl.look.hairColor, (Rgba{0x1b, 0x2a, 0x4a, 255}));
    EXPECT_EQ(girl.look.accessory, Accessory::Glasses);
    EXPECT_EQ(girl.look.accent, (Rgba{0x10, 0x20, 0x30, 255}));
    EXPECT_EQ(girl.look.face, Face::Shy);
    // Fields stop at the first word that is not one: the label keeps an "=" of its own.
    EXPECT_EQ(girl.label, (std::vector<std::string>{"芽衣", "a=b"}));

    // No label follows the last field, so the background falls back to its own name without
    // ".png", which is the "P" checked below.
    PictureSpec place = parseOne("P.png - 480x320 background cream,latte time=night scene=room weather=rain plate=top");
    EXPECT_EQ(place.place.scene, Scene::Room);
    EXPECT_EQ(place.place.time, TimeOfDay::Night);
    EXPECT_TRUE(place.place.rain);
    EXPECT_EQ(place.place.plate, Plate::Top);
    EXPECT_EQ(place.label, std::vector<std::string>{"P"});  // still names itself

    // Lines without fields read as they always did.
    PictureSpec plain = parseOne("B.png - 80x30 button pink,rose,white 开始 游戏");
    // A space does not split a label, only a bar does, so the two words stay one entry.
    EXPECT_EQ(plain.label, std::vector<std::string>{"开始 游戏"});
    EXPECT_EQ(plain.look.face, Face::Smile);
    EXPECT_EQ(plain.place.scene, Scene::None);
}

TEST(PictureFields, BadFieldsNameTheirLine) {
    // The message is only a part of the expected text; it is searched for inside the reported one.
    struct Case { const char* line; const char* message; };
    const Case cases[] = {
        {"A.png - 10x10 character red hat=big", "unknown field 'hat'"},
        {"A.png - 10x10 character red hair=afro", "bad value 'afro' for hair"},
        {"A.png - 10x10 character red hairColor=reddish", "bad value 'reddish' for hairColor"},
        {"A.png - 10x10 character red face=smile face=sad", "'face' given twice"},
        {"A.png - 10x10 button red face=smile", "'face' does not apply to a button"},
        {"A.png - 10x10 character red scene=park", "'scene' does not apply to a character"},
        {"A.png - 10x10 background red scene=moon", "bad value 'moon' for scene"},
        {"A.png - 10x10 background red time=noon", "bad value 'noon' for time"},
        {"A.png - 10x10 background red plate=middle", "bad value 'middle' for plate"},
    };
    for (const Case& c : cases) {
        // A good line and a blank one go first, so the bad line is number 3. That shows that blank
        // lines are counted and that the error belongs to the bad line, not to the first entry.
        std::string text = "Ok.png - 4x4 rect red\n\n" + std::string(c.line) + "\n";
        std::vector<PictureSpec> pics;
        ManifestError err;
        EXPECT_FALSE(parsePictureManifest(text, "pictures.txt", pics, err)) << c.line;
        EXPECT_EQ(err.line, 3) << c.line;
        EXPECT_NE(err.message.find(c.message), std::string::npos) << c.line << " -> " << err.message;
    }
}

TEST(PaletteColours, NamesWithOpacity) {
    struct Case { const char* text; bool ok; Rgba want; };
    // The number after the slash is a percentage turned into a byte: 90 gives 0.9 * 255 = 229.5,
    // rounded to 230. It must lie in 0 to 100 without a sign, so even "+5" is refused, and it
    // needs a palette name before it: neither an empty name nor a hex colour may carry one.
    const Case cases[] = {
        {"midnight/90", true, {0x2b, 0x21, 0x50, 230}},
        {"pink/0", true, {0xf7, 0xa8, 0xc4, 0}},
        {"pink/100", true, {0xf7, 0xa8, 0xc4, 255}},
        {"sage", true, {0x9c, 0xc8, 0xa8, 255}},
        {"pink/101", false, {}},
        {"pink/-5", false, {}},
        {"pink/+5", false, {}},
        {"pink/", false, {}},
        {"/50", false, {}},
        {"#ff0000/50", false, {}},
        {"pinkish/50", false, {}},
    };
    for (const Case& c : cases) {
        Rgba got;
        EXPECT_EQ(parseColor(c.text, got), c.ok) << c.text;
        // The colour is compared only after a successful parse; nothing is expected of it when the
        // text is refused.
        if (c.ok) {
            EXPECT_EQ(got, c.want) << c.text;
        }
    }
}

TEST(Contrast, RatiosAndReadableInks) {
    const Colorf black{0, 0, 0, 1}, white{1, 1, 1, 1}, pink = Colorf::from({0xf7, 0xa8, 0xc4, 255});
    // The ratio is (lighter + 0.05) / (darker + 0.05) on luminance, so black and white give 1.05 /
    // 0.05 = 21, the largest possible, and a colour against itself gives 1. Swapping the two
    // colours must not matter.
    EXPECT_NEAR(contrastRatio(black, white), 21.f, 0.01f);
    EXPECT_NEAR(contrastRatio(pink, pink), 1.f, 1e-5f);
    EXPECT_FLOAT_EQ(contrastRatio(pink, white), contrastRatio(white, pink));

    // The grounds are all the colours that may lie under the ink, such as both ends of a gradient,
    // and the ink has to read on each of them. The kept flag says whether readableInk should
    // return the ink untouched.
    struct Case { const char* what; Colorf ink; std::vector<Colorf> grounds; bool kept; };
    const Case cases[] = {
        {"white on navy reads", white, {Colorf::from({0x1b, 0x2a, 0x4a, 255})}, true},
        {"white on pink does not", white, {pink}, false},
        {"pale ink on a gradient from pink to cream", Colorf::from({0xff, 0xf0, 0xf5, 255}),
         {pink, Colorf::from({0xff, 0xf4, 0xdc, 255})}, false},
        // Over white it is a mid grey where nothing reaches 4.5 on both; white is already the best.
        {"white on half-clear black: judged over white too", white, {Colorf{0, 0, 0, 0.5f}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Colorf got = readableInk(c.ink, c.grounds);
        // Exact comparison of floats is intended: an ink that already reads must come back
        // unchanged, not merely close.
        bool kept = got.r == c.ink.r && got.g == c.ink.g && got.b == c.ink.b;
        EXPECT_EQ(kept, c.kept);
        // Starts above 21, the highest ratio there is, so the first comparison always lowers it.
        float worst = 100;
        for (Colorf g : c.grounds)
            for (float back : {0.f, 1.f}) {
                // Lays the ground over black and then over white, as a see-through ground may end
                // up on either. Black at half opacity becomes 0 over black and 0.5 over white; an
                // opaque ground comes out the same both times.
                Colorf seen{g.r * g.a + back * (1 - g.a), g.g * g.a + back * (1 - g.a), g.b * g.a + back * (1 - g.a), 1};
                worst = std::min(worst, contrastRatio(got, seen));
            }
        // White on the 0.5 grey reaches only about 1.05 / 0.264 = 3.98, hence the lower bound for
        // see-through grounds. Only the first ground's alpha is looked at, so a new case that
        // mixes clear and opaque grounds must list a clear one first.
        EXPECT_GE(worst, c.grounds[0].a < 1 ? 3.9f : kReadableContrast);
    }
    // The fix keeps the ground's hue: a deep rose on pink, not a grey.
    Colorf rose = readableInk(white, {pink});
    EXPECT_GT(rose.r, rose.g + 0.05f);
}

TEST(Contrast, APaleLabelIsDrawnDarkOnAPaleFill) {
    TextPainter text;
    // Without a font there would be no label to measure, so the test stops here.
    ASSERT_TRUE(text.ok()) << text.error();
    // Small enough to have no halo, so only the ink can make it read.
    PictureSpec p = parseOne("T.png - 160x23 rect pink,pink,white 按钮");
    // The same picture with its label removed, so that any pixel that differs between the two
    // belongs to the text.
    PictureSpec bare = p;
    bare.label.clear();
    Canvas with = renderPicture(p, text), without = renderPicture(bare, text);
    // Starts at 1, the lowest possible ratio, and keeps the strongest pixel. Glyph edges are
    // blended with the fill and have less contrast, so the best pixel is the one that shows the
    // ink itself. The loop bounds repeat the 160x23 of the manifest line.
    float best = 1;
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 160; ++x) best = std::max(best, contrastRatio(with.pixel(x, y), without.pixel(x, y)));
    EXPECT_GE(best, kReadableContrast);
}

TEST(CharacterArt, EachFieldChangesHerWhereItShould) {
    TextPainter text;
    // Every field is written out, even where it might equal a default, because each case below
    // swaps one piece of this text for another.
    const std::string base = "G.png - 160x280 character pink,rose hair=long hairColor=cocoa accessory=ribbon face=smile";
    struct Case { const char* change; const char* from; const char* to; bool headOnly; };
    const Case cases[] = {
        {"hair style", "hair=long", "hair=short", false},
        {"hair up", "hair=long", "hair=bun", false},
        {"hair colour", "hairColor=cocoa", "hairColor=sand", false},
        {"accessory", "accessory=ribbon", "accessory=glasses", true},
        {"beret", "accessory=ribbon", "accessory=beret", true},
        {"face", "face=smile", "face=sad", true},
        {"outfit", "pink,rose", "sky,blue", false},
    };
    // The "-" label keeps text out of the picture, so only the drawing is compared.
    Canvas ref = renderPicture(parseOne(base + " -"), text);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        std::string line = base;
        // The text in c.from must occur in the base line: if find fails, replace throws
        // std::out_of_range.
        line.replace(line.find(c.from), std::string(c.from).size(), c.to);
        Diff d = differ(ref, renderPicture(parseOne(line + " -"), text));
        EXPECT_GT(d.count, 60u);
        if (c.headOnly) {
            // 280 * 0.35 is 98, so the lowest changed row may be 97 at most.
            EXPECT_LT(d.maxY, 280 * 0.35);  // above the shoulders
        }
    }
    // Standing figures keep clear corners; portraits sit on a card with rounded ones.
    for (const char* size : {"160x280", "70x90"}) {
        Canvas c = renderPicture(parseOne("G.png - " + std::string(size) + " character pink,rose 夕雾"), text);
        EXPECT_LT(c.pixel(0, 0).a, 0.01f) << size;
        EXPECT_GT(c.pixel(c.width() / 2, c.height() / 3).a, 0.99f) << size;
    }
}

TEST(SceneryArt, EveryPlaceLooksItsOwnAndNightIsDarker) {
    TextPainter text;
    const char* scenes[] = {"classroom", "library", "gate", "street", "shopping", "park", "cafe",
                            "room", "station", "beach", "riverbank", "town", "hall", "playroom",
                            "track", "amusement", "festival", "gallery"};
    // Holds the daytime pictures of the scenes done so far. Each new scene is compared with all of
    // them, so every pair is checked once: 153 pairs for 18 scenes.
    std::vector<Canvas> drawn;
    Canvas plain = renderPicture(parseOne("B.png - 160x100 background cream,latte -"), text);
    for (const char* s : scenes) {
        SCOPED_TRACE(s);
        std::string line = "B.png - 160x100 background cream,latte scene=" + std::string(s);
        Canvas day = renderPicture(parseOne(line + " -"), text);
        // Compared with the same background without a scene, more than 8000 of the 16000 pixels
        // must change.
        EXPECT_GT(differ(plain, day).count, 160u * 100 / 2);
        for (size_t i = 0; i < drawn.size(); ++i) EXPECT_GT(differ(drawn[i], day).count, 1000u) << scenes[i];
        Canvas night = renderPicture(parseOne(line + " time=night -"), text);
        EXPECT_LT(meanLuminance(night), meanLuminance(day) * 0.75f);
        Canvas rain = renderPicture(parseOne(line + " weather=rain -"), text);
        EXPECT_GT(differ(day, rain).count, 1000u);
        // The move comes last because it gives the canvas away, and the night and rain checks
        // above still need it.
        drawn.push_back(std::move(day));
    }
}

TEST(SceneryArt, TheNamePlateGoesWhereItIsAsked) {
    TextPainter text;
    const std::string base = "B.png - 240x160 background cream,latte scene=park";
    Canvas bare = renderPicture(parseOne(base + " -"), text);
    struct Case { const char* plate; bool top, left, centred; };
    const Case cases[] = {
        {"", true, false, false},  // top right unless asked
        {" plate=bottomleft", false, true, false},
        {" plate=top", true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plate);
        Diff d = differ(bare, renderPicture(parseOne(base + c.plate + " 公园"), text));
        // Must come before the position checks: with no pixel changed, maxY would be -1 and count
        // as being at the top.
        ASSERT_GT(d.count, 100u);
        // The picture is 160 high, so 80 is its middle. Comparing with the flag tests both
        // directions: a top plate must end above the middle and a bottom one must reach below it.
        EXPECT_EQ(d.maxY < 80, c.top);
        EXPECT_EQ(d.minX < 40, c.left);
        if (c.centred) {
            EXPECT_GT(d.minX, 60);
        }
    }
}

TEST(CanvasFill, SkippingEmptyTilesChangesNoPixel) {
    // The same shapes filled one pixel at a time, with no tiles, as the reference.
    auto naive = [](Canvas& c, const Sdf& sdf, Colorf col) {
        for (int y = 0; y < c.height(); ++y)
            for (int x = 0; x < c.width(); ++x) {
                // The distance is negative inside the shape and is taken at the pixel's centre.
                // Cover falls from 1 to 0 across one pixel at the edge: -0.5 gives 1, 0 gives 0.5
                // and 0.5 gives 0.
                float cover = std::clamp(0.5f - sdf(x + 0.5f, y + 0.5f), 0.f, 1.f);
                if (cover > 0) c.blend(x, y, col, cover);
            }
    };
    const Sdf shapes[] = {
        sdf::circle(20.3f, 17.7f, 0.4f),  // smaller than a pixel, between tile centres
        sdf::ellipse(50, 30, 40, 6),
        sdf::capsule(3, 60, 95, 8, 1.2f),
        sdf::subtract(sdf::box(10, 10, 90, 70, 8), sdf::circle(50, 40, 20)),
        sdf::outline(sdf::polygon({{5, 5}, {95, 20}, {40, 75}}), 0.7f),
    };
    // Both sides are odd, so tiles with an even side cannot divide the canvas evenly and the right
    // and bottom edges are tested with partial tiles.
    Canvas tiled(101, 77), reference(101, 77);
    // The shapes pile up on the same two canvases at 0.7 opacity, so a pixel skipped or blended
    // differently in one shape still shows after the later ones. The final comparison allows no
    // tolerance.
    for (const Sdf& s : shapes) {
        tiled.fill(s, Colorf{0.8f, 0.3f, 0.5f, 0.7f});
        naive(reference, s, Colorf{0.8f, 0.3f, 0.5f, 0.7f});
    }
    EXPECT_EQ(tiled.rgba8(), reference.rgba8());
}
