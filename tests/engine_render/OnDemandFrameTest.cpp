// A headless frame drawn on demand: the director's frames go nowhere, and reading the frame
// draws the scene as it is now, the same picture as drawing every frame would have left.
#include <cstring>
#include <vector>

#include "Action.h"
#include "Label.h"
#include "RenderTestEnv.h"
#include "RenderTexture.h"
#include "Scene.h"
#include "Sprite.h"

using namespace engine;
using rt::kBlack;
using rt::kRed;

namespace {

class OnDemandFrameTest : public rt::RenderTest {
protected:
    // A red square sliding right 100 points a second from x = 10, over a fading sprite, a
    // turning one and a line of text, so any stale or missed drawing changes some pixel.
    static Ptr<Scene> busyScene() {
        Ptr<Scene> scene = Scene::create();
        Ptr<Sprite> slider = Sprite::createWithTexture(rt::solid(20, 20, kRed));
        slider->setAnchorPoint({0, 0});
        slider->setPosition(10, 10);
        slider->runAction(moveBy(4, {400, 0}));
        scene->addChild(slider, 2);
        Ptr<Sprite> fader = Sprite::createWithTexture(rt::quad(64, 64));
        fader->setPosition(240, 200);
        fader->runAction(repeatForever(sequence({fadeTo(1, 40), fadeTo(1, 255)})));
        scene->addChild(fader, 1);
        Ptr<Sprite> turner = Sprite::createWithTexture(rt::quad(40, 40));
        turner->setPosition(100, 200);
        turner->runAction(repeatForever(rotateBy(3, 360)));
        scene->addChild(turner, 1);
        Ptr<Label> text = Label::create("第一章", "TimesNewRomanPSMT", 20);
        text->setPosition(300, 100);
        scene->addChild(text, 3);
        return scene;
    }

    static void runFrames(int n) {
        for (int i = 0; i < n; ++i) Director::get().mainLoop(1.0 / 60);
    }

    static std::vector<uint8_t> bytes(const HeadlessFrame& f) {
        f.pixel(0, 0);  // a read: draws when on demand
        const auto* p = static_cast<const uint8_t*>(f.surface()->pixels);
        return {p, p + f.surface()->pitch * f.surface()->h};
    }

    // The picture after `frames` frames of the busy scene, drawn every frame or on demand.
    std::vector<uint8_t> pictureAfter(int frames, bool onDemand) {
        Director::get().reset();
        Clock::get().reset(Clock::Mode::Virtual);
        HeadlessFrame frame(480, 320);
        frame.setOnDemand(onDemand);
        Director::get().setRenderer(frame.renderer());
        Director::get().runWithScene(busyScene());
        runFrames(frames);
        std::vector<uint8_t> out = bytes(frame);
        Director::get().reset();
        Director::get().setRenderer(nullptr);
        return out;
    }
};

TEST_F(OnDemandFrameTest, AReadAfterUndrawnFramesShowsWhatDrawingEveryFrameShows) {
    for (int frames : {1, 37, 150}) {
        SCOPED_TRACE(testing::Message() << frames << " frames");
        std::vector<uint8_t> every = pictureAfter(frames, false), onDemand = pictureAfter(frames, true);
        EXPECT_TRUE(every == onDemand);
    }
}

TEST_F(OnDemandFrameTest, FramesAreDrawnOnlyWhenRead) {
    HeadlessFrame frame(480, 320);
    frame.setOnDemand(true);
    EXPECT_TRUE(frame.onDemand());
    Director::get().setRenderer(frame.renderer());
    Director::get().runWithScene(busyScene());
    runFrames(60);  // one second: the square is at x = 110
    EXPECT_TRUE(rt::near(rt::pixelOf(frame.surface(), 120, 300), kBlack)) << "drawn without being read";
    EXPECT_PIXEL(frame, 120, 300, kRed);
    EXPECT_PIXEL(frame, 20, 300, kBlack);
    runFrames(60);  // the read drew the frame of then, not of now
    EXPECT_TRUE(rt::near(rt::pixelOf(frame.surface(), 120, 300), kRed));
    EXPECT_PIXEL(frame, 220, 300, kRed);
    EXPECT_PIXEL(frame, 120, 300, kBlack);

    // Back to every frame: the director draws into the frame itself again.
    frame.setOnDemand(false);
    runFrames(60);
    EXPECT_TRUE(rt::near(rt::pixelOf(frame.surface(), 320, 300), kRed));
}

TEST_F(OnDemandFrameTest, CapturesAndRenderTexturesDrawTheSceneOfNow) {
    // What the game's own screenshots see after 90 frames (the square at x = 160), with the
    // frame drawn every frame and with it never drawn.
    std::vector<uint8_t> pictures[2][2];
    for (bool onDemand : {false, true}) {
        SCOPED_TRACE(onDemand ? "on demand" : "every frame");
        Director::get().reset();
        Clock::get().reset(Clock::Mode::Virtual);
        HeadlessFrame frame(480, 320);
        frame.setOnDemand(onDemand);
        Director::get().setRenderer(frame.renderer());
        Ptr<Scene> scene = busyScene();
        Director::get().runWithScene(scene);
        runFrames(90);
        Ptr<Texture> shot = captureScreen();
        Ptr<RenderTexture> part = RenderTexture::create(480, 320);
        part->render(scene, Rect(0, 0, 480, 320));
        ASSERT_TRUE(shot && part->texture());
        EXPECT_TRUE(rt::near(rt::pixelOf(shot->surface(), 170, 300), kRed));
        EXPECT_TRUE(rt::near(rt::pixelOf(shot->surface(), 20, 300), kBlack));
        for (int i = 0; i < 2; ++i) {
            SDL_Surface* s = i ? part->texture()->surface() : shot->surface();
            const auto* p = static_cast<const uint8_t*>(s->pixels);
            pictures[onDemand][i].assign(p, p + s->pitch * s->h);
        }
        // Still on demand after both: the next frames go nowhere.
        EXPECT_EQ(frame.onDemand(), onDemand);
        if (onDemand) {
            runFrames(30);
            EXPECT_TRUE(rt::near(rt::pixelOf(frame.surface(), 220, 300), kBlack)) << "a frame was drawn unread";
            EXPECT_PIXEL(frame, 220, 300, kRed);
        }
        Director::get().reset();
        Director::get().setRenderer(nullptr);
    }
    EXPECT_TRUE(pictures[0][0] == pictures[1][0]) << "captureScreen";
    EXPECT_TRUE(pictures[0][1] == pictures[1][1]) << "RenderTexture";
}

TEST_F(OnDemandFrameTest, AFrameDrawnForAnotherDirectorRendererIsLeftAlone) {
    View::get().setFrameSize({32, 32});
    View::get().setDesignResolution({32, 32}, FitPolicy::ShowAll);
    HeadlessFrame mine(32, 32), other(32, 32);
    mine.setOnDemand(true);
    Director::get().setRenderer(other.renderer());
    Ptr<Scene> scene = Scene::create();
    Ptr<Sprite> s = Sprite::createWithTexture(rt::solid(32, 32, kRed));
    s->setAnchorPoint({0, 0});
    scene->addChild(s);
    Director::get().runWithScene(scene);
    runFrames(2);
    EXPECT_PIXEL(other, 5, 5, kRed);
    EXPECT_PIXEL(mine, 5, 5, kBlack);  // its scene is not the director's to draw
}

}  // namespace
