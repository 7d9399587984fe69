#include "Options.h"

#include <charconv>

namespace runner {

namespace {

bool parseUnsigned(const std::string& s, unsigned long long max, unsigned long long& out) {
    if (s.empty() || s[0] == '+' || s[0] == '-') return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && out <= max;
}

bool parseFrame(const std::string& s, int& w, int& h) {
    size_t x = s.find_first_of("xX");
    if (x == std::string::npos) return false;
    unsigned long long pw = 0, ph = 0;
    constexpr unsigned long long kMaxSide = 16384;
    if (!parseUnsigned(s.substr(0, x), kMaxSide, pw) || !parseUnsigned(s.substr(x + 1), kMaxSide, ph))
        return false;
    if (pw == 0 || ph == 0) return false;
    w = static_cast<int>(pw);
    h = static_cast<int>(ph);
    return true;
}

}  // namespace

bool parseOptions(const std::vector<std::string>& args, Options& out, std::string& error) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i], value;
        bool inlineValue = false;
        if (name.rfind("--", 0) == 0) {
            size_t eq = name.find('=');
            if (eq != std::string::npos) {
                value = name.substr(eq + 1);
                name = name.substr(0, eq);
                inlineValue = true;
            }
        }
        auto flag = [&]() {
            if (inlineValue) error = "option " + name + " takes no value";
            return !inlineValue;
        };
        auto takeValue = [&]() {
            if (inlineValue) return true;
            if (i + 1 >= args.size()) {
                error = "option " + name + " needs a value";
                return false;
            }
            value = args[++i];
            return true;
        };
        auto nonEmpty = [&]() {
            if (!takeValue()) return false;
            if (value.empty()) error = "option " + name + " needs a non-empty value";
            return !value.empty();
        };

        if (name == "--help" || name == "-h") {
            if (!flag()) return false;
            o.help = true;
        } else if (name == "--headless") {
            if (!flag()) return false;
            o.headless = true;
        } else if (name == "--draw-every-frame") {
            if (!flag()) return false;
            o.drawEveryFrame = true;
        } else if (name == "--window") {
            if (!flag()) return false;
            o.window = true;
        } else if (name == "--resources") {
            if (!nonEmpty()) return false;
            o.resources.push_back(value);
        } else if (name == "--writable") {
            if (!nonEmpty()) return false;
            o.writable = value;
        } else if (name == "--platform") {
            if (!takeValue()) return false;
            if (value != "3" && value != "4" && value != "5") {
                error = "--platform must be 3, 4 or 5, not '" + value + "'";
                return false;
            }
            o.platform = value[0] - '0';
        } else if (name == "--frame") {
            if (!takeValue()) return false;
            if (!parseFrame(value, o.frameWidth, o.frameHeight)) {
                error = "--frame must be WIDTHxHEIGHT in pixels (1..16384), not '" + value + "'";
                return false;
            }
        } else if (name == "--scenario") {
            if (!nonEmpty()) return false;
            o.scenario = value;
        } else if (name == "--seed") {
            if (!takeValue()) return false;
            unsigned long long seed = 0;
            if (!parseUnsigned(value, 0xFFFFFFFFull, seed)) {
                error = "--seed must be a whole number from 0 to 4294967295, not '" + value + "'";
                return false;
            }
            o.seed = static_cast<unsigned>(seed);
        } else if (name == "--switches") {
            if (!takeValue()) return false;
            o.switches = value;
        } else if (name == "--switch-page") {
            if (!nonEmpty()) return false;
            o.switchPage = value;
        } else if (name == "--chapter-select") {
            if (!flag()) return false;
            o.chapterSelect = true;
        } else if (name == "--trace") {
            if (!nonEmpty()) return false;
            o.trace = value;
        } else if (name == "--screenshots") {
            if (!nonEmpty()) return false;
            o.screenshots = value;
        } else if (name.rfind("-", 0) == 0) {
            error = "unknown option '" + name + "'";
            return false;
        } else {
            error = "unexpected argument '" + name + "'";
            return false;
        }
    }
    if (o.headless && o.window) {
        error = "--headless and --window exclude each other";
        return false;
    }
    if (o.drawEveryFrame && !o.runsHeadless()) {
        error = "--draw-every-frame is for headless runs (a window draws every frame anyway)";
        return false;
    }
    out = std::move(o);
    return true;
}

std::string usageText() {
    return R"(usage: lumen [options]

Runs the game in a window (mouse = touch, Esc = Back; Back at the title quits), or headless
with a virtual clock. Without a sound device the window runs silent.

  --resources DIR    resource folder searched before the built-in one (repeatable;
                     earlier folders win)
  --writable DIR     writable folder for saves and screenshots (default: ./lumen-data),
                     made when the first file is written to it
  --platform N       target platform code: 3 (default), 4 or 5
  --frame WxH        physical screen size in pixels (default 480x320)
  --headless         no window, no audio device, virtual clock; without a scenario it
                     runs 10 simulated seconds
  --scenario FILE    play a scenario (headless unless --window is given); exit 0 only if
                     every command and expectation held; the run stops at the first failure
  --window           show a window even with --scenario (the scenario plays in real time)
  --draw-every-frame headless: draw every simulated frame, as a window does, rather than
                     only when a screenshot needs the picture; slower, with the same pictures
                     and results (drawing changes no state). For timing the drawing, or to
                     rule drawing out when a headless run misbehaves
  --seed N           seed of the game's random generator
  --switches TEXT    switch-page text applied at start, as if the remote page said it
                     (e.g. "JFQ=YS,WP;Wechat=1;")
  --switch-page URL  address of the remote switch page, fetched only when the host asks
                     (none by default: no fetch)
  --chapter-select   the title offers the chapter select (for authors; the flag is kept
                     in the settings file like the game's own)
  --trace FILE       write scene switches, host calls and log lines, one per line (a
                     folder inside the writable folder is made for it)
  --screenshots DIR  where `screenshot FILE` writes relative names (default: the writable
                     folder)
  --help             this text

Exit status: 0 success, 1 a failed scenario or run, 2 a bad command line or scenario file.
)";
}

}  // namespace runner
