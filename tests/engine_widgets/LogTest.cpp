/*
 * Exercises the engine log, whose formatted lines go both to a buffer in memory, which the tests
 * read back, and to an optional sink callback. The cases cover long lines, several threads at
 * once, a sink that itself logs, remembered message boxes and the reset that drops it all. The
 * sinks capture local variables by reference, so none may be called after its test has returned.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Log.h"
#include "WidgetTestEnv.h"

namespace {

using wt::WidgetTest;
using LogTest = WidgetTest;

TEST_F(LogTest, FormattedLinesReachTheBufferAndTheSink) {
    std::vector<std::string> sunk;
    engine::logbuf::setSink([&](const std::string& l) { sunk.push_back(l); });
    engine::log("chapter %d line %s", 7, "Text12");
    engine::logLine("plain");
    const std::vector<std::string> expected{"chapter 7 line Text12", "plain"};
    EXPECT_EQ(engine::logbuf::lines(), expected);
    EXPECT_EQ(sunk, expected);
    EXPECT_TRUE(engine::logbuf::contains("line Text"));
    EXPECT_FALSE(engine::logbuf::contains("Text13"));

    // A null sink ends the forwarding only. The buffer still takes lines, but sunk stays at two.
    engine::logbuf::setSink(nullptr);
    engine::log("after");
    EXPECT_EQ(sunk.size(), 2u);
    engine::logbuf::clear();
    EXPECT_TRUE(engine::logbuf::lines().empty());
}

TEST_F(LogTest, LinesFromManyThreadsArriveWholeAndOnce) {
    engine::logbuf::setEcho(false);
    size_t sunk = 0;
    // sunk is a plain counter raised from eight threads, so its total is right only if the log
    // calls the sink for one line at a time.
    engine::logbuf::setSink([&](const std::string&) { ++sunk; });
    constexpr int kThreads = 8, kLines = 2000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i) engine::log("thread %d line %d", t, i);
        });
    // All threads must be done before the buffer is read, because lines below is a reference, not
    // a copy.
    for (std::thread& th : threads) th.join();
    const std::vector<std::string>& lines = engine::logbuf::lines();
    ASSERT_EQ(lines.size(), size_t{kThreads * kLines});
    EXPECT_EQ(sunk, lines.size());
    // Each pair of thread and line number is logged once, so all 16000 lines differ. A duplicated
    // line would make the set smaller than the list.
    EXPECT_EQ(std::set<std::string>(lines.begin(), lines.end()).size(), lines.size());
    EXPECT_TRUE(engine::logbuf::contains("thread 7 line 1999"));
}

TEST_F(LogTest, LongLinesAreNotCut) {
    // Longer than a typical fixed formatting buffer. The bar at the end of the format shows that
    // the tail arrived too.
    const std::string text(5000, 'x');
    engine::log("%s|", text.c_str());
    ASSERT_EQ(engine::logbuf::lines().size(), 1u);
    EXPECT_EQ(engine::logbuf::lines()[0], text + "|");
}

TEST_F(LogTest, ASinkThatLogsDoesNotRecurse) {
    int calls = 0;
    engine::logbuf::setSink([&](const std::string& l) {
        ++calls;
        // The nested line goes to the buffer but not back into the sink, so calls stays at one
        // instead of growing without end.
        engine::log("echo of %s", l.c_str());
    });
    engine::log("first");
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(engine::logbuf::contains("echo of first"));
    // It is still installed afterwards.
    engine::log("second");
    EXPECT_EQ(calls, 2);
}

TEST_F(LogTest, MessageBoxesAreLoggedAndRemembered) {
    engine::showMessageBox("提示", "存档成功");
    ASSERT_EQ(engine::shownMessageBoxes().size(), 1u);
    EXPECT_EQ(engine::shownMessageBoxes()[0].title, "提示");
    EXPECT_EQ(engine::shownMessageBoxes()[0].text, "存档成功");
    EXPECT_TRUE(engine::logbuf::contains("MessageBox: 提示: 存档成功"));
    engine::clearMessageBoxes();
    EXPECT_TRUE(engine::shownMessageBoxes().empty());
}

TEST_F(LogTest, ResetForgetsEverything) {
    int sunk = 0;
    engine::logbuf::setSink([&](const std::string&) { ++sunk; });
    engine::showMessageBox("a", "b");
    // Drops the buffer, the message boxes and the sink together, so the line logged below no
    // longer raises sunk.
    engine::logbuf::reset();
    engine::logbuf::setEcho(false);
    EXPECT_TRUE(engine::logbuf::lines().empty());
    EXPECT_TRUE(engine::shownMessageBoxes().empty());
    engine::log("x");
    EXPECT_EQ(sunk, 1);  // only the message box reached it
}

}  // namespace
