/*
 * Turns the words after the program name into a checked Options, or into one line saying why they
 * were refused. parseOptions first has splitInlineValues cut "--name=value" into two words, lets
 * CLI11 fill a Given with raw text, and then converts and cross-checks the values here, in the
 * program's own wording. describe declares the options once for both parsing and usageText, which
 * keeps the help in step with what is accepted. Results gather in a local Options that is handed
 * over at the very end, so a refused command line leaves the caller's object as it was.
 */
#include "Options.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <filesystem>
#include <memory>
#include <set>

namespace runner {

namespace {

// The whole string must be digits: "12x" stops early and fails, and a number too big for the type
// fails through ec. `out` may already be written when this returns false, so callers pass a local
// and copy it on success.
bool parseUnsigned(const std::string& s, unsigned long long max, unsigned long long& out) {
    if (s.empty() || s[0] == '+' || s[0] == '-') return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && out <= max;
}

// "480x320" splits at index 3 into "480" and "320". "480x" leaves an empty half and "1x2x3" leaves
// "2x3", and both fail in parseUnsigned. w and h are written only when both sides are in 1..16384.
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

// What the command line said, before it is checked and turned into Options.
struct Given {
    // Numbers stay text here so that an error can quote exactly what was typed.
    std::vector<std::string> resources;
    std::string writable, platform, frame, scenario, seed, switches, switchPage, chapter, line, load, trace,
        screenshots;
    bool help = false, headless = false, window = false, drawEveryFrame = false, chapterSelect = false;
};

// Options whose value may not be empty: names of folders and files, and the page address.
const std::set<std::string> kNonEmpty = {"--resources", "--writable", "--scenario", "--trace",
                                         "--screenshots", "--switch-page", "--load"};

// The usage line comes first, in our words, before the description.
class Help : public CLI::Formatter {
public:
    std::string make_usage(const CLI::App*, std::string) const override { return ""; }
};

constexpr const char* kAbout =
    "usage: lumen [options]\n\n"
    "Runs the game in a window (mouse = touch, Esc = Back; Back at the title quits; F5 reads the\n"
    "scripts again and replays the line; holding Tab fast-forwards the story), or headless with a\n"
    "virtual clock. Without a sound device the window runs silent.";

// The library keeps references into g, so g must outlive app; both callers declare g first.
void describe(CLI::App& app, Given& g) {
    // Removes the library's own help flag, whose handling would end the parse with an exception.
    // The plain -h,--help flag added below just sets g.help.
    app.set_help_flag();
    app.allow_extras(true);  // reported in our own words below
    // Defaults are copied into an option when it is added, so this has to come before the
    // add_option calls.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);  // a later one wins
    auto help = std::make_shared<Help>();
    help->column_width(24);
    app.formatter(help);
    app.description(kAbout);
    auto text = [&](const char* name, std::string& into, const char* type, const char* what) {
        return app.add_option(name, into, what)->type_name(type);
    };
    // A vector option would otherwise go on taking words. With these limits "--resources a b"
    // takes a and leaves b to be reported as unexpected, while TakeAll overrides the default above
    // so that repeated folders add up.
    app.add_option("--resources", g.resources,
                   "resource folder searched before the built-in one (repeatable; earlier folders win)")
        ->type_name("DIR")
        ->type_size(1)
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    text("--writable", g.writable, "DIR",
         "writable folder for saves and screenshots (default: ./lumen-data), made when the first file is written");
    text("--platform", g.platform, "N", "target platform code: 3 (default), 4 or 5");
    text("--frame", g.frame, "WxH", "physical screen size in pixels (default 480x320)");
    app.add_flag("--headless", g.headless,
                 "no window, no audio device, virtual clock; without a scenario it runs 10 simulated seconds");
    text("--scenario", g.scenario, "FILE",
         "play a scenario (headless unless --window); exit 0 only if every command and expectation held");
    app.add_flag("--window", g.window, "show a window even with --scenario (the scenario plays in real time)");
    app.add_flag("--draw-every-frame", g.drawEveryFrame,
                 "headless: draw every frame, as a window does, not only for screenshots (same pictures, slower)");
    text("--seed", g.seed, "N", "seed of the game's random generator (0..4294967295)");
    text("--switches", g.switches, "TEXT",
         "switch-page text applied at start, as if the remote page said it (\"JFQ=YS,WP;Wechat=1;\")");
    text("--switch-page", g.switchPage, "URL",
         "address of the remote switch page, fetched only when the host asks (none by default: no fetch)");
    app.add_flag("--chapter-select", g.chapterSelect,
                 "the title offers the chapter select (kept in the settings file like the game's own flag)");
    text("--chapter", g.chapter, "N", "start a new game at chapter N, skipping the logo and the title");
    text("--line", g.line, "L", "with --chapter: start at line L of the chapter (default 1)");
    text("--load", g.load, "FILE",
         "start from a save file as the title's continue would: LumenQuick.dat, GameLumenN.dat or LumenTurn.dat");
    text("--trace", g.trace, "FILE",
         "write scene switches, host calls and log lines, one per line (its folder is made inside the "
         "writable folder)");
    text("--screenshots", g.screenshots, "DIR",
         "where `screenshot FILE` writes relative names (default: the writable folder)");
    app.add_flag("-h,--help", g.help, "this text");
    app.footer("Exit status: 0 success, 1 a failed scenario or run, 2 a bad command line or scenario file.");
}

// "--name=value" forms the library reads differently from the documented rules: a flag takes no
// value, and an empty value is refused or kept as an empty value of its own.
bool splitInlineValues(CLI::App& app, const std::vector<std::string>& args, std::vector<std::string>& out,
                       std::string& error) {
    for (const std::string& a : args) {
        // The first '=' divides name from value, so a value may hold more of them:
        // "--switches=A=1;" becomes "--switches" and "A=1;".
        const size_t eq = a.find('=');
        if (a.rfind("--", 0) != 0 || eq == std::string::npos) {
            out.push_back(a);
            continue;
        }
        const std::string name = a.substr(0, eq), value = a.substr(eq + 1);
        const CLI::Option* option = app.get_option_no_throw(name);
        if (!option) {
            out.push_back(a);  // unknown: named as such later
            continue;
        }
        // "--headless=1" ends here, because an option that expects no items is a flag.
        if (option->get_items_expected_max() == 0) {  // a flag
            error = "option " + name + " takes no value";
            return false;
        }
        // Catches only the "--name=" form. An empty value given as a word of its own is caught
        // later in parseOptions. For an option outside the set, such as --switches, the empty text
        // goes through as a real value.
        if (value.empty() && kNonEmpty.count(name)) {
            error = "option " + name + " needs a non-empty value";
            return false;
        }
        out.push_back(name);
        out.push_back(value);
    }
    return true;
}

// The upper bound is the largest 32-bit int, so the cast below cannot overflow. Negative input is
// already refused by parseUnsigned.
bool parseInt(const std::string& s, int low, int& out) {
    unsigned long long v = 0;
    if (!parseUnsigned(s, 0x7FFFFFFF, v) || static_cast<long long>(v) < low) return false;
    out = static_cast<int>(v);
    return true;
}

}  // namespace

// The name decides the kind first, then the disk is asked whether the file is there and has the
// right length. kind and slot can be set even when this returns false, so use them only after
// true.
bool saveFileKind(const std::string& path, SaveKind& kind, int& slot, std::string& error) {
    namespace fs = std::filesystem;
    // Only the last part of the path counts; the save may lie in any folder.
    const std::string name = fs::path(path).filename().string();
    slot = 0;
    if (name == "LumenQuick.dat") {
        kind = SaveKind::Quick;
    } else if (name == "LumenTurn.dat") {
        kind = SaveKind::CarryOver;
    } else if (name == "GameLumenFile.dat") {
        error = path + " is the settings file, not a save";
        return false;
    } else {
        const std::string prefix = "GameLumen", suffix = ".dat";
        // The strict '>' asks for at least one character between prefix and suffix:
        // "GameLumen.dat" is 13 long, the same as 9 + 4, and is refused.
        const bool shaped = name.size() > prefix.size() + suffix.size() && name.rfind(prefix, 0) == 0 &&
                            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
        int n = 0;
        // For "GameLumen12.dat" this cuts 15 - 9 - 4 = 2 characters from index 9, "12". The shape
        // test must come first, since the subtraction would wrap around on a shorter name.
        // "GameLumenFile.dat" has the same shape, which is why it gets its own message earlier.
        if (!shaped || !parseInt(name.substr(prefix.size(), name.size() - prefix.size() - suffix.size()), 1, n) ||
            n > 20) {
            error = path + " is not named as a save file (LumenQuick.dat, GameLumen1.dat .. GameLumen20.dat "
                           "or LumenTurn.dat), so its kind is unknown";
            return false;
        }
        kind = SaveKind::Slot;
        slot = n;
    }
    // With an error_code these calls report trouble instead of throwing; a path that does not
    // exist simply counts as no regular file.
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        error = path + " is not a file that can be read";
        return false;
    }
    const auto size = fs::file_size(path, ec);
    // ec is tested first because the size means nothing after a failure.
    if (ec || size != kSaveRecordBytes) {
        error = path + " is " + (ec ? std::string("unreadable") : std::to_string(size) + " bytes") +
                ", not a save record of " + std::to_string(kSaveRecordBytes);
        return false;
    }
    return true;
}

bool parseOptions(const std::vector<std::string>& args, Options& out, std::string& error) {
    Given g;
    CLI::App app("", "lumen");
    describe(app, g);
    std::vector<std::string> split;
    if (!splitInlineValues(app, args, split, error)) return false;
    try {
        // The library takes the arguments last first.
        std::vector<std::string> reversed(split.rbegin(), split.rend());
        app.parse(reversed);
    } catch (const CLI::ArgumentMismatch& e) {
        // ArgumentMismatch derives from ParseError, so its handler has to stand before the general
        // one. The text before the first colon of the library's message is taken as the option's
        // name; without a colon the whole message is used.
        const std::string what = e.what();
        error = "option " + what.substr(0, what.find(':')) + " needs a value";
        return false;
    } catch (const CLI::ParseError& e) {
        error = e.what();
        return false;
    }
    // Words that matched no option end up here because of allow_extras. The first one alone is
    // reported, and "--foo=3" is named as '--foo'.
    const std::vector<std::string> rest = app.remaining();
    if (!rest.empty()) {
        const std::string& first = rest.front();
        if (first.rfind("-", 0) == 0) error = "unknown option '" + first.substr(0, first.find('=')) + "'";
        else error = "unexpected argument '" + first + "'";
        return false;
    }
    // Tells an option that was left out from one given an empty value. Left-out options keep the
    // defaults of Options.
    auto given = [&](const char* name) { return app.get_option(name)->count() > 0; };

    Options o;
    o.help = g.help;
    o.headless = g.headless;
    o.window = g.window;
    o.drawEveryFrame = g.drawEveryFrame;
    o.chapterSelect = g.chapterSelect;
    o.resources = g.resources;
    // Reached by `--resources ""`, where the empty folder is a separate word.
    for (const std::string& dir : o.resources)
        if (dir.empty()) {
            error = "option --resources needs a non-empty value";
            return false;
        }
    // Holds references into g and o, so one loop can check and copy these options. --switch-page
    // is handled apart because its target is an optional.
    struct Text { const char* name; const std::string& value; std::string& into; };
    const Text texts[] = {{"--writable", g.writable, o.writable}, {"--scenario", g.scenario, o.scenario},
                          {"--trace", g.trace, o.trace}, {"--screenshots", g.screenshots, o.screenshots},
                          {"--load", g.load, o.load}};
    for (const Text& t : texts) {
        if (!given(t.name)) continue;
        if (t.value.empty()) {
            error = std::string("option ") + t.name + " needs a non-empty value";
            return false;
        }
        t.into = t.value;
    }
    if (given("--platform")) {
        // Comparing whole strings refuses "04" or "3 " as well, and leaves exactly one digit to
        // convert: '4' - '0' is 4.
        if (g.platform != "3" && g.platform != "4" && g.platform != "5") {
            error = "--platform must be 3, 4 or 5, not '" + g.platform + "'";
            return false;
        }
        o.platform = g.platform[0] - '0';
    }
    if (given("--frame") && !parseFrame(g.frame, o.frameWidth, o.frameHeight)) {
        error = "--frame must be WIDTHxHEIGHT in pixels (1..16384), not '" + g.frame + "'";
        return false;
    }
    if (given("--seed")) {
        unsigned long long seed = 0;
        if (!parseUnsigned(g.seed, 0xFFFFFFFFull, seed)) {
            error = "--seed must be a whole number from 0 to 4294967295, not '" + g.seed + "'";
            return false;
        }
        o.seed = static_cast<unsigned>(seed);
    }
    // No check for emptiness: an empty text still sets the optional, which differs from leaving
    // the option out.
    if (given("--switches")) o.switches = g.switches;
    if (given("--switch-page")) {
        if (g.switchPage.empty()) {
            error = "option --switch-page needs a non-empty value";
            return false;
        }
        o.switchPage = g.switchPage;
    }
    // Both targets are optionals, so an option that was not given stays unset, and the checks
    // below can tell.
    struct Number { const char* name; const std::string& value; std::optional<int>& into; };
    const Number numbers[] = {{"--chapter", g.chapter, o.chapter}, {"--line", g.line, o.line}};
    for (const Number& n : numbers) {
        if (!given(n.name)) continue;
        int v = 0;
        if (!parseInt(n.value, 1, v)) {
            error = std::string(n.name) + " must be a whole number from 1, not '" + n.value + "'";
            return false;
        }
        n.into = v;
    }
    // Rules between options come after the single values, since they read the converted results in
    // o.
    if (o.line && !o.chapter) {
        error = "--line needs --chapter";
        return false;
    }
    if (o.chapter && !o.load.empty()) {
        error = "--chapter and --load exclude each other";
        return false;
    }
    // Runs only when --load was given, and fills the kind and slot that belong to the path. The
    // reason it leaves in error gets the option's name in front.
    if (!o.load.empty() && !saveFileKind(o.load, o.loadKind, o.loadSlot, error)) {
        error = "--load: " + error;
        return false;
    }
    // Without this refusal runsHeadless would let --headless win and the window would be dropped
    // silently.
    if (o.headless && o.window) {
        error = "--headless and --window exclude each other";
        return false;
    }
    // runsHeadless is asked rather than o.headless because a scenario without --window is headless
    // too, so "--scenario FILE --draw-every-frame" is accepted.
    if (o.drawEveryFrame && !o.runsHeadless()) {
        error = "--draw-every-frame is for headless runs (a window draws every frame anyway)";
        return false;
    }
    out = std::move(o);
    return true;
}

std::string usageText() {
    // Nothing is parsed into g; describe just needs somewhere to bind the options.
    Given g;
    CLI::App app("", "lumen");
    describe(app, g);
    return app.help();
}

}  // namespace runner
