// The README's headless example, run as a user runs it: the built game on the demo scenario,
// twice on one writable folder.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST(DemoScenario, PlaysAgainOnTheFolderAnEarlierRunUsed) {
    const fs::path lumen = fs::path(LUMEN_BINARY_DIR) / "lumen";
    ASSERT_TRUE(fs::exists(lumen)) << lumen << " is not built";
    const fs::path root = fs::temp_directory_path() / ("lumen-demo-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    // The options `make play` gives the demo, in shell quoting.
    std::string options = readAll(fs::path(LUMEN_SOURCE_DIR) / "desktop" / "demo.args");
    for (char& c : options)
        if (c == '\n') c = ' ';
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        const fs::path shots = root / ("shots" + std::to_string(run)), out = root / ("out" + std::to_string(run));
        const std::string command = "'" + lumen.string() + "' --headless --scenario '" LUMEN_SOURCE_DIR
                                    "/desktop/demo.scn' --writable '" + (root / "data").string() +
                                    "' --screenshots '" + shots.string() + "' " + options + " >'" + out.string() + "' 2>&1";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << readAll(out);
        // What makes the second folder a used one: the title asks about this quick save.
        ASSERT_TRUE(fs::exists(root / "data" / "LumenQuick.dat"));
    }
    for (const char* shot : {"03-story-first-line.png", "06-choice.png", "08-walking-home.png"})
        EXPECT_EQ(readAll(root / "shots1" / shot), readAll(root / "shots2" / shot)) << shot << " differs";
    fs::remove_all(root);
}
