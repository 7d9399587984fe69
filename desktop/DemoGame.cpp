/*
 * Plays a small two-scene demo behind the GameHooks interface. createApplication makes a DemoApp,
 * whose launch shows DemoLogo; a timed action on that layer later replaces the scene with
 * DemoTitle. One DemoState is handed by shared_ptr from the hooks to the application and on to the
 * layers, so dumpState can report what they counted. createApplication swaps in a new state, so a
 * seed given before it does not show in the dump.
 */
#include "DemoGame.h"

#include <memory>
#include <string>

#include "Engine.h"
#include "Json.h"

namespace runner {

namespace {

// What the demo remembers of a run; each run of the hooks' application starts a fresh one.
struct DemoState {
    int starts = 0;
    int backgrounds = 0;
    bool seeded = false;
    unsigned seed = 0;
};

constexpr double kFade = 1, kHold = 1;
// Two pictures, one after the other: 2 * (1 + 1 + 1) = 6 seconds until the title is due.
constexpr double kLogoSeconds = 2 * (kFade + kHold + kFade);
constexpr double kSwitchFade = 1.2;

}  // namespace

// Outside the anonymous namespace: scenarios name these classes ("until-scene DemoTitle").
class DemoTitle : public engine::Layer {
public:
    explicit DemoTitle(std::shared_ptr<DemoState> state) : state_(std::move(state)) {}

    bool init() override {
        engine::Size win = engine::Director::get().winSize();
        addChild(engine::LayerColor::create({24, 28, 64, 255}, win), -1);

        auto title = engine::Label::create("Lumen", "default", 40);
        title->setAnchorPoint({0.5f, 0.5f});
        title->setPosition(win.width / 2, win.height * 0.65f);
        addChild(title, 1);

        auto menu = engine::Menu::create();
        menu->init();
        auto text = engine::Label::create("开始", "default", 24);
        // The callback holds its own share of the state and not the layer. Choosing the item
        // counts and logs; the title stays on screen.
        auto item = engine::MenuItemLabel::create(text, [state = state_](engine::MenuItem*) {
            ++state->starts;
            engine::log("demo: start pressed (%d)", state->starts);
        });
        item->setAnchorPoint({0.5f, 0.5f});
        item->setPosition(win.width / 2, win.height * 0.3f);
        menu->addChild(item);
        addChild(menu, 2);

        setKeypadEnabled(true);
        return true;
    }

    void keyBackClicked() override {
        engine::log("demo: back, quitting");
        engine::Director::get().end();
    }

private:
    std::shared_ptr<DemoState> state_;
};

class DemoLogo : public engine::Layer {
public:
    explicit DemoLogo(std::shared_ptr<DemoState> state) : state_(std::move(state)) {}

    bool init() override {
        engine::Size win = engine::Director::get().winSize();
        const char* pictures[] = {"Default@2x.png", "CpLogo.png"};
        for (int i = 0; i < 2; ++i) {
            auto picture = engine::Sprite::create(pictures[i]);
            if (!picture) continue;  // already logged; the sequence still runs its course
            // With the anchor in the corner and the position at the origin, the scaling below
            // stretches the picture from that corner over the window.
            picture->setAnchorPoint({0, 0});
            picture->setPosition(0, 0);
            engine::Size size = picture->contentSize();
            // An empty picture keeps its own scale, as the divisions below need a size above zero.
            // The axes scale separately, so proportions may change: 960x480 in a 480x320 window
            // gives 0.5 across and 0.667 up.
            if (size.width > 0 && size.height > 0) {
                picture->setScaleX(win.width / size.width);
                picture->setScaleY(win.height / size.height);
            }
            // Starts invisible, or the second picture would cover the first during its
            // three-second wait.
            picture->setOpacity(0);
            addChild(picture, 1, i + 1);
            // The delay is 0 for the first picture and 1 * (2 * 1 + 1) = 3 seconds for the second,
            // the moment the first has faded out.
            picture->runAction(engine::sequence({engine::delayTime(i * (2 * kFade + kHold)), engine::fadeIn(kFade),
                                                 engine::delayTime(kHold), engine::fadeOut(kFade)}));
        }
        // Runs on the layer, not on a picture, so the title still comes when neither picture
        // loads. Its delay has to match the picture timings above.
        runAction(engine::sequence({engine::delayTime(kLogoSeconds), engine::callFunc([state = state_] {
                                        auto scene = engine::Scene::create();
                                        auto title = engine::make<DemoTitle>(state);
                                        title->init();
                                        scene->addChild(title);
                                        engine::Director::get().replaceScene(
                                            engine::TransitionFade::create(kSwitchFade, scene));
                                    })}));
        return true;
    }

private:
    std::shared_ptr<DemoState> state_;
};

namespace {

class DemoApp : public engine::Application {
public:
    explicit DemoApp(std::shared_ptr<DemoState> state) : state_(std::move(state)) {}

    bool applicationDidFinishLaunching() override {
        // Set before the first layer is made, because the layers' init lays things out from
        // winSize.
        engine::View::get().setDesignResolution({480, 320}, engine::FitPolicy::ShowAll);
        engine::Director::get().setAnimationInterval(1.0 / 60);
        auto scene = engine::Scene::create();
        auto logo = engine::make<DemoLogo>(state_);
        logo->init();
        scene->addChild(logo);
        engine::Director::get().runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {
        // Counted for the dump. Stopping the frames and pausing the music are undone in
        // applicationWillEnterForeground, so keep the two in step.
        ++state_->backgrounds;
        engine::Director::get().stopAnimation();
        engine::audio().pauseMusic();
    }
    void applicationWillEnterForeground() override {
        engine::Director::get().startAnimation();
        engine::audio().resumeMusic();
    }

private:
    std::shared_ptr<DemoState> state_;
};

}  // namespace

GameHooks demoGameHooks() {
    // A pointer to a pointer: the hooks share the outer one, so a new run's state put into it is
    // seen by all that captured it. The application and layers hold the inner one, so a late
    // callback from an old run still counts in the old state.
    auto state = std::make_shared<std::shared_ptr<DemoState>>(std::make_shared<DemoState>());
    GameHooks h;
    // The new state goes in first, so the application and the later hooks work on the same object.
    h.createApplication = [state]() -> std::unique_ptr<engine::Application> {
        *state = std::make_shared<DemoState>();
        return std::make_unique<DemoApp>(*state);
    };
    // Nothing in the demo draws random numbers; the seed is kept for the dump.
    h.seedRandom = [state](unsigned seed) {
        (*state)->seeded = true;
        (*state)->seed = seed;
    };
    h.dumpState = [state]() {
        const DemoState& s = **state;
        Json demo = Json::object();
        demo["starts"] = s.starts;
        demo["backgrounds"] = s.backgrounds;
        // Null means no seed was given, which keeps that case apart from a seed of 0.
        demo["seed"] = s.seeded ? Json(s.seed) : Json();
        return dumpJson(Json{{"demo", std::move(demo)}});
    };
    h.hostCall = [](const std::vector<std::string>& args, std::string& error) {
        if (args[0] != "Echo") {
            error = "the demo knows no call '" + args[0] + "' (only Echo)";
            return false;
        }
        // The call's name is logged with its arguments: Echo, a, b gives "demo: host Echo a b".
        std::string line = "demo: host";
        for (const std::string& a : args) line += " " + a;
        engine::logLine(line);
        return true;
    };
    // Drops the run's counts; a dump taken after this shows zeros and a null seed.
    h.shutdown = [state] { *state = std::make_shared<DemoState>(); };
    return h;
}

}  // namespace runner
