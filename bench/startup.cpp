// Start-up and whole-run figures of the headless game. As `lumen` child processes: from fork to
// exit for a run that stops after the first frame of the logo (the start-up figure), against a
// run with no frame and against `--help` (process start and dynamic loading alone); and the demo
// scenario. In process: a session's start and first frame, and the demo scenario again, without
// process start or library loading.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "GameEntry.h"
#include "Log.h"
#include "Options.h"
#include "Scenario.h"
#include "ScenarioRunner.h"
#include "Session.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Folder {
    std::string dir;
    Folder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "lumen-bench-startup-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        dir = pattern;
        // The logo is the first scene; the expectation proves the frame showed it.
        std::ofstream(dir + "/first-frame.scn") << "frames 1\nexpect scene LogoScene\n";
        std::ofstream(dir + "/no-frame.scn") << "# start and stop\n";
        // In a window the scenario plays in real time: five seconds of the title, petals falling.
        std::ofstream(dir + "/idle-title.scn") << "until-scene MenuScene 20\nwait 5\n";
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::string path(const std::string& name) const { return dir + "/" + name; }
};

const Folder& TheFolder() {
    static Folder folder;
    return folder;
}

std::string DemoScenario() { return std::string(LUMEN_SOURCE_DIR) + "/desktop/demo.scn"; }

struct ChildRun {
    bool ok = false;
    double seconds = 0;  // fork to reaped
    double cpuSeconds = 0;  // user + system time of the child
    std::string out;     // its standard output
};

// A run leaves saves behind, and the title behaves differently once there is one: every run
// starts from an empty writable folder, as on a first launch.
void EmptyWritable() {
    std::error_code ec;
    std::filesystem::remove_all(TheFolder().path("data"), ec);
    std::filesystem::remove_all(TheFolder().path("shots"), ec);
}

// Runs `lumen ARGS` with stdout to a file and stderr to /dev/null.
ChildRun RunLumen(const std::vector<std::string>& args) {
    EmptyWritable();
    const std::string lumen = std::string(LUMEN_BINARY_DIR) + "/lumen";
    const std::string outFile = TheFolder().path("child.out");
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(lumen.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    ChildRun run;
    const auto start = Clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int devnull = open("/dev/null", O_WRONLY);
        if (out >= 0) dup2(out, 1);
        if (devnull >= 0) dup2(devnull, 2);
        execv(lumen.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return run;
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    std::ifstream in(outFile);
    std::ostringstream text;
    text << in.rdbuf();
    run.out = text.str();
    return run;
}

// The simulated seconds a scenario run reports when it passes, or -1.
double ReportedSimulatedSeconds(const std::string& out) {
    size_t at = out.find(" simulated seconds");
    if (at == std::string::npos) return -1;
    size_t begin = out.rfind(' ', at - 1);
    return begin == std::string::npos ? -1 : std::atof(out.c_str() + begin + 1);
}

std::vector<std::string> HeadlessArgs(const std::string& scenario) {
    return {"--headless", "--scenario", scenario, "--writable", TheFolder().path("data")};
}

void ChildProcess(benchmark::State& state, const std::vector<std::string>& args) {
    for (auto _ : state) {
        ChildRun run = RunLumen(args);
        if (!run.ok) return state.SkipWithError("the lumen run failed");
        state.SetIterationTime(run.seconds);
    }
}

// The start-up figure: exec, dynamic loading, engine and game set-up, the logo scene and its
// first frame, the check that it is the logo, tear-down and exit. A headless run draws a frame
// only when a screenshot reads it; `every_frame` = 1 has the software renderer draw this one.
void BM_ProcessToFirstLogoFrame(benchmark::State& state) {
    std::vector<std::string> args = HeadlessArgs(TheFolder().path("first-frame.scn"));
    if (state.range(0) != 0) args.push_back("--draw-every-frame");
    ChildProcess(state, args);
}
// The same without a frame: what set-up and tear-down cost before anything is shown.
void BM_ProcessStartAndStopNoFrame(benchmark::State& state) {
    ChildProcess(state, HeadlessArgs(TheFolder().path("no-frame.scn")));
}
// The shared libraries the dynamic loader maps before main, as it lists them when asked to.
int SharedLibrariesAtStart() {
    const std::string command = "LD_TRACE_LOADED_OBJECTS=1 " + std::string(LUMEN_BINARY_DIR) + "/lumen";
    FILE* list = popen(command.c_str(), "r");
    if (!list) return -1;
    int count = 0;
    char line[512];
    while (std::fgets(line, sizeof line, list))
        if (std::strstr(line, "linux-vdso") == nullptr) ++count;
    return pclose(list) == 0 ? count : -1;
}

// exec, dynamic loading and static set-up of the binary; no engine.
void BM_ProcessHelpOnly(benchmark::State& state) {
    ChildProcess(state, {"--help"});
    state.counters["shared_libraries"] = SharedLibrariesAtStart();
}

BENCHMARK(BM_ProcessToFirstLogoFrame)->ArgName("every_frame")->Arg(0)->Arg(1)->Iterations(3)->Repetitions(9)->UseManualTime()
    ->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProcessStartAndStopNoFrame)->Iterations(3)->Repetitions(9)->UseManualTime()
    ->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProcessHelpOnly)->Iterations(3)->Repetitions(9)->UseManualTime()
    ->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

// The demo scenario as `make play` runs it, start-up and its five screenshots included; the
// simulated time is what the run reports. `every_frame` = 1 draws every frame, as a window does;
// by default a headless run draws only the frames a screenshot reads.
void BM_ProcessDemoScenario(benchmark::State& state) {
    double wall = 0, simulated = 0;
    for (auto _ : state) {
        std::vector<std::string> args = HeadlessArgs(DemoScenario());
        args.insert(args.end(), {"--screenshots", TheFolder().path("shots")});
        if (state.range(0) != 0) args.push_back("--draw-every-frame");
        ChildRun run = RunLumen(args);
        double reported = ReportedSimulatedSeconds(run.out);
        if (!run.ok || reported <= 0) return state.SkipWithError("the demo scenario failed");
        state.SetIterationTime(run.seconds);
        wall += run.seconds;
        simulated += reported;
    }
    state.counters["simulated_s"] = benchmark::Counter(simulated, benchmark::Counter::kAvgIterations);
    state.counters["simulated_s_per_wall_s"] = simulated / wall;
}
BENCHMARK(BM_ProcessDemoScenario)->ArgName("every_frame")->Arg(0)->Arg(1)->Iterations(1)->Repetitions(9)->UseManualTime()
    ->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

// A window needs a display; `make bench` gives it one under Xvfb when there is none.
bool HasDisplay(benchmark::State& state) {
    if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")) return true;
    state.SkipWithError("no display (run under xvfb-run)");
    return false;
}

// Start to the first frame of the logo in a window: window, renderer and the frame presented.
void BM_WindowProcessToFirstLogoFrame(benchmark::State& state) {
    if (!HasDisplay(state)) return;
    std::vector<std::string> args = HeadlessArgs(TheFolder().path("first-frame.scn"));
    args[0] = "--window";
    ChildProcess(state, args);
}
BENCHMARK(BM_WindowProcessToFirstLogoFrame)->Iterations(3)->Repetitions(9)->UseManualTime()
    ->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

// The idle title in a window: the share of one core the game takes while the petals fall, over
// the whole run (start-up and the logo included, which only raise it).
void BM_WindowIdleTitleCpu(benchmark::State& state) {
    if (!HasDisplay(state)) return;
    std::vector<std::string> args = HeadlessArgs(TheFolder().path("idle-title.scn"));
    args[0] = "--window";
    double wall = 0, cpu = 0;
    for (auto _ : state) {
        ChildRun run = RunLumen(args);
        if (!run.ok) return state.SkipWithError("the lumen run failed");
        state.SetIterationTime(run.seconds);
        wall += run.seconds;
        cpu += run.cpuSeconds;
    }
    state.counters["cpu_share"] = cpu / wall;
}
BENCHMARK(BM_WindowIdleTitleCpu)->Iterations(1)->Repetitions(3)->UseManualTime()
    ->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

// --- in process ---

// The options of a headless `lumen` run, read from its command line.
runner::Options SessionOptions(bool drawEveryFrame = false) {
    std::vector<std::string> args = {"--headless", "--writable", TheFolder().path("data"), "--screenshots",
                                     TheFolder().path("shots")};
    if (drawEveryFrame) args.push_back("--draw-every-frame");
    runner::Options options;
    std::string error;
    if (!runner::parseOptions(args, options, error)) std::fprintf(stderr, "bench_startup: %s\n", error.c_str());
    return options;
}

// A session's start and first frame once the binary is loaded and the files are cached;
// `every_frame` as for the child process.
void BM_SessionToFirstLogoFrame(benchmark::State& state) {
    TheFolder();
    engine::logbuf::setEcho(false);
    const runner::GameHooks hooks = lumenGameHooks();
    for (auto _ : state) {
        EmptyWritable();
        const auto start = Clock::now();
        {
            runner::Session session(SessionOptions(state.range(0) != 0), hooks);
            std::string error;
            if (!session.start(error)) return state.SkipWithError(error.c_str());
            session.frame();
            if (session.sceneClass() != "LogoScene") return state.SkipWithError("the first frame is not the logo");
            state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        }
        engine::logbuf::clear();
    }
}
BENCHMARK(BM_SessionToFirstLogoFrame)->ArgName("every_frame")->Arg(0)->Arg(1)->Iterations(3)->Repetitions(9)->UseManualTime()
    ->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

// The demo scenario on a session, from its start to the last command; tear-down is outside.
// `every_frame` as for the child process.
void BM_SessionDemoScenario(benchmark::State& state) {
    TheFolder();
    engine::logbuf::setEcho(false);
    runner::Scenario scenario;
    std::string error;
    if (!runner::loadScenario(DemoScenario(), scenario, error)) return state.SkipWithError(error.c_str());
    const runner::GameHooks hooks = lumenGameHooks();
    double wall = 0, simulated = 0, frames = 0;
    for (auto _ : state) {
        EmptyWritable();
        runner::Session session(SessionOptions(state.range(0) != 0), hooks);
        std::ostringstream out, err;
        const auto start = Clock::now();
        if (!session.start(error)) return state.SkipWithError(error.c_str());
        runner::ScenarioRunner player(session, out, err);
        if (!player.run(scenario)) return state.SkipWithError(("the demo scenario failed: " + err.str()).c_str());
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        wall += seconds;
        simulated += session.elapsedSeconds();
        frames += double(session.framesRun());
        engine::logbuf::clear();
    }
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
    state.counters["simulated_s"] = benchmark::Counter(simulated, benchmark::Counter::kAvgIterations);
    state.counters["simulated_s_per_wall_s"] = simulated / wall;
}
BENCHMARK(BM_SessionDemoScenario)->ArgName("every_frame")->Arg(0)->Arg(1)->Iterations(1)->Repetitions(9)->UseManualTime()
    ->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
