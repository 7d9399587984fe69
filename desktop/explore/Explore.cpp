/*
 * Plays many bot runs in child processes, then merges their findings into reports and replays.
 * exploreMain starts its own executable again for each run, and exploreChildMain plays one session
 * there and leaves its findings in files. Because parent and child share only files and an exit
 * status, a crash costs one run and becomes a finding itself. Once all runs are merged, each
 * replay that could be written is played by another child to see whether it does what it says, and
 * the outcome goes into the reports.
 */
#include "explore/Explore.h"

#include <sys/wait.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "Session.h"
#include "explore/Bot.h"
#include "explore/Merge.h"
#include "explore/Replay.h"
#include "explore/Report.h"
#include "explore/SaveCheck.h"
#include "explore/Spawn.h"
#include "explore/Unreached.h"

namespace runner::explore {

namespace fs = std::filesystem;

namespace {

constexpr double kProgressEvery = 3;  // wall seconds between progress lines

// A file that can't be opened reads as "", which collect() takes as a run that left no findings.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

// Blank lines are dropped, so the result can hold fewer entries than the text has lines.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        if (!l.empty()) out.push_back(l);
    return out;
}

// CLI11 wants argv; the first word is the program's name in its messages.
int parseWith(CLI::App& app, const std::vector<std::string>& args) {
    // CLI11's parse of a vector takes the arguments from its back, so they are handed over in
    // reverse.
    std::vector<std::string> words = args;
    std::reverse(words.begin(), words.end());
    try {
        app.parse(words);
    } catch (const CLI::ParseError& e) {
        // A request for help counts as success and gives 0; a real parse error gives 2. The -1
        // below means that parsing went well and the caller goes on, which is why callers test for
        // rc >= 0.
        return app.exit(e) == 0 ? 0 : 2;
    }
    return -1;
}

// The first line of a sanitizer's report in a child's stderr, "" when there is none.
std::string sanitizerLine(const std::string& err) {
    // The first two texts come from AddressSanitizer and LeakSanitizer, the third from
    // UndefinedBehaviorSanitizer. Only the first match is returned, even when several reports were
    // printed.
    for (const std::string& l : lines(err))
        if (l.find("ERROR: AddressSanitizer") != std::string::npos || l.find("ERROR: LeakSanitizer") != std::string::npos ||
            l.find("runtime error:") != std::string::npos)
            return l;
    return "";
}

// The files of one running child, kept by the parent until that child has been reaped and
// collect() has read them.
struct Child {
    unsigned seed = 0;
    std::string json, path, err, writable;
};

// What a finished child leaves: its findings, or what its path file and stderr tell of its end.
RunFindings collect(const Child& c, int status) {
    RunFindings f;
    std::string why;
    const std::string text = readFile(c.json);
    const std::string ended = exitText(status);
    if (text.empty() || !fromJson(text, f, why)) {
        // A parse that failed may have filled part of `f`, so it starts afresh. The path survives
        // a crash because the bot flushes each command to its file as it is taken.
        f = RunFindings{};
        f.seed = c.seed;
        f.path = lines(readFile(c.path));
        f.end = "crash";
    }
    const std::string err = readFile(c.err);
    const std::string sanitizer = sanitizerLine(err);
    // Places the faults below at the end of the path. For a run without findings the time is 0, as
    // only the JSON carries it.
    Mark end{f.path.size(), f.seconds, ""};
    if (!sanitizer.empty()) f.faults.push_back(Fault{"sanitizer", sanitizer, end});
    // A child can write complete findings and still end badly, for example when LeakSanitizer
    // reports at exit, so the exit status overrides the end that the findings give.
    if (!ended.empty()) {
        f.faults.push_back(Fault{"crash", "the run " + ended, end});
        f.end = "crash";
    }
    return f;
}

// Works byte by byte: "Good End!" becomes "Good-End-", and in the default locale a three-byte
// UTF-8 character becomes three dashes. The cast is needed because isalnum is undefined for
// negative char values.
std::string safeName(const std::string& s) {
    std::string out;
    for (char ch : s) out += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '-';
    return out;
}

}  // namespace

int exploreChildMain(const std::vector<std::string>& args, const GameHooks& hooks) {
    CLI::App app{"one explorer run", "lumen explore-child"};
    unsigned seed = 1;
    double seconds = 120, stuck = 60;
    std::string out, pathFile, writable, catalogFile;
    std::vector<std::string> resources;
    app.add_option("--seed", seed)->required();
    app.add_option("--seconds", seconds)->required();
    app.add_option("--stuck-seconds", stuck);
    app.add_option("--out", out)->required();
    app.add_option("--path", pathFile)->required();
    app.add_option("--writable", writable)->required();
    app.add_option("--catalog", catalogFile);
    app.add_option("--resources", resources);
    if (int rc = parseWith(app, args); rc >= 0) return rc;

    Options options;
    options.headless = true;
    options.writable = writable;
    options.seed = seed;
    options.resources = resources;
    // Opened before the session starts, so that the bot can write its commands from the first one
    // on.
    std::FILE* path = std::fopen(pathFile.c_str(), "w");
    if (!path) {
        std::cerr << "lumen explore-child: cannot write " << pathFile << std::endl;
        return 2;
    }
    Catalog catalog;
    RunFindings found;
    std::string saved, savedIn;
    {
        // The session lives only in this block. Its end gives the engine's singletons back before
        // the save check below, which gets the options and hooks instead of this session.
        Session session(options, hooks);
        std::string error;
        // A start that fails leaves no findings file, so the parent records the run as a crash.
        if (!session.start(error)) {
            std::cerr << "lumen explore-child: " << error << std::endl;
            std::fclose(path);
            return 1;
        }
        BotSettings settings;
        settings.seed = seed;
        settings.seconds = seconds;
        settings.stuckSeconds = stuck;
        settings.pathOut = path;
        Bot bot(session, settings);
        found = bot.run(catalog);
        // The record and the scene are copied out because the bot and the session end with the
        // block, while the save check needs both later.
        saved = bot.savedRecord();
        savedIn = bot.scene();
    }
    std::fclose(path);
    // The record is empty when the run didn't end by writing a save, for instance because it got
    // stuck or the game quit; saveChecked is then left alone.
    if (!saved.empty()) {
        SaveCheckResult check = checkQuickSave(options, hooks, saved, catalog.resume, catalog.reroutes);
        found.saveChecked = check.ran;
        if (check.ran && !check.differences.empty())
            found.faults.push_back(Fault{"save",
                                         "the quick save written by going to the background loads back differently: " +
                                             check.differences,
                                         Mark{found.path.size(), found.seconds, savedIn}});
    }
    // Written before the findings: if this fails, the child exits with 2 and leaves no JSON, which
    // the parent counts as a crash.
    if (!catalogFile.empty() && !writeFile(catalogFile, toJson(catalog))) return 2;
    return writeFile(out, toJson(found)) ? 0 : 2;
}

// The hooks go unused here because the game is played only in the children.
int exploreMain(const std::vector<std::string>& args, const GameHooks&) {
    CLI::App app{"Plays the game with many bots at once and reports what they reached and every fault they met.",
                 "lumen explore"};
    // hardware_concurrency may return 0 when the number of cores is unknown; the max keeps at
    // least one job.
    int runs = 100, jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    // Long enough for a bot to live the demo's six weeks through to an ending.
    double seconds = 7200, stuck = 60;
    unsigned seed = 1;
    std::string outDir = "explore-report";
    std::vector<std::string> resources;
    bool keep = false;
    app.add_option("--runs", runs, "how many runs (default 100)")->check(CLI::Range(1, 10000000));
    app.add_option("--seconds", seconds, "simulated seconds a run plays (default 7200)")
        ->check(CLI::Range(1.0, 86400.0 * 365));
    app.add_option("--jobs", jobs, "runs at a time (default: the number of cores)")->check(CLI::Range(1, 4096));
    app.add_option("--seed", seed, "seed of the first run; run i plays seed+i");
    app.add_option("--out", outDir, "folder for the reports and the replays");
    app.add_option("--resources", resources, "resource folders for the game, as for a normal run");
    app.add_option("--stuck-seconds", stuck, "simulated seconds without any change that make a run stuck")
        ->check(CLI::Range(1.0, 86400.0));
    app.add_flag("--keep-work", keep, "keep each run's files (OUT/work)");
    std::string unreachedFile;
    app.add_option("--expect-unreached", unreachedFile,
                   "a list of what no player can reach, one item a line (\"event 9-10\", \"chapter 4 line 6\", "
                   "\"choice 5 option 2\", \"photo 3\"): reported apart from the gaps, and as a fault when reached")
        ->check(CLI::ExistingFile);
    if (int rc = parseWith(app, args); rc >= 0) return rc;
    Unreached unreached;
    if (!unreachedFile.empty()) {
        std::string why;
        if (!parseUnreached(readFile(unreachedFile), unreached, why)) {
            std::cerr << "lumen explore: " << unreachedFile << ": " << why << std::endl;
            return 2;
        }
    }
    // Absolute paths no longer depend on the current directory when they reach the children and
    // the replays.
    for (std::string& r : resources) r = fs::absolute(r).string();

    std::error_code ec;
    const fs::path out = fs::absolute(outDir), work = out / "work", replays = out / "replays";
    // Leftovers of an earlier exploration must go first: an old catalog.json or run file in the
    // same folder would be read as belonging to this one.
    fs::remove_all(work, ec);
    fs::remove_all(replays, ec);
    fs::create_directories(work, ec);
    fs::create_directories(replays, ec);
    if (ec) {
        std::cerr << "lumen explore: cannot make " << work.string() << ": " << ec.message() << std::endl;
        return 2;
    }
    const std::string exe = selfExecutable();
    const std::string catalogFile = (work / "catalog.json").string();

    auto started = std::chrono::steady_clock::now();
    auto wall = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(); };
    std::map<pid_t, Child> running;
    std::vector<RunFindings> found;
    Catalog catalog;
    int next = 0;
    double lastProgress = 0;
    // Each pass fills the free slots, reaps at most one child and perhaps prints progress. It ends
    // once no run is left to start and none is still running.
    while (next < runs || !running.empty()) {
        while (next < runs && static_cast<int>(running.size()) < jobs) {
            Child c;
            // With a seed of 5 and three runs, the children play seeds 5, 6 and 7. The seed also
            // names the run's files, which keeps children from sharing any.
            c.seed = seed + static_cast<unsigned>(next);
            const std::string base = (work / ("run-" + std::to_string(c.seed))).string();
            c.json = base + ".json";
            c.path = base + ".scn";
            c.err = base + ".err";
            c.writable = base + ".data";
            std::vector<std::string> a{"explore-child", "--seed", std::to_string(c.seed), "--seconds",
                                       std::to_string(seconds), "--stuck-seconds", std::to_string(stuck),
                                       "--out", c.json, "--path", c.path, "--writable", c.writable};
            // Only the first run is asked for the catalog, so progress lines show totals of 0
            // until its file has been read.
            if (next == 0) a.insert(a.end(), {"--catalog", catalogFile});
            for (const std::string& r : resources) a.insert(a.end(), {"--resources", r});
            pid_t pid = spawnChild(exe, a, "", c.err);
            if (pid < 0) {
                std::cerr << "lumen explore: cannot start " << exe << std::endl;
                return 2;
            }
            running.emplace(pid, c);
            ++next;
        }
        int status = 0;
        // WNOHANG returns at once, with 0 while no child has finished; the loop then sleeps for 5
        // ms instead of spinning. After a reaped child it doesn't sleep, so the free slot is
        // filled right away.
        pid_t pid = waitpid(-1, &status, WNOHANG);
        if (pid > 0 && running.count(pid)) {
            // Copied, because the erase on the next line would destroy the entry.
            const Child c = running[pid];
            running.erase(pid);
            found.push_back(collect(c, status));
            // Tried again after each finished run until the catalog has content, since runs can
            // finish before the first one does.
            if (catalog.empty() && fs::exists(catalogFile)) {
                std::string why;
                fromJson(readFile(catalogFile), catalog, why);
            }
            // Only the run's data folder goes now; its small files stay until the whole work
            // folder is removed at the end.
            if (!keep) fs::remove_all(c.writable, ec);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (wall() - lastProgress >= kProgressEvery) {
            lastProgress = wall();
            // Each progress line merges all the findings so far from scratch, a cost that grows
            // with the runs and is held down by the interval.
            Merged m = merge(catalog, found);
            std::printf("explore: %zu/%d runs, %.0f s simulated, lines %zu/%zu, events %zu/%zu, endings %zu/%zu, "
                        "faults %zu\n",
                        found.size(), runs, m.seconds, m.linesReached(), m.linesTotal(), m.eventsStarted.size(),
                        catalog.events.size() - catalog.placeholders.size(), m.endings.size(), catalog.endings.size(),
                        m.faults.size());
            std::fflush(stdout);
        }
    }
    // Taken before the replays are played, so the reported wall time covers the runs alone.
    const double runWall = wall();
    Merged merged = merge(catalog, found);
    std::map<size_t, std::vector<std::string>> faultChecks;  // fault index -> what its replay ends on
    for (ReachedAnyway& r : reachedAnyway(unreached, found)) {
        // The size before the push is the index the new fault is about to get, and the replay loop
        // below looks its checks up by that index. Faults must therefore not be reordered or
        // removed in between.
        faultChecks[merged.faults.size()] = r.expectations;
        merged.faults.push_back(std::move(r.found));
    }

    // Replays, each then played once by the runner to prove it gets there.
    std::vector<Replay> written;
    for (const auto& [id, route] : merged.endings) {
        // An ending that the catalog doesn't list is named by its number.
        auto title = catalog.endings.count(id) ? catalog.endings[id] : std::to_string(id);
        written.push_back(Replay{"ending " + std::to_string(id), "ending-" + safeName(title),
                                 "reaches the ending " + title, route, {"expect scene " + route.scene}});
    }
    for (const auto& [key, route] : merged.sightWays) {
        std::string name = key;
        // Only the file name gets dashes for blanks; the replay's key keeps the original text.
        for (char& ch : name)
            if (ch == ' ') ch = '-';
        Replay r{"sight " + key, name, "reaches " + key, route, {"expect scene " + route.scene}};
        if (auto checks = catalog.sightChecks.find(key); checks != catalog.sightChecks.end())
            r.expectations.insert(r.expectations.end(), checks->second.begin(), checks->second.end());
        written.push_back(r);
    }
    for (const auto& [chapter, route] : merged.chapters)
        written.push_back(Replay{"chapter " + std::to_string(chapter), "chapter-" + std::to_string(chapter),
                                 "enters chapter " + std::to_string(chapter), route,
                                 {"expect record.chapter " + std::to_string(chapter)}});
    // Names and keys count from 1 while faultChecks counts from 0: the fault at index 0 of kind
    // "log" becomes "fault 1" with the name fault-1-log.
    for (size_t i = 0; i < merged.faults.size(); ++i) {
        const FoundFault& f = merged.faults[i];
        Replay r{"fault " + std::to_string(i + 1), "fault-" + std::to_string(i + 1) + "-" + f.fault.kind,
                 f.fault.kind + ": " + f.fault.detail, f.route, {}};
        if (f.fault.kind == "log") r.expectations.push_back("expect-log " + logNeedle(f.fault.detail));
        // Without a known scene there is nothing to expect, and the replay then just plays its
        // route.
        if ((f.fault.kind == "stuck" || f.fault.kind == "no-way-out") && !f.route.scene.empty())
            r.expectations.push_back("expect scene " + f.route.scene);
        if (auto it = faultChecks.find(i); it != faultChecks.end())
            r.expectations.insert(r.expectations.end(), it->second.begin(), it->second.end());
        written.push_back(r);
    }
    ReportExtras extras;
    extras.wallSeconds = runWall;
    extras.jobs = jobs;
    extras.unreached = unreached;
    std::map<pid_t, std::pair<std::string, bool>> checks;  // pid -> replay, whether it should pass
    for (const Replay& r : written) {
        std::string why;
        // A replay that can't be written is reported on stderr and left out of both the links and
        // the checks.
        if (!writeReplay(replays.string(), r, resources, why)) {
            std::cerr << "lumen explore: " << why << std::endl;
            continue;
        }
        const std::string file = r.name + ".scn";
        extras.replays[r.key] = file;
        // The runner with the same options a game scenario suite would give it.
        std::vector<std::string> a{"--headless", "--scenario", (replays / file).string(), "--writable",
                                   (work / ("replay-" + r.name)).string(), "--seed", std::to_string(r.route.seed)};
        for (const std::string& res : resources) a.insert(a.end(), {"--resources", res});
        // With all slots taken, this waits for a replay to finish before starting the next, so
        // `jobs` limits the replays as it did the runs.
        while (static_cast<int>(checks.size()) >= jobs) {
            int status = 0;
            pid_t done = waitpid(-1, &status, 0);
            if (!checks.count(done)) continue;
            auto [name, shouldPass] = checks[done];
            // True when the outcome is the expected one: a clean exit of a replay that should
            // pass, or a bad exit of one that should crash.
            extras.replayChecked[name] = (exitText(status).empty() == shouldPass);
            checks.erase(done);
        }
        // Fault replays carry their kind in the name, as in fault-2-crash, and one that shows a
        // crash or a sanitizer report is expected to end badly.
        const bool crashes = r.name.find("-crash") != std::string::npos || r.name.find("-sanitizer") != std::string::npos;
        pid_t pid = spawnChild(exe, a, (work / ("replay-" + r.name + ".out")).string(),
                               (work / ("replay-" + r.name + ".err")).string());
        // A replay whose process can't be started gets no verdict at all, neither passed nor
        // failed.
        if (pid > 0) checks[pid] = {file, !crashes};
    }
    // Collects the replays still running after the last one was started. A negative result means
    // that there is no child left to wait for, which ends the loop.
    while (!checks.empty()) {
        int status = 0;
        pid_t done = waitpid(-1, &status, 0);
        if (done < 0) break;
        if (!checks.count(done)) continue;
        auto [name, shouldPass] = checks[done];
        extras.replayChecked[name] = (exitText(status).empty() == shouldPass);
        checks.erase(done);
    }
    // These faults are added after the replays were made, so they have none of their own, but they
    // still appear in both reports and count for the exit code.
    for (const auto& [file, ok] : extras.replayChecked)
        if (!ok) merged.faults.push_back(FoundFault{Fault{"replay", file + " does not reach what it says when replayed", {}}, {}, 1});

    const std::string text = textReport(merged, extras);
    writeFile((out / "report.txt").string(), text);
    writeFile((out / "report.html").string(), htmlReport(merged, extras));
    std::cout << text << "reports: " << (out / "report.txt").string() << ", " << (out / "report.html").string()
              << "\nreplays: " << replays.string() << std::endl;
    // The output of the replay checks goes with the work folder too; the replays themselves and
    // the reports stay.
    if (!keep) fs::remove_all(work, ec);
    // The result is 0 only when no fault is left in the list, which by now includes failed replays
    // and items that were reached although listed as unreachable.
    return merged.faults.empty() ? 0 : 1;
}

}  // namespace runner::explore
