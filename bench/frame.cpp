// One frame of a busy scene: 100 sprites and 10 labels, all moving, fading or turning for
// ever, updated and drawn by the software renderer into a 480 × 320 off-screen frame.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <string>

#include "Action.h"
#include "Clock.h"
#include "Director.h"
#include "Headless.h"
#include "Label.h"
#include "Scene.h"
#include "Sprite.h"
#include "Texture.h"
#include "View.h"

using namespace engine;

namespace {

// A 32 × 32 picture with a soft edge, so blending does real work.
Ptr<Texture> makePicture(uint8_t r, uint8_t g, uint8_t b) {
    Ptr<Texture> t = Texture::createEmpty(32, 32);
    SDL_Surface* s = t->surface();
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            int edge = std::min(std::min(x, 31 - x), std::min(y, 31 - y));
            p[0] = r, p[1] = g, p[2] = b, p[3] = uint8_t(edge >= 4 ? 255 : 60 * edge);
        }
    return t;
}

Ptr<Scene> buildScene() {
    const char* names[] = {"bench_a.png", "bench_b.png", "bench_c.png", "bench_d.png"};
    TextureCache::get().addTexture(names[0], makePicture(240, 120, 150));
    TextureCache::get().addTexture(names[1], makePicture(120, 200, 240));
    TextureCache::get().addTexture(names[2], makePicture(250, 220, 120));
    TextureCache::get().addTexture(names[3], makePicture(160, 240, 160));

    Ptr<Scene> scene = Scene::create();
    for (int i = 0; i < 100; ++i) {
        Ptr<Sprite> s = Sprite::create(names[i % 4]);
        s->setPosition(float(24 + (i * 37) % 430), float(20 + (i * 53) % 280));
        switch (i % 3) {
            case 0:
                s->runAction(repeatForever(sequence({moveBy(1.5, {40, 10}), moveBy(1.5, {-40, -10})})));
                break;
            case 1:
                s->runAction(repeatForever(sequence({fadeTo(1, 60), fadeTo(1, 255)})));
                break;
            default:
                s->runAction(repeatForever(rotateBy(2, 360)));
                break;
        }
        scene->addChild(s, i % 5);
    }
    for (int i = 0; i < 10; ++i) {
        Ptr<Label> l = Label::create("第" + std::to_string(i + 1) + "章 春天的约定", "TimesNewRomanPSMT", 16);
        l->setPosition(240, float(20 + i * 30));
        l->setColor({255, 240, 200});
        l->runAction(repeatForever(sequence({moveBy(2, {30, 0}), moveBy(2, {-30, 0})})));
        scene->addChild(l, 10);
    }
    return scene;
}

void BM_Frame(benchmark::State& state) {
    initMediaLibraries();
    Director::get().reset();
    View::get().reset();
    Clock::get().reset(Clock::Mode::Virtual);
    HeadlessFrame frame(480, 320);
    if (!frame.ok()) {
        state.SkipWithError("no off-screen frame");
        return;
    }
    Director::get().setRenderer(frame.renderer());
    Director::get().runWithScene(buildScene());
    Director::get().mainLoop(1.0 / 60);  // uploads and first layout out of the timing
    for (auto _ : state) {
        Director::get().mainLoop(1.0 / 60);
        benchmark::DoNotOptimize(frame.pixel(240, 160));
    }
    Director::get().reset();
    Director::get().setRenderer(nullptr);
}

}  // namespace

BENCHMARK(BM_Frame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
