/*
 * Turns the commands of a parsed scenario, one after another, into calls on a session, and reports
 * the outcome on two streams. `run` hands each command to `execute`, which picks the action by
 * kind and answers false with a failure text; `run` then puts the file and line in front of that
 * text and stops. Time moves on through `Session::frame()`, called by the waiting helpers and
 * after an input. State checks go through `currentState`, whose result is kept in `lastRead_`
 * until a command of another kind comes.
 */
#include "ScenarioRunner.h"

#include <cstdio>
#include <filesystem>
#include <ostream>

#include "Director.h"
#include "FileUtils.h"
#include "Log.h"
#include "SceneQuery.h"

namespace runner {

namespace {

std::string seconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", s);
    return buf;
}

// An absolute name, or an empty folder, leaves the name as given; otherwise "a/b.png" in "/shots"
// becomes "/shots/a/b.png". Nothing is created on disk here.
std::string inFolder(const std::string& folder, const std::string& name) {
    std::filesystem::path p(name);
    if (p.is_absolute() || folder.empty()) return name;
    return (std::filesystem::path(folder) / p).string();
}

}  // namespace

std::string ScenarioRunner::screenshotPath(const std::string& name) const {
    return inFolder(session_.options().screenshotFolder(), name);
}

std::string ScenarioRunner::dumpPath(const std::string& name) const {
    return inFolder(engine::FileUtils::get().writablePath(), name);
}

// `done` counts the commands that passed, so a failure at the third of ten reads "2 of 10 commands
// passed". The reason goes to `err_`, the summary to `out_`.
bool ScenarioRunner::run(const Scenario& scenario) {
    out_ << "lumen: scenario " << scenario.file << ", " << scenario.commands.size() << " commands" << std::endl;
    size_t done = 0;
    for (const Command& c : scenario.commands) {
        std::string failure;
        if (!execute(c, failure)) {
            err_ << scenario.file << ":" << c.line << ": " << failure << std::endl;
            out_ << "lumen: scenario failed at " << scenario.file << ":" << c.line << " (" << done << " of "
                 << scenario.commands.size() << " commands passed, " << seconds(session_.elapsedSeconds())
                 << " simulated seconds)" << std::endl;
            return false;
        }
        ++done;
    }
    // A shot may still be in the writing when its command has passed, so an error can turn up this
    // late. It fails the scenario even though each command succeeded.
    std::string unwritten;
    if (!session_.finishScreenshots(unwritten)) {
        err_ << scenario.file << ": screenshot: " << unwritten << std::endl;
        out_ << "lumen: scenario failed: a screenshot was not written (" << done << " commands, "
             << seconds(session_.elapsedSeconds()) << " simulated seconds)" << std::endl;
        return false;
    }
    out_ << "lumen: scenario passed (" << done << " commands, " << seconds(session_.elapsedSeconds())
         << " simulated seconds)" << std::endl;
    return true;
}

// Adds up the time each frame reports instead of counting frames, so uneven frames still fill the
// span and the last one may overshoot it. Zero seconds run no frame; a game that ends cuts the
// wait short without a failure.
void ScenarioRunner::runSeconds(double s) {
    // A small allowance so that 0.5 s at 1/60 s a frame is 30 frames, not 31.
    double passed = 0;
    while (passed + 1e-9 < s && !session_.ended()) passed += session_.frame();
}

void ScenarioRunner::runFrames(long n) {
    for (long i = 0; i < n && !session_.ended(); ++i) session_.frame();
}

// Looks at the scene before letting a frame pass, so a scene already showing costs no time, and a
// limit of zero still gets one look. The class name is tested ahead of the game's end and the time
// limit, so a match that arrives with the last frame passes.
bool ScenarioRunner::untilScene(const Command& c, std::string& failure) {
    double waited = 0;
    while (true) {
        std::string seen = session_.sceneClass();
        if (classNameMatches(seen, c.arg)) return true;
        if (session_.ended()) {
            failure = "until-scene " + c.arg + ": the game ended; the running scene was '" + seen + "'";
            return false;
        }
        // The same allowance as in `runSeconds`: a limit of 1 s is 60 headless frames and 61
        // looks.
        if (waited + 1e-9 >= c.seconds) {
            failure = "until-scene " + c.arg + ": timed out after " + seconds(c.seconds) +
                      " s; the running scene is '" + seen + "'";
            return false;
        }
        waited += session_.frame();
    }
}

bool ScenarioRunner::tapNode(const Command& c, std::string& failure) {
    // During a fade the incoming scene is searched, the same one that `sceneClass` names in the
    // failure text.
    engine::Scene* scene = effectiveScene(engine::Director::get().runningScene());
    bool picture = c.kind == CommandKind::TapPicture;
    engine::Node* node = picture ? findPicture(scene, c.arg) : findText(scene, c.arg);
    if (!node && c.ifShown) return true;  // nothing to answer: no frame passes either
    if (!node) {
        failure = std::string(picture ? "tap-picture: no visible picture '" : "tap-text: no visible text '") +
                  c.arg + "' in the running scene '" + session_.sceneClass() + "'";
        return false;
    }
    // The node is used before the frame runs, as the frame may remove it from the scene.
    session_.tap(worldCentre(node));
    session_.frame();
    return true;
}

// No hook, or an empty text from it, means that the game has no state yet: `state` starts as an
// empty object and still gets its `scene`. Text that does not parse, or is not an object, returns
// Invalid at once and leaves `text` untouched.
ScenarioRunner::State ScenarioRunner::currentState(Json& state, std::string& error, std::string* text) {
    std::string game = session_.hooks().dumpState ? session_.hooks().dumpState() : std::string();
    State result = State::Ok;
    if (game.empty()) {
        state = Json::object();
        error = "not available yet";
        result = State::NotAvailable;
    } else if (!parseJson(game, state, error)) {
        error = "the game's state is not valid JSON: " + error;
        return State::Invalid;
    } else if (!state.is_object()) {
        error = "the game's state is not a JSON object";
        return State::Invalid;
    }
    // A `scene` written by the game itself wins, and its text is passed on unchanged.
    if (state.contains("scene")) {
        if (text) *text = game;
        return result;
    }
    state["scene"] = session_.sceneClass();
    // {"hp":3} becomes {"hp":3,"scene":"game::HomeScene"}. The text has parsed as an object, so
    // its last brace is the closing one. With no text from the game there is no brace, and `state`
    // is written out instead.
    if (text) {
        // The scene goes in before the object's closing brace, leaving the rest as written.
        const size_t close = game.find_last_of('}');
        // `scene` is already in `state`, so a size of 1 means the game's object was {} and a comma
        // would break the JSON.
        const bool empty = state.size() == 1;
        *text = close == std::string::npos ? dumpJson(state)
                                           : game.substr(0, close) + (empty ? "" : ",") + "\"scene\":" +
                                                 dumpJson(state["scene"]) + "}";
    }
    return result;
}

bool ScenarioRunner::expectValue(const Command& c, std::string& failure) {
    // The frame count guards the kept state in addition to the reset in `execute`, so it is not
    // reused after a frame has run.
    if (!lastRead_ || lastRead_->frame != session_.framesRun()) {
        lastRead_.emplace();
        lastRead_->frame = session_.framesRun();
        lastRead_->got = currentState(lastRead_->state, lastRead_->why);
    }
    const Json& state = lastRead_->state;
    // A copy, because `lookup` is handed `why` for its own reason and the kept one must last for
    // the next `expect`.
    std::string why = lastRead_->why;
    const State got = lastRead_->got;
    // `scene` is the runner's own, so it can be checked before the game offers a state.
    bool sceneOnly = c.path.size() == 1 && c.path[0].key == "scene";
    if (got == State::Invalid || (got == State::NotAvailable && !sceneOnly)) {
        failure = "expect: " + why;
        return false;
    }
    const Json* v = lookup(state, c.path, why);
    if (!v) {
        failure = "expect " + c.arg + ": " + why;
        return false;
    }
    // A scene is compared as a class name, so "HomeScene" accepts "game::HomeScene"; other values
    // go by `valueMatches`.
    bool match = sceneOnly && v->is_string()
                     ? classNameMatches(v->get_ref<const std::string&>(), c.value)
                     : valueMatches(*v, c.value);
    if (!match) {
        failure = "expect " + c.arg + ": expected '" + c.value + "', got '" + valueText(*v) + "'";
        return false;
    }
    return true;
}

bool ScenarioRunner::execute(const Command& c, std::string& failure) {
    // Dropped before the command acts, since an input can change the game's state even before the
    // frame count moves.
    if (c.kind != CommandKind::Expect) lastRead_.reset();
    switch (c.kind) {
    case CommandKind::Wait: runSeconds(c.seconds); return true;
    case CommandKind::Frames: runFrames(c.frames); return true;
    case CommandKind::Tap:
        session_.tap({c.x, c.y});
        session_.frame();
        // The wait comes on top of the input's own frame: a tap with 0.5 s plays 1 + 30 headless
        // frames.
        if (c.seconds > 0) runSeconds(c.seconds);
        return true;
    case CommandKind::TapPicture:
    case CommandKind::TapText: return tapNode(c, failure);
    case CommandKind::UntilScene: return untilScene(c, failure);
    case CommandKind::KeyBack:
    case CommandKind::KeyMenu:
        c.kind == CommandKind::KeyBack ? session_.keyBack() : session_.keyMenu();
        session_.frame();
        return true;
    case CommandKind::KeyF5:
        session_.keyReload();
        session_.frame();
        return true;
    case CommandKind::KeyTab:
        session_.keyFastForward(c.down);
        session_.frame();
        return true;
    case CommandKind::Background:
    case CommandKind::Foreground:
        c.kind == CommandKind::Background ? session_.enterBackground() : session_.enterForeground();
        session_.frame();
        return true;
    case CommandKind::Host: {
        std::string why;
        if (!session_.hostCall(c.args, why)) {
            // Without a hook no host call can work, so the message leaves out which one was tried.
            failure = session_.hooks().hostCall ? "host " + c.args[0] + ": " + why : "host: " + why;
            return false;
        }
        session_.frame();
        return true;
    }
    case CommandKind::Screenshot: {
        std::string why;
        // No frame passes, so the picture shows the state that the previous command left.
        if (!session_.screenshot(screenshotPath(c.arg), why)) {
            failure = "screenshot: " + why;
            return false;
        }
        return true;
    }
    case CommandKind::Dump: {
        Json state;
        std::string why, text;
        // Stricter than `expect`: the object holding just `scene` that comes with NotAvailable is
        // refused, and no file is written.
        if (currentState(state, why, &text) != State::Ok) {
            failure = "dump: " + why;
            return false;
        }
        text += "\n";
        std::string path = dumpPath(c.arg);
        std::error_code ec;
        const std::filesystem::path parent = std::filesystem::path(path).parent_path();
        // Taking `ec` keeps this from throwing; a folder that could not be made shows up as the
        // failed write below.
        if (!parent.empty()) std::filesystem::create_directories(parent, ec);
        if (!engine::FileUtils::writeFileAtomic(path, text.data(), text.size())) {
            failure = "dump: cannot write " + path;
            return false;
        }
        return true;
    }
    case CommandKind::Expect: return expectValue(c, failure);
    case CommandKind::ExpectLog:
        if (engine::logbuf::contains(c.arg)) return true;
        failure = "expect-log: no log line contains '" + c.arg + "' (" +
                  std::to_string(engine::logbuf::lines().size()) + " lines logged)";
        return false;
    case CommandKind::ExpectFile:
    case CommandKind::ExpectNoFile: {
        // The file asked for may be a screenshot still being written.
        std::string unwritten;
        // A failed shot is reported in place of the file check, even when the command asks about
        // another file.
        if (!session_.finishScreenshots(unwritten)) {
            failure = "screenshot: " + unwritten;
            return false;
        }
        bool want = c.kind == CommandKind::ExpectFile;
        std::string path = engine::FileUtils::get().writableFile(c.arg);
        // An empty path counts as not there, which fails expect-file and satisfies expect-no-file.
        bool there = !path.empty() && engine::FileUtils::fileExists(path);
        if (there == want) return true;
        failure = std::string(want ? "expect-file: " : "expect-no-file: ") + "'" + c.arg + "' " +
                  (want ? "is not" : "is") + " in the writable folder " + engine::FileUtils::get().writablePath();
        return false;
    }
    }
    return true;
}

}  // namespace runner
