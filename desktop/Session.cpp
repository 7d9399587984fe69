/*
 * Sets up the engine's shared objects for one game, drives it frame by frame and takes everything
 * down again. `start` must succeed before frames or inputs, as it makes the display and the
 * application that they use. `frame` polls events, runs the director and presents; window events
 * come back through `touch`, `focus` and `resized`, while a scenario calls `tap` and the key
 * methods directly. `watchScene` follows the running scene and writes each change of class name to
 * the trace.
 */
#include "Session.h"

#include <SDL.h>

#include <algorithm>
#include <filesystem>

#include "Application.h"
#include "Audio.h"
#include "Clock.h"
#include "Director.h"
#include "FileUtils.h"
#include "Headless.h"
#include "Log.h"
#include "SceneQuery.h"
#include "Touch.h"
#include "View.h"

#ifndef LUMEN_RESOURCES
// The fallback when the build defines no folder; `start` puts it last in the search paths.
#define LUMEN_RESOURCES "GameResHD"
#endif

namespace runner {

namespace {
constexpr double kHeadlessFrame = 1.0 / 60;
constexpr double kLongestFrame = 0.25;  // a stalled window (dragged, debugger) must not leap ahead
// Scripted taps and window touches share this id, so the dispatcher sees them as the same finger.
constexpr int kTouchId = 0;

// A file inside the writable folder may be the first thing written there, so its folder is made
// for it; anywhere else a missing folder is the caller's mistake and is reported by the open.
bool makeFolderInWritable(const std::string& file, const std::string& writable, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path folder = fs::absolute(file, ec).lexically_normal().parent_path();
    const fs::path root = fs::absolute(writable, ec).lexically_normal();
    auto [r, f] = std::mismatch(root.begin(), root.end(), folder.begin(), folder.end());
    // Inside means that the walk used up the whole root: for root /w and folder /w/logs it stops
    // at `root.end()`. A root written as /w/ ends in an empty element after normalising, which the
    // second test accepts as the end.
    if (r != root.end() && !(std::next(r) == root.end() && r->empty())) return true;  // not inside
    fs::create_directories(folder, ec);
    if (!ec) return true;
    error = file + ": " + ec.message();
    return false;
}
}  // namespace

Session::Session(const Options& options, const GameHooks& hooks)
    : options_(options), hooks_(hooks), headless_(options.runsHeadless()) {}

// Does nothing when `start` was never called.
Session::~Session() { teardown(); }

bool Session::start(std::string& error) {
    // Set before anything can fail, so that `teardown` also undoes a start that stopped halfway.
    started_ = true;
    engine::initMediaLibraries();
    // Lines from an earlier session in the same process would otherwise remain and could satisfy
    // expect-log.
    engine::logbuf::clear();

    const std::string problem = engine::FileUtils::folderProblem(options_.writable);
    if (!problem.empty()) {
        error = "cannot use the writable folder " + options_.writable + " (" + problem + ")";
        return false;
    }
    engine::FileUtils::get().setWritablePath(options_.writable);
    if (!options_.trace.empty()) {
        std::string why;
        if (!makeFolderInWritable(options_.trace, options_.writable, why) || !trace_.open(options_.trace, why)) {
            error = "cannot write the trace file " + why;
            return false;
        }
        // The sink holds `this`, so it must be taken out before the session goes; `teardown` does
        // that.
        engine::logbuf::setSink([this](const std::string& line) { trace_.write("log", line); });
    }

    std::vector<std::string> search;
    // A folder that was asked for must exist, while a missing default folder is just logged, as a
    // game may find all it needs in the given ones.
    for (const std::string& dir : options_.resources) {
        if (!std::filesystem::is_directory(dir)) {
            error = "resource folder " + dir + " does not exist";
            return false;
        }
        search.push_back(dir);
    }
    search.push_back(LUMEN_RESOURCES);
    if (!std::filesystem::is_directory(LUMEN_RESOURCES))
        engine::log("lumen: the default resource folder %s is missing", LUMEN_RESOURCES);
    engine::FileUtils::get().setSearchPaths(search);

    engine::View::get().setFrameSize({static_cast<float>(options_.frameWidth), static_cast<float>(options_.frameHeight)});
    engine::View::get().setTargetPlatform(options_.platform);
    // Set before the application is made, so that launch code already reads the right clock.
    engine::Clock::get().reset(headless_ ? engine::Clock::Mode::Virtual : engine::Clock::Mode::Wall);

    // The display first: without one there is no game, and no point in probing for sound.
    display_ = headless_ ? makeHeadlessDisplay(options_.frameWidth, options_.frameHeight, error)
                         : makeWindowDisplay(options_.frameWidth, options_.frameHeight, error);
    if (!display_) return false;

    std::unique_ptr<engine::AudioEngine> audio;
    // A headless run never asks for the mixer. A window falls back to the recording engine when
    // the mixer cannot be made, so the game has an audio engine either way.
    if (!headless_) audio = engine::makeMixerAudio();
    if (!audio) audio = std::make_unique<engine::RecordingAudio>();
    engine::setAudioEngine(std::move(audio));
    display_->setDrawEveryFrame(options_.drawEveryFrame);
    engine::Director::get().setRenderer(display_->renderer());

    if (!hooks_.createApplication) {
        error = "no game to run";
        return false;
    }
    app_ = hooks_.createApplication();
    if (!app_) {
        error = "the game made no application";
        return false;
    }
    if (!app_->applicationDidFinishLaunching()) {
        error = "the game failed to launch";
        return false;
    }
    // After launch but ahead of the start options, so a chapter or save is entered with the seed
    // in place.
    if (options_.seed && hooks_.seedRandom) hooks_.seedRandom(*options_.seed);
    if (!applyStartOptions(error)) return false;
    // Taken last, so that the time spent launching does not count towards the first frame.
    if (!headless_) lastTick_ = SDL_GetPerformanceCounter();
    watchScene();
    return true;
}

// Start options that the game must take: refused when the game has no way to take them.
bool Session::applyStartOptions(std::string& error) {
    // The options are applied in a fixed order and the first refusal ends the start. With both a
    // chapter and a save given, the save is started last.
    if (options_.switches) {
        if (!hooks_.applySwitches) {
            error = "--switches: this game has no remote switches";
            return false;
        }
        hooks_.applySwitches(*options_.switches);
    }
    if (options_.switchPage) {
        if (!hooks_.setSwitchAddress) {
            error = "--switch-page: this game has no remote switches";
            return false;
        }
        hooks_.setSwitchAddress(*options_.switchPage);
    }
    if (options_.chapterSelect) {
        if (!hooks_.offerChapterSelect) {
            error = "--chapter-select: this game has no chapter select";
            return false;
        }
        hooks_.offerChapterSelect();
    }
    if (options_.chapter) {
        if (!hooks_.startAtChapter) {
            error = "--chapter: this game cannot start at a chapter";
            return false;
        }
        if (!hooks_.startAtChapter(*options_.chapter, options_.line.value_or(1), error)) {
            error = "--chapter: " + error;
            return false;
        }
    }
    if (!options_.load.empty()) {
        if (!hooks_.startFromSave) {
            error = "--load: this game cannot start from a save";
            return false;
        }
        if (!hooks_.startFromSave(options_.load, options_.loadKind, options_.loadSlot, error)) {
            error = "--load: " + error;
            return false;
        }
    }
    return true;
}

double Session::frame() {
    // Events come first, so that input from the window acts in this frame instead of the next.
    display_->pollEvents(*this);
    // Called anew for each frame while `fastForward_` is set; a game without the hook plays at
    // normal speed.
    if (fastForward_ && hooks_.fastForward) hooks_.fastForward();
    double dt = kHeadlessFrame;
    if (!headless_) {
        const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
        const double interval = engine::Director::get().animationInterval();
        double since = (SDL_GetPerformanceCounter() - lastTick_) / freq;
        // The wait is cut to whole milliseconds: 6.7 ms left becomes 6. The clock is read again
        // afterwards, so `dt` is the time that really passed.
        if (since < interval) SDL_Delay(static_cast<Uint32>((interval - since) * 1000));
        uint64_t now = SDL_GetPerformanceCounter();
        // A stall of 2 s counts as 0.25 s, but `lastTick_` moves to now, so the rest is dropped
        // and not made up later.
        dt = std::min((now - lastTick_) / freq, kLongestFrame);
        lastTick_ = now;
    }
    engine::Director::get().mainLoop(dt);
    display_->present();
    elapsed_ += dt;
    ++frames_;
    // Checked right after the frame, so a scene that it brought in is traced before the next one
    // runs.
    watchScene();
    return dt;
}

bool Session::ended() const { return closed_ || engine::Director::get().hasEnded(); }

// Takes design points, unlike `touch`. Down and up follow each other with no frame between, so the
// game sees no hold.
void Session::tap(engine::Vec2 p) {
    engine::TouchDispatcher::get().touchBegan(kTouchId, p);
    engine::TouchDispatcher::get().touchEnded(kTouchId, p);
}

void Session::keyBack() { engine::TouchDispatcher::get().keyBack(); }
void Session::keyMenu() { engine::TouchDispatcher::get().keyMenu(); }

void Session::keyReload() {
    if (hooks_.reloadScripts) hooks_.reloadScripts();
}

void Session::enterBackground() {
    // The flag is set here and not in `focus`, so a scripted background followed by a loss of
    // focus does not tell the game twice.
    inBackground_ = true;
    app_->applicationDidEnterBackground();
}

void Session::enterForeground() {
    inBackground_ = false;
    app_->applicationWillEnterForeground();
}

bool Session::hostCall(const std::vector<std::string>& args, std::string& error) {
    std::string line;
    for (const std::string& a : args) line += (line.empty() ? "" : " ") + a;
    // Traced before the hook is tested, so a call that the game cannot take is on record too. The
    // arguments "pay" and "ok" give the line "pay ok".
    trace_.write("host", line);
    if (!hooks_.hostCall) {
        error = "not available yet";
        return false;
    }
    return hooks_.hostCall(args, error);
}

std::string Session::sceneClass() {
    // Input between two frames may have replaced the scene, so the name is brought up to date
    // first.
    watchScene();
    return sceneName_;
}

bool Session::screenshot(const std::string& path, std::string& error) {
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    std::error_code ec;
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    // With `drawEveryFrame` off the last frame need not be on the display, so the scene is drawn
    // for the shot.
    display_->drawScene();
    return display_->saveScreenshot(path, error);
}

void Session::touch(Phase phase, engine::Vec2 framePixel) {
    engine::Vec2 p = engine::View::get().frameToDesign(framePixel);
    auto& touches = engine::TouchDispatcher::get();
    switch (phase) {
    case Phase::Began: touches.touchBegan(kTouchId, p); break;
    case Phase::Moved: touches.touchMoved(kTouchId, p); break;
    case Phase::Ended: touches.touchEnded(kTouchId, p); break;
    }
}

void Session::focus(bool active) {
    if (!active) fastForward_ = false;  // the key's release goes to whatever has the focus
    // Repeated focus events change nothing: the game hears of a change once in each direction.
    if (!active && !inBackground_) enterBackground();
    else if (active && inBackground_) enterForeground();
}

void Session::resized(int widthPx, int heightPx) {
    engine::View& view = engine::View::get();
    view.setFrameSize({static_cast<float>(widthPx), static_cast<float>(heightPx)});
    view.setDesignResolution(view.designSize(), view.fitPolicy());  // refits to the new frame
}

void Session::watchScene() {
    engine::Scene* scene = effectiveScene(engine::Director::get().runningScene());
    const engine::Node* layer = scene && scene->childCount() ? scene->children().front().get() : nullptr;
    const std::type_info* type = layer ? &typeid(*layer) : scene ? &typeid(*scene) : nullptr;
    // The type is compared as well as the addresses, since a new layer can be allocated where a
    // freed one was. When all three agree, the cost of demangling is saved.
    if (scene == seenScene_ && layer == seenLayer_ && type == seenType_) return;
    seenScene_ = scene;
    seenLayer_ = layer;
    seenType_ = type;
    std::string name = layerClassName(scene);
    // Going from one scene to another of the same class updates the pointers but writes no trace
    // line.
    if (name != sceneName_) {
        sceneName_ = name;
        trace_.write("scene", name);
    }
}

void Session::teardown() {
    if (!started_) return;
    engine::Director& director = engine::Director::get();
    // Order matters from here on: the scenes go before the application, and the game's own
    // shutdown follows while renderer and display still exist.
    director.reset();
    app_.reset();
    if (hooks_.shutdown) hooks_.shutdown();
    // Again for whatever the game's teardown let go of: the caches hold textures made for this
    // renderer, which must be gone before it is.
    director.reset();
    // The director must let go of the renderer before the display that supplied it is destroyed.
    director.setRenderer(nullptr);
    display_.reset();
    // Replaces the engine that the game used, and the resets after it return the shared objects to
    // a neutral state for a later session.
    engine::setAudioEngine(std::make_unique<engine::RecordingAudio>());
    engine::View::get().reset();
    engine::FileUtils::get().reset();
    engine::Clock::get().reset(engine::Clock::Mode::Wall);
    engine::logbuf::setSink(nullptr);
}

}  // namespace runner
