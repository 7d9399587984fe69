// What the explorer reads from the game's probe, and the small judgements made on it.
#include <gtest/gtest.h>

#include "explore/Bot.h"
#include "explore/Findings.h"
#include "explore/Probe.h"
#include "explore/Replay.h"
#include "explore/SaveCheck.h"

using namespace runner::explore;

TEST(ExploreProbe, StateLinesAndCatalogLines) {
    // One text feeds both parsers. Lines with a capital C belong to the catalog and those with a
    // small letter to the state, so each parser has to pass over the other's lines.
    const std::string text =
        "C chapter 1 21\nC chapter 199 27\nC event 1\nC event 2\nC choice 3\t水\t蛋糕\x1f蛋糕（请客）\t什么都不点\nC placeholder 2\n"
        "C photo 0 PhotoYugiri\nC ending -10 Bad End\nC resume Message_YES.png\nC reroute -101 -2\n"
        "c 1\nl 13\nd 2013 4 1 1 0\ng 250\ns 1100\nf 0100\np 0004\no 2\t蛋糕\t水\ne -10\n";
    Catalog c = parseCatalog(text);
    EXPECT_EQ(c.chapterLines, (std::map<int, int>{{1, 21}, {199, 27}}));
    EXPECT_EQ(c.events, (std::set<int>{1, 2}));
    // A tab parts the options and the byte 1f parts the texts of one option, which is how the
    // second option gets two texts.
    EXPECT_EQ(c.choices.at(3), (std::vector<std::vector<std::string>>{{"水"}, {"蛋糕", "蛋糕（请客）"}, {"什么都不点"}}));
    EXPECT_EQ(c.placeholders, (std::set<int>{2}));
    EXPECT_EQ(c.photos.at(0), "PhotoYugiri");
    EXPECT_EQ(c.endings.at(-10), "Bad End");
    EXPECT_EQ(c.resume, "Message_YES.png");
    EXPECT_EQ(c.reroutes, (std::map<int, int>{{-101, -2}}));

    ProbeState p = parseProbe(text);
    EXPECT_EQ(p.chapter, 1);
    EXPECT_EQ(p.line, 13);
    EXPECT_EQ(p.gold, 250);
    EXPECT_EQ(p.started, (std::vector<int>{1, 5}));  // digit 0 bit 0 = event 1, digit 1 bit 0 = event 5
    EXPECT_EQ(p.done, (std::vector<int>{5}));
    // Each digit carries four flags, the lowest bit first. Digit 3 is 4, which is bit 2, so the
    // photo is 3 * 4 + 2 = 14. Events add 1 to the same sum, as they count from 1.
    EXPECT_EQ(p.photos, (std::vector<int>{14}));  // flags count from 0
    EXPECT_TRUE(p.ending);
    EXPECT_EQ(p.endingId, -10);
    // The labels keep the order of the line, which differs here from the catalog's order of the
    // same choice.
    EXPECT_EQ(p.options, (std::vector<std::string>{"蛋糕", "水"}));
    EXPECT_EQ(p.state.find("C "), std::string::npos) << "the catalog is not progress";
}

TEST(ExploreProbe, FaultLogLines) {
    struct Case {
        const char* line;
        bool fault;
    };
    // Both sides are needed: a missed fault would go unreported, and an ordinary line taken for
    // one would be reported in every run that logs it.
    const Case cases[] = {
        {"事件无意义", true},
        {"标识符不成对 ^|: 3^|", true},
        {"can not read xml file", true},
        {"missing picture Gate.png", true},
        {"audio: missing sound SoundID_201_4_1>|.ogg", true},
        {"FileUtils: resource not found: Chapter7.xml", true},
        {"screenshot GameScreen.png saved", false},
        {"Moregames=0,AD=0,Wechat=1,banner=0,chaping=0", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isFaultLogLine(c.line), c.fault) << c.line;
}

TEST(ExploreReplay, ScenarioArgsAndLogNeedle) {
    Replay r{"ending -10", "ending-Bad-End", "reaches the ending Bad End", {}, {"expect scene EndScene"}};
    r.route.seed = 9;
    r.route.inputs = 1;
    r.route.commands = {"tap 240 60", "frames 30"};
    // The seed and the reason go in as lines starting with #, then come the route's commands, and
    // the expectations close the scenario, since they hold at the end of the way.
    EXPECT_EQ(scenarioText(r), "# reaches the ending Bad End\n# seed 9, 1 inputs\ntap 240 60\nframes 30\nexpect scene EndScene\n");
    // Inside single quotes a shell knows no escape, so a quote in a path closes the quoting, adds
    // an escaped quote and opens it again.
    EXPECT_EQ(argsText(9, {"/a b", "/it's"}), "--seed 9 --resources '/a b' --resources '/it'\\''s'\n");
    // The needle is the part that tells this fault from others: here the general words before the
    // file name are dropped, and below the text ends before the # and the quotes.
    EXPECT_EQ(logNeedle("audio: missing sound SoundID_201_4_1>|.ogg"), "SoundID_201_4_1>|.ogg");
    EXPECT_EQ(logNeedle("标识符不成对 #x \"quoted\""), "标识符不成对");
}

TEST(ExploreSaveCheck, RecordDifferences) {
    struct Case {
        const char* before;
        const char* after;
        const char* differences;
    };
    // Arrays of equal length are compared element by element, nested ones too, and the index is
    // named. Arrays of different length are shown whole. A key missing afterwards is a difference,
    // and several differences are joined by semicolons.
    const Case cases[] = {
        {R"({"chapter":-2,"gold":100})", R"({"chapter":-2,"gold":100})", ""},
        {R"({"chapter":-2,"gold":100})", R"({"chapter":-2,"gold":90})", "gold: 100 -> 90"},
        {R"({"chapter":3,"day":4})", R"({"day":5})", "chapter: 3 -> (missing); day: 4 -> 5"},
        {R"({"flags":[0,1]})", R"({"flags":[0,0]})", "flags[1]: 1 -> 0"},
        {R"({"property":[[0,5],[2,0]]})", R"({"property":[[0,5],[4,0]]})", "property[1][0]: 2 -> 4"},
        {R"({"flags":[0,1]})", R"({"flags":[0]})", "flags: [0,1] -> [0]"},
        {"not json", "{}", "the record cannot be read"},
        // A vote's save goes on at home by design; a story's does not.
        {R"({"chapter":-101})", R"({"chapter":-2})", ""},
        {R"({"chapter":5})", R"({"chapter":-2})", "chapter: 5 -> -2"},
        {R"({"chapter":-101,"timeSlot":0})", R"({"chapter":-2,"timeSlot":1})", "timeSlot: 0 -> 1"},
    };
    // The last argument maps a saved chapter to the one it may come back as. It excuses the pair
    // -101 to -2 and nothing else: in the last case timeSlot is still reported.
    for (const Case& c : cases)
        EXPECT_EQ(recordDifferences(c.before, c.after, {{-101, -2}}), c.differences) << c.before;
}
