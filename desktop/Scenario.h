#pragma once
// Scenario files: one command a line, `#` starts a comment, arguments split at white space and
// "double quotes" keep one argument together (\" and \\ inside). The whole file is checked
// before anything runs, so a typo on the last line costs no run.
#include <string>
#include <string_view>
#include <vector>

#include "Json.h"

namespace runner {

enum class CommandKind {
    Wait, Frames, Tap, TapPicture, TapText, UntilScene, KeyBack, KeyMenu, KeyF5, KeyTab, Background,
    Foreground, Host, Screenshot, Dump, Expect, ExpectLog, ExpectFile, ExpectNoFile,
};

struct Command {
    CommandKind kind = CommandKind::Wait;
    int line = 0;
    double seconds = 0;              // wait; until-scene's time-out
    long frames = 0;                 // frames
    float x = 0, y = 0;              // tap
    std::string arg;                 // picture, text, class, file or path as written
    std::string value;               // expect's value
    std::vector<std::string> args;   // host: the call and its arguments
    std::vector<PathStep> path;      // expect
    bool ifShown = false;            // tap-picture/tap-text: no such node is not a failure
    bool down = false;               // key tab: pressed (held from now on) or let go
};

struct Scenario {
    std::string file;  // as named on the command line; prefixes every message
    std::vector<Command> commands;
};

inline constexpr double kUntilSceneTimeout = 30;

// False and "FILE:LINE: reason" for the first bad line.
bool parseScenario(std::string_view text, const std::string& fileName, Scenario& out, std::string& error);
bool loadScenario(const std::string& path, Scenario& out, std::string& error);

// Splits one line into arguments; false with a reason on an unterminated quote.
bool splitLine(std::string_view line, std::vector<std::string>& words, std::string& error);

}  // namespace runner
