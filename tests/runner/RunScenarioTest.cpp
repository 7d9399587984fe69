// The runner end to end, in-process: runMain with the demo game (or a small test game) on a
// temporary resource folder with pictures made here, so only the engine is underneath.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "DemoGame.h"
#include "Engine.h"
#include "GameHooks.h"
#include "Json.h"

namespace fs = std::filesystem;

namespace {

// The code starts at -1, which none of the tests expects from runMain: they look for 0 for a pass,
// 1 for a failed run and 2 for a command line or scenario that is refused.
struct Result {
    int code = -1;
    std::string out, err;
};

// Two halves of different colours, so a screenshot shows where the picture went.
bool writeHalves(const fs::path& path, SDL_Color left, SDL_Color right) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 480, 320, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    SDL_Rect l{0, 0, 240, 320}, r{240, 0, 240, 320};
    // The alpha of the given colours is passed over: 255 is written, so the picture is opaque
    // whatever the caller sets.
    SDL_FillRect(s, &l, SDL_MapRGBA(s->format, left.r, left.g, left.b, 255));
    SDL_FillRect(s, &r, SDL_MapRGBA(s->format, right.r, right.g, right.b, 255));
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

// A loaded PNG may have three or four bytes a pixel, so the size and the decoding come from the
// surface's own format, and pitch steps over any padding at the end of a row. Nothing checks x and
// y: they must lie inside the picture.
SDL_Color pixelAt(SDL_Surface* s, int x, int y) {
    SDL_Color c{0, 0, 0, 0};
    Uint32 v = 0;
    const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    std::memcpy(&v, p, s->format->BytesPerPixel);
    SDL_GetRGBA(v, s->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

// A file that cannot be opened gives an empty string, so a missing file shows up as a text not
// found.
std::string readAll(const fs::path& p) {
    std::ifstream in(p);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Gives each test its own folder, named after the process and the test, with the pictures in res,
// the scenario in t.scn and the game's writable folder at data. run() writes the scenario and
// builds the usual command line; runArgs() does the call itself and is used directly where those
// arguments would be in the way.
class RunScenario : public ::testing::Test {
protected:
    void SetUp() override {
        engine::initMediaLibraries();
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        root_ = fs::temp_directory_path() /
                ("lumen-runner-" + std::to_string(getpid()) + "-" + info->name());
        // A process that died earlier may have had the same id and left its files here.
        fs::remove_all(root_);
        fs::create_directories(root_ / "res");
        // A fatal failure in SetUp keeps the test body from running, so no scenario starts without
        // its pictures.
        ASSERT_TRUE(writeHalves(root_ / "res" / "Default@2x.png", {220, 30, 30, 255}, {30, 30, 220, 255}));
        ASSERT_TRUE(writeHalves(root_ / "res" / "CpLogo.png", {30, 200, 30, 255}, {240, 240, 240, 255}));
    }
    void TearDown() override { fs::remove_all(root_); }

    // A path and no more: SetUp does not make this folder, because some tests check whether the
    // runner does.
    fs::path data() const { return root_ / "data"; }
    std::string scenarioPath() const { return (root_ / "t.scn").string(); }

    Result run(const std::string& scenario, const runner::GameHooks& hooks = runner::demoGameHooks(),
               std::vector<std::string> extra = {}) {
        {
            // The temporary stream closes at the end of the statement, so the text is on disk
            // before runMain reads it.
            std::ofstream(scenarioPath()) << scenario;
        }
        std::vector<std::string> args = {"lumen", "--resources", (root_ / "res").string(), "--writable",
                                         data().string(), "--scenario", scenarioPath()};
        // The extra arguments come last, and a later value wins, so a test can also replace
        // --writable or --scenario.
        args.insert(args.end(), extra.begin(), extra.end());
        return runArgs(args, hooks);
    }

    // Taken by value: argv points into this copy, which lives until runMain has returned.
    static Result runArgs(std::vector<std::string> args, const runner::GameHooks& hooks) {
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        Result r;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        r.code = runner::runMain(static_cast<int>(argv.size()), argv.data(), hooks);
        // Both captures have to be ended before the next run, since Google Test allows one at a
        // time for each stream. Several tests call run() more than once.
        r.err = testing::internal::GetCapturedStderr();
        r.out = testing::internal::GetCapturedStdout();
        return r;
    }

    fs::path root_;
};

}  // namespace

TEST_F(RunScenario, AScreenshotShowsTheLogoPictureFittedToTheFrame) {
    // expect-file also proves that, without --screenshots, the picture lands in the writable
    // folder.
    Result r = run("wait 1.5\nscreenshot logo.png\nexpect-file logo.png\n");
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    SDL_Surface* shot = IMG_Load((data() / "logo.png").c_str());
    ASSERT_NE(shot, nullptr) << IMG_GetError();
    EXPECT_EQ(shot->w, 480);
    EXPECT_EQ(shot->h, 320);
    // x = 60 and x = 420 are each 60 pixels in from a side, well within the halves 0..239 and
    // 240..479. The limits leave room around the painted 220 and 30, so slight rounding in the
    // drawing does not matter.
    SDL_Color left = pixelAt(shot, 60, 160), right = pixelAt(shot, 420, 160);
    SDL_FreeSurface(shot);
    EXPECT_GT(left.r, 180);  // the red half, fully faded in
    EXPECT_LT(left.b, 80);
    EXPECT_GT(right.b, 180);
    EXPECT_LT(right.r, 80);
}

TEST_F(RunScenario, ScreenshotsGoToTheirFolderAndMakeSubfolders) {
    Result r = run("wait 4.5\nscreenshot sub/second.png\nscreenshot top.png\nexpect-no-file top.png\n",
                   runner::demoGameHooks(), {"--screenshots", (root_ / "shots").string()});
    ASSERT_EQ(r.code, 0) << r.out << r.err;  // top.png is not in the writable folder
    EXPECT_TRUE(fs::exists(root_ / "shots" / "top.png"));
    SDL_Surface* shot = IMG_Load((root_ / "shots" / "sub" / "second.png").c_str());
    ASSERT_NE(shot, nullptr) << IMG_GetError();
    // At 60 the first picture is (220, 30, 30) and the second (30, 200, 30), so green over 150
    // with red under 80 can only be the second.
    EXPECT_GT(pixelAt(shot, 60, 160).g, 150);  // the second picture's green half
    EXPECT_LT(pixelAt(shot, 60, 160).r, 80);
    SDL_FreeSurface(shot);
}

// Screenshots are written in the background; one that cannot be written still fails the run,
// and the shots before it are all there.
TEST_F(RunScenario, AScreenshotThatCannotBeWrittenFailsTheRun) {
    fs::create_directories(root_ / "shots");
    // With a plain file named taken, the folder that taken/three.png needs cannot be made.
    std::ofstream(root_ / "shots" / "taken") << "a file where a folder should be";
    Result r = run("wait 1.5\nscreenshot one.png\nscreenshot two.png\nscreenshot taken/three.png\nwait 0.5\n",
                   runner::demoGameHooks(), {"--screenshots", (root_ / "shots").string()});
    EXPECT_NE(r.code, 0) << r.out;
    EXPECT_NE(r.err.find("screenshot: cannot write " + (root_ / "shots" / "taken" / "three.png").string()),
              std::string::npos)
        << r.err;
    // The closing line says "failed:" and not "failed at" with a line number, as it does for a
    // command that fails.
    EXPECT_NE(r.out.find("lumen: scenario failed: a screenshot was not written"), std::string::npos) << r.out;
    EXPECT_TRUE(fs::exists(root_ / "shots" / "one.png"));
    EXPECT_TRUE(fs::exists(root_ / "shots" / "two.png"));
}

TEST_F(RunScenario, TheDemoPlaysThroughItsTitle) {
    // Twelve commands are counted below: the first line is a comment and does not count, and the
    // text after # on the wait line is dropped. The wait has to come before the tap, or the touch
    // would fall into the fade and demo.starts would stay 0.
    Result r = run(
        "# logo, then the title\n"
        "until-scene DemoTitle\n"
        "expect scene DemoTitle\n"
        "wait 1.3   # the fade lets no touch through\n"
        "tap-text 开始\n"
        "expect demo.starts 1\n"
        "expect-log demo: start pressed (1)\n"
        "host Echo hi there\n"
        "expect-log demo: host Echo hi there\n"
        "dump state.json\n"
        "expect-file state.json\n"
        "expect-no-file GameLumen1.dat\n"
        "key back\n",
        runner::demoGameHooks(), {"--trace", (root_ / "trace.txt").string()});
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("lumen: scenario " + scenarioPath() + ", 12 commands"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("lumen: scenario passed (12 commands, "), std::string::npos) << r.out;

    runner::Json state;
    std::string error;
    ASSERT_TRUE(runner::parseJson(readAll(data() / "state.json"), state, error)) << error;
    // The state holds the full name with its namespace, while the scenario above matched the same
    // scene as plain DemoTitle.
    EXPECT_EQ(state["scene"], "runner::DemoTitle");
    EXPECT_EQ(state["demo"]["starts"], 1);

    std::string trace = readAll(root_ / "trace.txt");
    // Each text includes its newline, so a trace line that goes on after it does not match. The
    // order of the lines is not checked.
    for (const char* line : {"scene runner::DemoLogo\n", "scene runner::DemoTitle\n", "host Echo hi there\n",
                             "log demo: host Echo hi there\n", "log demo: back, quitting\n"})
        EXPECT_NE(trace.find(line), std::string::npos) << line << " in:\n" << trace;
}

TEST_F(RunScenario, AnIfShownTapAnswersWhatShowsAndPassesOverWhatDoesNot) {
    // While the logo shows there is no 开始, so the first tap is passed over and the counter stays
    // at 0; the same command on the title raises it to 1.
    Result r = run("tap-text-if-shown 开始\ntap-picture-if-shown Nothing.png\nexpect demo.starts 0\n"
                   "until-scene DemoTitle\nwait 1.3\ntap-text-if-shown 开始\nexpect demo.starts 1\n");
    ASSERT_EQ(r.code, 0) << r.err;
    Result idle = run("tap-text-if-shown 开始\ntap-picture-if-shown Nothing.png\n");
    EXPECT_NE(idle.out.find("passed (2 commands, 0.00 simulated seconds)"), std::string::npos)
        << "nothing shown, so no frame passes:\n" << idle.out;
}

TEST_F(RunScenario, SimulatedTimeIsCountedInFrames) {
    // Half a second and 30 frames make 1.00 seconds, so a frame is 1/60 of a second. "wait 0" adds
    // no time but counts as a command.
    Result r = run("wait 0.5\nframes 30\nwait 0\n");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("lumen: scenario passed (3 commands, 1.00 simulated seconds)"), std::string::npos) << r.out;
}

TEST_F(RunScenario, AFailureNamesItsLineAndStopsTheRun) {
    struct Case { const char* scenario; const char* message; };
    const Case cases[] = {
        {"wait 0.1\nexpect demo.starts 2\n", ":2: expect demo.starts: expected '2', got '0'"},
        {"expect demo.nothing 1\n", ":1: expect demo.nothing: demo has no 'nothing'"},
        {"expect-log never-logged\n", ":1: expect-log: no log line contains 'never-logged'"},
        {"until-scene Nowhere 0.5\n", ":1: until-scene Nowhere: timed out after 0.50 s; the running scene is 'runner::DemoLogo'"},
        {"tap-text 开始\n", ":1: tap-text: no visible text '开始' in the running scene 'runner::DemoLogo'"},
        {"tap-picture Nothing.png\n", ":1: tap-picture: no visible picture 'Nothing.png' in the running scene"},
        {"host Nope 1\n", ":1: host Nope: the demo knows no call 'Nope' (only Echo)"},
        {"expect-file missing.dat\n", ":1: expect-file: 'missing.dat' is not in the writable folder"},
        {"until-scene DemoTitle\nwait 1.3\nkey back\nwait 1\nuntil-scene DemoLogo\n",
         ":5: until-scene DemoLogo: the game ended; the running scene was 'runner::DemoTitle'"},
    };
    for (const Case& c : cases) {
        Result r = run(c.scenario);
        EXPECT_EQ(r.code, 1) << c.scenario;
        EXPECT_NE(r.err.find(scenarioPath() + c.message), std::string::npos) << c.scenario << "\n" << r.err;
        EXPECT_NE(r.out.find("lumen: scenario failed at " + scenarioPath()), std::string::npos) << r.out;
    }

    // Both lines would fail, so zzz in stderr would mean that the second was tried. The count says
    // 0 of 2 because the failing command is not among those passed.
    Result r = run("expect demo.starts 9\nexpect-log zzz\n");
    EXPECT_EQ(r.err.find("zzz"), std::string::npos) << "ran on after the first failure:\n" << r.err;
    EXPECT_NE(r.out.find("failed at " + scenarioPath() + ":1 (0 of 2 commands passed"), std::string::npos) << r.out;
}

TEST_F(RunScenario, ABadLineFailsTheRunBeforeItStarts) {
    // The first two lines are good, and still no picture is taken: the whole scenario is read
    // before the first command runs. That is why the code is 2, as for a bad option, and not 1.
    Result r = run("screenshot before.png\nwait 1\ntapp 1 2\n");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find(scenarioPath() + ":3: unknown command 'tapp'"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("lumen: scenario"), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(data() / "before.png"));  // nothing ran
}

TEST_F(RunScenario, WithoutAStateOnlyTheSceneCanBeExpected) {
    runner::GameHooks hooks = runner::demoGameHooks();
    // Both hooks may be left empty. The runner still knows the running scene by itself, so "expect
    // scene" works with the short and the full name, and the other commands fail at their own
    // line.
    hooks.dumpState = nullptr;
    hooks.hostCall = nullptr;
    struct Case { const char* scenario; int code; const char* message; };
    const Case cases[] = {
        {"expect scene DemoLogo\nexpect scene runner::DemoLogo\n", 0, ""},
        {"expect demo.starts 0\n", 1, ":1: expect: not available yet"},
        {"dump s.json\n", 1, ":1: dump: not available yet"},
        {"host Echo x\n", 1, ":1: host: not available yet"},
    };
    for (const Case& c : cases) {
        Result r = run(c.scenario, hooks);
        EXPECT_EQ(r.code, c.code) << c.scenario << r.err;
        // For the row that passes the message is empty, which find() reports at position 0, so
        // this check then holds for whatever stderr contains.
        EXPECT_NE(r.err.find(std::string(c.message)), std::string::npos) << c.scenario << r.err;
    }

    // A state that cannot be parsed is worse than none: even "expect scene", which passed without
    // the hook, now fails.
    hooks.dumpState = [] { return std::string("{oops"); };
    Result r = run("expect scene DemoLogo\n", hooks);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find(":1: expect: the game's state is not valid JSON"), std::string::npos) << r.err;

    hooks.dumpState = [] { return std::string(R"({"scene":"Custom"})"); };  // the game's own wins
    EXPECT_EQ(run("expect scene Custom\n", hooks).code, 0);
}

TEST_F(RunScenario, SeedBackgroundAndForegroundReachTheGame) {
    // The seed is compared through the game's state, so this covers the way from --seed to the
    // hook and back. After foreground the wait must pass too, so the game has to go on running.
    Result r = run("expect demo.seed 42\nbackground\nexpect demo.backgrounds 1\nforeground\nwait 0.1\n",
                   runner::demoGameHooks(), {"--seed", "42"});
    EXPECT_EQ(r.code, 0) << r.err;
    r = run("expect demo.seed null\n");  // no --seed: the game is not seeded
    EXPECT_EQ(r.code, 0) << r.err;
}

TEST_F(RunScenario, TheSwitchPageAddressReachesTheGameAtStartOnly) {
    runner::GameHooks hooks = runner::demoGameHooks();
    std::vector<std::string> addresses;
    // The hook writes into a local vector by reference, so the vector has to outlive the runs that
    // use these hooks.
    hooks.setSwitchAddress = [&](const std::string& url) { addresses.push_back(url); };
    Result r = run("frames 2\n", hooks, {"--switch-page", "http://127.0.0.1:1/sw.txt"});
    EXPECT_EQ(r.code, 0) << r.err;
    // Comparing the whole list also catches a second call: two frames are run and one address is
    // expected.
    EXPECT_EQ(addresses, std::vector<std::string>{"http://127.0.0.1:1/sw.txt"});
    addresses.clear();
    r = run("frames 2\n", hooks);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(addresses.empty());  // no option: the game keeps its own address

    hooks.setSwitchAddress = nullptr;  // a game without remote switches refuses the option
    r = run("frames 2\n", hooks, {"--switch-page", "http://127.0.0.1:1/sw.txt"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("--switch-page: this game has no remote switches"), std::string::npos) << r.err;
}

namespace {

// A test game whose one layer holds three menu items showing the same picture.
class KeysLayer : public engine::Layer {
public:
    // No Key.png is made in the resource folder. The picture's name and the size are set by hand,
    // and that is enough for tap-picture to find an item and hit it.
    bool init() override {
        auto menu = engine::Menu::create();
        menu->init();
        auto key = [&](const char* name, engine::Vec2 at, int z, bool visible) {
            auto normal = engine::make<engine::Sprite>();
            normal->setPictureName("Key.png");
            normal->setContentSize({60, 40});
            auto pressed = engine::make<engine::Sprite>();
            pressed->setPictureName("KeyDown.png");
            pressed->setContentSize({60, 40});
            // The callback runs after init() has returned, so it keeps its own copy of the name.
            std::string n = name;
            auto item = engine::MenuItemSprite::create(normal, pressed, nullptr,
                                                       [n](engine::MenuItem*) { engine::log("tapped %s", n.c_str()); });
            item->setPosition(at);
            item->setVisible(visible);
            menu->addChild(item, z);
        };
        // The three items are 60 by 40 and do not overlap, so the log tells which one was chosen.
        // C has the highest z, 5, and would win if hidden nodes counted. B is added after A but
        // has the lower z, so going by the order of adding would pick B.
        key("A", {300, 200}, 1, true);   // drawn last of the visible two: the topmost
        key("B", {100, 100}, 0, true);
        key("C", {200, 50}, 5, false);   // hidden
        addChild(menu);
        return true;
    }
};

class KeysApp : public engine::Application {
public:
    bool applicationDidFinishLaunching() override {
        // The design size equals the default frame of 480 by 320, so a point is a pixel and the
        // fit policy changes nothing.
        engine::View::get().setDesignResolution({480, 320}, engine::FitPolicy::ShowAll);
        auto scene = engine::Scene::create();
        auto layer = engine::make<KeysLayer>();
        layer->init();
        scene->addChild(layer);
        engine::Director::get().runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

}  // namespace

TEST_F(RunScenario, TapPictureHitsTheTopmostVisibleNode) {
    // The other hooks stay empty: expect-log reads the engine's log and needs no state from the
    // game.
    runner::GameHooks hooks;
    hooks.createApplication = [] { return std::make_unique<KeysApp>(); };
    Result r = run("frames 1\ntap-picture Key.png\nexpect-log tapped A\n", hooks);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_FALSE(engine::logbuf::contains("tapped B"));
    EXPECT_FALSE(engine::logbuf::contains("tapped C"));
}

TEST_F(RunScenario, AMissingResourceFolderStopsTheStart) {
    // Goes past run(), which would name the existing res folder first.
    Result r = runArgs({"lumen", "--headless", "--resources", (root_ / "nope").string(), "--writable", data().string()},
                       runner::demoGameHooks());
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("lumen: resource folder " + (root_ / "nope").string() + " does not exist"), std::string::npos)
        << r.err;
}

TEST_F(RunScenario, HeadlessWithoutAScenarioRunsTenSecondsAndEnds) {
    runner::GameHooks hooks = runner::demoGameHooks();
    int frames = 0;
    // The seed hook serves as a place to hook in: it is called when --seed is given, early enough
    // to count all the frames. The counter is a local held by reference.
    hooks.seedRandom = [&](unsigned) {
        engine::Scheduler::get().scheduleGlobal("count", [&](float) { ++frames; });
    };
    // The capture takes the demo's own shutdown before the member is replaced, so the new one can
    // call it without calling itself. The counter is unscheduled here because the scheduler is
    // shared and would otherwise keep a reference to a local of this test.
    hooks.shutdown = [demoShutdown = hooks.shutdown] {
        engine::Scheduler::get().unscheduleGlobal("count");
        demoShutdown();
    };
    Result r = runArgs({"lumen", "--headless", "--seed", "1", "--resources", (root_ / "res").string(), "--writable",
                        data().string()},
                       hooks);
    EXPECT_EQ(r.code, 0) << r.err;
    // Ten seconds of 60 frames each.
    EXPECT_EQ(frames, 600);
}

TEST_F(RunScenario, AScenarioThatIsNoFileIsRefusedBeforeTheRun) {
    fs::create_directories(root_ / "folder.scn");
    struct Case { fs::path scenario; std::string message; };
    const Case cases[] = {
        {root_ / "folder.scn", (root_ / "folder.scn").string() + ": is a folder, not a scenario file"},
        {root_ / "missing.scn", (root_ / "missing.scn").string() + ": cannot read the scenario file: No such file"},
    };
    for (const Case& c : cases) {
        Result r = runArgs({"lumen", "--resources", (root_ / "res").string(), "--writable", data().string(),
                            "--scenario", c.scenario.string()},
                           runner::demoGameHooks());
        EXPECT_EQ(r.code, 2) << c.scenario;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find("scenario passed"), std::string::npos) << r.out;
    }
}

TEST_F(RunScenario, TheWritableFolderIsMadeOnlyWhenSomethingIsWritten) {
    // expect-no-file looks into a folder that does not exist yet, which must neither fail nor make
    // it.
    Result r = run("wait 0.5\nexpect-no-file state.json\n");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_FALSE(fs::exists(data()));
    // The second dump goes one folder deeper, so both data and data/more have to be made on the
    // way.
    r = run("dump state.json\ndump more/state.json\n");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(fs::exists(data() / "state.json"));
    EXPECT_TRUE(fs::exists(data() / "more" / "state.json"));

    // A file in the way is named at the start.
    fs::remove_all(data());
    std::ofstream(data()) << "x";
    r = run("wait 0.1\n");
    EXPECT_EQ(r.code, 1);
    // The path appears twice: once as the folder that was asked for and once as the file found in
    // its place.
    EXPECT_NE(r.err.find("lumen: cannot use the writable folder " + data().string() + " (" + data().string() +
                         " is not a folder)"),
              std::string::npos)
        << r.err;
}

TEST_F(RunScenario, WithoutADisplayAWindowRunSaysSoInOneLineAndLeavesNothing) {
    // had keeps a variable that was not set apart from one that was set to nothing, so each is put
    // back as it was.
    struct Env { const char* name; bool had; std::string value; };
    Env env[] = {{"DISPLAY", false, ""}, {"WAYLAND_DISPLAY", false, ""}, {"SDL_VIDEODRIVER", false, ""}};
    for (Env& e : env) {
        const char* v = std::getenv(e.name);
        e.had = v != nullptr;
        e.value = v ? v : "";
        ::unsetenv(e.name);
    }
    // Neither --headless nor --scenario is given, and either would make the run headless and need
    // no display.
    Result r = runArgs({"lumen", "--resources", (root_ / "res").string(), "--writable", data().string()},
                       runner::demoGameHooks());
    for (const Env& e : env)
        if (e.had) ::setenv(e.name, e.value.c_str(), 1);
    EXPECT_EQ(r.code, 1);
    // rfind with position 0 matches at the very start or not at all. Together with the single
    // newline counted below, it makes stderr exactly one line that begins with the program's name.
    EXPECT_EQ(r.err.rfind("lumen: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("try --headless\n"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_FALSE(fs::exists(data()));
}

TEST_F(RunScenario, ATraceThatCannotBeWrittenSaysWhyAndOneInTheWritableFolderIsWritten) {
    // This folder lies outside the writable one, so the runner must report it missing and not
    // create it; in the writable folder it makes what the trace needs.
    const std::string away = (root_ / "nowhere" / "trace.txt").string();
    Result r = run("wait 0.1\n", runner::demoGameHooks(), {"--trace", away});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("lumen: cannot write the trace file " + away + ": No such file or directory"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(fs::exists(root_ / "nowhere"));

    for (const fs::path& inside : {data() / "trace.txt", data() / "logs" / "trace.txt"}) {
        // Removed before each round, so the first round's folder cannot help the second, where
        // data and logs both have to be made.
        fs::remove_all(data());
        r = run("until-scene DemoTitle\n", runner::demoGameHooks(), {"--trace", inside.string()});
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_NE(readAll(inside).find("scene runner::DemoTitle\n"), std::string::npos) << inside;
    }
}

TEST_F(RunScenario, ADumpKeepsTheGamesWritingAndItsEscapedBytesReadAsLatin1Characters) {
    runner::GameHooks hooks = runner::demoGameHooks();
    // What the game writes for the bytes D6 D0 CE C4 (not UTF-8) and for 中.
    hooks.dumpState = [] { return std::string("{\"record\":{\"ok\":\"中\",\"name\":\"\\u00d6\\u00d0\\u00ce\\u00c4\"}}"); };
    Result r = run("dump s.json\nexpect record.name \u00d6\u00d0\u00ce\u00c4\nexpect record.ok 中\n", hooks);
    ASSERT_EQ(r.code, 0) << r.err;
    // The game's text is kept as written, 中 raw and the escapes in lower case; the runner adds the
    // scene at the end, because this state has none, and a newline.
    EXPECT_EQ(readAll(data() / "s.json"),
              "{\"record\":{\"ok\":\"中\",\"name\":\"\\u00d6\\u00d0\\u00ce\\u00c4\"},\"scene\":\"runner::DemoLogo\"}\n");

    // Raw bytes that are not UTF-8 are not JSON: the run says so rather than writing them on.
    hooks.dumpState = [] { return std::string("{\"record\":{\"name\":\"\xD6\xD0\"}}"); };
    r = run("dump s2.json\n", hooks);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("dump: the game's state is not valid JSON"), std::string::npos) << r.err;
    // The state is checked before the file is opened, so a refused dump leaves nothing behind.
    EXPECT_FALSE(fs::exists(data() / "s2.json"));
}
