// Headless runner figures: simulated seconds per wall second with rendering on (the demo game on
// the generated resources), and the peak resident memory of a `lumen` run of the demo scenario.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "DemoGame.h"
#include "Director.h"
#include "Log.h"
#include "Options.h"
#include "Session.h"

namespace {

// Frames of the demo game as a headless scenario runs them; `draw` = 0 detaches the renderer to
// show how much of a frame is drawing.
void HeadlessSimulatedSpeed(benchmark::State& state) {
    runner::Options options;
    options.headless = true;
    options.writable = (std::filesystem::temp_directory_path() / "lumen-bench-headless").string();
    engine::logbuf::setEcho(false);
    runner::Session session(options, runner::demoGameHooks());
    std::string error;
    if (!session.start(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    SDL_Renderer* renderer = engine::Director::get().renderer();
    if (state.range(0) == 0) engine::Director::get().setRenderer(nullptr);
    double simulated = 0;
    for (auto _ : state) simulated += session.frame();  // the demo never quits by itself
    engine::Director::get().setRenderer(renderer);
    // A rate counter divides by the wall time of the loop: simulated seconds per wall second.
    state.counters["simulated_s_per_wall_s"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
    engine::logbuf::clear();
}
BENCHMARK(HeadlessSimulatedSpeed)->ArgName("draw")->Arg(1)->Arg(0)->MinTime(2.0)->Unit(benchmark::kMicrosecond);

// The whole runner in a child process, as `make play` runs it; ru_maxrss of that child.
void HeadlessPeakMemory(benchmark::State& state) {
    std::string lumen = std::string(LUMEN_BINARY_DIR) + "/lumen";
    std::string scenario = std::string(LUMEN_SOURCE_DIR) + "/desktop/demo.scn";
    std::string data = (std::filesystem::temp_directory_path() / "lumen-bench-rss").string();
    long peakKb = 0;
    for (auto _ : state) {
        pid_t pid = fork();
        if (pid == 0) {
            int devnull = open("/dev/null", O_WRONLY);
            if (devnull >= 0) {
                dup2(devnull, 1);
                dup2(devnull, 2);
            }
            execl(lumen.c_str(), lumen.c_str(), "--headless", "--scenario", scenario.c_str(), "--writable",
                  data.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        rusage usage{};
        if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError(("the headless run of " + lumen + " failed").c_str());
            return;
        }
        peakKb = std::max(peakKb, usage.ru_maxrss);
    }
    state.counters["peak_rss_MB"] = static_cast<double>(peakKb) / 1024.0;
}
BENCHMARK(HeadlessPeakMemory)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
