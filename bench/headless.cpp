// Headless runner figures, on the demo scenario with the real game: the `lumen` binary run as
// `make play` runs it, in a child process. Simulated seconds per wall second with frames drawn
// only for screenshots (the default) and with --draw-every-frame; each with and without the
// scenario's screenshots (PNG writing), and also net of start-up; and the peak resident memory.
// At the end, the whole-process speed of the default runs with and without screenshots.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string kLumen = std::string(LUMEN_BINARY_DIR) + "/lumen";
const std::string kDemo = std::string(LUMEN_SOURCE_DIR) + "/desktop/demo.scn";

struct Run {
    bool ok = false;
    double simulated = 0, wall = 0;  // seconds
    long peakKb = 0;
    std::string out;
};

// One `lumen --headless --scenario` in a fresh writable folder; stderr goes to /dev/null.
Run runLumen(const std::string& scenario, bool everyFrame) {
    const fs::path data = fs::temp_directory_path() / "lumen-bench-headless";
    fs::remove_all(data);
    std::vector<std::string> args = {kLumen, "--headless", "--scenario", scenario, "--writable", data.string()};
    if (everyFrame) args.push_back("--draw-every-frame");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    Run r;
    int pipeFd[2];
    if (pipe(pipeFd) != 0) return r;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFd[1], 1);
        int devnull = open("/dev/null", O_WRONLY);
        if (devnull >= 0) dup2(devnull, 2);
        close(pipeFd[0]);
        execv(kLumen.c_str(), argv.data());
        _exit(127);
    }
    close(pipeFd[1]);
    char buf[4096];
    for (ssize_t n; (n = read(pipeFd[0], buf, sizeof buf)) > 0;) r.out.append(buf, size_t(n));
    close(pipeFd[0]);
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return r;
    r.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.peakKb = usage.ru_maxrss;
    // "lumen: scenario passed (54 commands, 63.03 simulated seconds)"
    size_t passed = r.out.find("scenario passed ("), comma = r.out.find(", ", passed);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || passed == std::string::npos || comma == std::string::npos)
        return r;
    r.simulated = std::stod(r.out.substr(comma + 2));
    r.ok = true;
    return r;
}

// The demo scenario, or the same without its `screenshot` lines (the same simulated time).
std::string scenarioFile(bool screenshots) {
    if (screenshots) return kDemo;
    const fs::path copy = fs::temp_directory_path() / "lumen-bench-demo-noshots.scn";
    std::ifstream in(kDemo);
    std::ofstream out(copy);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("screenshot ", 0) != 0) out << line << "\n";
    return copy.string();
}

// Start-up and teardown of the game: a run of one frame.
double startUpSeconds() {
    static double seconds = -1;
    if (seconds >= 0) return seconds;
    const fs::path one = fs::temp_directory_path() / "lumen-bench-one-frame.scn";
    std::ofstream(one) << "frames 1\n";
    double best = 1e9;
    for (int i = 0; i < 5; ++i) {
        Run r = runLumen(one.string(), false);
        if (r.ok) best = std::min(best, r.wall);
    }
    seconds = best < 1e9 ? best : 0;
    return seconds;
}

// Whole-process speed of each default (drawn on demand) run, for the summary printed at the end.
struct Speeds {
    std::vector<double> perRun;
    double simulated = 0, wall = 0;
};
Speeds& onDemandSpeeds(bool screenshots) {
    static Speeds with, without;
    return screenshots ? with : without;
}

void HeadlessDemoSpeed(benchmark::State& state) {
    const bool everyFrame = state.range(0) != 0;
    const std::string scenario = scenarioFile(state.range(1) != 0);
    const double startUp = startUpSeconds();
    double simulated = 0, wall = 0;
    for (auto _ : state) {
        Run r = runLumen(scenario, everyFrame);
        if (!r.ok) {
            state.SkipWithError(("the headless run of " + kLumen + " failed: " + r.out).c_str());
            return;
        }
        state.SetIterationTime(r.wall);
        simulated += r.simulated;
        wall += r.wall;
        if (!everyFrame) {
            Speeds& speeds = onDemandSpeeds(state.range(1) != 0);
            speeds.perRun.push_back(r.simulated / r.wall);
            speeds.simulated += r.simulated;
            speeds.wall += r.wall;
        }
    }
    const double runs = double(state.iterations());
    state.counters["simulated_s"] = simulated / runs;
    state.counters["simulated_s_per_wall_s"] = simulated / wall;
    state.counters["start_up_s"] = startUp;
    // The frames alone: the whole run less one start-up and teardown.
    state.counters["per_wall_s_after_start"] = simulated / std::max(1e-9, wall - runs * startUp);
}
BENCHMARK(HeadlessDemoSpeed)
    ->ArgNames({"every_frame", "screenshots"})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// ru_maxrss of the whole runner playing the demo scenario.
void HeadlessPeakMemory(benchmark::State& state) {
    long peakKb = 0;
    for (auto _ : state) {
        Run r = runLumen(kDemo, state.range(0) != 0);
        if (!r.ok) {
            state.SkipWithError(("the headless run of " + kLumen + " failed").c_str());
            return;
        }
        state.SetIterationTime(r.wall);
        peakKb = std::max(peakKb, r.peakKb);
    }
    state.counters["peak_rss_MB"] = static_cast<double>(peakKb) / 1024.0;
}
BENCHMARK(HeadlessPeakMemory)->ArgName("every_frame")->Arg(0)->Arg(1)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void printSpeed(const char* what, const Speeds& s) {
    if (s.perRun.empty() || s.wall <= 0) return;
    const auto [low, high] = std::minmax_element(s.perRun.begin(), s.perRun.end());
    std::printf("%s: %.0f\u00d7 real time (whole process)\n", what, s.simulated / s.wall);
    std::printf("    %zu runs of %.1f simulated seconds: %.0f\u2013%.0f\u00d7\n", s.perRun.size(),
                s.simulated / double(s.perRun.size()), *low, *high);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printSpeed("demo without screenshots", onDemandSpeeds(false));
    printSpeed("with its screenshots", onDemandSpeeds(true));
    return 0;
}
