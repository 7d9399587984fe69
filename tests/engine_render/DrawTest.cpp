// What the draw pass puts into frame pixels: order, blending, tint, flips, anchors, transforms
// and clips.
#include <utility>

#include "RenderTestEnv.h"
#include "Scene.h"
#include "Sprite.h"

using namespace engine;
using rt::kBlack;
using rt::kBlue;
using rt::kGreen;
using rt::kRed;
using rt::kWhite;

namespace {

using DrawTest = rt::RenderTest;

// Draws small node trees into an in-memory frame and checks chosen pixels against colours worked
// out by hand. Most tests build solid or four-quadrant sprites, pass the root to drawInto and
// probe the result; a few call a RenderContext directly with their own transform, and one goes
// through the director and the view. Node space has its origin at the bottom left with y upwards,
// while frame rows count from the top, so a sprite at y 0 fills the bottom rows. Solid sprites are
// anchored at their bottom-left corner unless a test says otherwise, which makes their position
// that corner.
Ptr<Sprite> solidSprite(int w, int h, Color4B c, Vec2 pos, Vec2 anchor = {0, 0}) {
    Ptr<Sprite> s = Sprite::createWithTexture(rt::solid(w, h, c));
    s->setAnchorPoint(anchor);
    s->setPosition(pos);
    return s;
}

TEST_F(DrawTest, HigherOrLaterSiblingCovers) {
    // Red is added first at z zRed, blue second at z zBlue; they overlap in x 5..9.
    struct Case { int zRed, zBlue; Color4B overlap; };
    // The higher z covers, whichever sprite was added first. Equal z falls back to the order of
    // adding, so blue covers at 0, 0, while 1, 0 and 2, -3 bring red to the top.
    for (Case c : {Case{0, 0, kBlue}, Case{1, 0, kRed}, Case{0, 1, kBlue}, Case{-1, 0, kBlue}, Case{2, -3, kRed}}) {
        SCOPED_TRACE(testing::Message() << "z red " << c.zRed << ", z blue " << c.zBlue);
        Ptr<Node> root = Node::create();
        root->addChild(solidSprite(10, 10, kRed, {0, 0}), c.zRed);
        root->addChild(solidSprite(10, 10, kBlue, {5, 0}), c.zBlue);
        HeadlessFrame frame(20, 10);
        drawInto(frame, root);
        // Column 2 is red only, column 12 blue only, and column 7 is where the order shows.
        EXPECT_PIXEL(frame, 2, 5, kRed);
        EXPECT_PIXEL(frame, 7, 5, c.overlap);
        EXPECT_PIXEL(frame, 12, 5, kBlue);
    }
}

TEST_F(DrawTest, ReorderingAChildChangesWhatIsOnTop) {
    Ptr<Node> root = Node::create();
    Ptr<Sprite> red = solidSprite(10, 10, kRed, {0, 0});
    root->addChild(red, 0);
    root->addChild(solidSprite(10, 10, kBlue, {0, 0}), 0);
    HeadlessFrame frame(10, 10);
    drawInto(frame, root);
    EXPECT_PIXEL(frame, 5, 5, kBlue);
    // The sprites cover the same square, so the pixel depends on order alone; z 5 lifts red over
    // blue's 0.
    root->reorderChild(red, 5);
    drawInto(frame, root);
    EXPECT_PIXEL(frame, 5, 5, kRed);
}

TEST_F(DrawTest, OpacityBlendsOverWhatIsBelow) {
    struct Case { uint8_t opacity; Color4B under, seen; };
    const Case cases[] = {
        {255, kBlack, kWhite},
        {128, kBlack, {128, 128, 128, 255}},
        {64, kBlack, {64, 64, 64, 255}},
        {0, kBlack, kBlack},
        {128, kRed, {255, 128, 128, 255}},
    };
    // Each channel is top * opacity / 255 plus under * (255 - opacity) / 255. White at 128 over
    // red gives 128 + 127 = 255 in red and 128 + 0 = 128 in green and blue.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "opacity " << int(c.opacity));
        Ptr<Node> root = Node::create();
        root->addChild(solidSprite(8, 8, c.under, {0, 0}));
        Ptr<Sprite> top = solidSprite(8, 8, kWhite, {0, 0});
        top->setOpacity(c.opacity);
        root->addChild(top);
        HeadlessFrame frame(8, 8);
        drawInto(frame, root);
        EXPECT_PIXEL(frame, 4, 4, c.seen);
    }
}

TEST_F(DrawTest, ColourTintsTheTexture) {
    struct Case { Color3B tint; Color4B tl, br; };  // over the quad's red (tl) and white (br)
    const Case cases[] = {
        {colors::white, kRed, kWhite},
        {{255, 0, 0}, kRed, kRed},
        {{0, 255, 0}, kBlack, kGreen},
        {{0, 128, 255}, kBlack, {0, 128, 255, 255}},
    };
    // The tint multiplies channel by channel: pure green leaves nothing of the red quadrant, which
    // turns black, and makes the white one green.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.tint.r) << "," << int(c.tint.g) << "," << int(c.tint.b));
        Ptr<Sprite> s = Sprite::createWithTexture(rt::quad());
        s->setAnchorPoint({0, 0});
        s->setColor(c.tint);
        HeadlessFrame frame(16, 16);
        drawInto(frame, s);
        EXPECT_PIXEL(frame, 4, 4, c.tl);
        EXPECT_PIXEL(frame, 12, 12, c.br);
    }
}

TEST_F(DrawTest, FlipsAndMirroringScalesMoveTheQuadrants) {
    // What the frame's top-left and bottom-right quadrants show.
    struct Case { const char* what; bool flipX, flipY; float sx, sy; Color4B tl, br; };
    // Unflipped, the quad shows red and green on top, blue and white below. A flip in x therefore
    // brings green to the top left and blue to the bottom right, and a scale of -1 does the same,
    // so the two together cancel out.
    const Case cases[] = {
        {"plain", false, false, 1, 1, kRed, kWhite},
        {"flip x", true, false, 1, 1, kGreen, kBlue},
        {"flip y", false, true, 1, 1, kBlue, kGreen},
        {"flip both", true, true, 1, 1, kWhite, kRed},
        {"scale x -1", false, false, -1, 1, kGreen, kBlue},
        {"scale y -1", false, false, 1, -1, kBlue, kGreen},
        {"flip x undone by scale x -1", true, false, -1, 1, kRed, kWhite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ptr<Sprite> s = Sprite::createWithTexture(rt::quad());
        s->setPosition(8, 8);  // centred: mirroring scales stay in the frame
        s->setFlipX(c.flipX);
        s->setFlipY(c.flipY);
        s->setScaleX(c.sx);
        s->setScaleY(c.sy);
        HeadlessFrame frame(16, 16);
        drawInto(frame, s);
        EXPECT_PIXEL(frame, 3, 3, c.tl);
        EXPECT_PIXEL(frame, 12, 12, c.br);
    }
}

TEST_F(DrawTest, AnchorPlacesTheSpriteAroundItsPosition) {
    // A 10 × 10 sprite at (20, 20) in a 40 × 40 frame; x0/y0 are its top-left frame pixel.
    struct Case { Vec2 anchor; int x0, y0; };
    // The anchor is the point of the sprite that sits on the position. With anchor (0, 0) it spans
    // y 20 to 30 in node space, which is rows 40 - 30 = 10 to 19; with (1, 1) it reaches left and
    // down, to columns 10 to 19 and rows 20 to 29.
    for (Case c : {Case{{0, 0}, 20, 10}, Case{{0.5f, 0.5f}, 15, 15}, Case{{1, 1}, 10, 20}, Case{{0, 1}, 20, 20}}) {
        SCOPED_TRACE(testing::Message() << "anchor " << c.anchor.x << "," << c.anchor.y);
        Ptr<Sprite> s = solidSprite(10, 10, kWhite, {20, 20}, c.anchor);
        HeadlessFrame frame(40, 40);
        drawInto(frame, s);
        // Two opposite corners inside and one pixel beyond each side pin the square exactly, so a
        // shift or a size off by one pixel fails.
        EXPECT_PIXEL(frame, c.x0, c.y0, kWhite);
        EXPECT_PIXEL(frame, c.x0 + 9, c.y0 + 9, kWhite);
        EXPECT_PIXEL(frame, c.x0 - 1, c.y0, kBlack);
        EXPECT_PIXEL(frame, c.x0, c.y0 - 1, kBlack);
        EXPECT_PIXEL(frame, c.x0 + 10, c.y0 + 9, kBlack);
        EXPECT_PIXEL(frame, c.x0 + 9, c.y0 + 10, kBlack);
    }
}

TEST_F(DrawTest, DefaultSpriteAnchorIsTheCentre) {
    EXPECT_EQ(Sprite().anchorPoint(), Vec2(0.5f, 0.5f));
    // A plain node turns and scales about its origin instead, so code that swaps one type for the
    // other has to set the anchor.
    EXPECT_EQ(Node().anchorPoint(), Vec2(0, 0));
}

TEST_F(DrawTest, RotationTurnsClockwise) {
    // Rotating the quad about its centre moves each quadrant one place clockwise.
    struct Case { float degrees; Color4B tl, tr, br, bl; };
    // Positive angles turn clockwise as seen in the frame: at 90 degrees the bottom-left blue
    // moves to the top left and the red from there to the top right. At -90 the colours go round
    // the other way, and 360 brings them home.
    for (Case c : {Case{90, kBlue, kRed, kGreen, kWhite}, Case{180, kWhite, kBlue, kRed, kGreen},
                   Case{-90, kGreen, kWhite, kBlue, kRed}, Case{360, kRed, kGreen, kWhite, kBlue}}) {
        SCOPED_TRACE(testing::Message() << c.degrees << " degrees");
        Ptr<Sprite> s = Sprite::createWithTexture(rt::quad());
        s->setPosition(16, 16);
        s->setRotation(c.degrees);
        HeadlessFrame frame(32, 32);
        drawInto(frame, s);
        EXPECT_PIXEL(frame, 12, 12, c.tl);
        EXPECT_PIXEL(frame, 20, 12, c.tr);
        EXPECT_PIXEL(frame, 20, 20, c.br);
        EXPECT_PIXEL(frame, 12, 20, c.bl);
        EXPECT_PIXEL(frame, 3, 3, kBlack);
    }
}

TEST_F(DrawTest, RotatedSpriteKeepsTintAndOpacity) {
    Ptr<Sprite> s = Sprite::createWithTexture(rt::solid(16, 16, kWhite));
    s->setPosition(16, 16);
    s->setRotation(45);
    s->setColor({0, 255, 0});
    s->setOpacity(128);
    HeadlessFrame frame(32, 32);
    drawInto(frame, s);
    // White tinted green is (0, 255, 0), and at opacity 128 over black that leaves 128 in green.
    EXPECT_PIXEL(frame, 16, 16, Color4B({0, 128, 0, 255}));
    EXPECT_PIXEL(frame, 16, 7, Color4B({0, 128, 0, 255}));  // the diamond reaches 11.3 px up
    // The pixel lies inside the turned sprite's bounding box, which runs from 4.7 to 27.3, but
    // outside the diamond, so filling the box instead of the shape would fail here.
    EXPECT_PIXEL(frame, 6, 6, kBlack);                      // a square's corner would be here
}

TEST_F(DrawTest, SkewedSpriteKeepsItsShape) {
    // A square turned 45° inside a parent stretched 2:1 is a flat diamond, not a rectangle.
    Ptr<Node> parent = Node::create();
    parent->setPosition(32, 16);
    // The stretch applies after the child's own turn: the diamond's half diagonal of 11.3 doubles
    // to 22.6 across and stays 11.3 up and down.
    parent->setScaleX(2);
    Ptr<Sprite> s = Sprite::createWithTexture(rt::solid(16, 16, kWhite));
    s->setRotation(45);
    s->setColor({255, 0, 0});
    parent->addChild(s);
    HeadlessFrame frame(64, 32);
    drawInto(frame, parent);
    EXPECT_PIXEL(frame, 32, 16, kRed);
    EXPECT_PIXEL(frame, 50, 16, kRed);  // half width 22.6
    EXPECT_PIXEL(frame, 32, 8, kRed);   // half height 11.3
    // Inside the diamond, dx / 22.6 + dy / 11.3 is below 1. This pixel gives 0.82 + 0.66 and the
    // next 0.77 + 0.75, so both are outside, though a rectangle of the same width and height would
    // cover them.
    EXPECT_PIXEL(frame, 50, 8, kBlack);
    EXPECT_PIXEL(frame, 14, 24, kBlack);
}

TEST_F(DrawTest, ScaleAndParentTransformsCompose) {
    Ptr<Node> parent = Node::create();
    parent->setPosition(10, 4);
    parent->setScale(2);
    Ptr<Sprite> child = Sprite::createWithTexture(rt::quad(8, 8));
    child->setAnchorPoint({0, 0});
    child->setPosition(1, 2);  // world (12, 8), 16 × 16 px: frame x 12..27, rows 16..31 of 40
    parent->addChild(child);
    HeadlessFrame frame(40, 40);
    drawInto(frame, parent);
    // Each quadrant is 4 texture pixels wide and doubles to 8, so red fills columns 12 to 19 and
    // rows 16 to 23. The four black probes below lie just outside the sprite's sides.
    EXPECT_PIXEL(frame, 13, 17, kRed);
    EXPECT_PIXEL(frame, 26, 17, kGreen);
    EXPECT_PIXEL(frame, 13, 30, kBlue);
    EXPECT_PIXEL(frame, 26, 30, kWhite);
    EXPECT_PIXEL(frame, 11, 20, kBlack);
    EXPECT_PIXEL(frame, 28, 20, kBlack);
    EXPECT_PIXEL(frame, 20, 15, kBlack);
    EXPECT_PIXEL(frame, 20, 32, kBlack);
}

// Edges billions of pixels out, past any int: the frame shows the sprite where it lies over
// the frame, and nothing where it grows away from it.
TEST_F(DrawTest, HugeScalesDrawWhatLandsOnTheFrame) {
    struct Case {
        float scale;
        Vec2 anchor, position;
        bool covers;
    };
    // A 4 px sprite scaled by 2555555555 reaches about 5.1 billion px either way from its centre,
    // beyond the 2147483647 of a 32-bit int; the 1e20 case is too big for 64 bits as well. The
    // last two start outside the 20 px frame and grow away from it, one to the right of x 30 and
    // one to the left of x -10.
    const Case cases[] = {
        {2555555555.f, {0.5f, 0.5f}, {10, 10}, true},
        {-2555555555.f, {0.5f, 0.5f}, {10, 10}, true},
        {1e20f, {0, 0}, {-5, -5}, true},
        {2555555555.f, {0, 0}, {30, 0}, false},
        {2555555555.f, {1, 1}, {-10, -10}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " at " << c.position.x << "," << c.position.y);
        Ptr<Sprite> s = solidSprite(4, 4, kRed, c.position, c.anchor);
        s->setScale(c.scale);
        HeadlessFrame frame(20, 20);
        drawInto(frame, s);
        // The four corners and the middle, so a sprite cut short on any side shows up.
        for (auto [x, y] : {std::pair{0, 0}, {19, 0}, {0, 19}, {19, 19}, {10, 10}})
            EXPECT_PIXEL(frame, x, y, c.covers ? kRed : kBlack);
    }

    HeadlessFrame frame(20, 20);
    // Maps node y to frame y as 20 - y, turning y-up coordinates into rows counted from the top.
    RenderContext ctx(frame.renderer(), Affine{1, 0, 0, -1, 0, 20});
    // The clip is as oversized as the fill, so both rectangles must survive the conversion to
    // pixels.
    ctx.pushClip(Rect(-3e9f, -3e9f, 6e9f, 6e9f));
    ctx.fillRect(Rect(-3e9f, -3e9f, 6e9f, 6e9f), kBlue);
    ctx.popClip();
    EXPECT_PIXEL(frame, 0, 0, kBlue);
    EXPECT_PIXEL(frame, 19, 19, kBlue);
}

TEST_F(DrawTest, InvisibleNodesAndTheirChildrenAreNotDrawn) {
    Ptr<Sprite> s = solidSprite(8, 8, kWhite, {0, 0});
    s->addChild(solidSprite(8, 8, kRed, {0, 0}));
    // Only the parent is hidden; the child is still visible by its own flag, and the pixel would
    // turn red if it were drawn.
    s->setVisible(false);
    HeadlessFrame frame(8, 8);
    drawInto(frame, s);
    EXPECT_PIXEL(frame, 4, 4, kBlack);
}

TEST_F(DrawTest, FillRectBlendsItsColour) {
    HeadlessFrame frame(10, 10);
    RenderContext ctx(frame.renderer(), Affine{1, 0, 0, -1, 0, 10});
    ctx.fillRect(Rect(0, 0, 10, 10), kRed);
    // Alpha 128 keeps 255 * 127 / 255 = 127 of the red and adds 128 of blue. The fill ends at x 5,
    // so the probe at column 7 keeps plain red.
    ctx.fillRect(Rect(0, 0, 5, 10), Color4B{0, 0, 255, 128});
    EXPECT_PIXEL(frame, 2, 5, Color4B({127, 0, 128, 255}));
    EXPECT_PIXEL(frame, 7, 5, kRed);
}

TEST_F(DrawTest, NestedClipsIntersectAndUnwind) {
    HeadlessFrame frame(20, 20);
    RenderContext ctx(frame.renderer(), Affine{1, 0, 0, -1, 0, 20});
    ctx.pushClip(Rect(0, 0, 10, 10));  // frame x 0..9, rows 10..19
    ctx.pushClip(Rect(5, 5, 10, 10));  // with the outer: x 5..9, rows 10..14
    ctx.fillRect(Rect(0, 0, 20, 20), kRed);
    ctx.popClip();
    // The outer clip is back in force, so this covers its whole 10 x 10 area: over the red patch
    // it mixes to (127, 0, 128), and over black it leaves (0, 0, 128).
    ctx.fillRect(Rect(0, 0, 20, 20), Color4B{0, 0, 255, 128});
    ctx.popClip();
    ctx.fillRect(Rect(0, 19, 20, 1), kGreen);  // unclipped again: the top row
    EXPECT_PIXEL(frame, 7, 12, Color4B({127, 0, 128, 255}));
    EXPECT_PIXEL(frame, 2, 12, Color4B({0, 0, 128, 255}));
    EXPECT_PIXEL(frame, 7, 16, Color4B({0, 0, 128, 255}));
    EXPECT_PIXEL(frame, 12, 12, kBlack);
    EXPECT_PIXEL(frame, 7, 5, kBlack);
    EXPECT_PIXEL(frame, 15, 0, kGreen);
}

TEST_F(DrawTest, DisjointClipsHideEverything) {
    HeadlessFrame frame(20, 20);
    RenderContext ctx(frame.renderer(), Affine{1, 0, 0, -1, 0, 20});
    ctx.pushClip(Rect(0, 0, 5, 5));
    // The two clips share no pixel. Their empty intersection must hide everything rather than
    // count as having no clip.
    ctx.pushClip(Rect(10, 10, 5, 5));
    ctx.fillRect(Rect(0, 0, 20, 20), kRed);
    for (int y = 0; y < 20; y += 3)
        for (int x = 0; x < 20; x += 3) ASSERT_TRUE(rt::near(frame.pixel(x, y), kBlack)) << x << "," << y;
}

TEST_F(DrawTest, DirectorDrawsTheRunningSceneThroughTheView) {
    HeadlessFrame frame(960, 640);
    View::get().setFrameSize({960, 640});
    // Twice the design size in both directions gives scale 2 with no bands, so each 10-point
    // square becomes 20 px: red in columns 0 to 19 and rows 620 to 639, green in columns 940 to
    // 959 and rows 0 to 19.
    View::get().setDesignResolution({480, 320}, FitPolicy::ShowAll);
    Director::get().setRenderer(frame.renderer());
    Ptr<Scene> scene = Scene::create();
    scene->addChild(solidSprite(10, 10, kRed, {0, 0}));        // bottom-left corner
    scene->addChild(solidSprite(10, 10, kGreen, {470, 310}));  // top-right corner
    Director::get().runWithScene(scene);
    Director::get().mainLoop(1.0 / 60);
    EXPECT_PIXEL(frame, 1, 638, kRed);
    EXPECT_PIXEL(frame, 19, 620, kRed);
    EXPECT_PIXEL(frame, 21, 618, kBlack);
    EXPECT_PIXEL(frame, 958, 1, kGreen);
    EXPECT_PIXEL(frame, 940, 19, kGreen);
    EXPECT_PIXEL(frame, 480, 320, kBlack);
}

TEST_F(DrawTest, TexturesSurviveTheirRendererGoingAway) {
    Ptr<Sprite> s = solidSprite(4, 4, kWhite, {0, 0});
    {
        // The inner scope ends this frame, and its renderer with it, while the sprite and its
        // texture live on.
        HeadlessFrame first(4, 4);
        drawInto(first, s);
        EXPECT_PIXEL(first, 1, 1, kWhite);
        EXPECT_EQ(s->texture()->sdlRenderer(), first.renderer());
    }
    // SDL freed the copy with its renderer; the texture must not hold on to it.
    EXPECT_EQ(s->texture()->sdlRenderer(), nullptr);
    // Drawing with another renderer needs a new copy of the picture, so the white pixel shows that
    // one was made.
    HeadlessFrame second(4, 4);
    drawInto(second, s);
    EXPECT_PIXEL(second, 1, 1, kWhite);
}

TEST_F(DrawTest, HeadlessFrameSavesWhatItShows) {
    HeadlessFrame frame(8, 8);
    drawInto(frame, solidSprite(4, 8, kGreen, {0, 0}));
    ASSERT_TRUE(frame.saveToPng(path("frame.png")));
    SDL_Surface* loaded = IMG_Load(path("frame.png").c_str());
    ASSERT_NE(loaded, nullptr);
    // Converted to a fixed byte order, so the probes don't depend on the pixel format IMG_Load
    // chose for the file.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    EXPECT_TRUE(rt::near(rt::pixelOf(rgba, 1, 1), kGreen));
    EXPECT_TRUE(rt::near(rt::pixelOf(rgba, 6, 6), kBlack));
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(loaded);
    // A folder that doesn't exist must be reported through the return value.
    EXPECT_FALSE(frame.saveToPng(path("no/such/folder/frame.png")));
}

}  // namespace
