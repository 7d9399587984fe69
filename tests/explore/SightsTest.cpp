// What the event window shows (messages, phone lines, duel results, the vote payout): found
// again from its pages, merged over runs, listed as unreachable and reported.
#include <gtest/gtest.h>

#include "explore/Findings.h"
#include "explore/Merge.h"
#include "explore/Probe.h"
#include "explore/Report.h"
#include "explore/Unreached.h"
#include "explore/game/ExplorerProbe.h"

using namespace runner::explore;

namespace {

// Each tap is followed by a pause, so a mark at 6 commands stands for 3 inputs.
RunFindings run(unsigned seed, int taps) {
    RunFindings f;
    f.seed = seed;
    f.end = "time";
    for (int i = 0; i < taps; ++i) {
        f.path.push_back("tap 100 " + std::to_string(50 + i));
        f.path.push_back("frames 30");
    }
    f.seconds = taps;
    return f;
}

Mark at(size_t pathLength, double seconds, const std::string& scene) { return Mark{pathLength, seconds, scene}; }

// A sight line gives the kind, then a name that may hold spaces, such as "cups win". A check line
// gives kind and name together and then, after tabs, the expectations that prove it in a replay.
Catalog sightCatalog() {
    return parseCatalog(
        "C sight message 1\nC sight message 2\nC sight message 3\nC sight message 4\n"
        "C sight phone 0\nC sight phone 1\nC sight duel cups win\nC sight duel cups loss\nC sight vote payout\n"
        "C check duel cups win\texpect duel.gameType 0\texpect duel.result 1\n");
}

}  // namespace

// The names keep the order of the lines. "cups win" comes before "cups loss", which sorting would
// turn round.
TEST(ExploreSights, CatalogKeepsEachKindInTheGamesOrder) {
    const Catalog c = sightCatalog();
    EXPECT_EQ(c.sights.at("message"), (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_EQ(c.sights.at("duel"), (std::vector<std::string>{"cups win", "cups loss"}));
    EXPECT_EQ(c.sights.at("vote"), (std::vector<std::string>{"payout"}));
    EXPECT_EQ(c.sightChecks, (std::map<std::string, std::vector<std::string>>{
                                 {"duel cups win", {"expect duel.gameType 0", "expect duel.result 1"}}}));
    std::string error;
    Catalog back;
    // The catalog must also survive as JSON, with the sights and their checks unchanged.
    ASSERT_TRUE(fromJson(toJson(c), back, error)) << error;
    EXPECT_EQ(back.sights, c.sights);
    EXPECT_EQ(back.sightChecks, c.sightChecks);
    // In the state text a sight is a line starting with x, and it is kept as kind and name in one
    // string, the same form the merge uses as its key.
    EXPECT_EQ(parseProbe("c 1\nx message 29\nx duel dice win\n").sights,
              (std::vector<std::string>{"message 29", "duel dice win"}));
}

// The result is the message's number counted from 1, so the first element is message 1, and -1
// means that no message fits.
TEST(ExploreSights, TheMessageShownIsFoundFromItsPages) {
    // Raw lines as the content writes them: the first has a condition in front of its text, the
    // second holds two pages parted by a backslash, and the third begins with nearly the same
    // words as the first.
    const std::vector<std::string> messages = {
        "ID_1_0_5[|今天下雨了。",
        "[|*|4*|'|夕雾'|早上好！\\'|夕雾'|走吧。",
        "今天下雨了，带伞。",
    };
    struct Case {
        const char* name;
        std::vector<std::string> pages;
        int message;
    };
    // All pages showing must occur in one message: a page of message 2 together with one of
    // message 3 gives -1. A text found in both message 1 and message 3 goes to the first of them.
    const Case cases[] = {
        {"after its condition", {"今天下雨了。"}, 1},
        {"every page must be in it", {"'|夕雾'|早上好！", "'|夕雾'|走吧。"}, 2},
        {"a page of another message", {"'|夕雾'|早上好！", "今天下雨了，带伞。"}, -1},
        {"the first line holding it, not a longer one", {"今天下雨了"}, 1},
        {"a longer text is the other message", {"今天下雨了，带伞。"}, 3},
        {"nothing showing", {}, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(MessageShown(messages, c.pages), c.message) << c.name;
}

// Phone lines can't be compared as they stand, since the window shows a name and a place where the
// line has markers, and leaves out the appointment part. Here the result counts from 0.
TEST(ExploreSights, ThePhoneLineShownIsFoundWithNamesAndPlacesPutIn) {
    // Commas part the pages. Three lines open with the same first page, so the pages after it have
    // to decide between them.
    const std::vector<std::string> lines = {
        "还有约会没去呢。",
        "'|N|'|喂？是我。,星期天在P|见吧。+|13+|",
        "'|N|'|喂？是我。,今天好累。",
        "'|N1|'|在吗？",
        "'|N|'|喂？是我。",
    };
    struct Case {
        const char* name;
        std::vector<std::string> pages;
        int line;
    };
    const Case cases[] = {
        {"no markers", {"还有约会没去呢。"}, 0},
        {"name and place put in, appointment taken out", {"'|夕雾'|喂？是我。", "星期天在商店街见吧。"}, 1},
        {"the same start, another second page", {"'|遥'|喂？是我。", "今天好累。"}, 2},
        {"the longer match wins over a shared start", {"'|芽衣'|喂？是我。", "星期天在公园见吧。"}, 1},
        {"only the shared start", {"'|芽衣'|喂？是我。"}, 4},
        {"a short name marker", {"'|夕雾'|在吗？"}, 3},
        {"a text of no line", {"'|夕雾'|晚安。"}, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(PhoneLineShown(lines, c.pages, 0), c.line) << c.name;
    // The third argument is where the numbering begins: index 0 comes back as 5.
    EXPECT_EQ(PhoneLineShown(lines, {"还有约会没去呢。"}, 5), 5);
}

// Sights are counted by runs, and duels and the payout also keep a route. For the duel run 1 needs
// 16 commands, or 8 taps, and run 2 needs 6, or 3 taps, so the route is that of run 2.
TEST(ExploreSights, MergedRunsCountAndKeepTheShortestWayToDuelsAndThePayout) {
    RunFindings a = run(1, 10), b = run(2, 10);
    a.sights = {{"message 1", at(2, 1, "HomeScene")},
                {"duel cups win", at(16, 8, "HomeGameScene")},
                {"vote payout", at(20, 10, "VoteScene")}};
    b.sights = {{"message 1", at(4, 2, "HomeScene")},
                {"message 2", at(4, 2, "HomeScene")},
                {"duel cups win", at(6, 3, "HomeGameScene")}};
    const Merged m = merge(sightCatalog(), {a, b});
    EXPECT_EQ(m.sights, (std::map<std::string, int>{{"message 1", 2}, {"message 2", 1}, {"duel cups win", 2}, {"vote payout", 1}}));
    // Messages have no replay of their own: a report of 60 of them would write 60 files.
    EXPECT_EQ(m.sightWays.count("message 1"), 0u);
    // Stops here if the duel has no route, since at() would throw on the missing key.
    ASSERT_EQ(m.sightWays.count("duel cups win"), 1u);
    EXPECT_EQ(m.sightWays.at("duel cups win").seed, 2u);
    EXPECT_EQ(m.sightWays.at("duel cups win").inputs, 3u);
    EXPECT_EQ(m.sightWays.at("duel cups win").scene, "HomeGameScene");
    // Just one run saw the payout, so its way is kept although it is the longest of all the marks
    // here.
    EXPECT_EQ(m.sightWays.at("vote payout").seed, 1u);

    std::string error;
    RunFindings back;
    // The marks go through JSON with the sights, as the merge needs their path lengths to find the
    // shortest way.
    ASSERT_TRUE(fromJson(toJson(a), back, error)) << error;
    EXPECT_EQ(back.sights.size(), 3u);
    EXPECT_EQ(back.sights.at("duel cups win").pathLength, 16u);
}

// Covers both halves of the list: how its lines are read and what happens when a run reaches one
// of the items.
TEST(ExploreSights, UnreachableListNamesThemAndARunReachingOneIsAFault) {
    Unreached u;
    std::string error;
    // Numbers may be given as a list with ranges, so "5, 29-30" makes three entries. Repeated
    // spaces shrink to one and the text after # is dropped; otherwise the duel's key would not
    // equal the one a run reports.
    ASSERT_TRUE(parseUnreached("message 5, 29-30\nphone 0\nduel  dice   loss  # never lost\nvote payout\n", u, error))
        << error;
    EXPECT_EQ(u.sights, (std::set<std::string>{"message 5", "message 29", "message 30", "phone 0", "duel dice loss",
                                               "vote payout"}));
    // A kind without its number or name is refused, and so is a phone line that isn't a number.
    for (const char* bad : {"message", "phone x", "duel", "vote"}) {
        Unreached v;
        EXPECT_FALSE(parseUnreached(bad, v, error)) << bad;
    }
    RunFindings a = run(3, 6);
    // Message 6 isn't in the list and must give no fault. Message 5 was reached after 4 commands,
    // which makes 2 inputs.
    a.sights = {{"message 5", at(4, 2, "HomeScene")}, {"message 6", at(6, 3, "HomeScene")}};
    const std::vector<ReachedAnyway> found = reachedAnyway(u, {a});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NE(found[0].found.fault.detail.find("message 5"), std::string::npos);
    EXPECT_EQ(found[0].found.route.inputs, 2u);
}

// For each kind the sights of the catalog fall into three groups: reached, listed as unreachable,
// and never reached. Listed ones stay in the total, so messages read 2 of 4 with 2 as never and 3
// as deliberate.
TEST(ExploreSights, ReportTellsEachKindWithWhatWasNeverReached) {
    RunFindings a = run(1, 10);
    a.sights = {{"message 1", at(2, 1, "HomeScene")},
                {"message 4", at(2, 1, "HomeScene")},
                {"phone 1", at(2, 1, "HomeScene")},
                {"duel cups win", at(6, 3, "HomeGameScene")}};
    const Merged m = merge(sightCatalog(), {a});
    ReportExtras x;
    x.unreached.sights = {"message 3"};
    // The replay is found under "sight " followed by the sight's key, and whether it was checked
    // under the file name.
    x.replays["sight duel cups win"] = "duel-cups-win.scn";
    x.replayChecked["duel-cups-win.scn"] = true;
    const std::string text = textReport(m, x), page = htmlReport(m, x);
    EXPECT_NE(text.find("message: 2 of 4 reached  never: 2  deliberately unreached: 3"), std::string::npos) << text;
    EXPECT_NE(text.find("phone: 1 of 2 reached  never: 0"), std::string::npos) << text;
    EXPECT_NE(text.find("duel: 1 of 2 reached  never: cups loss"), std::string::npos) << text;
    // The 3 inputs and 3 seconds come from the duel's mark at 6 commands, not from the whole run,
    // which has 10 taps.
    EXPECT_NE(text.find("duel cups win: 1 run(s); seed 1, 3 inputs, 3 s; replay duel-cups-win.scn (replayed: reaches it)"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("vote: 0 of 1 reached  never: payout"), std::string::npos) << text;
    EXPECT_NE(page.find("<h2>Event window, duel: 1 of 2 reached</h2>"), std::string::npos);
    EXPECT_NE(page.find("3 (deliberately unreached)"), std::string::npos);
    // The page sets the names that were never reached apart with a class of their own, while
    // listed ones carry a note in words.
    EXPECT_NE(page.find("Never reached: <span class=\"bad\">cups loss</span>"), std::string::npos);
}
