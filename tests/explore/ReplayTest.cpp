// The explorer's output played back by the runner: each replay it writes gets where it says, and
// its closing check is a real one (half the way does not pass it).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "explore/Spawn.h"

namespace fs = std::filesystem;
using namespace runner::explore;

namespace {

const std::string kLumen = std::string(LUMEN_BINARY_DIR) + "/lumen";

// system() returns a wait status, not an exit code, so it has to be unpacked. A command that
// didn't exit normally gives -1, which matches none of the codes the tests expect.
int exitCode(const std::string& command) {
    int status = std::system((command + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A file that can't be opened gives an empty string, not an error.
std::string readAll(const fs::path& p) {
    std::ifstream in(p);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

int play(const fs::path& scenario, const fs::path& writable) {
    // The arguments sit beside the scenario under the same name. Their closing newline has to go,
    // because exitCode appends its redirection: after a newline that would be a command of its
    // own, ending with 0, and each replay would seem to pass.
    std::string args = readAll(fs::path(scenario).replace_extension(".args"));
    while (!args.empty() && args.back() == '\n') args.pop_back();
    // Starts each play from an empty writable directory, so no record saved by the play before can
    // help this one along.
    fs::remove_all(writable);
    // The arguments are added without quotes around them, as they hold several words and bring
    // their own quoting.
    return exitCode(kLumen + " --headless --scenario '" + scenario.string() + "' --writable '" + writable.string() +
                    "' " + args);
}

}  // namespace

TEST(ExploreReplay, WrittenReplaysReachWhatTheySay) {
    // The process id keeps test processes running at the same time out of each other's
    // directories.
    const fs::path out = fs::temp_directory_path() / ("lumen-explore-replay-" + std::to_string(getpid()));
    fs::remove_all(out);
    // Listed as out of reach, though every run gets there: each is a fault with a replay.
    const fs::path list = out.string() + "-unreached.txt";
    // The stream is a temporary that closes at the end of the statement, so the list is on disk
    // before the explorer starts.
    std::ofstream(list) << "chapter 1 line 1\nevent 1\n";
    const int rc = exitCode(kLumen + " explore --runs 3 --seconds 90 --jobs 3 --out '" + out.string() +
                            "' --expect-unreached '" + list.string() + "'");
    fs::remove(list);
    ASSERT_TRUE(rc == 0 || rc == 1) << "explore exit " << rc;  // 1 = faults found, still with replays
    ASSERT_TRUE(fs::exists(out / "report.txt"));
    ASSERT_TRUE(fs::exists(out / "report.html"));
    const fs::path chapter1 = out / "replays" / "chapter-1.scn";
    ASSERT_TRUE(fs::exists(chapter1)) << readAll(out / "report.txt");

    const std::string report = readAll(out / "report.txt");
    EXPECT_NE(report.find("[unreached] chapter 1 line 1 is listed as deliberately unreached"), std::string::npos) << report;
    EXPECT_NE(report.find("[unreached] event 1 is listed as deliberately unreached"), std::string::npos) << report;

    int played = 0, unreached = 0;
    for (const auto& e : fs::directory_iterator(out / "replays")) {
        const std::string name = e.path().filename().string();
        if (e.path().extension() != ".scn") continue;
        if (name.find("-unreached") != std::string::npos) {
            SCOPED_TRACE(name);
            // The newline in front of the search text makes sure that the expectation is a line of
            // its own and not a word inside a comment.
            EXPECT_NE(readAll(e.path()).find("\nexpect "), std::string::npos);
            EXPECT_EQ(play(e.path(), out / "play"), 0);
            ++unreached;
        }
        // Tests for a name that starts with "chapter-". A replay that also has "-unreached" in its
        // name is played and counted in both branches.
        if (name.rfind("chapter-", 0) != 0) continue;
        SCOPED_TRACE(e.path().string());
        EXPECT_EQ(play(e.path(), out / "play"), 0);
        ++played;
    }
    // Without this check a directory with no matching replays would let the loop pass with nothing
    // played.
    EXPECT_GT(played, 0);
    EXPECT_EQ(unreached, 2);

    // The first half of the way into chapter 1 is still the prologue: its check must fail.
    std::istringstream lines(readAll(chapter1));
    std::vector<std::string> commands;
    std::string expectation;
    // Takes the replay apart into its expectation and the rest. Lines starting with # land among
    // the commands and count towards the half.
    for (std::string l; std::getline(lines, l);) {
        if (l.rfind("expect", 0) == 0) expectation = l;
        else commands.push_back(l);
    }
    ASSERT_EQ(expectation, "expect record.chapter 1");
    const fs::path half = out / "replays" / "half.scn";
    {
        std::ofstream h(half);
        // Integer division: of 41 lines the first 20 are written, followed by the unchanged
        // expectation.
        for (size_t i = 0; i < commands.size() / 2; ++i) h << commands[i] << "\n";
        h << expectation << "\n";
    }
    // play() looks for the arguments beside the scenario, so the shortened one needs a copy under
    // its own name to run with the same seed and resources.
    fs::copy_file(fs::path(chapter1).replace_extension(".args"), out / "replays" / "half.args");
    EXPECT_EQ(play(half, out / "play"), 1);
    fs::remove_all(out);
}

TEST(ExploreSpawn, HowAChildEnded) {
    struct Case {
        const char* script;
        const char* text;
    };
    // In the last case the shell sends the signal to itself, so the process waited for is the one
    // that dies by it.
    const Case cases[] = {
        {"exit 0", ""},
        {"exit 3", "exit status 3"},
        {"kill -SEGV $$", "killed by signal 11"},
    };
    for (const Case& c : cases) {
        pid_t pid = spawnChild("/bin/sh", {"-c", c.script}, "", "");
        ASSERT_GT(pid, 0);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        const std::string text = exitText(status);
        // Compares the start of the text, so more may follow the expected words. A clean exit has
        // to give an empty text, which a prefix check would let slip, hence the other branch.
        if (*c.text) EXPECT_EQ(text.substr(0, std::string(c.text).size()), c.text) << c.script;
        else EXPECT_EQ(text, "") << c.script;
    }
}
