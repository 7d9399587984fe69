// The game's side of the catalog: each option of a choice as the choice box can show it, and
// the choice and option a bot's tap took, found again from what shows.
#include <gtest/gtest.h>

#include "explore/Findings.h"
#include "explore/Probe.h"
#include "explore/game/ExplorerProbe.h"

using namespace runner::explore;

namespace {

// The second option reads otherwise once flag 2 is 1; the first of the other choice has a price.
const std::string kRemember =
    "ID_1_0_-1>|^|7^|「……对不起，不太记得了。」:|^|6^|「好像是……一起看烟花？」C|ID_101_2_1C|ID_1_0_5>|^|4^|"
    "「记得。你说要第一个来接我。」";
const std::string kCafe =
    "ID_0_19_50[|ID_0_19_50,ID_4_0_2>|^|4^|来一份布丁（50金币）:|^|6^|「今天就不了。」:|^|9^|喝水C|ID_101_1_0C|^|10^|聊天";

Catalog twoChoices() {
    return parseCatalog(ChoiceCatalogLine(5, kRemember) + ChoiceCatalogLine(6, kCafe));
}

}  // namespace

TEST(ExploreCatalog, EachOptionWithEveryTextItCanShow) {
    Catalog c = twoChoices();
    ASSERT_EQ(c.choices.size(), 2u);
    EXPECT_EQ(c.choices.at(5), (std::vector<std::vector<std::string>>{
                                   {"「……对不起，不太记得了。」"},
                                   {"「好像是……一起看烟花？」", "「记得。你说要第一个来接我。」"}}));
    // A flag of 0 holds in a new game: that text comes first.
    EXPECT_EQ(c.choices.at(6), (std::vector<std::vector<std::string>>{
                                   {"来一份布丁（50金币）", "来一份布丁"}, {"「今天就不了。」"}, {"聊天", "喝水"}}));
}

TEST(ExploreCatalog, TheOptionTakenIsFoundFromTheBoxShowing) {
    struct Case {
        const char* name;
        std::vector<std::string> shown;  // the labels of the box, slot by slot
        std::string tapped;
        int choice;         // the catalog's choice that offers them, -1 none
        std::vector<std::string> taken;  // what the tap counts as
    };
    const Case cases[] = {
        {"condition does not hold", {"「……对不起，不太记得了。」", "「好像是……一起看烟花？」"}, "「好像是……一起看烟花？」", 5, {"5\t2", "5\t2\t1"}},
        {"condition holds: the other text, the same option", {"「……对不起，不太记得了。」", "「记得。你说要第一个来接我。」"},
         "「记得。你说要第一个来接我。」", 5, {"5\t2", "5\t2\t2"}},
        {"priced", {"来一份布丁（50金币）", "「今天就不了。」", "聊天"}, "来一份布丁（50金币）", 6, {"6\t1", "6\t1\t1"}},
        {"priced, in a replay: no price in the text", {"来一份布丁", "「今天就不了。」", "喝水"}, "喝水", 6, {"6\t3", "6\t3\t2"}},
        {"one option short is another box", {"来一份布丁（50金币）", "「今天就不了。」"}, "「今天就不了。」", -1, {"?\t「今天就不了。」"}},
        {"slots in another order", {"「今天就不了。」", "来一份布丁（50金币）", "聊天"}, "聊天", -1, {"?\t聊天"}},
        {"a text of no option", {"「……对不起，不太记得了。」", "「烟花？」"}, "「烟花？」", -1, {"?\t「烟花？」"}},
    };
    const Catalog c = twoChoices();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(choiceOffering(c, k.shown), k.choice);
        EXPECT_EQ(optionTaken(c, k.shown, k.tapped), k.taken);
    }
    EXPECT_EQ(choiceOffering(c, {}), -1);
}

TEST(ExploreCatalog, PlaceholderEvents) {
    struct Case {
        const char* line;
        bool placeholder;
    };
    const Case cases[] = {
        {"[|", true},
        {"ID_101_5_1[|", true},
        {"[|^|16^|", false},
        {"ID_1_0_10[|*|4*|", false},
        {"[|-|5?2-|", false},
        {"^|16^|", false},  // no "[|": the game logs it, a fault of its own
    };
    for (const Case& c : cases) EXPECT_EQ(EventIsPlaceholder(c.line), c.placeholder) << c.line;
}
