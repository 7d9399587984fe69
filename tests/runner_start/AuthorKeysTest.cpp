// F5 and Tab in a running game: a session on a chapter of our own in front of the demo content.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GameData.h"
#include "GameDialogue.h"
#include "GameEntry.h"
#include "GameEventWindow.h"
#include "GameSave.h"
#include "Options.h"
#include "Session.h"

namespace fs = std::filesystem;

namespace {

// Gives each test its own folder, with `res` for the files it writes and `data` for what the
// session writes. A test writes its chapter first, then calls `start`, and drives the session
// frame by frame.
class AuthorKeys : public ::testing::Test {
protected:
    void SetUp() override {
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        root_ = fs::temp_directory_path() / ("lumen-keys-" + std::to_string(getpid()) + "-" + info->name());
        fs::remove_all(root_);
        fs::create_directories(root_ / "res");
    }
    void TearDown() override {
        // The session goes before the folder it has been using.
        session_.reset();
        fs::remove_all(root_);
    }

    // Writes the lines as `Text1`, `Text2` and so on, replacing the chapter file as a whole.
    // Calling it during a session changes the file under the running game.
    void writeChapter(const std::vector<std::string>& lines) {
        std::ofstream out(root_ / "res" / "Chapter90.xml");
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GameDefaultRoot>\n";
        for (size_t i = 0; i < lines.size(); ++i)
            out << "  <Text" << i + 1 << ">" << lines[i] << "</Text" << i + 1 << ">\n";
        out << "</GameDefaultRoot>\n";
    }

    // Starts chapter 90, the one `writeChapter` writes. `line` counts from 1 while `lineIndex`
    // counts from 0, so `start(2)` shows index 1.
    void start(int line) {
        runner::Options o;
        o.headless = true;
        o.resources = {(root_ / "res").string()};
        o.writable = (root_ / "data").string();
        o.chapter = 90;
        o.line = line;
        session_ = std::make_unique<runner::Session>(o, lumenGameHooks());
        std::string error;
        ASSERT_TRUE(session_->start(error)) << error;
        // One frame is run before the scene is checked and the test goes on.
        session_->frame();
        ASSERT_EQ(session_->sceneClass(), "MainScene");
    }

    // Fetched on each use, so that checks after a reload or in a new session ask for the current
    // object.
    static GameDialogue& dialogue() { return *GameDialogue::Share(); }

    fs::path root_;
    std::unique_ptr<runner::Session> session_;
};

}  // namespace

TEST_F(AuthorKeys, F5ReadsTheChapterAgainAndReplaysTheLineOnScreen) {
    writeChapter({"'|甲'|第一行。", "'|甲'|旧的第二行。", "'|乙'|旧的第三行。"});
    start(2);
    EXPECT_EQ(dialogue().text, "旧的第二行。");

    // All the lines after the first change, so text from the old file and text from a wrong line
    // can be told apart.
    writeChapter({"'|甲'|第一行。", "'|丙'|新的第二行。", "'|乙'|新的第三行。"});
    session_->keyReload();
    session_->frame();
    EXPECT_EQ(session_->sceneClass(), "MainScene");
    EXPECT_EQ(dialogue().lineIndex, 1);  // the same line, from the new file
    EXPECT_EQ(dialogue().text, "新的第二行。");
    EXPECT_EQ(dialogue().nameLabel->string(), "丙");
    // More frames without input must not carry the replay on to the third line.
    for (int i = 0; i < 4; ++i) session_->frame();
    EXPECT_EQ(dialogue().text, "新的第二行。") << "the replay stays on its line";
}

TEST_F(AuthorKeys, F5ReplaysALineWithoutChangingTheStatsAgain) {
    writeChapter({"'|甲'|第一行。", "ID_1_0_2>|'|甲'|好感加二。", "'|甲'|第三行。"});
    start(2);
    // `favour` points at the live value and `once` is a copy of it, so the last check compares the
    // state before and after F5. Applying the line a second time would give 4 instead of 2.
    float* favour = &GameData::SharedGameData()->record()->property[1][0];
    const float once = *favour;
    ASSERT_FLOAT_EQ(once, 2.0f) << "a new game's favour of 0, and the line's 2 once";
    session_->keyReload();
    for (int i = 0; i < 4; ++i) session_->frame();
    EXPECT_EQ(dialogue().lineIndex, 1);
    EXPECT_FLOAT_EQ(*favour, once);
}

TEST_F(AuthorKeys, F5ReadsTheEventWindowsFilesAgain) {
    auto writeMessages = [&](const std::string& first) {
        std::ofstream out(root_ / "res" / "Message.xml");
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GameDefaultRoot>\n  <Message1>" << first
            << "</Message1>\n</GameDefaultRoot>\n";
    };
    writeChapter({"'|甲'|第一行。"});
    writeMessages("旧的消息。");
    start(1);
    GameEventWindow* window = GameEventWindow::Share();
    // Loads the old message explicitly, so that the new text seen later can only come from the
    // reload by key.
    window->ReloadDataFiles();
    ASSERT_FALSE(window->messages.empty());
    ASSERT_EQ(window->messages[0], "旧的消息。");

    writeMessages("新的消息。");
    // As in the other F5 tests, a frame is run after the key before the result is checked.
    session_->keyReload();
    session_->frame();
    ASSERT_FALSE(window->messages.empty());
    EXPECT_EQ(window->messages[0], "新的消息。");
}

TEST_F(AuthorKeys, HoldingTabRunsThroughTheLinesAndStopsAtAChoiceOrABox) {
    writeChapter({"'|甲'|一。", "'|甲'|二。", "'|甲'|三。!|1!|", "'|甲'|四。"});
    start(1);
    session_->keyFastForward(true);
    for (int i = 0; i < 20; ++i) session_->frame();
    EXPECT_EQ(dialogue().lineIndex, 2);  // the choice of line 3 waits
    EXPECT_TRUE(dialogue().choicePending);
    session_->keyFastForward(false);

    // A message box waits too, and the story stays where it was under it.
    writeChapter({"'|甲'|一。", "'|甲'|二。", "'|甲'|三。"});
    // The old session must end first. Assigning a new one in `start` would construct it while the
    // old one still existed.
    session_.reset();
    start(1);
    GameSave::Share()->SetMessageBox(13);
    // Makes sure the box is really up; otherwise a story that stays put would prove nothing about
    // it.
    ASSERT_TRUE(GameSave::Share()->IsShowData());
    session_->keyFastForward(true);
    for (int i = 0; i < 20; ++i) session_->frame();
    EXPECT_EQ(dialogue().lineIndex, 0);
}

TEST_F(AuthorKeys, LosingTheFocusLetsGoOfTab) {
    writeChapter({"'|甲'|一。", "'|甲'|二。", "'|甲'|三。"});
    start(1);
    session_->keyFastForward(true);
    // `focus` is called through the `InputSink` interface. No release of Tab is sent, so only the
    // loss of focus can end the fast forward.
    static_cast<runner::InputSink&>(*session_).focus(false);  // Tab's release goes elsewhere
    EXPECT_FALSE(session_->fastForwarding());
    // The story has two more lines to run to, so staying at index 0 shows that the key no longer
    // acts.
    for (int i = 0; i < 10; ++i) session_->frame();
    EXPECT_EQ(dialogue().lineIndex, 0);
}

TEST_F(AuthorKeys, HoldingTabRunsThroughAnEventWindowAtHome) {
    // An evening at home with an arrival message in the demo's messages, after the tour.
    writeChapter({"'|甲'|回家吧。T|0419T|*|-2*|"});
    start(1);
    // Marks the tour of the home as already shown, so that the arrival message is what comes up.
    GameData::SharedGameData()->record()->homeHelpShown = 1;
    session_->tap({240, 200});
    session_->tap({240, 200});
    // The waits are bounded, so a scene or window that never appears ends in a failed check and
    // not in an endless loop.
    for (int i = 0; i < 600 && session_->sceneClass() != "HomeScene"; ++i) session_->frame();
    ASSERT_EQ(session_->sceneClass(), "HomeScene");
    GameEventWindow* window = GameEventWindow::Share();
    // `frameSprite` can be null, so it is tested before its visibility is asked for, here and
    // after Tab.
    for (int i = 0; i < 300 && !(window->frameSprite && window->frameSprite->isVisible()); ++i) session_->frame();
    ASSERT_TRUE(window->frameSprite && window->frameSprite->isVisible()) << "no message at home";

    // The same number of frames is run first without Tab and then with it. Only the key can
    // therefore account for the window closing.
    for (int i = 0; i < 120; ++i) session_->frame();
    EXPECT_TRUE(window->frameSprite->isVisible()) << "the message waits for the player";
    session_->keyFastForward(true);
    for (int i = 0; i < 120 && window->frameSprite && window->frameSprite->isVisible(); ++i) session_->frame();
    EXPECT_FALSE(window->frameSprite && window->frameSprite->isVisible()) << "Tab reads it to its end";
}
