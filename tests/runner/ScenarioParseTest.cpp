/*
 * Feeds scenario text to `runner::parseScenario` and checks either the commands it yields or the
 * error it returns. Accepted lines mostly go through `one`, which insists on a single command, and
 * refused ones through `failure`, which hands back the message. Tests that need several commands
 * or line numbers call the parser directly and index the resulting list. The last test goes
 * through `loadScenario` instead, with paths that cannot be read as files. Each parse starts from
 * a fresh `Scenario`, so no test depends on another.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Scenario.h"

using runner::Command;
using runner::CommandKind;
using runner::Scenario;

namespace {

// Parses a line that must give exactly one command. It uses EXPECT and ADD_FAILURE because the
// ASSERT macros can only be used in functions that return void.
Command one(const std::string& line) {
    Scenario s;
    std::string error;
    EXPECT_TRUE(runner::parseScenario(line, "t.scn", s, error)) << error;
    // Without this check a failed parse would index an empty vector. The default `Command` lets
    // the caller's own checks run on and report too.
    if (s.commands.size() != 1) {
        ADD_FAILURE() << "'" << line << "' gave " << s.commands.size() << " commands";
        return {};
    }
    return s.commands[0];
}

// Returns the message of a parse that must fail. If the text is accepted after all, that is
// recorded here and the caller compares whatever `error` holds.
std::string failure(const std::string& text) {
    Scenario s;
    std::string error;
    EXPECT_FALSE(runner::parseScenario(text, "t.scn", s, error)) << text;
    return error;
}

}  // namespace

TEST(ScenarioParse, EveryCommandAndItsArguments) {
    EXPECT_EQ(one("wait 1.5").kind, CommandKind::Wait);
    EXPECT_DOUBLE_EQ(one("wait 1.5").seconds, 1.5);
    EXPECT_DOUBLE_EQ(one("wait 0").seconds, 0);
    EXPECT_EQ(one("frames 360").frames, 360);

    // Coordinates may be negative and fractional, unlike the counts that `frames` takes.
    Command tap = one("tap 240 -10.5");
    EXPECT_EQ(tap.kind, CommandKind::Tap);
    EXPECT_FLOAT_EQ(tap.x, 240);
    EXPECT_FLOAT_EQ(tap.y, -10.5f);

    EXPECT_EQ(one("tap-picture Button.png").kind, CommandKind::TapPicture);
    EXPECT_EQ(one("tap-picture Button.png").arg, "Button.png");
    Command text = one("tap-text 开始 游戏");  // the rest of the line, words joined by one space
    EXPECT_EQ(text.kind, CommandKind::TapText);
    EXPECT_EQ(text.arg, "开始 游戏");
    EXPECT_FALSE(text.ifShown);
    // The `-if-shown` forms share the kind of the plain command; only the `ifShown` flag tells
    // them apart, so code switching on the kind must look at the flag as well.
    Command maybe = one("tap-picture-if-shown Message_NO.png");
    EXPECT_EQ(maybe.kind, CommandKind::TapPicture);
    EXPECT_TRUE(maybe.ifShown);
    EXPECT_EQ(maybe.arg, "Message_NO.png");
    EXPECT_TRUE(one("tap-text-if-shown 否").ifShown);
    EXPECT_EQ(one("tap-text-if-shown 否").kind, CommandKind::TapText);

    Command until = one("until-scene MenuScene");
    EXPECT_EQ(until.kind, CommandKind::UntilScene);
    EXPECT_EQ(until.arg, "MenuScene");
    // With no second argument the command still carries a time limit, taken from this constant; a
    // written number replaces it, as 7.5 does below.
    EXPECT_DOUBLE_EQ(until.seconds, runner::kUntilSceneTimeout);
    EXPECT_DOUBLE_EQ(one("until-scene MenuScene 7.5").seconds, 7.5);

    EXPECT_EQ(one("key back").kind, CommandKind::KeyBack);
    EXPECT_EQ(one("key menu").kind, CommandKind::KeyMenu);
    EXPECT_EQ(one("key f5").kind, CommandKind::KeyF5);
    // Press and release are one kind, with the direction in `down`.
    for (bool down : {true, false}) {
        runner::Command tab = one(down ? "key tab down" : "key tab up");
        EXPECT_EQ(tab.kind, CommandKind::KeyTab);
        EXPECT_EQ(tab.down, down);
    }
    EXPECT_EQ(one("background").kind, CommandKind::Background);
    EXPECT_EQ(one("foreground").kind, CommandKind::Foreground);

    // For `host` the call's name stays in `args` as element 0 and the numbers after it stay
    // strings.
    Command host = one("host SetSaveWall 301 500");
    EXPECT_EQ(host.kind, CommandKind::Host);
    EXPECT_EQ(host.args, (std::vector<std::string>{"SetSaveWall", "301", "500"}));

    EXPECT_EQ(one("screenshot shots/a.png").arg, "shots/a.png");
    EXPECT_EQ(one("dump state.json").kind, CommandKind::Dump);

    Command expect = one("expect record.property[0][19] 12");
    EXPECT_EQ(expect.kind, CommandKind::Expect);
    EXPECT_EQ(expect.arg, "record.property[0][19]");
    // The path is split into steps, names and indexes alike: `record`, `property`, 0, 19 makes
    // four. That is why `property` is step 1 and 19 is step 3. The ASSERT stops the test before a
    // shorter path is indexed.
    ASSERT_EQ(expect.path.size(), 4u);
    EXPECT_EQ(expect.path[1].key, "property");
    EXPECT_EQ(expect.path[3].index, 19);
    EXPECT_EQ(expect.value, "12");
    // The value is the rest of the line, so it may hold several words without quotes.
    EXPECT_EQ(one("expect game.name 小 明").value, "小 明");

    EXPECT_EQ(one("expect-log 剧本不存在").arg, "剧本不存在");
    EXPECT_EQ(one("expect-file GameLumen1.dat").kind, CommandKind::ExpectFile);
    EXPECT_EQ(one("expect-no-file LumenQuick.dat").kind, CommandKind::ExpectNoFile);
}

TEST(ScenarioParse, ATapMayLetTimePassAndACommandMayBeRepeated) {
    EXPECT_DOUBLE_EQ(one("tap 1 2").seconds, 0);
    EXPECT_DOUBLE_EQ(one("tap 1 2 0.7").seconds, 0.7);

    Scenario s;
    std::string error;
    // `repeat` is unrolled while parsing: one wait, three taps and one wait give 1 + 3 + 1 = 5
    // commands. The copies are at indexes 1 to 3 and the last wait is at 4.
    ASSERT_TRUE(runner::parseScenario("wait 1\nrepeat 3 tap 240 200 0.5\nwait 2\n", "t.scn", s, error)) << error;
    ASSERT_EQ(s.commands.size(), 5u);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(s.commands[i].kind, CommandKind::Tap);
        EXPECT_FLOAT_EQ(s.commands[i].x, 240);
        EXPECT_DOUBLE_EQ(s.commands[i].seconds, 0.5);
        EXPECT_EQ(s.commands[i].line, 2);  // a failure names the line that was written
    }
    EXPECT_DOUBLE_EQ(s.commands[4].seconds, 2);
}

TEST(ScenarioParse, CommentsBlankLinesQuotesAndLineNumbers) {
    Scenario s;
    std::string error;
    const char* text =
        "\xEF\xBB\xBF# a scenario\r\n"
        "\n"
        "   wait 1   # settle\r\n"
        "expect-log \"two  spaces # kept\"\n"
        "expect game.title \"\"\n"
        "tap-text \"say \\\"hi\\\"\"\n"
        "expect-log a#b\n";
    ASSERT_TRUE(runner::parseScenario(text, "t.scn", s, error)) << error;
    ASSERT_EQ(s.commands.size(), 5u);
    EXPECT_EQ(s.file, "t.scn");
    EXPECT_EQ(s.commands[0].line, 3);
    // Quotes keep the double space and the `#`, where unquoted words would be joined by one space
    // and the `#` would begin a comment.
    EXPECT_EQ(s.commands[1].arg, "two  spaces # kept");
    EXPECT_EQ(s.commands[2].value, "");  // a quoted empty value
    // A backslash before a quote mark inside quotes gives the mark itself and does not end the
    // text.
    EXPECT_EQ(s.commands[3].arg, "say \"hi\"");
    EXPECT_EQ(s.commands[4].arg, "a#b");  // '#' starts a comment only where a word would start
    EXPECT_EQ(s.commands[4].line, 7);
}

TEST(ScenarioParse, ABadLineIsNamedWithItsNumber) {
    // `error` is the beginning of the expected message, not necessarily all of it.
    struct Case { const char* text; const char* error; };
    const Case cases[] = {
        {"wait 1\n\n# x\ntapp 1 2\n", "t.scn:4: unknown command 'tapp'"},
        {"wait soon", "t.scn:1: wait: 'soon' is not a number of seconds"},
        {"wait -1", "t.scn:1: wait: '-1' is not a number of seconds"},
        {"wait", "t.scn:1: wait: expected 'wait SECONDS', got 0 arguments"},
        {"wait 1 2", "t.scn:1: wait: expected 'wait SECONDS', got 2 arguments"},
        {"frames 1.5", "t.scn:1: frames: '1.5' is not a whole number"},
        {"frames -3", "t.scn:1: frames: '-3' is not a whole number"},
        {"tap 10", "t.scn:1: tap: expected 'tap X Y [SECONDS]'"},
        {"tap 1 2 -1", "t.scn:1: tap: '-1' is not a number of seconds"},
        {"repeat 3", "t.scn:1: repeat: expected 'repeat N COMMAND ARGS...'"},
        {"repeat 0 wait 1", "t.scn:1: repeat: '0' is not a whole number from 1 to 10000"},
        {"repeat x wait 1", "t.scn:1: repeat: 'x' is not a whole number"},
        {"repeat 2 repeat 2 wait 1", "t.scn:1: repeat: a repeat cannot repeat another"},
        {"repeat 2 wait", "t.scn:1: wait: expected 'wait SECONDS'"},
        {"tap 10 y", "t.scn:1: tap: 'y' is not a number"},
        {"tap nan 1", "t.scn:1: tap: 'nan' is not a number"},
        {"tap-picture", "t.scn:1: tap-picture: expected 'tap-picture NAME'"},
        {"tap-text \"\"", "t.scn:1: tap-text: the text is empty"},
        {"tap-text-if-shown", "t.scn:1: tap-text-if-shown: expected 'tap-text-if-shown TEXT'"},
        {"until-scene", "t.scn:1: until-scene: expected 'until-scene CLASS [SECONDS]'"},
        {"until-scene A 0", "t.scn:1: until-scene: '0' is not a number of seconds"},
        {"until-scene A 1 2", "t.scn:1: until-scene: expected"},
        {"key home", "t.scn:1: key: expected 'back', 'menu', 'f5' or 'tab', not 'home'"},
        {"key tab", "t.scn:1: key tab: expected 'down' or 'up'"},
        {"key tab held", "t.scn:1: key tab: expected 'down' or 'up', not 'held'"},
        {"key f5 now", "t.scn:1: key f5: expected no more arguments"},
        {"key back tab up", "t.scn:1: key: expected 'key back|menu|f5|tab down|tab up', got 3 arguments"},
        {"background now", "t.scn:1: background: expected 'background', got 1 argument"},
        {"host", "t.scn:1: host: expected 'host CALL ARGS...'"},
        {"screenshot", "t.scn:1: screenshot: expected 'screenshot FILE'"},
        {"dump a b", "t.scn:1: dump: expected 'dump FILE'"},
        {"expect record.money", "t.scn:1: expect: expected 'expect PATH VALUE'"},
        {"expect record..money 1", "t.scn:1: expect: empty name in path"},
        {"expect record[x] 1", "t.scn:1: expect: bad index in path"},
        {"expect-log", "t.scn:1: expect-log: expected 'expect-log TEXT'"},
        {"expect-file ../GameLumen1.dat", "t.scn:1: expect-file: '../GameLumen1.dat' is not a plain file name"},
        {"expect-no-file a/b", "t.scn:1: expect-no-file: 'a/b' is not a plain file name"},
        {"expect-log \"open", "t.scn:1: unterminated quote"},
    };
    for (const Case& c : cases) {
        std::string error = failure(c.text);
        // `rfind` with position 0 can only match at the start, so this means "starts with". It
        // lets a case such as `until-scene A 1 2` give just the part up to `expected`.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << "for: " << c.text << "\n got: " << error;
    }
}

TEST(ScenarioParse, AFileThatCannotBeReadIsRefusedWithItsReason) {
    // The process id in the name keeps test runs going on at the same time out of each other's
    // folder.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("lumen-scn-" + std::to_string(::getpid()));
    // A folder whose name looks like a scenario file. It has a message of its own, because on
    // Linux opening a folder for reading can succeed and the error would only come later.
    std::filesystem::create_directories(dir / "folder.scn");
    // The temporary stream is closed at the end of this statement. `plain` is a regular file, so a
    // path that goes through it as if it were a folder fails with "Not a directory".
    std::ofstream(dir / "plain") << "wait 1\n";
    struct Case { std::string path, error; };
    const Case cases[] = {
        {"/nonexistent/x.scn", "/nonexistent/x.scn: cannot read the scenario file: No such file or directory"},
        {(dir / "folder.scn").string(), (dir / "folder.scn").string() + ": is a folder, not a scenario file"},
        {(dir / "plain" / "x.scn").string(),
         (dir / "plain" / "x.scn").string() + ": cannot read the scenario file: Not a directory"},
    };
    for (const Case& c : cases) {
        Scenario s;
        std::string error;
        EXPECT_FALSE(runner::loadScenario(c.path, s, error)) << c.path;
        EXPECT_EQ(error, c.error);
    }
    std::filesystem::remove_all(dir);
}
