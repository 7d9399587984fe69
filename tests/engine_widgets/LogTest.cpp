#include <gtest/gtest.h>

#include <string>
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

    engine::logbuf::setSink(nullptr);
    engine::log("after");
    EXPECT_EQ(sunk.size(), 2u);
    engine::logbuf::clear();
    EXPECT_TRUE(engine::logbuf::lines().empty());
}

TEST_F(LogTest, LongLinesAreNotCut) {
    const std::string text(5000, 'x');
    engine::log("%s|", text.c_str());
    ASSERT_EQ(engine::logbuf::lines().size(), 1u);
    EXPECT_EQ(engine::logbuf::lines()[0], text + "|");
}

TEST_F(LogTest, ASinkThatLogsDoesNotRecurse) {
    int calls = 0;
    engine::logbuf::setSink([&](const std::string& l) {
        ++calls;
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
    engine::logbuf::reset();
    engine::logbuf::setEcho(false);
    EXPECT_TRUE(engine::logbuf::lines().empty());
    EXPECT_TRUE(engine::shownMessageBoxes().empty());
    engine::log("x");
    EXPECT_EQ(sunk, 1);  // only the message box reached it
}

}  // namespace
