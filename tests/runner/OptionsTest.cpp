/*
 * Checks how a list of arguments becomes an Options value or a refusal with a reason. Most tests
 * call parseOptions directly and need no engine; the last goes through runMain to see the exit
 * codes and which stream the answer is printed on. Accepted lines are checked field by field,
 * refused ones by a piece of the error text. Rules that join several options, such as headless or
 * window, are tried as whole command lines, because no single option decides them.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GameHooks.h"
#include "Options.h"

using runner::Options;
using runner::parseOptions;

namespace {

// A refusal is recorded as a failure but does not stop the test, so the caller then goes on with
// whatever parseOptions left in o.
Options parsed(const std::vector<std::string>& args) {
    Options o;
    std::string error;
    EXPECT_TRUE(parseOptions(args, o, error)) << error;
    return o;
}

}  // namespace

TEST(Options, DefaultsWithoutArguments) {
    Options o = parsed({});
    EXPECT_TRUE(o.resources.empty());
    EXPECT_EQ(o.writable, "lumen-data");
    EXPECT_EQ(o.platform, 3);
    EXPECT_EQ(o.frameWidth, 480);
    EXPECT_EQ(o.frameHeight, 320);
    EXPECT_FALSE(o.runsHeadless());  // the game in a window
    EXPECT_FALSE(o.seed.has_value());
    // With no --screenshots the folder falls back to the writable one, so this follows writable
    // and is not a default of its own.
    EXPECT_EQ(o.screenshotFolder(), "lumen-data");
    EXPECT_FALSE(o.drawEveryFrame);  // headless frames are drawn when read
    // Unset is a different state from an empty text, which --switches= gives.
    EXPECT_FALSE(o.switches.has_value());
    EXPECT_FALSE(o.chapterSelect);
    EXPECT_FALSE(o.switchPage.has_value());
}

TEST(Options, EveryOptionIsRead) {
    Options o = parsed({"--resources", "a", "--resources=b", "--writable", "w", "--platform", "4", "--frame",
                        "1136x640", "--seed", "4294967295", "--trace", "t.txt", "--screenshots", "shots",
                        "--scenario", "s.scn", "--draw-every-frame", "--switches", "JFQ=YS,WP;",
                        "--chapter-select", "--switch-page", "http://example.test/sw.txt"});
    EXPECT_EQ(o.resources, (std::vector<std::string>{"a", "b"}));  // in the order given: earlier wins
    EXPECT_EQ(o.writable, "w");
    EXPECT_EQ(o.platform, 4);
    EXPECT_EQ(o.frameWidth, 1136);
    EXPECT_EQ(o.frameHeight, 640);
    ASSERT_TRUE(o.seed.has_value());
    // 4294967295 is 2^32 - 1, the largest seed taken; 4294967296 is among the refused lines below.
    EXPECT_EQ(*o.seed, 4294967295u);
    EXPECT_EQ(o.trace, "t.txt");
    EXPECT_EQ(o.screenshotFolder(), "shots");
    EXPECT_EQ(o.scenario, "s.scn");
    EXPECT_TRUE(o.drawEveryFrame);
    EXPECT_EQ(o.switches, "JFQ=YS,WP;");
    EXPECT_TRUE(o.chapterSelect);
    EXPECT_EQ(o.switchPage, "http://example.test/sw.txt");
}

TEST(Options, ChapterLineAndASaveFileToStartFrom) {
    Options o = parsed({"--chapter", "12", "--line", "7"});
    EXPECT_EQ(o.chapter, 12);
    EXPECT_EQ(o.line, 7);
    EXPECT_TRUE(o.load.empty());

    // --load tells the kind of save by its name and wants one whole record.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("lumen-options-" + std::to_string(getpid()));
    // The process id in the name keeps test processes running side by side out of each other's
    // files.
    std::filesystem::create_directories(dir);
    struct Case { const char* name; size_t bytes; runner::SaveKind kind; int slot; const char* refusal; };
    // Kinds without a number in their name report slot 0. In the rows with a refusal, kind and
    // slot are fillers: the loop leaves before comparing them.
    const Case cases[] = {
        {"LumenQuick.dat", runner::kSaveRecordBytes, runner::SaveKind::Quick, 0, nullptr},
        {"GameLumen20.dat", runner::kSaveRecordBytes, runner::SaveKind::Slot, 20, nullptr},
        {"LumenTurn.dat", runner::kSaveRecordBytes, runner::SaveKind::CarryOver, 0, nullptr},
        {"GameLumen1.dat", runner::kSaveRecordBytes - 1, runner::SaveKind::Slot, 1, "is 7067 bytes, not a save record of 7068"},
        {"GameLumenFile.dat", 2200, runner::SaveKind::Quick, 0, "is the settings file, not a save"},
    };
    for (const Case& c : cases) {
        const std::string path = (dir / c.name).string();
        // The files hold zero bytes and three of them are still accepted, so the name and the
        // length decide here, not the content. The stream is a temporary, closed at the end of the
        // statement, so the whole length is on disk before parseOptions looks.
        std::ofstream(path, std::ios::binary) << std::string(c.bytes, '\0');
        Options got;
        std::string error;
        const bool ok = parseOptions({"--load", path}, got, error);
        EXPECT_EQ(ok, c.refusal == nullptr) << c.name << ": " << error;
        if (c.refusal) {
            // The full message also names a path that differs from run to run, so a piece of it is
            // looked for.
            EXPECT_NE(error.find(c.refusal), std::string::npos) << error;
            continue;
        }
        EXPECT_EQ(got.load, path);
        EXPECT_EQ(got.loadKind, c.kind) << c.name;
        EXPECT_EQ(got.loadSlot, c.slot) << c.name;
    }
    std::filesystem::remove_all(dir);
}

TEST(Options, ALaterValueWinsAndInlineValuesAreTheSame) {
    Options o = parsed({"--seed", "1", "--seed=2", "--platform=5", "--switches=", "-h"});
    // The last --seed wins across both spellings: "--seed 1" sets 1, then "--seed=2" replaces it.
    EXPECT_EQ(o.seed, 2u);  // as an .args file after the suite's own --seed
    EXPECT_EQ(o.platform, 5);
    EXPECT_EQ(o.switches, "");  // an empty page text is still a page text
    EXPECT_TRUE(o.help);
}

TEST(Options, HeadlessOrWindow) {
    struct Case { std::vector<std::string> args; bool headless; };
    const Case cases[] = {
        {{"--headless"}, true},
        {{"--scenario", "x.scn"}, true},              // a scenario alone runs headless
        {{"--scenario", "x.scn", "--window"}, false},  // ... unless a window is asked for
        {{"--window"}, false},
    };
    // args[0] labels a failure, so a row needs at least one argument.
    for (const Case& c : cases) EXPECT_EQ(parsed(c.args).runsHeadless(), c.headless) << c.args[0];
}

TEST(Options, BadCommandLinesAreRefusedWithAReason) {
    struct Case { std::vector<std::string> args; const char* reason; };
    // Many rows sit just beside a valid value: 44 starts with an allowed digit, 480x32O ends in
    // the letter O, and 12abc and 3x begin as numbers, so a value has to be read to its end. The
    // two nowhere rows with a settings name or an unknown name are refused for the name although
    // no such file exists, so the name is judged before the file is opened.
    const Case cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"stray"}, "unexpected argument 'stray'"},
        {{"--resources"}, "--resources needs a value"},
        {{"--writable="}, "--writable needs a non-empty value"},
        {{"--platform", "2"}, "--platform must be 3, 4 or 5"},
        {{"--platform", "44"}, "--platform must be 3, 4 or 5"},
        {{"--frame", "480"}, "--frame must be WIDTHxHEIGHT"},
        {{"--frame", "0x320"}, "--frame must be WIDTHxHEIGHT"},
        {{"--frame", "-480x320"}, "--frame must be WIDTHxHEIGHT"},
        {{"--frame", "480x32O"}, "--frame must be WIDTHxHEIGHT"},
        {{"--frame", "99999x320"}, "--frame must be WIDTHxHEIGHT"},
        {{"--seed", "-1"}, "--seed must be a whole number"},
        {{"--seed", "4294967296"}, "--seed must be a whole number"},
        {{"--seed", "12abc"}, "--seed must be a whole number"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--chapter-select=1"}, "--chapter-select takes no value"},
        {{"--switches"}, "--switches needs a value"},
        {{"--switch-page="}, "--switch-page needs a non-empty value"},
        {{"--chapter", "0"}, "--chapter must be a whole number from 1"},
        {{"--chapter", "3x"}, "--chapter must be a whole number from 1"},
        {{"--chapter", "3", "--line", "-1"}, "--line must be a whole number from 1"},
        {{"--line", "4"}, "--line needs --chapter"},
        {{"--chapter", "3", "--load", "LumenQuick.dat"}, "--chapter and --load exclude each other"},
        {{"--load="}, "--load needs a non-empty value"},
        {{"--load", "nowhere/GameLumenFile.dat"}, "--load: nowhere/GameLumenFile.dat is the settings file, not a save"},
        {{"--load", "nowhere/GameLumen21.dat"}, "is not named as a save file"},
        {{"--load", "nowhere/GameLumen0.dat"}, "is not named as a save file"},
        {{"--load", "nowhere/save.dat"}, "is not named as a save file"},
        {{"--load", "nowhere/LumenQuick.dat"}, "--load: nowhere/LumenQuick.dat is not a file that can be read"},
        {{"--headless", "--window"}, "exclude each other"},
        {{"--headless", "--draw-every-frame=yes"}, "--draw-every-frame takes no value"},
        {{"--draw-every-frame"}, "--draw-every-frame is for headless runs"},  // a window
        {{"--scenario", "x.scn", "--window", "--draw-every-frame"}, "--draw-every-frame is for headless runs"},
    };
    for (const Case& c : cases) {
        Options o;
        std::string error;
        EXPECT_FALSE(parseOptions(c.args, o, error)) << c.args[0];
        EXPECT_NE(error.find(c.reason), std::string::npos) << "got: " << error;
    }
}

TEST(Options, RunMainAnswersHelpAndBadOptionsBeforeStarting) {
    runner::GameHooks none;  // never reached: no engine is set up for these
    std::vector<std::string> help = {"lumen", "--help"}, bad = {"lumen", "--platfrom", "4"};
    // argv holds pointers into the strings of args, so args comes by reference and must stay
    // unchanged until runMain returns.
    auto run = [&](std::vector<std::string>& args) {
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        return runner::runMain(static_cast<int>(argv.size()), argv.data(), none);
    };
    testing::internal::CaptureStdout();
    // Help that was asked for is a success and goes to stdout; a bad option gives 2 and goes to
    // stderr.
    EXPECT_EQ(run(help), 0);
    std::string usage = testing::internal::GetCapturedStdout();
    // Each option is looked for together with its value's placeholder, so renaming DIR or FILE in
    // the usage text fails here too.
    for (const char* option : {"--resources DIR", "--writable DIR", "--platform N", "--frame WxH", "--headless",
                               "--scenario FILE", "--window", "--draw-every-frame", "--seed N", "--switches TEXT",
                               "--switch-page URL", "--chapter-select", "--chapter N", "--line L", "--load FILE",
                               "--trace FILE", "--screenshots DIR", "--help"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    testing::internal::CaptureStderr();
    EXPECT_EQ(run(bad), 2);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("unknown option '--platfrom'"), std::string::npos);
}
