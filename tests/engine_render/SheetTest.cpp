// Sprite sheets, the frame and texture caches, and sprites made from them.
#include "Particles.h"
#include "RenderTestEnv.h"
#include "Sprite.h"

using namespace engine;
using rt::kBlue;
using rt::kGreen;
using rt::kRed;
using rt::kWhite;

namespace {

// Four 8 by 8 frames that tile a 16 by 16 picture. y counts down from the top, so the bottom row
// starts at y 8. The image name carries no folder, which lets SheetInAFolderFindsItsPictureThere
// reuse this text in another directory.
const char* kQuadSheet = R"(<?xml version="1.0" encoding="UTF-8"?>
<sheet image="quad.png">
  <frame name="tl.png" x="0" y="0" w="8" h="8"/>
  <frame name="tr.png" x="8" y="0" w="8" h="8"/>
  <frame name="bl.png" x="0" y="8" w="8" h="8"/>
  <frame name="br.png" x="8" y="8" w="8" h="8"/>
</sheet>)";

class SheetTest : public rt::RenderTest {
protected:
    // Only files are written here and nothing is loaded. Each test loads the sheet itself, so the
    // tests of failing loads can expect a frame count of 0.
    void SetUp() override {
        RenderTest::SetUp();
        // The colours go in the order top left, top right, bottom left, bottom right.
        // SpriteFromFrameDrawsOnlyThatQuadrant pairs them with the frame names in the same order.
        writePng("quad.png", rt::quadSurface(16, 16, kRed, kGreen, kBlue, kWhite));
        writeFile("quad.plist", kQuadSheet);
    }
};

TEST_F(SheetTest, FramesCarryTheirRectanglesAndSizes) {
    ASSERT_TRUE(SpriteFrameCache::get().addSpriteFramesWithFile("quad.plist"));
    EXPECT_EQ(SpriteFrameCache::get().count(), 4u);
    SpriteFrame* tr = SpriteFrameCache::get().spriteFrameByName("tr.png");
    ASSERT_NE(tr, nullptr);
    EXPECT_EQ(tr->rect(), Rect(8, 0, 8, 8));
    EXPECT_EQ(tr->texture(), TextureCache::get().textureForKey("quad.png"));
    EXPECT_EQ(tr->contentSize(), Size(8, 8));
    // The frame was loaded before the factor changed, yet it must now answer 8 / 2 = 4. Its size
    // in points therefore has to follow the current factor and cannot be fixed at load time.
    View::get().setContentScaleFactor(2);
    EXPECT_EQ(tr->contentSize(), Size(4, 4));
    EXPECT_EQ(SpriteFrameCache::get().spriteFrameByName("nothing.png"), nullptr);
}

TEST_F(SheetTest, SpriteFromFrameDrawsOnlyThatQuadrant) {
    ASSERT_TRUE(SpriteFrameCache::get().addSpriteFramesWithFile("quad.plist"));
    struct Case { const char* frame; Color4B color; };
    for (Case c : {Case{"tl.png", kRed}, Case{"tr.png", kGreen}, Case{"bl.png", kBlue}, Case{"br.png", kWhite}}) {
        SCOPED_TRACE(c.frame);
        Ptr<Sprite> s = Sprite::createWithFrameName(c.frame);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->contentSize(), Size(8, 8));
        EXPECT_EQ(s->textureRect(), SpriteFrameCache::get().spriteFrameByName(c.frame)->rect());
        EXPECT_EQ(s->pictureName(), c.frame);
        EXPECT_EQ(s->anchorPoint(), Vec2(0.5f, 0.5f));
        s->setPosition(16, 16);  // covers frame pixels 12..19 both ways
        // A fresh frame for each case, so no colour drawn for an earlier quadrant can satisfy the
        // checks of a later one.
        HeadlessFrame frame(32, 32);
        drawInto(frame, s);
        for (int y = 12; y < 20; ++y)
            for (int x = 12; x < 20; ++x) ASSERT_TRUE(rt::near(frame.pixel(x, y), c.color)) << x << "," << y;
        // One probe just outside each side of 12..19. Black there shows that nothing of the
        // neighbouring quadrants is drawn and that the sprite is not a pixel too large.
        EXPECT_PIXEL(frame, 11, 16, rt::kBlack);
        EXPECT_PIXEL(frame, 20, 16, rt::kBlack);
        EXPECT_PIXEL(frame, 16, 11, rt::kBlack);
        EXPECT_PIXEL(frame, 16, 20, rt::kBlack);
    }
}

TEST_F(SheetTest, SheetInAFolderFindsItsPictureThere) {
    // SetUp has already put a quad.png in the root folder. A lookup that ignored the sheet's own
    // folder would still succeed, but with the wrong picture, so the test checks both cache keys.
    writePng("ui/quad.png", rt::quadSurface(16, 16, kGreen, kGreen, kGreen, kGreen));
    writeFile("ui/quad.plist", kQuadSheet);
    ASSERT_TRUE(SpriteFrameCache::get().addSpriteFramesWithFile("ui/quad.plist"));
    EXPECT_NE(TextureCache::get().textureForKey("ui/quad.png"), nullptr);
    EXPECT_EQ(TextureCache::get().textureForKey("quad.png"), nullptr);
}

TEST_F(SheetTest, LoadingTwiceKeepsTheSameFrames) {
    ASSERT_TRUE(SpriteFrameCache::get().addSpriteFramesWithFile("quad.plist"));
    // The raw pointer is kept to compare identity: the second load must leave the existing frame
    // objects in place, not build equal ones. It must also succeed without a log line, as loading
    // again is no error.
    SpriteFrame* first = SpriteFrameCache::get().spriteFrameByName("tl.png");
    ASSERT_TRUE(SpriteFrameCache::get().addSpriteFramesWithFile("quad.plist"));
    EXPECT_EQ(SpriteFrameCache::get().count(), 4u);
    EXPECT_EQ(SpriteFrameCache::get().spriteFrameByName("tl.png"), first);
    EXPECT_TRUE(logbuf::lines().empty());
}

TEST_F(SheetTest, RemovingASheetRemovesOnlyItsFrames) {
    writePng("other.png", rt::quadSurface(4, 4, kRed, kRed, kRed, kRed));
    writeFile("other.plist", R"(<sheet image="other.png"><frame name="dot.png" x="0" y="0" w="4" h="4"/></sheet>)");
    ASSERT_TRUE(SpriteFrameCache::get().addSpriteFramesWithFile("quad.plist"));
    ASSERT_TRUE(SpriteFrameCache::get().addSpriteFramesWithFile("other.plist"));
    // Four frames from quad.plist and one from other.plist make 5. Removing quad.plist leaves the
    // 1.
    EXPECT_EQ(SpriteFrameCache::get().count(), 5u);
    SpriteFrameCache::get().removeSpriteFramesFromFile("quad.plist");
    EXPECT_EQ(SpriteFrameCache::get().count(), 1u);
    EXPECT_NE(SpriteFrameCache::get().spriteFrameByName("dot.png"), nullptr);
    // Removing a sheet that was never loaded changes nothing.
    SpriteFrameCache::get().removeSpriteFramesFromFile("never-loaded.plist");
    EXPECT_EQ(SpriteFrameCache::get().count(), 1u);
    // Once removed it loads again in full.
    ASSERT_TRUE(SpriteFrameCache::get().addSpriteFramesWithFile("quad.plist"));
    // Back to 1 + 4 = 5. Removal has to forget that the sheet was loaded as well as drop its
    // frames, or this second load could be skipped as already done and the count would stay at 1.
    EXPECT_EQ(SpriteFrameCache::get().count(), 5u);
}

TEST_F(SheetTest, AFrameNameBelongsToTheSheetThatLoadedItLast) {
    // Both sheets define tl.png. The later load takes the name over, so removing quad.plist takes
    // only tr.png, bl.png and br.png, and the count ends at 1.
    writePng("other.png", rt::quadSurface(8, 8, kRed, kRed, kRed, kRed));
    writeFile("other.plist", R"(<sheet image="other.png"><frame name="tl.png" x="0" y="0" w="8" h="8"/></sheet>)");
    ASSERT_TRUE(SpriteFrameCache::get().addSpriteFramesWithFile("quad.plist"));
    ASSERT_TRUE(SpriteFrameCache::get().addSpriteFramesWithFile("other.plist"));
    EXPECT_EQ(SpriteFrameCache::get().spriteFrameByName("tl.png")->texture(),
              TextureCache::get().textureForKey("other.png"));
    SpriteFrameCache::get().removeSpriteFramesFromFile("quad.plist");
    EXPECT_NE(SpriteFrameCache::get().spriteFrameByName("tl.png"), nullptr);
    EXPECT_EQ(SpriteFrameCache::get().count(), 1u);
}

TEST_F(SheetTest, MissingSheetIsOneLogLine) {
    EXPECT_FALSE(SpriteFrameCache::get().addSpriteFramesWithFile("absent.plist"));
    EXPECT_EQ(SpriteFrameCache::get().count(), 0u);
    EXPECT_EQ(logbuf::lines().size(), 1u);
    EXPECT_EQ(rt::logLinesWith("absent.plist"), 1u);
}

TEST_F(SheetTest, MalformedSheetsAreSkippedWholeWithOneLogLine) {
    // Each case breaks one rule of the format. In "outside the picture", for example, x 8 + w 9 =
    // 17 passes the right edge of the 16 pixel wide picture, while y 8 + h 8 = 16 still fits.
    struct Case { const char* what; const char* xml; };
    const Case cases[] = {
        {"not XML", "<sheet image=\"quad.png\"><frame"},
        {"empty file", ""},
        {"other root", R"(<plist image="quad.png"><frame name="a" x="0" y="0" w="1" h="1"/></plist>)"},
        {"no image", R"(<sheet><frame name="a" x="0" y="0" w="1" h="1"/></sheet>)"},
        {"picture missing", R"(<sheet image="gone.png"><frame name="a" x="0" y="0" w="1" h="1"/></sheet>)"},
        {"frame without name", R"(<sheet image="quad.png"><frame x="0" y="0" w="1" h="1"/></sheet>)"},
        {"missing h", R"(<sheet image="quad.png"><frame name="a" x="0" y="0" w="1"/></sheet>)"},
        {"not a number", R"(<sheet image="quad.png"><frame name="a" x="zero" y="0" w="1" h="1"/></sheet>)"},
        {"fraction", R"(<sheet image="quad.png"><frame name="a" x="0.5" y="0" w="1" h="1"/></sheet>)"},
        {"negative x", R"(<sheet image="quad.png"><frame name="a" x="-1" y="0" w="1" h="1"/></sheet>)"},
        {"zero width", R"(<sheet image="quad.png"><frame name="a" x="0" y="0" w="0" h="1"/></sheet>)"},
        {"outside the picture", R"(<sheet image="quad.png"><frame name="a" x="8" y="8" w="9" h="8"/></sheet>)"},
        {"name twice", R"(<sheet image="quad.png"><frame name="a" x="0" y="0" w="1" h="1"/>
                          <frame name="a" x="1" y="0" w="1" h="1"/></sheet>)"},
        // A good frame before a bad one is not kept either.
        {"bad second frame", R"(<sheet image="quad.png"><frame name="good" x="0" y="0" w="1" h="1"/>
                                <frame name="bad" x="0" y="0" w="-4" h="1"/></sheet>)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case reuses the same file name, so a failed load must not be remembered as a
        // loaded sheet: the next case would then be answered without its text being read.
        writeFile("bad.plist", c.xml);
        // Cleared for each case, so the count below covers this load alone. A sheet with a bad
        // frame must give one line in total, and that line must name the sheet.
        logbuf::clear();
        EXPECT_FALSE(SpriteFrameCache::get().addSpriteFramesWithFile("bad.plist"));
        EXPECT_EQ(SpriteFrameCache::get().count(), 0u);
        EXPECT_EQ(logbuf::lines().size(), 1u);
        EXPECT_EQ(rt::logLinesWith("bad.plist"), 1u);
    }
}

TEST_F(SheetTest, ExtraElementsAndAttributesAreIgnored) {
    // The strictness of the malformed cases covers only what the loader needs. An unknown
    // attribute on the root or on a frame, a comment and an unknown element beside the frames must
    // neither fail the load nor add to the count.
    writeFile("extra.plist", R"(<sheet image="quad.png" version="2"><!-- made by hand -->
        <meta/><frame name="a.png" x="0" y="0" w="8" h="8" rotated="false"/></sheet>)");
    EXPECT_TRUE(SpriteFrameCache::get().addSpriteFramesWithFile("extra.plist"));
    EXPECT_EQ(SpriteFrameCache::get().count(), 1u);
}

TEST_F(SheetTest, MissingPictureOrFrameGivesNullAndOneLogLine) {
    // make is a plain function pointer, filled by lambdas that capture nothing. The sprite is thus
    // created only when the loop calls it, after the log has been cleared.
    struct Case { const char* what; Ptr<Sprite> (*make)(); const char* name; };
    const Case cases[] = {
        {"picture", [] { return Sprite::create("nope.png"); }, "missing picture nope.png"},
        {"frame", [] { return Sprite::createWithFrameName("nope_frame.png"); }, "nope_frame.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        logbuf::clear();
        EXPECT_FALSE(c.make());
        EXPECT_EQ(logbuf::lines().size(), 1u);
        EXPECT_EQ(rt::logLinesWith(c.name), 1u);
    }
}

TEST_F(SheetTest, UnreadablePictureGivesNullAndOneLogLine) {
    // The file exists, so this fails in reading the picture and not in finding it. The count of 0
    // at the end shows that no texture is cached for a picture that failed.
    writeFile("broken.png", "this is not a picture");
    EXPECT_FALSE(Sprite::create("broken.png"));
    EXPECT_EQ(logbuf::lines().size(), 1u);
    EXPECT_EQ(rt::logLinesWith("broken.png"), 1u);
    EXPECT_EQ(TextureCache::get().count(), 0u);
}

TEST_F(SheetTest, SpriteFromFileSharesTheCachedTexture) {
    Ptr<Sprite> a = Sprite::create("quad.png");
    Ptr<Sprite> b = Sprite::create("quad.png");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->texture(), b->texture());
    EXPECT_EQ(TextureCache::get().count(), 1u);
    EXPECT_EQ(a->pictureName(), "quad.png");
    EXPECT_EQ(a->contentSize(), Size(16, 16));
    EXPECT_EQ(a->textureRect(), Rect(0, 0, 16, 16));
    View::get().setContentScaleFactor(2);
    // The picture was cached while the factor was still 1, but a sprite made now measures 16 / 2 =
    // 8 points.
    EXPECT_EQ(Sprite::create("quad.png")->contentSize(), Size(8, 8));
}

TEST_F(SheetTest, PurgeKeepsWhatIsInUse) {
    writePng("loose.png", rt::quadSurface(4, 4, kRed, kRed, kRed, kRed));
    writePng("held.png", rt::quadSurface(4, 4, kRed, kRed, kRed, kRed));
    ASSERT_TRUE(SpriteFrameCache::get().addSpriteFramesWithFile("quad.plist"));
    // Nothing but the cache holds loose.png, while held.png is also held by a sprite. That
    // difference decides which of them survives the purge.
    ASSERT_TRUE(TextureCache::get().addImage("loose.png"));
    Ptr<Sprite> held = Sprite::create("held.png");
    Ptr<Sprite> fromFrame = Sprite::createWithFrameName("tr.png");
    ASSERT_TRUE(held && fromFrame);

    // Frames are purged before textures because a frame holds its texture. Only tr.png is in use,
    // through fromFrame, so the count falls from 4 to 1.
    SpriteFrameCache::get().removeUnusedSpriteFrames();
    EXPECT_EQ(SpriteFrameCache::get().count(), 1u);
    EXPECT_EQ(SpriteFrameCache::get().spriteFrameByName("tr.png"), fromFrame->displayFrame());

    TextureCache::get().removeUnusedTextures();
    EXPECT_EQ(TextureCache::get().textureForKey("loose.png"), nullptr);
    EXPECT_EQ(TextureCache::get().textureForKey("held.png"), held->texture());
    // The sheet's picture is still held by the frame that survived.
    EXPECT_EQ(TextureCache::get().textureForKey("quad.png"), fromFrame->texture());

    // The purged frames come back when the sheet is loaded again; the kept one stays itself.
    ASSERT_TRUE(SpriteFrameCache::get().addSpriteFramesWithFile("quad.plist"));
    EXPECT_EQ(SpriteFrameCache::get().count(), 4u);
    EXPECT_EQ(SpriteFrameCache::get().spriteFrameByName("tr.png"), fromFrame->displayFrame());

    // The sprites must let go first, or their frame and textures would count as in use. If the
    // purge then took textures before frames, quad.png would still be held by the cached frames
    // and the last count would not be 0.
    held.reset();
    fromFrame.reset();
    Director::get().purgeCachedData();
    EXPECT_EQ(SpriteFrameCache::get().count(), 0u);
    EXPECT_EQ(TextureCache::get().count(), 0u);
}

TEST_F(SheetTest, DisplayFrameSwitchesTextureAndSize) {
    ASSERT_TRUE(SpriteFrameCache::get().addSpriteFramesWithFile("quad.plist"));
    // The sprite starts as the whole 16 by 16 picture. The frame comes from the same quad.png, so
    // what changes here is the rectangle and the size.
    Ptr<Sprite> s = Sprite::create("quad.png");
    ASSERT_TRUE(s);
    SpriteFrame* bl = SpriteFrameCache::get().spriteFrameByName("bl.png");
    s->setDisplayFrame(bl);
    EXPECT_TRUE(s->isFrameDisplayed(bl));
    EXPECT_EQ(s->textureRect(), Rect(0, 8, 8, 8));
    EXPECT_EQ(s->contentSize(), Size(8, 8));
    // With the anchor in the corner and the position left alone, the 8 by 8 sprite exactly fills
    // the 8 by 8 frame.
    s->setAnchorPoint({0, 0});
    HeadlessFrame frame(8, 8);
    drawInto(frame, s);
    EXPECT_PIXEL(frame, 3, 3, kBlue);
}

}  // namespace

namespace {

// Whatever the content generator wrote must load: every sheet and every particle file.
TEST_F(SheetTest, GeneratedResourcesLoad) {
    // The overload taking an error code reports a missing folder as false instead of throwing, so
    // the test is skipped rather than failed.
    std::error_code ec;
    if (!std::filesystem::is_directory(LUMEN_RESOURCES, ec)) GTEST_SKIP() << "no generated resources";
    // Sheets are loaded by bare name below, so the generated folder has to be the search path.
    FileUtils::get().setSearchPaths({LUMEN_RESOURCES});
    int sheets = 0, particles = 0;
    for (const auto& entry : std::filesystem::directory_iterator(LUMEN_RESOURCES)) {
        if (entry.path().extension() != ".plist") continue;
        std::string name = entry.path().filename().string(), text;
        // Sheets and particle files share the .plist extension. The text is read first and the
        // root element found in it decides which loader gets the file.
        ASSERT_TRUE(FileUtils::readFile(entry.path().string(), text));
        SCOPED_TRACE(name);
        logbuf::clear();
        if (text.find("<sheet") != std::string::npos) {
            ++sheets;
            EXPECT_TRUE(SpriteFrameCache::get().addSpriteFramesWithFile(name));
        } else if (text.find("<particles") != std::string::npos) {
            ++particles;
            EXPECT_TRUE(ParticleSystem::create(name));
        }
        // The streamed message is evaluated only when the check fails, so front() is never called
        // on an empty list.
        EXPECT_TRUE(logbuf::lines().empty()) << logbuf::lines().front();
    }
    // A folder that exists but holds neither kind counts as not generated yet, and is skipped so
    // that an empty run does not look like a pass.
    if (sheets + particles == 0) GTEST_SKIP() << "no sheets or particle files generated yet";
}

}  // namespace
