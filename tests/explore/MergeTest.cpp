// The parent's side of the explorer: child findings put together into coverage, the shortest
// ways and each distinct fault once.
#include <gtest/gtest.h>

#include "explore/Findings.h"
#include "explore/Merge.h"
#include "explore/Report.h"
#include "explore/Unreached.h"

using namespace runner::explore;

namespace {

// A run whose path is `taps` taps each followed by a pause.
RunFindings run(unsigned seed, int taps) {
    // The path holds 2 * taps commands, a tap at each even index and its pause after it. The
    // second tap coordinate grows from 60, so no two taps of a run read alike and the first
    // command is "tap 240 60".
    RunFindings f;
    f.seed = seed;
    f.end = "time";
    for (int i = 0; i < taps; ++i) {
        f.path.push_back("tap 240 " + std::to_string(60 + i));
        f.path.push_back("frames 30");
    }
    f.seconds = taps * 0.5;
    return f;
}

// pathLength counts commands of the path, pauses included. With the alternating path of run(), a
// length of 8 stands for 4 taps, and an odd length such as 7 ends on a tap and so also holds 4.
Mark at(size_t pathLength, double seconds, const std::string& scene = "MainScene") {
    return Mark{pathLength, seconds, scene};
}

// Small enough to count by hand: 5 + 3 = 8 lines, 3 events, 2 endings, one choice of two options
// and 2 photos. The tests leave some of each out of their runs, so changing a number here changes
// the report texts they expect.
Catalog demoCatalog() {
    Catalog c;
    c.chapterLines = {{1, 5}, {2, 3}};
    c.events = {1, 2, 3};
    c.endings = {{-10, "Bad End"}, {-12, "True End"}};
    c.choices = {{1, {{"yes"}, {"no"}}}};
    c.photos = {{0, "PhotoA"}, {1, "PhotoB"}};
    return c;
}

}  // namespace

// Gives the same ending to two runs and checks which of them the merge keeps. The keys apply in
// order: fewer taps, then fewer seconds, then the lower seed.
TEST(ExploreMerge, ShortestWayToAnEndingByInputsThenTimeThenSeed) {
    struct Case {
        const char* name;
        size_t aLength;
        double aSeconds;
        size_t bLength;
        double bSeconds;
        unsigned expectedSeed;
        size_t expectedInputs;
    };
    // In the first case 8 commands are 4 taps and 12 are 6, so run 1 wins with 4 inputs although
    // it took 90 seconds against 10.
    const Case cases[] = {
        {"fewer inputs wins though later", 8, 90, 12, 10, 1, 4},
        // 7 commands and 8 both hold 4 taps: were pauses counted, a would win.
        {"pauses do not count as inputs", 7, 10, 8, 5, 2, 4},
        {"same inputs: less time wins", 8, 40, 8, 30, 2, 4},
        {"all equal: the lower seed", 8, 30, 8, 30, 1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both runs have 20 commands, more than any mark below, so what differs between them is
        // the mark and the seed.
        RunFindings a = run(1, 10), b = run(2, 10);
        a.endings[-10] = at(c.aLength, c.aSeconds, "EndScene");
        b.endings[-10] = at(c.bLength, c.bSeconds, "EndScene");
        // Run b goes in first, so in the case where all is equal seed 1 can't win merely by being
        // the first one seen.
        Merged m = merge(demoCatalog(), {b, a});
        ASSERT_EQ(m.endings.count(-10), 1u);
        const Route& r = m.endings.at(-10);
        EXPECT_EQ(r.seed, c.expectedSeed);
        EXPECT_EQ(r.inputs, c.expectedInputs);
        EXPECT_EQ(r.scene, "EndScene");
        // The route is the winner's path cut at its mark, so its length in commands is the mark's
        // pathLength, while inputs counts the taps among them.
        EXPECT_EQ(r.commands.size(), r.seed == 1 ? c.aLength : c.bLength);
        EXPECT_EQ(r.commands.front(), "tap 240 60");
    }
}

// Overlapping findings of two runs: a line reached by both counts once in the coverage, while
// events and choices count the runs that had them.
TEST(ExploreMerge, CoverageIsTheUnionAndChaptersKeepTheirEarliestLine) {
    RunFindings a = run(1, 10), b = run(2, 10);
    // Keys are chapter and line joined by a colon. The union is 1, 2 and 5 of chapter 1 and 1 and
    // 3 of chapter 2, that is 5 of the 8 lines in the catalog.
    a.lines = {{"1:1", at(2, 1)}, {"1:2", at(4, 2)}, {"2:3", at(16, 8)}};
    b.lines = {{"1:2", at(2, 1)}, {"1:5", at(6, 3)}, {"2:1", at(8, 4)}};
    a.eventsStarted = {{1, at(2, 1)}};
    b.eventsStarted = {{1, at(4, 2)}, {3, at(6, 3)}};
    a.choices = {{"1\t1", at(4, 2)}};
    b.choices = {{"1\t1", at(4, 2)}};
    a.photos = {{1, at(4, 2)}};
    Merged m = merge(demoCatalog(), {a, b});

    EXPECT_EQ(m.runs, 2u);
    EXPECT_EQ(m.lines.at(1), (std::set<int>{1, 2, 5}));
    EXPECT_EQ(m.lines.at(2), (std::set<int>{1, 3}));
    EXPECT_EQ(m.linesReached(), 5u);
    EXPECT_EQ(m.linesTotal(), 8u);
    // Event 1 was started in both runs, event 3 in one. Event 2 has no entry at all instead of a
    // 0, so a reader of the map must take a missing key as not reached.
    EXPECT_EQ(m.eventsStarted, (std::map<int, int>{{1, 2}, {3, 1}}));
    EXPECT_EQ(m.choices.at("1\t1"), 2);
    EXPECT_EQ(m.photos.count(0), 0u);
    // Into chapter 2: run b's line 1 after 8 commands beats run a's line 3 after 16.
    EXPECT_EQ(m.chapters.at(2).seed, 2u);
    EXPECT_EQ(m.chapters.at(2).commands.size(), 8u);

    std::string text = textReport(m, ReportExtras{});
    EXPECT_NE(text.find("chapter 1: 3/5  never: 3-4"), std::string::npos) << text;
    EXPECT_NE(text.find("never started: 2"), std::string::npos) << text;
    EXPECT_NE(text.find("[no 0]"), std::string::npos) << text;
    EXPECT_NE(text.find("True End: never reached"), std::string::npos) << text;
    EXPECT_NE(text.find("photos unlocked: 1 of 2  never: 0"), std::string::npos) << text;
}

// Faults are the same when kind and detail match. The log fault of runs 1 and 2 becomes one entry
// with runs = 2 and takes its route from run 2, which met it after 6 commands instead of 12.
TEST(ExploreMerge, TheSameFaultFromManyRunsIsOneWithItsShortestRun) {
    RunFindings a = run(1, 10), b = run(2, 10), c = run(3, 10);
    a.faults = {Fault{"log", "事件无意义", at(12, 6)}, Fault{"stuck", "no input changed anything", at(20, 90)}};
    b.faults = {Fault{"log", "事件无意义", at(6, 3)}};
    c.faults = {Fault{"log", "missing picture A.png", at(4, 2)}};
    Merged m = merge(demoCatalog(), {a, b, c});
    ASSERT_EQ(m.faults.size(), 3u);
    EXPECT_EQ(m.faults[0].fault.detail, "事件无意义");
    EXPECT_EQ(m.faults[0].runs, 2);
    EXPECT_EQ(m.faults[0].route.seed, 2u);
    EXPECT_EQ(m.faults[0].route.commands.size(), 6u);
    // The checks go by index, so they also fix the order: the shared fault, then the other one of
    // run 1, then that of run 3.
    EXPECT_EQ(m.faults[1].fault.kind, "stuck");
    EXPECT_EQ(m.faults[1].runs, 1);
    EXPECT_EQ(m.faults[2].route.seed, 3u);
}

// Fills the findings with values that are easy to lose on the way: negative ids, a tab and Chinese
// text inside a key, and marks in different scenes.
TEST(ExploreFindings, ChildFindingsSurviveTheTripThroughJson) {
    RunFindings f = run(7, 3);
    f.end = "stuck";
    f.frames = 1234;
    f.saveChecked = true;
    // 1.5 has an exact binary form, so the strict comparison of seconds further down doesn't
    // depend on how many digits are written.
    f.lines = {{"199:4", at(2, 1.5)}};
    f.eventsStarted = {{12, at(4, 2)}};
    f.eventsDone = {{12, at(6, 3)}};
    f.photos = {{3, at(6, 3)}};
    f.endings = {{-11, at(6, 3, "EndScene")}};
    f.choices = {{"3\t一杯白开水（0金币）", at(4, 2)}};
    f.scenes = {{"HomeScene", at(0, 0, "HomeScene")}};
    f.faults = {Fault{"log", "标识符不成对 ^|: x", at(4, 2, "MapScene")}};
    RunFindings back;
    std::string error;
    ASSERT_TRUE(fromJson(toJson(f), back, error)) << error;
    EXPECT_EQ(back.seed, 7u);
    EXPECT_EQ(back.end, "stuck");
    EXPECT_EQ(back.frames, 1234u);
    EXPECT_TRUE(back.saveChecked);
    EXPECT_EQ(back.path, f.path);
    EXPECT_EQ(back.lines.at("199:4").seconds, 1.5);
    EXPECT_EQ(back.endings.at(-11).scene, "EndScene");
    EXPECT_EQ(back.choices.count("3\t一杯白开水（0金币）"), 1u);
    ASSERT_EQ(back.faults.size(), 1u);
    EXPECT_EQ(back.faults[0].detail, "标识符不成对 ^|: x");
    EXPECT_EQ(back.faults[0].at.scene, "MapScene");
    // Valid JSON isn't enough: findings that hold nothing but a seed are refused, not filled up
    // with defaults.
    EXPECT_FALSE(fromJson("{\"seed\": 1}", back, error));
}

// 430 / 431 is 99.77%, which whole percents would round to 100. The report has to show 99.8% here
// and may say 100% once the last line is reached too.
TEST(ExploreReport, AlmostAllLinesIsNotAHundredPercent) {
    Catalog c;
    c.chapterLines = {{1, 431}};
    RunFindings a = run(1, 1);
    for (int l = 1; l <= 430; ++l) a.lines["1:" + std::to_string(l)] = at(1, 1);
    const std::string text = textReport(merge(c, {a}), ReportExtras{});
    EXPECT_NE(text.find("lines reached: 430 of 431 (99.8% of the 431 meant to be reached)"), std::string::npos) << text;
    // Adds the one missing line to the same run, so the second report differs from the first by
    // that line alone.
    a.lines["1:431"] = at(1, 1);
    EXPECT_NE(textReport(merge(c, {a}), ReportExtras{}).find("(100% of the 431"), std::string::npos);
}

TEST(ExploreReport, RangesCompressRuns) {
    struct Case {
        std::vector<int> in;
        const char* out;
    };
    // Numbers in a row join into first-last, single ones stand alone, and no numbers give an empty
    // text. The inputs here are in ascending order.
    const Case cases[] = {{{}, ""}, {{4}, "4"}, {{1, 2, 3}, "1-3"}, {{1, 2, 3, 7, 9, 10, 11, 12}, "1-3, 7, 9-12"}};
    for (const Case& c : cases) EXPECT_EQ(ranges(c.in), c.out);
}

// The page must open without any other file beside it, hence the checks that no script, src
// attribute or link element is in it.
TEST(ExploreReport, TheHtmlPageStandsAlone) {
    RunFindings a = run(1, 4);
    a.endings[-10] = at(4, 2, "EndScene");
    // The angle brackets in the detail must come out escaped, or a browser would read them as a
    // tag and drop part of the fault's text.
    a.faults = {Fault{"log", "missing picture <x>.png", at(4, 2)}};
    Merged m = merge(demoCatalog(), {a});
    ReportExtras x;
    // Two lookups lead to the note in the page: the ending's key gives the replay's file name, and
    // that file name gives whether the replay was checked.
    x.replays["ending -10"] = "ending-Bad-End.scn";
    x.replayChecked["ending-Bad-End.scn"] = true;
    std::string page = htmlReport(m, x);
    EXPECT_NE(page.find("<svg"), std::string::npos);
    EXPECT_NE(page.find("ending-Bad-End.scn (replayed: reaches it)"), std::string::npos);
    EXPECT_NE(page.find("missing picture &lt;x&gt;.png"), std::string::npos);
    EXPECT_EQ(page.find("<script"), std::string::npos);
    EXPECT_EQ(page.find("src="), std::string::npos);
    EXPECT_EQ(page.find("<link"), std::string::npos);
}

// Two different totals are in play. Placeholders leave the count of events, 5 - 2 = 3, while
// listed items stay in the plain totals and are named apart from the "never" ones.
TEST(ExploreReport, CoverageIsCountedOverWhatIsMeantToBeReached) {
    Catalog c = demoCatalog();
    c.events = {1, 2, 3, 4, 5};
    // The first option of choice 2 has two texts. A key of choice and option counts the option; a
    // third part tells which text was showing.
    c.choices[2] = {{"stay", "stay (replay)"}, {"go"}};
    c.placeholders = {4, 5};
    RunFindings a = run(1, 10), b = run(2, 10);
    // A question mark as the choice marks a label that fits no choice of the catalog. It is
    // reported on a line of its own and doesn't add to the options taken.
    a.choices = {{"1\t1", at(4, 2)}, {"?\tmaybe", at(6, 3)}};
    b.choices = {{"1\t1", at(2, 1)}, {"2\t1", at(2, 1)}, {"2\t1\t2", at(2, 1)}};
    a.eventsStarted = {{1, at(2, 1)}};
    a.lines = {{"2:1", at(2, 1)}, {"1:1", at(2, 1)}};
    a.photos = {{0, at(2, 1)}};
    Unreached u;
    u.events = {3};
    u.lines[2] = {3};
    u.photos = {1};
    u.options = {"1\t2"};
    ReportExtras x;
    x.unreached = u;
    Merged m = merge(c, {a, b});
    const std::string text = textReport(m, x), page = htmlReport(m, x);
    const char* wanted[] = {
        "lines reached: 2 of 8 (29% of the 7 meant to be reached)",
        "chapter 2: 1/3  never: 2  deliberately unreached: 3\n",
        "events started: 1 of 3, done: 0",
        "never started: 2\n",
        "  deliberately unreached: 3\n",
        "placeholders (an event line with nothing to run): 4-5",
        // Two runs took the same option, one a box the catalog does not know.
        "choice options taken: 2 of 4\n",
        "[yes 2]  [no 0, deliberately unreached]",
        "in no choice of the catalog:  [maybe 1]",
        "choice 2:  [stay 0 / stay (replay) 1: 1]  [go 0]",
        "photos unlocked: 1 of 2  deliberately unreached: 1",
    };
    // Each wanted text is looked for on its own, so the order of the report's sections is left
    // open.
    for (const char* w : wanted) EXPECT_NE(text.find(w), std::string::npos) << w << "\n" << text;
    EXPECT_NE(page.find("Events: 1 of 3 started"), std::string::npos);
    EXPECT_NE(page.find("Choices: 2 of 4 options taken"), std::string::npos);
    EXPECT_NE(page.find("Placeholders (an event line with nothing to run): 4-5"), std::string::npos);
}
