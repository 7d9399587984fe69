// Story engine figures on a headless engine, as the story scene runs them: the dialogue runner's
// per-frame step while a line types, carrying out a line that uses every line item, a 500-line
// chapter typed start to end on the virtual clock, a condition of 4 alternatives and 12 terms,
// and a 4-option choice box. Scripts go to a temporary folder searched before the generated
// resources, which provide the pictures and sounds the lines name.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Audio.h"
#include "FreshGame.h"
#include "Clock.h"
#include "Director.h"
#include "FileUtils.h"
#include "GameControl.h"
#include "GameData.h"
#include "GameDialogue.h"
#include "GameEvent.h"
#include "GamePic.h"
#include "GameScene.h"
#include "GameSingletons.h"
#include "Headless.h"
#include "HostBridge.h"
#include "Label.h"
#include "Log.h"
#include "SceneManager.h"
#include "View.h"

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr int kTipTag = 13;  // the place tip's tag on the story layer

// Every line item once, in the order the runner reads them; the stage action ends at once.
const char* const kEveryItemLine =
    "StationPT|Station#|Yugiri1(240_0)@|1$|1%|S_24_C_(255_0_0)~|ID_1_3_5>|M_3[Yugiri1]-T_6-C_s1.5?|"
    "+|5+|^|9^|*|7*|!|3!|T|0410T|'|夕雾'|你好\\n世界";

// 68 characters: three rows in the dialogue box, so typing also breaks lines.
const char* const kTypingText =
    "今天的阳光真好，我们放学后一起去图书馆复习吧？你又迟到了，下次再这样我就要告诉班主任了。"
    "嗯……其实我一直想对你说一句话，可是总开不了口。";

const char* const kSpeakers[] = {"夕雾", "芽衣", "我", "母亲", "阿杰"};
const char* const kTexts[] = {
    "今天的阳光真好，我们放学后一起去图书馆复习吧？",
    "你又迟到了，下次再这样我就要告诉班主任了。",
    "嗯……其实我一直想对你说一句话，可是总开不了口。",
    "周末的烟火大会，你会和谁一起去呢？",
    "考试成绩出来了，这次的数学比上次进步了不少。",
    "别站在雨里发呆了，快到屋檐下面来躲一躲吧。",
};
const char* const kPlaces[] = {"Station", "Street", "Park", "Classroom", "Cafe"};
const char* const kRoles[] = {"Yugiri1", "Mei1", "Haruka1", "Shiori1", "Aone1"};

// A numbered script file body.
std::string Script(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GameDefaultRoot>\n" + body + "</GameDefaultRoot>\n";
}

std::string Element(const std::string& key, const std::string& value) {
    return "  <" + key + ">" + value + "</" + key + ">\n";
}

// Speaker lines; every 50th changes place and character, every 100th the music.
std::string ChapterBody(int count) {
    std::string body = Element("Scene", "Station") + Element("Role", "Yugiri1") + Element("Music", "1") +
                       Element("Sound", "");
    for (int n = 1; n <= count; ++n) {
        std::string line;
        if (n % 50 == 0) line += std::string(kPlaces[n / 50 % 5]) + "#|" + kRoles[n / 50 % 5] + "(240_0)@|";
        if (n % 100 == 0) line += std::to_string(n / 100 % 5 + 1) + "$|";
        line += std::string("'|") + kSpeakers[n % 5] + "'|" + kTexts[n % 6];
        body += Element("Text" + std::to_string(n), line);
    }
    return body;
}

struct Folder {
    std::string dir;
    Folder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "lumen-bench-story-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        dir = pattern;
        Write("Chapter1.xml", Script(Element("Scene", "Station") + Element("Role", "Yugiri1") +
                                     Element("Music", "1") + Element("Text1", kEveryItemLine)));
        Write("Chapter2.xml", Script(Element("Scene", "Park") + Element("Role", "Mei1") +
                                     Element("Text1", std::string("'|芽衣'|") + kTypingText)));
        Write("Chapter3.xml", Script(ChapterBody(500)));
        Write("Chapter4.xml", Script(ChapterBody(5000)));
        Write("Chapter5.xml", Script(ChapterBody(50000)));
        // Each: priced with a requirement, a plain requirement, a chapter jump, a flag condition.
        Write("Select.xml",
              Script(Element("Select1", "ID_0_19_200[|ID_0_19_200>|去吃饭（200金币）^|12^|:|"
                                        "ID_0_1_10[|去操场^|13^|:|回家*|-2*|:|不去C|ID_101_3_1C|去!|2!|") +
                     Element("Select2", "ID_0_19_800[|ID_0_19_800>|看电影（800金币）^|14^|:|"
                                        "ID_0_2_10[|去图书馆^|15^|:|去车站*|-4*|:|留下C|ID_101_4_1C|走!|1!|")));
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    void Write(const std::string& name, const std::string& text) const {
        std::ofstream(dir + "/" + name, std::ios::binary) << text;
    }
};

const Folder& TheFolder() {
    static Folder folder;
    return folder;
}

// Forwards every frame to the runner, as the story scene does through the script manager.
class StoryScene : public GameScene {
public:
    void update(float dt) override { GameDialogue::Share()->Update(dt); }
};

// A fresh headless engine and game, set up as the story tests do, with a chapter on stage.
class Stage {
public:
    Stage() {
        ResetEngineAndGame();
        engine::FileUtils::get().setSearchPaths({TheFolder().dir, LUMEN_RESOURCES});
        engine::FileUtils::get().setWritablePath(TheFolder().dir + "/data");
        frame_ = std::make_unique<engine::HeadlessFrame>(480, 320);
        engine::Director::get().setRenderer(frame_->renderer());
        // The platform whose wide-screen and tablet offsets are 0.
        engine::View::get().setTargetPlatform(4);
        engine::View::get().setFrameSize({480, 320});
        data = GameData::SharedGameData();
    }

    ~Stage() {
        SceneManager::DestroySharedSceneManager();
        engine::Director::get().reset();
        engine::Director::get().setRenderer(nullptr);
        ResetGameSingletons();
        scene.reset();
        frame_.reset();
        engine::logbuf::clear();
    }

    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    bool ok() const { return frame_->ok(); }

    // The story scene's set-up for chapter n; the scene enters on the next frame.
    void Start(int chapter) {
        scene = engine::make<StoryScene>();
        scene->init();
        data->record()->chapter = chapter;
        char file[32];
        std::snprintf(file, sizeof file, "Chapter%d.xml", chapter);
        GameDialogue::Share()->InitDialogue(file, "Text", scene);
        SceneManager::SharedSceneManager()->GoLayer(scene);
    }

    static void RunFrames(int n) {
        for (int i = 0; i < n; ++i) engine::Director::get().mainLoop(kFrame);
    }

    // The first log line, or "" when nothing was logged: a missing picture or sound is logged.
    static std::string FirstLogLine() {
        const auto& lines = engine::logbuf::lines();
        return lines.empty() ? std::string() : lines.front();
    }

    GameData* data = nullptr;
    engine::Ptr<StoryScene> scene;

private:
    std::unique_ptr<engine::HeadlessFrame> frame_;
};

bool Typed() {
    GameDialogue* d = GameDialogue::Share();
    return d->revealPos > int(d->text.size());
}

// --- the per-frame step ---

// Update as the frame loop calls it while a line types, the clock moving `step` seconds per
// call. At one frame most calls only look at the clock and every third reveals a character; at
// 50 ms every call reveals one. The line starts over once it is typed, out of the timing.
void BM_DialogueUpdateWhileTyping(benchmark::State& state, double step) {
    Stage stage;
    if (!stage.ok()) return state.SkipWithError("no off-screen frame");
    stage.Start(2);
    Stage::RunFrames(2);
    GameDialogue* d = GameDialogue::Share();
    if (!d->textLabel || d->text != kTypingText) return state.SkipWithError("the typing line did not load");
    const std::string line = d->text;
    engine::Clock& clock = engine::Clock::get();
    int64_t revealed = 0, rows = 0, restarts = 0;
    for (auto _ : state) {
        const int before = d->revealPos;
        clock.advance(step);
        d->Update(float(step));
        revealed += d->revealPos != before;
        if (Typed()) {
            state.PauseTiming();
            for (char c : d->text) rows += c == '\n';
            d->text = line;
            d->revealPos = 1;
            d->textLabel->setString("");
            ++restarts;
            state.ResumeTiming();
        }
    }
    // Short trial runs may end before the line is typed; the counters say what was timed.
    if (state.iterations() >= 3 && revealed == 0) return state.SkipWithError("nothing was typed");
    state.counters["reveals_per_call"] = benchmark::Counter(double(revealed), benchmark::Counter::kAvgIterations);
    if (restarts > 0) state.counters["breaks_per_line"] = double(rows) / double(restarts);
    if (!Stage::FirstLogLine().empty()) state.SkipWithError(Stage::FirstLogLine().c_str());
}
BENCHMARK_CAPTURE(BM_DialogueUpdateWhileTyping, every_frame, kFrame)
    ->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DialogueUpdateWhileTyping, every_character, 0.050)
    ->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

// --- one line with every item ---

bool EveryItemCarriedOut(Stage& stage, std::string& why) {
    GameDialogue* d = GameDialogue::Share();
    GamePic* pic = GamePic::Share();
    const char* missing = nullptr;
    if (d->text != "你好\n世界") missing = "text";
    else if (!stage.scene->getChildByTag(kTipTag)) missing = "place tip";
    else if (!pic->backgrounds.count("Station") || !pic->characters.count("Yugiri1")) missing = "pictures";
    else if (pic->busy) missing = "end of the stage action";
    else if (!d->textLabel || d->textLabel->fontSize() != 24) missing = "font";
    else if (d->eventId != 5 || d->gotoLine != 9 || d->jumpTarget != 7 || d->choiceId != 3) missing = "destinations";
    else if (stage.data->record()->month != 4 || stage.data->record()->day != 10) missing = "date";
    else if (!d->nameLabel || d->nameLabel->string() != "夕雾") missing = "speaker";
    if (missing) why = std::string("line item not carried out: ") + missing;
    return missing == nullptr;
}

// FlushData on the line, restored before each call (a 200-byte copy, inside the timing). Each
// call leaves a place tip on the layer for 5 s; it is taken off again out of the timing.
void BM_FlushDataEveryItem(benchmark::State& state) {
    Stage stage;
    if (!stage.ok()) return state.SkipWithError("no off-screen frame");
    stage.data->record()->month = 4;
    stage.data->record()->day = 9;
    stage.Start(1);
    Stage::RunFrames(1);
    std::string why;
    if (!EveryItemCarriedOut(stage, why)) return state.SkipWithError(why.c_str());
    GameDialogue* d = GameDialogue::Share();
    if (d->lines.empty()) return state.SkipWithError("the chapter has no lines");
    const std::string line(d->lines[0]);
    for (auto _ : state) {
        d->text = line;
        d->FlushData();
        state.PauseTiming();
        while (stage.scene->getChildByTag(kTipTag)) stage.scene->removeChildByTag(kTipTag);
        if (engine::RecordingAudio* audio = engine::recordingAudio()) audio->clearEvents();
        state.ResumeTiming();
    }
    d->text = line;
    d->FlushData();
    if (!EveryItemCarriedOut(stage, why)) return state.SkipWithError(why.c_str());
    if (!Stage::FirstLogLine().empty()) state.SkipWithError(Stage::FirstLogLine().c_str());
}
BENCHMARK(BM_FlushDataEveryItem)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

// --- a whole chapter ---

// From loading the chapter to its 500th line typed, one frame at a time on the virtual clock,
// with a tap (CompleteText, as the story scene's touch handler calls it) as soon as a line is
// typed. `draw` = 0 detaches the renderer to show how much of it is drawing.
void BM_Chapter500LinesTyped(benchmark::State& state) {
    TheFolder();
    const bool draw = state.range(0) != 0;
    double wall = 0, simulated = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        Stage stage;
        if (!stage.ok()) return state.SkipWithError("no off-screen frame");
        SDL_Renderer* renderer = engine::Director::get().renderer();
        if (!draw) engine::Director::get().setRenderer(nullptr);
        const double clockStart = engine::Clock::get().now();
        const auto start = std::chrono::steady_clock::now();
        stage.Start(3);
        GameDialogue* d = GameDialogue::Share();
        for (int line = 0; line < 500; ++line) {
            int guard = 0;
            while (!Typed() && guard++ < 2000) {
                Stage::RunFrames(1);
                ++frames;
            }
            if (!Typed() || d->lineIndex != line) return state.SkipWithError("the chapter stopped typing");
            if (line < 499) GameDialogue::Share()->CompleteText();
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        wall += seconds;
        simulated += engine::Clock::get().now() - clockStart;
        engine::Director::get().setRenderer(renderer);
        if (!Stage::FirstLogLine().empty()) return state.SkipWithError(Stage::FirstLogLine().c_str());
    }
    state.counters["frames"] = benchmark::Counter(double(frames), benchmark::Counter::kAvgIterations);
    state.counters["simulated_s"] = benchmark::Counter(simulated, benchmark::Counter::kAvgIterations);
    state.counters["simulated_s_per_wall_s"] = simulated / wall;
}
BENCHMARK(BM_Chapter500LinesTyped)->ArgName("draw")->Arg(1)->Arg(0)->Iterations(1)->Repetitions(9)
    ->UseManualTime()->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

// --- entering the story scene ---

// From the story scene's set-up to its first frame drawn, with a long chapter: the script is
// read and its lines listed inside that frame. Chapter 4 holds 5,000 lines, chapter 5 50,000.
void BM_EnterStoryScene(benchmark::State& state) {
    TheFolder();
    const int chapter = static_cast<int>(state.range(0));
    const size_t expected = chapter == 4 ? 5000 : 50000;
    for (auto _ : state) {
        Stage stage;
        if (!stage.ok()) return state.SkipWithError("no off-screen frame");
        const auto start = std::chrono::steady_clock::now();
        stage.Start(chapter);
        Stage::RunFrames(1);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        GameDialogue* d = GameDialogue::Share();
        if (d->lines.size() != expected || d->lineIndex != 0 || !d->textLabel)
            return state.SkipWithError("the chapter did not start");
        if (!Stage::FirstLogLine().empty()) return state.SkipWithError(Stage::FirstLogLine().c_str());
    }
}
BENCHMARK(BM_EnterStoryScene)->ArgName("chapter")->Arg(4)->Arg(5)->Iterations(5)->Repetitions(9)
    ->UseManualTime()->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

// --- conditions and choices ---

// Three terms an alternative; the first three alternatives fail on their last terms' values,
// so every term is read before the fourth holds.
const char* const kConditionAlternatives[] = {
    "ID_0_1_60,ID_1_3_40,ID_101_3_1",
    "ID_0_2_50,ID_2_5_30,ID_18_1_501",
    "ID_0_7_55,ID_3_1_20,ID_201_2_1",
    "ID_0_9_1,ID_1_3_4,ID_18_2_1231",
};

void SetConditionRecord(Data_Base* r) {
    r->property[0][1] = 50;   // < 60
    r->property[1][3] = 45;
    r->flagsA[3] = 0;
    r->property[0][2] = 60;
    r->property[2][5] = 10;   // < 30
    r->property[0][7] = 50;   // < 55
    r->property[3][1] = 30;
    r->photoFlags[2] = 1;
    r->property[0][9] = 1;
    r->month = 4;             // before 05-01, not after 12-31
    r->day = 10;
}

void BM_CheckCondition4x12(benchmark::State& state) {
    Stage stage;
    SetConditionRecord(stage.data->record());
    std::string condition;
    for (const char* alternative : kConditionAlternatives)
        condition += (condition.empty() ? "" : "||") + std::string(alternative);
    // A script condition is cut to 127 bytes before it is checked.
    if (condition.size() > 127) return state.SkipWithError("the condition is longer than a script allows");
    GameEvent* events = GameEvent::Share();
    const int expected[] = {0, 0, 0, 1};
    for (int i = 0; i < 4; ++i)
        if (events->CheckCondition(kConditionAlternatives[i]) != expected[i])
            return state.SkipWithError(("alternative " + std::to_string(i + 1) + " gave the wrong result").c_str());
    int holds = 1;
    for (auto _ : state) {
        holds &= events->CheckCondition(condition.c_str());
        benchmark::ClobberMemory();
    }
    if (holds != 1) state.SkipWithError("the condition did not hold");
    state.SetLabel(std::to_string(condition.size()) + " bytes");
}
BENCHMARK(BM_CheckCondition4x12)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kNanosecond);

int VisibleOptions(GameControl* control) {
    int n = 0;
    for (engine::MenuItemSprite* item : control->optionItems) n += item && item->isVisible();
    return n;
}

// ShowSelect of a line of four options: a priced one with a requirement and a stat change, a
// plain requirement, a chapter jump and a flag condition; the gold display comes up. `fresh` = 1
// alternates two such choices, so every option label is set anew as when a choice comes up in
// the story; 0 shows the same one again, and labels that keep their text are not redrawn.
void BM_ShowSelect4Options(benchmark::State& state) {
    Stage stage;
    if (!stage.ok()) return state.SkipWithError("no off-screen frame");
    stage.Start(2);
    Stage::RunFrames(1);
    GameControl* control = GameControl::Share();
    control->InitGameControl("Select.xml", "Select", stage.scene);
    control->ShowSelect(1);
    if (VisibleOptions(control) != 4 || control->optionLabels[0]->string() != "去吃饭（200金币）" ||
        control->optionLabels[3]->string() != "不去" || !control->goldDisplay || !control->goldDisplay->isVisible())
        return state.SkipWithError("the four options were not shown");
    const bool fresh = state.range(0) != 0;
    int shown = 1;
    for (auto _ : state) {
        if (fresh) shown = 3 - shown;
        control->ShowSelect(shown);
        benchmark::DoNotOptimize(control->optionItems[3]);
    }
    if (VisibleOptions(control) != 4) state.SkipWithError("the four options were not shown");
    if (fresh && control->optionLabels[0]->string() != (shown == 1 ? "去吃饭（200金币）" : "看电影（800金币）"))
        state.SkipWithError("the second choice was not shown");
    if (!Stage::FirstLogLine().empty()) state.SkipWithError(Stage::FirstLogLine().c_str());
}
BENCHMARK(BM_ShowSelect4Options)->ArgName("fresh")->Arg(1)->Arg(0)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
