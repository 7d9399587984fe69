// The particle system: file format, emission, motion, determinism and drawing.
#include "Particles.h"
#include "RenderTestEnv.h"
#include "Scene.h"

using namespace engine;
using rt::kBlack;
using rt::kWhite;

namespace {

using ParticleTest = rt::RenderTest;

// Fields not set here keep their defaults, which leave a particle where it was born and emission
// without an end. Each test then changes only what it is about.
ParticleConfig still(int max, float rate, float life) {
    ParticleConfig c;
    c.max = max;
    c.rate = rate;
    c.life = life;
    return c;
}

// Updates are called directly, with no scene or director, so a test decides exactly how much time
// passes. Steps of 0.25 are exact in binary, so four of them make one second with no rounding.
void run(ParticleSystem& p, int steps, float dt) {
    for (int i = 0; i < steps; ++i) p.update(dt);
}

TEST_F(ParticleTest, ReadsEveryAttribute) {
    std::string xml;
    ASSERT_TRUE(FileUtils::readFile(LUMEN_FIXTURES "/render/Snow.plist", xml));
    ParticleConfig c;
    std::string error;
    ASSERT_TRUE(parseParticleConfig(xml, c, error)) << error;
    EXPECT_EQ(c.texture, "Flake.png");
    EXPECT_EQ(c.max, 30);
    EXPECT_EQ(c.seed, 42u);
    // Negative values are legal for some attributes: duration and endSize come back as -1, while a
    // negative max, rate or life is refused in the malformed cases below.
    const std::pair<float, float> numbers[] = {
        {c.rate, 5},     {c.duration, -1},  {c.life, 4},       {c.lifeVar, 1},       {c.angle, 270},
        {c.angleVar, 20}, {c.speed, 30},    {c.speedVar, 5},   {c.gravityX, 2},      {c.gravityY, -3},
        {c.posVarX, 240}, {c.posVarY, 0},   {c.startSize, 8},  {c.startSizeVar, 2},  {c.endSize, -1},
        {c.spin, 10},     {c.spinVar, 5},
    };
    for (auto [got, want] : numbers) EXPECT_FLOAT_EQ(got, want);
    EXPECT_EQ(c.startColor, Color4B({255, 255, 255, 255}));
    EXPECT_EQ(c.endColor, Color4B({200, 220, 255, 0}));
}

TEST_F(ParticleTest, LeftOutAttributesTakeTheirDefaults) {
    ParticleConfig c;
    std::string error;
    // The unknown attribute is ignored rather than refused, and a colour of three parts gets an
    // alpha of 255.
    ASSERT_TRUE(parseParticleConfig(R"(<particles max="3" startColor="10,20,30" future="yes"/>)", c, error)) << error;
    EXPECT_EQ(c.max, 3);
    EXPECT_FLOAT_EQ(c.duration, -1);
    EXPECT_FLOAT_EQ(c.rate, 0);
    EXPECT_EQ(c.startColor, Color4B({10, 20, 30, 255}));
    EXPECT_EQ(c.endColor, Color4B({255, 255, 255, 255}));
    EXPECT_EQ(c.seed, 1u);
}

TEST_F(ParticleTest, MalformedFilesGiveNullAndOneLogLine) {
    // Numbers must be valid to their last character, so "2s" is not read as 2, and max must be
    // whole. Colours take three or four parts, each no higher than 255.
    struct Case { const char* what; const char* xml; };
    const Case cases[] = {
        {"not XML", "<particles max=\"3\""},
        {"empty", ""},
        {"other root", R"(<emitter max="3"/>)"},
        {"number", R"(<particles max="3" rate="fast"/>)"},
        {"trailing junk", R"(<particles life="2s"/>)"},
        {"fractional max", R"(<particles max="2.5"/>)"},
        {"negative max", R"(<particles max="-1"/>)"},
        {"negative rate", R"(<particles max="3" rate="-2"/>)"},
        {"negative life", R"(<particles max="3" life="-2"/>)"},
        {"colour of two", R"(<particles startColor="1,2"/>)"},
        {"colour of five", R"(<particles endColor="1,2,3,4,5"/>)"},
        {"colour out of range", R"(<particles endColor="1,2,300,4"/>)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile("Bad.plist", c.xml);
        // Cleared for each case, since the same file name is reused and an earlier line would
        // spoil the count.
        logbuf::clear();
        EXPECT_FALSE(ParticleSystem::create("Bad.plist"));
        // Together these two say that there is exactly one line and that it names the file.
        EXPECT_EQ(logbuf::lines().size(), 1u);
        EXPECT_EQ(rt::logLinesWith("Bad.plist"), 1u);
    }
    logbuf::clear();
    EXPECT_FALSE(ParticleSystem::create("Absent.plist"));
    EXPECT_EQ(rt::logLinesWith("Absent.plist"), 1u);
    EXPECT_EQ(logbuf::lines().size(), 1u);
}

TEST_F(ParticleTest, EmitsAtItsRateUpToItsMax) {
    // At 4 a second, a step of 0.25 brings one particle, and a life of 100 keeps any from dying,
    // so the count equals the number emitted.
    ParticleSystem p(still(10, 4, 100));
    run(p, 4, 0.25f);  // one second
    EXPECT_EQ(p.particleCount(), 4u);
    run(p, 4, 0.25f);
    EXPECT_EQ(p.particleCount(), 8u);
    // 1000 a second asks for about 16 particles in a 1/60 step, so the limit already applies on
    // the first update. It is checked after every step, not just at the end.
    ParticleSystem flood(still(10, 1000, 100));
    for (int i = 0; i < 120; ++i) {
        flood.update(1.0f / 60);
        ASSERT_LE(flood.particleCount(), 10u);
    }
    EXPECT_EQ(flood.particleCount(), 10u);
}

TEST_F(ParticleTest, ParticlesLiveTheirLifeThenGo) {
    ParticleSystem p(still(5, 4, 1));
    // The particle is born in this update at age 0. Had it aged by the same step, it would be gone
    // one update sooner than expected below.
    p.update(0.25f);
    EXPECT_EQ(p.particleCount(), 1u);
    // Stopping ends emission only; a living particle plays out its life.
    p.stopSystem();
    EXPECT_FALSE(p.isActive());
    run(p, 3, 0.25f);
    EXPECT_EQ(p.particleCount(), 1u);
    // This step brings the age to 1.0, equal to the life, and the particle goes at that point
    // rather than one step later.
    p.update(0.25f);
    EXPECT_EQ(p.particleCount(), 0u);
    // A reset makes a stopped system emit again from the start, so one step brings one particle as
    // it did at first.
    p.resetSystem();
    EXPECT_TRUE(p.isActive());
    p.update(0.25f);
    EXPECT_EQ(p.particleCount(), 1u);
}

TEST_F(ParticleTest, DurationEndsEmission) {
    ParticleConfig c = still(100, 4, 100);
    c.duration = 1;
    ParticleSystem p(c);
    // Eight steps are two seconds, but only the first second emits: 4 particles, not 8. The system
    // becomes inactive by itself, without stopSystem().
    run(p, 8, 0.25f);
    EXPECT_FALSE(p.isActive());
    EXPECT_EQ(p.particleCount(), 4u);
}

TEST_F(ParticleTest, MovesBySpeedAngleAndGravity) {
    struct Case { float angle, speed, gx, gy; Vec2 after; };  // after one second
    // Angles are in degrees, anticlockwise from the right with y upwards. Gravity of -8 for one
    // second gives -8 × 1 × 1 / 2 = -4.
    const Case cases[] = {
        {0, 10, 0, 0, {10, 0}},
        {90, 10, 0, 0, {0, 10}},
        {180, 20, 0, 0, {-20, 0}},
        {270, 5, 0, 0, {0, -5}},
        {0, 0, 0, -8, {0, -4}},  // half g t squared
        {0, 0, 4, 0, {2, 0}},
        {0, 10, 0, -8, {10, -4}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "angle " << k.angle << " speed " << k.speed);
        // A rate of 1000 bears the particle within the first millisecond, and a max of 1 keeps any
        // other from joining it.
        ParticleConfig c = still(1, 1000, 100);
        c.angle = k.angle;
        c.speed = k.speed;
        c.gravityX = k.gx;
        c.gravityY = k.gy;
        ParticleSystem p(c);
        p.update(0.001f);  // born at the origin
        ASSERT_EQ(p.particleCount(), 1u);
        run(p, 1000, 0.001f);
        Vec2 at = p.particlePositions()[0];
        // The margin grows with the distance: 0.05 where nothing should move, 0.25 for a travel of
        // 20. It absorbs the error of adding up a thousand small steps.
        EXPECT_NEAR(at.x, k.after.x, 0.05f + std::abs(k.after.x) * 0.01f);
        EXPECT_NEAR(at.y, k.after.y, 0.05f + std::abs(k.after.y) * 0.01f);
    }
}

TEST_F(ParticleTest, SameSeedSameRunOtherSeedOtherRun) {
    ParticleConfig c = still(40, 20, 3);
    c.lifeVar = 1;
    c.angleVar = 180;
    c.speed = 30;
    c.speedVar = 10;
    c.posVarX = 100;
    // Each call builds a new system, so two runs can share nothing but the configuration and the
    // seed.
    auto positions = [&](unsigned seed) {
        ParticleSystem p(c, seed);
        run(p, 150, 1.0f / 60);
        return p.particlePositions();
    };
    auto a = positions(7), b = positions(7), other = positions(8);
    // Two empty lists would compare equal, and front() and back() need at least one element.
    ASSERT_FALSE(a.empty());
    // Exact equality is meant: the same seed and the same steps repeat the same arithmetic.
    EXPECT_EQ(a, b);
    EXPECT_NE(a, other);
    // Spread really spreads: not every particle starts in the same place.
    EXPECT_NE(a.front(), a.back());
}

TEST_F(ParticleTest, ResetReplaysTheSameRun) {
    ParticleConfig c = still(20, 10, 2);
    c.posVarX = 50;
    ParticleSystem p(c, 3);
    run(p, 30, 1.0f / 60);
    auto first = p.particlePositions();
    // The reset must also take the random sequence back to its seed. If it merely removed the
    // particles, the second run would draw other offsets within posVarX.
    p.resetSystem();
    run(p, 30, 1.0f / 60);
    EXPECT_EQ(p.particlePositions(), first);
}

TEST_F(ParticleTest, FileSeedAndTextureAreUsed) {
    writePng("Flake.png", rt::quadSurface(4, 4, kWhite, kWhite, kWhite, kWhite));
    Ptr<ParticleSystem> p = ParticleSystem::create("Snow.plist");
    ASSERT_TRUE(p);
    EXPECT_NE(p->texture(), nullptr);
    // The texture is the cache's own object, found under the name given in the file, not a second
    // copy.
    EXPECT_EQ(p->texture(), TextureCache::get().textureForKey("Flake.png"));
    Ptr<ParticleSystem> q = ParticleSystem::create("Snow.plist");
    run(*p, 90, 1.0f / 60);
    run(*q, 90, 1.0f / 60);
    // No seed is passed to either system, so equal runs show that both took the one in the file.
    EXPECT_EQ(p->particlePositions(), q->particlePositions());
}

TEST_F(ParticleTest, MissingTextureStillMakesASystem) {
    Ptr<ParticleSystem> p = ParticleSystem::create("Snow.plist");  // Flake.png is not there
    ASSERT_TRUE(p);
    // A missing picture costs one log line but not the system, so users of texture() must allow
    // for null.
    EXPECT_EQ(p->texture(), nullptr);
    EXPECT_EQ(rt::logLinesWith("Flake.png"), 1u);
}

TEST_F(ParticleTest, DrawsInTheSystemsOwnSpaceSoItMovesWithItsParent) {
    struct Case { const char* what; bool textured; };
    for (Case k : {Case{"white squares", false}, Case{"texture", true}}) {
        SCOPED_TRACE(k.what);
        ParticleConfig c = still(1, 1000, 100);
        c.startSize = c.endSize = 4;
        Ptr<ParticleSystem> p = make<ParticleSystem>(c);
        if (k.textured) p->setTexture(rt::solid(4, 4, kWhite));
        p->update(0.01f);
        Ptr<Node> parent = Node::create();
        parent->addChild(p);
        p->setPosition(5, 5);
        HeadlessFrame frame(40, 20);
        drawInto(frame, parent);
        // Points count up from the bottom and pixel rows down from the top, so y = 5 in a frame 20
        // high is row 20 - 1 - 5 = 14.
        EXPECT_PIXEL(frame, 5, 14, kWhite);
        EXPECT_PIXEL(frame, 25, 14, kBlack);
        // No update runs between the two draws, so only the parent's transform can have moved the
        // square, from column 5 to column 25.
        parent->setPosition(20, 0);
        drawInto(frame, parent);
        EXPECT_PIXEL(frame, 5, 14, kBlack);
        EXPECT_PIXEL(frame, 25, 14, kWhite);
        // The stored position is relative to the system and does not take up the parent's move.
        EXPECT_EQ(p->particlePositions()[0], Vec2(0, 0));
    }
}

TEST_F(ParticleTest, ColourAndSizeGoFromStartToEnd) {
    ParticleConfig c = still(1, 1000, 1);
    c.startSize = 2;
    c.endSize = 10;
    c.startColor = {255, 0, 0, 255};
    c.endColor = {0, 0, 255, 255};
    Ptr<ParticleSystem> p = make<ParticleSystem>(c);
    p->update(0.001f);
    p->update(0.5f);  // half way: 6 points, purple
    p->setPosition(10, 10);
    HeadlessFrame frame(20, 20);
    drawInto(frame, p);
    // Halfway between 255 and 0 is 127.5, which rounds to 128 for both red and blue.
    EXPECT_PIXEL(frame, 10, 10, Color4B({128, 0, 128, 255}));
    // The two pixels bracket the size: 6 points around 10 cover 7 to 13, so 7 is inside and 5
    // outside. The starting size of 2 would miss 7, and the final size of 10 would cover 5.
    EXPECT_PIXEL(frame, 7, 7, Color4B({128, 0, 128, 255}));
    EXPECT_PIXEL(frame, 5, 5, kBlack);
}

TEST_F(ParticleTest, RunsByItselfOnceInTheRunningScene) {
    Ptr<Scene> scene = Scene::create();
    Ptr<ParticleSystem> p = make<ParticleSystem>(still(50, 10, 100));
    scene->addChild(p);
    Director::get().runWithScene(scene);
    // Nothing here calls update() on the system; being in the running scene is enough for the
    // director's frames to reach it.
    for (int i = 0; i < 60; ++i) Director::get().mainLoop(1.0 / 60);
    // 60 frames at 10 a second add up to 10 particles, but sixtieths are not exact in binary, so
    // the tenth may still be just short of due.
    EXPECT_GE(p->particleCount(), 9u);
    EXPECT_LE(p->particleCount(), 10u);
}

}  // namespace
