// Script loading through the reader and the store, against libxml2's bare SAX parse of the same
// bytes with empty callbacks. The files are written to a temporary folder at start.
//
// The figure that counts is ThroughStore / BareSaxFromFile: the game's whole load path (the
// engine's file lookup, the read, the parse, the numbered list read into the game's strings)
// against reading the same file by its known path and parsing it bare. BareSax (bytes already in
// memory) shows the parse alone.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <libxml/parser.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FileUtils.h"
#include "GameXml.h"
#include "HXmlParse.h"
#include "Log.h"
#include "SaxParser.h"
#include "ScriptText.h"

namespace {

const char* const kSpeakers[] = {"小雪", "林老师", "我", "母亲", "阿杰"};
const char* const kLines[] = {
    "今天的阳光真好，我们放学后一起去图书馆复习吧？",
    "你又迟到了，下次再这样我就要告诉班主任了。",
    "嗯……其实我一直想对你说一句话，可是总开不了口。",
    "周末的烟火大会，你会和谁一起去呢？",
    "考试成绩出来了，这次的数学比上次进步了不少。",
    "别站在雨里发呆了，快到屋檐下面来躲一躲吧。",
};

std::string ChapterXml(int count = 500) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GameDefaultRoot>\n";
    xml += "  <Scene>bg_classroom.png</Scene>\n  <Role>girl_xue_01.png</Role>\n";
    xml += "  <Music>music_daily.ogg</Music>\n  <Sound>bell.ogg</Sound>\n";
    for (int n = 1; n <= count; ++n) {
        char line[256];
        std::snprintf(line, sizeof line, "  <Text%d>%s：%s</Text%d>\n", n, kSpeakers[n % 5], kLines[n % 6], n);
        xml += line;
    }
    return xml + "</GameDefaultRoot>\n";
}

std::string EventXml(int count = 400) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GameDefaultRoot>\n";
    for (int n = 1; n <= count; ++n) {
        char line[256];
        std::snprintf(line, sizeof line,
                      "  <Event%d>1_%d_%d_%d,2_0_%d_%d||3_%d_1_1|%d|Chapter%d|</Event%d>\n", n, n % 12 + 1,
                      n % 28 + 1, n % 4, n % 8 + 1, n * 3 % 100, n % 20, n, n % 30 + 1, n);
        xml += line;
    }
    return xml + "  <EventNum>" + std::to_string(count) + "</EventNum>\n</GameDefaultRoot>\n";
}

constexpr int kChapterSizes[] = {500, 5000, 50000};
constexpr int kEventSizes[] = {400, 4000, 40000};

struct Files {
    std::string dir;
    std::string chapter, event;  // the same bytes as the files
    Files() {
        std::string pattern = (std::filesystem::temp_directory_path() / "lumen-bench-xml-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        dir = pattern;
        chapter = ChapterXml();
        event = EventXml();
        std::ofstream(dir + "/Chapter1.xml", std::ios::binary) << chapter;
        std::ofstream(dir + "/Event.xml", std::ios::binary) << event;
        for (int lines : kChapterSizes)
            std::ofstream(dir + "/Chapter" + std::to_string(lines) + "Lines.xml", std::ios::binary) << ChapterXml(lines);
        for (int events : kEventSizes)
            std::ofstream(dir + "/Event" + std::to_string(events) + "Events.xml", std::ios::binary) << EventXml(events);
        engine::logbuf::setEcho(false);
        engine::FileUtils::get().setSearchPaths({dir});
        // Each iteration frees a few hundred kilobytes at once (the list copies, the parse);
        // glibc would hand that back to the system and fault it in again on the next round,
        // a cost of this loop that a game holding its chapter for minutes never pays, and one
        // that comes and goes with the heap's layout. Keep the heap.
        mallopt(M_TRIM_THRESHOLD, 64 << 20);
    }
    ~Files() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

Files& TheFiles() {
    static Files files;
    return files;
}

// The game's own load path, as the event table and the dialogue run it: the script load,
// then the numbered list read into strings cut to 511 bytes, then the single keys.
constexpr size_t kLineBytes = 511;

void BM_ChapterThroughStore(benchmark::State& state) {
    TheFiles();
    for (auto _ : state) {
        GameXml* store = LoadScript("Chapter1.xml");
        std::string scene = CutText(store->getStringForKey("Scene", ""), 31);
        std::string role = CutText(store->getStringForKey("Role", ""), 31);
        std::string music = CutText(store->getStringForKey("Music", ""), 31);
        std::string sound = CutText(store->getStringForKey("Sound", ""), 31);
        ScriptLines lines = ReadNumberedList("Text", kLineBytes);
        if (lines.size() != 500 || scene.empty() || sound.empty()) state.SkipWithError("chapter not read");
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * TheFiles().chapter.size()));
}

void BM_EventsThroughStore(benchmark::State& state) {
    TheFiles();
    for (auto _ : state) {
        GameXml* store = LoadScript("Event.xml");
        ScriptLines events = ReadNumberedList("Event", kLineBytes);
        int count = store->getIntegerForKey("EventNum", 0);
        if (events.size() != 400 || count != 400) state.SkipWithError("events not read");
        benchmark::DoNotOptimize(events);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * TheFiles().event.size()));
}

// The script load alone, without the game's copies of the list: what the store itself costs.
void StoreOnly(benchmark::State& state, const char* file, size_t size) {
    TheFiles();
    for (auto _ : state) {
        GameXml* store = LoadScript(file);
        if (!store->currentDocument()) state.SkipWithError("not loaded");
        benchmark::DoNotOptimize(store);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}
void BM_ChapterStoreOnly(benchmark::State& state) { StoreOnly(state, "Chapter1.xml", TheFiles().chapter.size()); }
void BM_EventsStoreOnly(benchmark::State& state) { StoreOnly(state, "Event.xml", TheFiles().event.size()); }

// The reader alone on bytes in memory: no file read, no list copies.
void ReaderOnly(benchmark::State& state, const std::string& bytes) {
    for (auto _ : state) {
        engine::Ptr<HXmlParse> reader = HXmlParse::parserWithData(bytes.data(), bytes.size(), nullptr);
        if (!reader) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(reader.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
void BM_ChapterReaderFromMemory(benchmark::State& state) { ReaderOnly(state, TheFiles().chapter); }
void BM_EventsReaderFromMemory(benchmark::State& state) { ReaderOnly(state, TheFiles().event); }

// The engine's SAX layer with a delegate that does nothing: what the reader itself adds is the
// difference to ReaderFromMemory.
struct NullDelegate : engine::SaxDelegate {
    void startElement(const char*, const Attributes&) override {}
    void endElement(const char*) override {}
    void text(const char*, int) override {}
};
void EngineParser(benchmark::State& state, const std::string& bytes) {
    NullDelegate delegate;
    for (auto _ : state) {
        engine::SaxParser parser(delegate);
        if (!parser.parse(bytes.data(), bytes.size())) state.SkipWithError("parse failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
void BM_ChapterEngineParser(benchmark::State& state) { EngineParser(state, TheFiles().chapter); }
void BM_EventsEngineParser(benchmark::State& state) { EngineParser(state, TheFiles().event); }

void OnStart(void*, const xmlChar*, const xmlChar*, const xmlChar*, int, const xmlChar**, int, int,
             const xmlChar**) {}
void OnEnd(void*, const xmlChar*, const xmlChar*, const xmlChar*) {}
void OnText(void*, const xmlChar*, int) {}

xmlSAXHandler EmptyHandler() {
    xmlSAXHandler handler;
    std::memset(&handler, 0, sizeof handler);
    handler.initialized = XML_SAX2_MAGIC;
    handler.startElementNs = OnStart;
    handler.endElementNs = OnEnd;
    handler.characters = OnText;
    handler.ignorableWhitespace = OnText;
    return handler;
}

void BareSax(benchmark::State& state, const std::string& bytes) {
    xmlSAXHandler handler = EmptyHandler();
    for (auto _ : state) {
        int rc = xmlSAXUserParseMemory(&handler, nullptr, bytes.data(), static_cast<int>(bytes.size()));
        if (rc != 0) state.SkipWithError("bare parse failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
void BM_ChapterBareSax(benchmark::State& state) { BareSax(state, TheFiles().chapter); }
void BM_EventsBareSax(benchmark::State& state) { BareSax(state, TheFiles().event); }

// The whole file by its path, as plainly as the system allows.
bool ReadWhole(const std::string& path, std::string& out) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0;
    if (ok) out.resize(static_cast<size_t>(st.st_size));
    size_t filled = 0;
    while (ok && filled < out.size()) {
        const ssize_t n = ::read(fd, out.data() + filled, out.size() - filled);
        if (n <= 0) ok = false;
        else filled += static_cast<size_t>(n);
    }
    ::close(fd);
    return ok;
}

void BareSaxFromFile(benchmark::State& state, const std::string& name, size_t size) {
    const std::string path = TheFiles().dir + "/" + name;
    xmlSAXHandler handler = EmptyHandler();
    for (auto _ : state) {
        std::string bytes;
        if (!ReadWhole(path, bytes) || bytes.size() != size) state.SkipWithError("bare read failed");
        int rc = xmlSAXUserParseMemory(&handler, nullptr, bytes.data(), static_cast<int>(bytes.size()));
        if (rc != 0) state.SkipWithError("bare parse failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}
void BM_ChapterBareSaxFromFile(benchmark::State& state) {
    BareSaxFromFile(state, "Chapter1.xml", TheFiles().chapter.size());
}
void BM_EventsBareSaxFromFile(benchmark::State& state) {
    BareSaxFromFile(state, "Event.xml", TheFiles().event.size());
}

// Growth: the whole load path and the bare parse of the same file timed in turn in every
// iteration, so a busy machine weighs on both alike. The manual time is the load path's;
// "vs_bare" is its total over the bare parse's, the figure that should not grow with the file.
template <class Load>
void Growth(benchmark::State& state, const std::string& name, Load&& load) {
    TheFiles();
    const std::string path = TheFiles().dir + "/" + name;
    xmlSAXHandler handler = EmptyHandler();
    double ours = 0, bare = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        if (!load()) return state.SkipWithError("script not read");
        const double loaded = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        start = std::chrono::steady_clock::now();
        std::string bytes;
        if (!ReadWhole(path, bytes) ||
            xmlSAXUserParseMemory(&handler, nullptr, bytes.data(), static_cast<int>(bytes.size())) != 0)
            return state.SkipWithError("bare parse failed");
        bare += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ours += loaded;
        state.SetIterationTime(loaded);
    }
    state.counters["bare_ms"] = benchmark::Counter(bare * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["vs_bare"] = ours / bare;
}

void BM_ChapterGrowth(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const std::string name = "Chapter" + std::to_string(count) + "Lines.xml";
    Growth(state, name, [&] {
        GameXml* store = LoadScript(name.c_str());
        std::string scene = CutText(store->getStringForKey("Scene", ""), 31);
        ScriptLines lines = ReadNumberedList("Text", kLineBytes);
        benchmark::DoNotOptimize(lines);
        return lines.size() == static_cast<size_t>(count) && !scene.empty();
    });
}

void BM_EventsGrowth(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const std::string name = "Event" + std::to_string(count) + "Events.xml";
    Growth(state, name, [&] {
        GameXml* store = LoadScript(name.c_str());
        ScriptLines events = ReadNumberedList("Event", kLineBytes);
        benchmark::DoNotOptimize(events);
        return events.size() == static_cast<size_t>(count) && store->getIntegerForKey("EventNum", 0) == count;
    });
}

// Where the load path's time goes at each size, each part against the same iteration's bare
// parse: the file read alone (a separate read, for scale), the reader's load (that read again
// and the parse into the store), the numbered list copied into the game's strings, and
// dropping all of it again.
void Phases(benchmark::State& state, const std::string& name, const char* prefix) {
    TheFiles();
    const std::string path = TheFiles().dir + "/" + name;
    xmlSAXHandler handler = EmptyHandler();
    double read = 0, load = 0, list = 0, drop = 0, bare = 0;
    auto since = [](std::chrono::steady_clock::time_point& start) {
        const auto now = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(now - start).count();
        start = now;
        return seconds;
    };
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        {
            std::string bytes;
            if (!engine::FileUtils::get().readResource(name, bytes)) return state.SkipWithError("not read");
            benchmark::DoNotOptimize(bytes.data());
        }
        read += since(start);
        engine::Ptr<HXmlParse> reader = HXmlParse::parserWithFile(name.c_str(), nullptr);
        if (!reader) return state.SkipWithError("parse failed");
        load += since(start);
        // As the game's list read does it: the list holds the parse's memory and points into it.
        ScriptLines lines;
        lines.keep(reader->keptTexts());
        reader->forEachNumbered(prefix, 1, [&](int, std::string_view text) { lines.pushKept(text); });
        benchmark::DoNotOptimize(lines);
        list += since(start);
        lines = {};
        reader = nullptr;
        drop += since(start);
        std::string again;
        if (!ReadWhole(path, again) ||
            xmlSAXUserParseMemory(&handler, nullptr, again.data(), static_cast<int>(again.size())) != 0)
            return state.SkipWithError("bare parse failed");
        bare += since(start);
    }
    state.counters["read"] = read / bare;
    state.counters["load"] = load / bare;
    state.counters["list"] = list / bare;
    state.counters["drop"] = drop / bare;
    state.counters["bare_ms"] = benchmark::Counter(bare * 1e3, benchmark::Counter::kAvgIterations);
}
void BM_ChapterPhases(benchmark::State& state) {
    Phases(state, "Chapter" + std::to_string(state.range(0)) + "Lines.xml", "Text");
}
void BM_EventsPhases(benchmark::State& state) {
    Phases(state, "Event" + std::to_string(state.range(0)) + "Events.xml", "Event");
}

// The layers of the parse alone, on bytes already in memory, each against the bare parse of the
// same iteration: the engine's SAX layer with a delegate that does nothing, then the reader (which
// takes its own copy of the bytes first, a fresh allocation the size of the file; the game's load
// path reads the file into the buffer the reader keeps instead).
void Layers(benchmark::State& state, const std::string& name) {
    TheFiles();
    std::string bytes;
    if (!ReadWhole(TheFiles().dir + "/" + name, bytes)) return state.SkipWithError("not read");
    xmlSAXHandler handler = EmptyHandler();
    NullDelegate nothing;
    double bare = 0, engine = 0, reader = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        if (xmlSAXUserParseMemory(&handler, nullptr, bytes.data(), static_cast<int>(bytes.size())) != 0)
            return state.SkipWithError("bare parse failed");
        auto now = std::chrono::steady_clock::now();
        bare += std::chrono::duration<double>(now - start).count();
        start = now;
        if (!engine::SaxParser(nothing).parse(bytes.data(), bytes.size())) return state.SkipWithError("parse failed");
        now = std::chrono::steady_clock::now();
        engine += std::chrono::duration<double>(now - start).count();
        start = now;
        if (!HXmlParse::parserWithData(bytes.data(), bytes.size(), nullptr)) return state.SkipWithError("parse failed");
        reader += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["engine"] = engine / bare;
    state.counters["reader"] = reader / bare;
    state.counters["bare_ms"] = benchmark::Counter(bare * 1e3, benchmark::Counter::kAvgIterations);
}
void BM_ChapterLayers(benchmark::State& state) {
    Layers(state, "Chapter" + std::to_string(state.range(0)) + "Lines.xml");
}
void BM_EventsLayers(benchmark::State& state) {
    Layers(state, "Event" + std::to_string(state.range(0)) + "Events.xml");
}

}  // namespace

BENCHMARK(BM_ChapterThroughStore);
BENCHMARK(BM_ChapterStoreOnly);
BENCHMARK(BM_ChapterReaderFromMemory);
BENCHMARK(BM_ChapterEngineParser);
BENCHMARK(BM_ChapterBareSax);
BENCHMARK(BM_ChapterBareSaxFromFile);
BENCHMARK(BM_EventsThroughStore);
BENCHMARK(BM_EventsStoreOnly);
BENCHMARK(BM_EventsReaderFromMemory);
BENCHMARK(BM_EventsEngineParser);
BENCHMARK(BM_EventsBareSax);
BENCHMARK(BM_EventsBareSaxFromFile);
BENCHMARK(BM_ChapterGrowth)->ArgName("lines")->Arg(500)->Arg(5000)->Arg(50000)->UseManualTime()
    ->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EventsGrowth)->ArgName("events")->Arg(400)->Arg(4000)->Arg(40000)->UseManualTime()
    ->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_ChapterPhases)->ArgName("lines")->Arg(500)->Arg(5000)->Arg(50000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EventsPhases)->ArgName("events")->Arg(400)->Arg(4000)->Arg(40000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
BENCHMARK(BM_ChapterLayers)->ArgName("lines")->Arg(500)->Arg(5000)->Arg(50000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EventsLayers)->ArgName("events")->Arg(400)->Arg(4000)->Arg(40000)->Unit(benchmark::kMicrosecond);
