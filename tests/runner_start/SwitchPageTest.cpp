// --switch-page reaches the game's remote switches at start, and goes with the run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "GameEntry.h"
#include "Options.h"
#include "RemoteSwitches.h"
#include "Session.h"

TEST(SwitchPage, TheAddressIsTheGamesFromStartUntilTheRunEnds) {
    // Read before any session exists, as the value that must be back at the end.
    const std::string own = RemoteSwitches::Address();
    const std::string url = "http://127.0.0.1:1/switches.txt";
    // If both addresses were equal, the later checks could not tell whether the option had any
    // effect.
    ASSERT_NE(own, url);
    runner::Options o;
    o.headless = true;
    o.writable = (std::filesystem::temp_directory_path() / ("lumen-switch-page-" + std::to_string(getpid()))).string();
    o.switchPage = url;
    {
        // The inner block destroys the session before the last check, because the address must be
        // restored by the end of the run.
        runner::Session session(o, lumenGameHooks());
        std::string error;
        ASSERT_TRUE(session.start(error)) << error;
        EXPECT_EQ(RemoteSwitches::Address(), url);
        session.frame();
        EXPECT_EQ(RemoteSwitches::Address(), url);
    }
    EXPECT_EQ(RemoteSwitches::Address(), own);
    std::filesystem::remove_all(o.writable);
}
