/*
 * Reads a scenario's text into a flat list of checked Commands. parseScenario takes one line at a
 * time: splitLine makes words of it, takeRepeat strips a leading "repeat N", and build matches the
 * command name and checks its arguments. A repeated command is stored N times, so whoever plays
 * the list needs no notion of repeating. The first failing step ends the parse, and the caller's
 * Scenario is replaced only once the last line has passed.
 */
#include "Scenario.h"

#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>

#include "FileUtils.h"

namespace runner {

namespace {

constexpr double kMaxSeconds = 24 * 3600;
// 5184000 frames, which is 60 for each of the 86400 seconds in kMaxSeconds.
constexpr long kMaxFrames = 60L * 24 * 3600;
constexpr long kMaxRepeat = 10000;

// from_chars also reads "inf" and "nan", hence the isfinite test. Trailing characters fail, so
// "2s" is no number.
bool toNumber(const std::string& s, double& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && std::isfinite(out);
}

// Accepts a minus sign; the callers check the range.
bool toCount(const std::string& s, long& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

// Puts words back together with single spaces, so runs of white space outside quotes shrink to
// one. Quote the text to keep them.
std::string joined(const std::vector<std::string>& words, size_t from) {
    std::string out;
    for (size_t i = from; i < words.size(); ++i) {
        if (i > from) out += ' ';
        out += words[i];
    }
    return out;
}

// Refuses both kinds of slash and the two dot names, so the name cannot lead into another folder.
bool isPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos;
}

// Checks the arguments of one command and fills it in; the reason on failure.
bool build(const std::vector<std::string>& w, Command& c, std::string& why) {
    // w must hold at least one word. parseScenario skips empty lines, and takeRepeat leaves the
    // command's name in place.
    const std::string& name = w[0];
    size_t n = w.size() - 1;  // arguments
    auto count = [&](size_t lo, size_t hi, const char* usage) {
        if (n >= lo && n <= hi) return true;
        why = name + ": expected '" + usage + "', got " + std::to_string(n) + " argument" +
              (n == 1 ? "" : "s");
        return false;
    };
    // out can be written even when the range check fails; the caller then drops the whole command.
    auto seconds = [&](const std::string& s, double& out, bool allowZero) {
        if (toNumber(s, out) && (allowZero ? out >= 0 : out > 0) && out <= kMaxSeconds) return true;
        why = name + ": '" + s + "' is not a number of seconds (" + (allowZero ? "0" : "above 0") +
              " to " + std::to_string(static_cast<long>(kMaxSeconds)) + ")";
        return false;
    };

    // The "-if-shown" names share a kind with their plain forms, and "key" starts as KeyBack until
    // its argument is read below.
    static const std::map<std::string, CommandKind> kinds = {
        {"wait", CommandKind::Wait},           {"frames", CommandKind::Frames},
        {"tap", CommandKind::Tap},             {"tap-picture", CommandKind::TapPicture},
        {"tap-text", CommandKind::TapText},    {"until-scene", CommandKind::UntilScene},
        {"tap-picture-if-shown", CommandKind::TapPicture}, {"tap-text-if-shown", CommandKind::TapText},
        {"key", CommandKind::KeyBack},         {"background", CommandKind::Background},
        {"foreground", CommandKind::Foreground}, {"host", CommandKind::Host},
        {"screenshot", CommandKind::Screenshot}, {"dump", CommandKind::Dump},
        {"expect", CommandKind::Expect},       {"expect-log", CommandKind::ExpectLog},
        {"expect-file", CommandKind::ExpectFile}, {"expect-no-file", CommandKind::ExpectNoFile},
    };
    auto it = kinds.find(name);
    if (it == kinds.end()) {
        why = "unknown command '" + name + "'";
        return false;
    }
    c.kind = it->second;
    // 9 is the length of "-if-shown". "tap-text-if-shown" has 17 characters, so the comparison
    // starts at index 8.
    c.ifShown = name.size() > 9 && name.compare(name.size() - 9, 9, "-if-shown") == 0;

    switch (c.kind) {
    case CommandKind::Wait:
        return count(1, 1, "wait SECONDS") && seconds(w[1], c.seconds, true);
    case CommandKind::Frames:
        if (!count(1, 1, "frames N")) return false;
        if (!toCount(w[1], c.frames) || c.frames < 0 || c.frames > kMaxFrames) {
            why = "frames: '" + w[1] + "' is not a whole number of frames (0 to " +
                  std::to_string(kMaxFrames) + ")";
            return false;
        }
        return true;
    case CommandKind::Tap: {
        if (!count(2, 3, "tap X Y [SECONDS]")) return false;
        double x = 0, y = 0;
        for (int i : {1, 2}) {
            if (!toNumber(w[i], i == 1 ? x : y)) {
                why = "tap: '" + w[i] + "' is not a number";
                return false;
            }
        }
        c.x = static_cast<float>(x);
        c.y = static_cast<float>(y);
        // Without a third argument seconds stays 0, the same as writing 0.
        return n < 3 || seconds(w[3], c.seconds, true);
    }
    case CommandKind::TapPicture:
    case CommandKind::TapText:
    case CommandKind::ExpectLog:
        // The usage string is a temporary that lives until the call to count returns, long enough
        // for why to copy from it.
        if (!count(1, SIZE_MAX, (c.kind == CommandKind::ExpectLog ? name + " TEXT"
                                 : c.kind == CommandKind::TapText ? name + " TEXT"
                                                                  : name + " NAME").c_str()))
            return false;
        c.arg = joined(w, 1);
        // An argument can be present and still empty, as in `tap-text ""`.
        if (c.arg.empty()) {
            why = name + ": the text is empty";
            return false;
        }
        return true;
    case CommandKind::UntilScene:
        if (!count(1, 2, "until-scene CLASS [SECONDS]")) return false;
        c.arg = w[1];
        // The default goes in first and a given time-out overwrites it. Zero is refused here,
        // unlike for wait and tap.
        c.seconds = kUntilSceneTimeout;
        return n < 2 || seconds(w[2], c.seconds, false);
    case CommandKind::KeyBack:
        if (!count(1, 2, "key back|menu|f5|tab down|tab up")) return false;
        // Tab is settled first because it alone takes a second word; after this block any second
        // word is an error.
        if (w[1] == "tab") {
            c.kind = CommandKind::KeyTab;
            if (n == 2 && (w[2] == "down" || w[2] == "up")) {
                c.down = w[2] == "down";
                return true;
            }
            why = "key tab: expected 'down' or 'up'" + (n == 2 ? ", not '" + w[2] + "'" : std::string());
            return false;
        }
        if (n != 1) {
            why = "key " + w[1] + ": expected no more arguments";
            return false;
        }
        if (w[1] == "menu") {
            c.kind = CommandKind::KeyMenu;
        } else if (w[1] == "f5") {
            c.kind = CommandKind::KeyF5;
        } else if (w[1] != "back") {
            why = "key: expected 'back', 'menu', 'f5' or 'tab', not '" + w[1] + "'";
            return false;
        }
        return true;
    case CommandKind::Background:
    case CommandKind::Foreground:
        return count(0, 0, name.c_str());
    case CommandKind::Host:
        if (!count(1, SIZE_MAX, "host CALL ARGS...")) return false;
        // Kept as separate words, so a quoted argument with spaces stays one argument of the call.
        c.args.assign(w.begin() + 1, w.end());
        return true;
    case CommandKind::Screenshot:
    case CommandKind::Dump:
        if (!count(1, 1, c.kind == CommandKind::Dump ? "dump FILE" : "screenshot FILE")) return false;
        c.arg = w[1];
        if (c.arg.empty()) {
            why = name + ": the file name is empty";
            return false;
        }
        return true;
    case CommandKind::Expect:
        if (!count(2, SIZE_MAX, "expect PATH VALUE")) return false;
        c.arg = w[1];
        // The value may be empty: `expect a.b ""` has two arguments and passes the count.
        c.value = joined(w, 2);
        // Parsing the path now reports a malformed one with its line number before the scenario
        // starts. The written form stays in arg.
        if (!parsePath(c.arg, c.path, why)) {
            why = "expect: " + why;
            return false;
        }
        return true;
    case CommandKind::ExpectFile:
    case CommandKind::ExpectNoFile:
        if (!count(1, 1, c.kind == CommandKind::ExpectFile ? "expect-file NAME" : "expect-no-file NAME"))
            return false;
        c.arg = w[1];
        if (!isPlainFileName(c.arg)) {
            why = name + ": '" + c.arg + "' is not a plain file name in the writable folder";
            return false;
        }
        return true;
    // The table above has no entry for these kinds; they are set only inside the KeyBack case.
    case CommandKind::KeyMenu:
    case CommandKind::KeyF5:
    case CommandKind::KeyTab:
        break;
    }
    return true;
}

// "repeat N COMMAND ARGS...": strips the prefix and gives N (1 when there is none).
bool takeRepeat(std::vector<std::string>& w, long& times, std::string& why) {
    // "repeat 3 tap 10 20" gives times = 3 and leaves "tap 10 20" for build.
    times = 1;
    if (w[0] != "repeat") return true;
    if (w.size() < 3) {
        why = "repeat: expected 'repeat N COMMAND ARGS...'";
        return false;
    }
    if (!toCount(w[1], times) || times < 1 || times > kMaxRepeat) {
        why = "repeat: '" + w[1] + "' is not a whole number from 1 to " + std::to_string(kMaxRepeat);
        return false;
    }
    // Since nesting is refused, kMaxRepeat bounds the copies one line can make.
    if (w[2] == "repeat") {
        why = "repeat: a repeat cannot repeat another";
        return false;
    }
    w.erase(w.begin(), w.begin() + 2);
    return true;
}

}  // namespace

bool splitLine(std::string_view line, std::vector<std::string>& words, std::string& error) {
    words.clear();
    size_t i = 0;
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; };
    while (i < line.size()) {
        while (i < line.size() && space(line[i])) ++i;
        // '#' starts a comment only where a word would begin, so a#b stays one word.
        if (i >= line.size() || line[i] == '#') break;
        std::string word;
        bool quoted = false;
        // Quotes switch splitting off and on inside a word and are dropped: a"b c"d gives the
        // single word ab cd, and "" gives an empty one. A backslash is special only inside quotes
        // and before a quote or another backslash; elsewhere it is kept.
        while (i < line.size() && (quoted || !space(line[i]))) {
            char c = line[i++];
            if (c == '"') {
                quoted = !quoted;
            } else if (quoted && c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
                word += line[i++];
            } else {
                word += c;
            }
        }
        if (quoted) {
            error = "unterminated quote";
            return false;
        }
        words.push_back(std::move(word));
    }
    return true;
}

bool parseScenario(std::string_view text, const std::string& fileName, Scenario& out, std::string& error) {
    // Skips a UTF-8 byte order mark, which would otherwise become part of the first command's
    // name.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    Scenario s;
    s.file = fileName;
    int lineNo = 0;
    std::vector<std::string> words;
    while (!text.empty()) {
        size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        // A last line without a newline uses up the rest of the text, which ends the loop.
        text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
        ++lineNo;
        std::string why;
        if (!splitLine(line, words, why)) {
            error = fileName + ":" + std::to_string(lineNo) + ": " + why;
            return false;
        }
        if (words.empty()) continue;
        long times = 1;
        if (!takeRepeat(words, times, why)) {
            error = fileName + ":" + std::to_string(lineNo) + ": " + why;
            return false;
        }
        Command c;
        c.line = lineNo;
        if (!build(words, c, why)) {
            error = fileName + ":" + std::to_string(lineNo) + ": " + why;
            return false;
        }
        // Adds times - 1 copies and then moves the original in: for 3, two copies and the move.
        // They share one line number.
        for (long i = 1; i < times; ++i) s.commands.push_back(c);
        s.commands.push_back(std::move(c));
    }
    out = std::move(s);
    return true;
}

bool loadScenario(const std::string& path, Scenario& out, std::string& error) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        error = path + ": is a folder, not a scenario file";
        return false;
    }
    std::string text;
    // Cleared so that an older error is not blamed on this read, and saved right after it, before
    // building the message can change it.
    errno = 0;
    if (!engine::FileUtils::readFile(path, text)) {
        const int err = errno;
        error = path + ": cannot read the scenario file" + (err ? std::string(": ") + std::strerror(err) : "");
        return false;
    }
    return parseScenario(text, path, out, error);
}

}  // namespace runner
