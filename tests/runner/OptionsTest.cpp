#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameHooks.h"
#include "Options.h"

using runner::Options;
using runner::parseOptions;

namespace {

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
    EXPECT_EQ(o.screenshotFolder(), "lumen-data");
    EXPECT_FALSE(o.drawEveryFrame);  // headless frames are drawn when read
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
    EXPECT_EQ(*o.seed, 4294967295u);
    EXPECT_EQ(o.trace, "t.txt");
    EXPECT_EQ(o.screenshotFolder(), "shots");
    EXPECT_EQ(o.scenario, "s.scn");
    EXPECT_TRUE(o.drawEveryFrame);
    EXPECT_EQ(o.switches, "JFQ=YS,WP;");
    EXPECT_TRUE(o.chapterSelect);
    EXPECT_EQ(o.switchPage, "http://example.test/sw.txt");
}

TEST(Options, HeadlessOrWindow) {
    struct Case { std::vector<std::string> args; bool headless; };
    const Case cases[] = {
        {{"--headless"}, true},
        {{"--scenario", "x.scn"}, true},              // a scenario alone runs headless
        {{"--scenario", "x.scn", "--window"}, false},  // ... unless a window is asked for
        {{"--window"}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(parsed(c.args).runsHeadless(), c.headless) << c.args[0];
}

TEST(Options, BadCommandLinesAreRefusedWithAReason) {
    struct Case { std::vector<std::string> args; const char* reason; };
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
    auto run = [&](std::vector<std::string>& args) {
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        return runner::runMain(static_cast<int>(argv.size()), argv.data(), none);
    };
    testing::internal::CaptureStdout();
    EXPECT_EQ(run(help), 0);
    std::string usage = testing::internal::GetCapturedStdout();
    EXPECT_NE(usage.find("--scenario FILE"), std::string::npos);
    EXPECT_NE(usage.find("--draw-every-frame"), std::string::npos);
    testing::internal::CaptureStderr();
    EXPECT_EQ(run(bad), 2);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("unknown option '--platfrom'"), std::string::npos);
}
