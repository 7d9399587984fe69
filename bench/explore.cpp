// How fast the explorer plays: simulated game seconds per wall second, for one run on one core
// (a child) and for the whole explorer on every core. Runs the built `lumen` as a user would.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

const std::string kLumen = std::string(LUMEN_BINARY_DIR) + "/lumen";

fs::path scratch(const char* what) {
    return fs::temp_directory_path() / ("lumen-bench-explore-" + std::string(what) + "-" + std::to_string(getpid()));
}

double seconds(const std::chrono::steady_clock::time_point& since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// One bot run of 600 simulated seconds, as the explorer's children do.
void BM_OneRun(benchmark::State& state) {
    const fs::path dir = scratch("child");
    double simulated = 0, wall = 0;
    unsigned seed = 1;
    for (auto _ : state) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        const std::string cmd = kLumen + " explore-child --seed " + std::to_string(seed++) +
                                " --seconds 600 --out " + (dir / "f.json").string() + " --path " +
                                (dir / "p.scn").string() + " --writable " + (dir / "w").string() + " >/dev/null 2>&1";
        auto t0 = std::chrono::steady_clock::now();
        if (std::system(cmd.c_str()) != 0) state.SkipWithError("explore-child failed");
        wall += seconds(t0);
        std::ifstream in(dir / "f.json");
        std::stringstream text;
        text << in.rdbuf();
        const std::string s = text.str();
        size_t at = s.find("\"seconds\":");
        if (at != std::string::npos) simulated += std::atof(s.c_str() + at + 10);
    }
    state.counters["simulated_s_per_wall_s"] = wall > 0 ? simulated / wall : 0;
    fs::remove_all(dir);
}
BENCHMARK(BM_OneRun)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// The explorer as `lumen explore` runs it, on every core.
void BM_Explorer(benchmark::State& state) {
    const fs::path dir = scratch("all");
    const int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const int runs = jobs * 4;
    double simulated = 0, wall = 0;
    for (auto _ : state) {
        fs::remove_all(dir);
        const std::string cmd = kLumen + " explore --runs " + std::to_string(runs) + " --seconds 600 --jobs " +
                                std::to_string(jobs) + " --out " + dir.string() + " >/dev/null 2>&1";
        auto t0 = std::chrono::steady_clock::now();
        int rc = std::system(cmd.c_str());
        wall += seconds(t0);
        // Exit 1 means faults were found: the run itself is still whole.
        if (rc != 0 && !(WIFEXITED(rc) && WEXITSTATUS(rc) == 1)) state.SkipWithError("lumen explore failed");
        // "lumen explore: N runs, S s simulated in ...": runs that end early (quit, stuck) count less.
        std::ifstream in(dir / "report.txt");
        std::string first;
        std::getline(in, first);
        size_t comma = first.find(", ");
        if (comma == std::string::npos || first.find(" s simulated") == std::string::npos) {
            state.SkipWithError("no report");
            break;
        }
        simulated += std::atof(first.c_str() + comma + 2);
    }
    state.counters["jobs"] = jobs;
    state.counters["simulated_s_per_wall_s"] = wall > 0 ? simulated / wall : 0;
    fs::remove_all(dir);
}
BENCHMARK(BM_Explorer)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
