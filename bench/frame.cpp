// One frame of a busy scene: 100 sprites and 10 labels, all moving, fading or turning for
// ever, updated and drawn by the software renderer into a 480 × 320 off-screen frame. And
// 5,000 dialogue lines typed into a wrapping box, as a headless run plays them.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <string>
#include <vector>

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

// Lines of a few hundred distinct characters, so glyphs repeat across lines as in a chapter.
std::string dialogueLine(int i) {
    static const char32_t kChars[] = U"我你他她的是了在有不这人们来到时大地为子中说生国年着就那和要出也得里后自以会家可下而过天去能对小多然于心学么之都好看起发当没成只如事把还用第样道想作种开美总从无情己面最女但现前些所同日手又行意动方期它头经长儿回位分爱老因很给名法间斯知世什两次使身者被高已亲其进此话常与活正感见明问力理尔点文几定本公特做外孩相西果走将月十实向声车全信重三机工物气每并别真打太新比才便夫再书部水像眼等体却加电主界门利海受听表德少克代员许稜先口由死安写性马光白或住难望教命花结乐色更拉东神记处让母父应直字场平报友关放至张认接告入笑内英军候民岁往何度山觉路带万男边风解叫任金快原吃妈变通师立象数四失满战远格士音轻目条呢";
    const size_t n = sizeof kChars / sizeof kChars[0] - 1;
    std::string line;
    const int len = 20 + i % 40;
    for (int k = 0; k < len; ++k) {
        const char32_t c = kChars[(size_t(i) * 7919 + size_t(k) * 104729) % n];
        line += char(0xE0 | (c >> 12));
        line += char(0x80 | ((c >> 6) & 0x3F));
        line += char(0x80 | (c & 0x3F));
        if (k % 11 == 10) line += "\xEF\xBC\x8C";  // "，"
    }
    return line;
}

// Each line typed one character at a time into the dialogue box; with `draw`, the box drawn
// once the line is complete, as a run drawing every frame would.
void BM_DialogueLines5000(benchmark::State& state) {
    initMediaLibraries();
    View::get().reset();
    const bool draw = state.range(0) != 0;
    std::vector<std::string> script;
    for (int i = 0; i < 5000; ++i) script.push_back(dialogueLine(i));
    for (auto _ : state) {
        Ptr<Label> box = Label::create("", "STHeitiSC-Medium", 22, {420, 120});
        for (const std::string& line : script) {
            box->setString("");
            for (size_t at = 3; at <= line.size(); at += 3) box->setString(line.substr(0, at));
            if (draw) benchmark::DoNotOptimize(box->renderedTexture());
        }
        benchmark::DoNotOptimize(box->lines().size());
    }
}

}  // namespace

BENCHMARK(BM_DialogueLines5000)->ArgName("draw")->Arg(0)->Arg(1)->Iterations(1)->Repetitions(3)
    ->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
