#include "explore/Bot.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "Director.h"
#include "Log.h"
#include "SceneQuery.h"

namespace runner::explore {

namespace {

// Texts the game and the engine log for bad script data and missing files.
constexpr const char* kFaultTexts[] = {
    "事件无意义", "事件标示错误", "剧本不存在", "属性变动数量不正确", "找不到ID标识符", "找不到切换标识符",
    "日期限定格式不正确", "标识符不成对", "输入的日期格式不正确", "请使用utf-8格式", "TextBug-",
    "can not read xml file", "read root node error", "is not an element name", "HXmlParse: no file name",
    "missing picture", "no frames for animation", "audio: missing sound", "audio: cannot load",
    "FileUtils: resource not found", "FileUtils: cannot read",
};

// Taps beside the buttons, for the story, an event's text or a picture shown full screen: a
// player taps anywhere, so a spot under a button must not be the only one tried.
constexpr int kScreenPoints[][2] = {{240, 60}, {240, 200}, {80, 160}, {400, 160}, {60, 290}, {420, 290}};

// Shares of all the other choices: Back leaves the game from every scene, and going to the
// background (the quick save) matters now and then.
constexpr double kBackShare = 0.00002;
constexpr double kBackgroundShare = 0.005;
constexpr double kNoveltyBonus = 7;
constexpr double kScreenWeight = 0.2;
// Whatever has not been tried since the screen last changed comes first, so that a way on is
// found before the run is called stuck.
constexpr double kFreshBonus = 4;
// Stuck is called once everything was tried; a run that keeps missing is called stuck anyway.
constexpr double kStuckHardFactor = 3;

size_t mix(size_t h, size_t v) { return h * 1000003u ^ v; }

}  // namespace

bool isFaultLogLine(const std::string& line) {
    for (const char* text : kFaultTexts)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

Bot::Bot(Session& session, const BotSettings& settings)
    : session_(session), settings_(settings), random_(settings.seed * 2654435761u + 17) {
    findings_.seed = settings.seed;
}

RunFindings Bot::run(Catalog& catalog) {
    engine::logbuf::setEcho(false);
    const auto& hooks = session_.hooks();
    std::string first = hooks.explorerProbe ? hooks.explorerProbe() : std::string();
    catalog = parseCatalog(first);
    catalog_ = catalog;
    engine::logbuf::clear();  // what the catalog's reading logged is not the run's
    findings_.end = "time";
    observe();
    while (!stuck_ && session_.elapsedSeconds() + 1e-9 < settings_.seconds) {
        if (session_.ended()) {
            findings_.end = "quit";
            break;
        }
        std::vector<Action> menu = choices();
        double total = 0;
        for (const Action& a : menu) total += a.weight;
        double pick = std::uniform_real_distribution<double>(0, total)(random_);
        const Action* chosen = &menu.back();
        for (const Action& a : menu) {
            if (pick < a.weight) {
                chosen = &a;
                break;
            }
            pick -= a.weight;
        }
        perform(*chosen);
        // Mostly a short pause, sometimes long enough for a timer or an animation to finish.
        int roll = std::uniform_int_distribution<int>(0, 99)(random_);
        int frames = roll < 70 ? std::uniform_int_distribution<int>(12, 45)(random_)
                     : roll < 95 ? std::uniform_int_distribution<int>(60, 180)(random_)
                                 : std::uniform_int_distribution<int>(300, 600)(random_);
        wait(frames);
        observe();
    }
    if (stuck_) findings_.end = "stuck";
    if (findings_.end == "time" && settings_.saveAtEnd && !session_.ended()) saveAndRemember();
    findings_.seconds = session_.elapsedSeconds();
    findings_.frames = session_.framesRun();
    return findings_;
}

std::vector<Bot::Action> Bot::choices() {
    std::vector<Action> out;
    for (const Pressable& p : seen_) {
        if (!p.enabled) continue;
        Action a{Action::Tap, p.x, p.y, scene_ + "|" + p.name, p.name};
        out.push_back(a);
    }
    for (const auto& pt : kScreenPoints) {
        Action a{Action::Screen, pt[0], pt[1], scene_ + "|screen@" + std::to_string(pt[1]), "screen"};
        a.weight = kScreenWeight;
        out.push_back(a);
    }
    // Untried first: a target never pressed in this scene counts up to eight times one pressed
    // often, which keeps its plain weight so that the story's taps never fade away.
    double total = 0;
    for (Action& a : out) {
        int n = tried_[a.key];
        a.weight *= 1.0 + kNoveltyBonus / ((1.0 + n) * std::sqrt(1.0 + n));
        if (!triedSinceChange_.count(a.key)) a.weight *= kFreshBonus;
        total += a.weight;
    }
    // A choice's options are the story's branches: taken as often as the rest together.
    if (choiceShows()) {
        for (Action& a : out)
            if (std::find(probe_.options.begin(), probe_.options.end(), a.name) != probe_.options.end()) a.weight *= 4;
    }
    out.push_back(Action{Action::Back, 0, 0, scene_ + "|back", "back", total * kBackShare});
    out.push_back(Action{Action::Background, 0, 0, scene_ + "|background", "background", total * kBackgroundShare});
    return out;
}

void Bot::command(const std::string& text) {
    findings_.path.push_back(text);
    if (settings_.pathOut) {
        std::fputs(text.c_str(), settings_.pathOut);
        std::fputc('\n', settings_.pathOut);
        std::fflush(settings_.pathOut);
    }
}

void Bot::perform(const Action& a) {
    ++tried_[a.key];
    triedSinceChange_.insert(a.key);
    if (a.kind == Action::Tap && choiceShows() &&
        std::find(probe_.options.begin(), probe_.options.end(), a.name) != probe_.options.end()) {
        for (const std::string& key : optionTaken(catalog_, probe_.options, a.name))
            findings_.choices.emplace(key, Mark{findings_.path.size() + 1, session_.elapsedSeconds(), scene_});
    }
    switch (a.kind) {
    case Action::Tap:
    case Action::Screen:
        command("tap " + std::to_string(a.x) + " " + std::to_string(a.y));
        session_.tap({static_cast<float>(a.x), static_cast<float>(a.y)});
        session_.frame();
        break;
    case Action::Back:
        command("key back");
        session_.keyBack();
        session_.frame();
        break;
    case Action::Background:
        command("background");
        session_.enterBackground();
        session_.frame();
        command("foreground");
        session_.enterForeground();
        session_.frame();
        break;
    }
}

namespace {

// Each file of the folder with its contents: a save shows as a change.
std::map<std::string, std::string> folderContents(const std::string& dir) {
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
        if (!e.is_regular_file(ec)) continue;
        std::ifstream in(e.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        files[e.path().filename().string()] = text.str();
    }
    return files;
}

}  // namespace

void Bot::saveAndRemember() {
    const auto& hooks = session_.hooks();
    if (!hooks.dumpState) return;
    const std::string writable = session_.options().writable;
    auto before = folderContents(writable);
    command("background");
    session_.enterBackground();
    if (folderContents(writable) != before) {
        nlohmann::json state = nlohmann::json::parse(hooks.dumpState(), nullptr, false);
        if (!state.is_discarded() && state.contains("record")) savedRecord_ = state["record"].dump();
    }
    session_.frame();
    command("foreground");
    session_.enterForeground();
    session_.frame();
}

void Bot::wait(int frames) {
    int run = 0;
    while (run < frames && !session_.ended()) {
        session_.frame();
        ++run;
    }
    if (run > 0) command("frames " + std::to_string(run));
}

void Bot::fault(const std::string& kind, const std::string& detail) {
    findings_.faults.push_back(Fault{kind, detail, now()});
}

void Bot::observe() {
    const auto& hooks = session_.hooks();
    scene_ = session_.sceneClass();
    findings_.scenes.emplace(scene_, now());
    probe_ = parseProbe(hooks.explorerProbe ? hooks.explorerProbe() : std::string());
    const Mark at = now();
    if (probe_.chapter > 0 && probe_.line > 0)
        findings_.lines.emplace(std::to_string(probe_.chapter) + ":" + std::to_string(probe_.line), at);
    for (int e : probe_.started) findings_.eventsStarted.emplace(e, at);
    for (int e : probe_.done) findings_.eventsDone.emplace(e, at);
    for (int p : probe_.photos) findings_.photos.emplace(p, at);
    if (probe_.ending) findings_.endings.emplace(probe_.endingId, at);
    for (const std::string& s : probe_.sights) findings_.sights.emplace(s, at);

    for (const std::string& line : engine::logbuf::lines()) {
        if (!isFaultLogLine(line) || loggedFaults_.count(line)) continue;
        loggedFaults_[line] = true;
        fault("log", line);
    }
    engine::logbuf::clear();

    engine::Scene* scene = effectiveScene(engine::Director::get().runningScene());
    size_t texts = 0;
    seen_ = pressables(scene, engine::Director::get().winSize(), &texts);
    size_t sig = mix(std::hash<std::string>{}(scene_), std::hash<std::string>{}(probe_.state));
    sig = mix(sig, texts);
    for (const Pressable& p : seen_)
        sig = mix(sig, std::hash<std::string>{}(p.name) ^ (size_t(p.x) << 20) ^ (size_t(p.y) << 4) ^ p.enabled);
    double t = session_.elapsedSeconds();
    if (sig != signature_ || findings_.path.empty()) {
        signature_ = sig;
        changedAt_ = t;
        triedSinceChange_.clear();
        return;
    }
    if (t - changedAt_ + 1e-9 < settings_.stuckSeconds || session_.ended()) return;
    bool everythingTried = true;
    for (const Action& a : choices())
        if ((a.kind == Action::Tap || a.kind == Action::Screen) && !triedSinceChange_.count(a.key)) everythingTried = false;
    if (!everythingTried && t - changedAt_ + 1e-9 < settings_.stuckSeconds * kStuckHardFactor) return;
    stuck_ = true;
    std::string enabled, disabled;
    for (const Pressable& p : seen_) {
        std::string& list = p.enabled ? enabled : disabled;
        list += (list.empty() ? "" : ", ") + p.name;
    }
    char secs[32];
    std::snprintf(secs, sizeof secs, "%.0f", settings_.stuckSeconds);
    if (enabled.empty())
        fault("no-way-out", std::string("nothing to press for ") + secs + " s" +
                                (disabled.empty() ? "" : "; only never-enabled buttons: " + disabled));
    else
        fault("stuck", std::string("no input changed anything for ") + secs + " s; tried " + enabled);
}

}  // namespace runner::explore
