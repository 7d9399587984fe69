// lumen-lint over generated content sets: N dialogue lines over 100 chapters (each line with a
// speaker, some with pictures, music, sound, stat changes, stage actions, gotos, events and
// choices), Event.xml, Select.xml, Button.xml and event windows, with the pictures and sounds
// they name. Each set is written to a temporary folder once; each iteration is a whole lint run
// (index the folder, read, check UTF-8, parse, check), as the command does it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Lint.h"

namespace fs = std::filesystem;

namespace {

// Generate builds the content set and Lint times whole runs over it. Line, Key and Doc only build
// strings, and Write puts them on disk. The counts here bound both the files and entries written
// and the numbers that refer to them, so every event, choice and window named exists. Change a
// count or a remainder on one side only and the set may stop linting clean, which fails the
// benchmark.
constexpr int kChapters = 100;
constexpr int kEvents = 300, kChoices = 200, kWindows = 20;
const char* const kSpeakers[] = {"夕雾", "芽衣", "葵音", "我", "？？？"};
// Line picks with i % 4 here and i % 5 above, so both must match the array sizes. The doubled
// backslash puts a literal backslash and n in the text, not a line break.
const char* const kTexts[] = {
    "「早——！制服很合身嘛。」",
    "「你就是今天转来的同学吧？我是班长。」",
    "放学后，图书室。夕阳从高高的窗户照进来。",
    "「……资料，放在那边的架子上就好。」\\n「谢谢。」",
};

void Write(const fs::path& path, const std::string& body) { std::ofstream(path, std::ios::binary) << body; }

std::string Doc(const std::string& keys) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GameDefaultRoot>\n" + keys + "</GameDefaultRoot>\n";
}

// The text goes in unescaped, so it must hold no "<" or "&"; a bare ">" is legal XML.
std::string Key(const std::string& name, const std::string& text) { return "  <" + name + ">" + text + "</" + name + ">\n"; }

// The dialogue line `i` of a chapter of `count` lines.
std::string Line(int chapter, int i, int count) {
    std::string line;
    switch (i % 10) {
        case 0: line = "Room" + std::to_string(i % 7) + "#|Girl" + std::to_string(i % 5) + "(240_0)@|"; break;
        case 1: line = std::to_string(1 + i % 4) + "$|" + std::to_string(1 + i % 6) + "%|"; break;
        case 2: line = "ID_1_0_2,ID_101_3_1>|"; break;
        case 3: line = "M_2[Room1/|Room2]-T_4-C_t1?|"; break;
        default: break;
    }
    line += "'|" + std::string(kSpeakers[i % 5]) + "'|" + kTexts[i % 4];
    if (i % 37 == 5) line += "+|" + std::to_string(1 + (chapter * 7 + i) % kEvents) + "+|";
    if (i % 53 == 7) line += "!|" + std::to_string(1 + (chapter + i) % kChoices) + "!|";
    if (i % 41 == 9) line += "^|" + std::to_string(1 + (i * 3) % count) + "^|";
    // The last line leads to the next chapter, and chapter 100 wraps round to 1.
    if (i == count) line += "*|" + std::to_string(chapter % kChapters + 1) + "*|";
    return line;
}

fs::path Generate(int lines) {
    const fs::path dir = fs::temp_directory_path() / ("lumen-lint-bench-" + std::to_string(lines));
    // The marker means a finished set, reused by later runs. The folder name depends on the line
    // count alone, so delete the folder after changing what is generated.
    if (fs::exists(dir / "done")) return dir;
    fs::remove_all(dir);
    fs::create_directories(dir);
    const int perChapter = lines / kChapters;
    for (int c = 1; c <= kChapters; ++c) {
        std::string keys = Key("Scene", "Room1") + Key("Role", "Girl1");
        for (int i = 1; i <= perChapter; ++i) keys += Key("Text" + std::to_string(i), Line(c, i, perChapter));
        Write(dir / ("Chapter" + std::to_string(c) + ".xml"), Doc(keys));
    }
    std::string events, choices, buttons;
    for (int n = 1; n <= kEvents; ++n)
        events += Key("Event" + std::to_string(n), n % 3 ? "ID_1_0_" + std::to_string(n % 20) + "[|^|2^|"
                                                         : "ID_18_1_0401,ID_101_2_0[|-|" + std::to_string(n % kWindows + 1) + "-|");
    for (int n = 1; n <= kChoices; ++n)
        choices += Key("Select" + std::to_string(n),
                       "ID_0_19_50[|ID_0_19_50,ID_4_0_2>|^|3^|一杯咖啡（50金币）:|ID_1_0_-1>|^|4^|「不用了。」");
    for (int n = 1; n <= 7; ++n) buttons += Key("Button" + std::to_string(n), "CB1CBNE" + std::to_string(n) + "||80:82NE");
    Write(dir / "Event.xml", Doc(events));
    Write(dir / "Select.xml", Doc(choices));
    Write(dir / "Button.xml", Doc(buttons));
    Write(dir / "Data.xml", Doc(Key("Name0", "夕雾") + Key("PhoneLimit1", "3")));
    for (int w = 1; w <= kWindows; ++w)
        Write(dir / ("EventWindow" + std::to_string(w) + ".xml"),
              Doc(Key("Chapter", "-1") + Key("Text1", "1%|'|手机'|叮咚——收到一条短信。") + Key("Text2", "「晚安！」")));
    // The ranges follow the remainders in Line: rooms 0 to 6, girls 0 to 4, and music and sounds
    // counted from 1.
    for (int r = 0; r < 7; ++r) Write(dir / ("SceneRoom" + std::to_string(r) + ".png"), "");
    for (int g = 0; g < 5; ++g) Write(dir / ("RoleGirl" + std::to_string(g) + ".png"), "");
    for (int m = 1; m <= 6; ++m) {
        Write(dir / ("Music" + std::to_string(m) + ".ogg"), "");
        Write(dir / ("Sound" + std::to_string(m) + ".ogg"), "");
    }
    // Written last, so an interrupted generation is wiped and rebuilt next time.
    Write(dir / "done", "");
    return dir;
}

void Lint(benchmark::State& state) {
    const int lines = int(state.range(0));
    const fs::path dir = Generate(lines);
    lint::Options options;
    options.folders = {dir.string()};
    options.threads = unsigned(state.range(1));
    size_t faults = 0;
    for (auto _ : state) {
        lint::Result result = lint::Run(options);
        faults = result.faults.size();
        benchmark::DoNotOptimize(result);
    }
    if (faults != 0) state.SkipWithError("the generated content should lint clean");
    state.counters["lines"] = lines;
    // The rate divides the total over all iterations by the elapsed time: 10 iterations of 5000
    // lines in 2 s give 25000.
    state.counters["lines/s"] = benchmark::Counter(double(lines) * double(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(Lint)
    ->ArgsProduct({{5000, 50000, 500000}, {1, 0}})
    ->ArgNames({"lines", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
