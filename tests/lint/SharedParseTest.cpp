// The parsers the runner, the stage, the event dispatch and lint all call: what each part of a
// line becomes, where it is cut, and what is left unread.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ConditionParse.h"
#include "DialogueLineParse.h"
#include "EventListParse.h"
#include "StageActionParse.h"
#include "WindowPageParse.h"

namespace {

// Feeds short script strings to the shared parsers and compares the structs they return. A
// dialogue line loses its header items one after another in a fixed order, whatever order they are
// written in, and the specs inside an item, such as fonts and stage actions, have parsers of their
// own. Lists of names, terms, events and pages end at their first empty entry. Where text is cut
// to a byte limit, writtenBytes still holds the full length.
TEST(DialogueLineParse, ItemsInTheRunnersOrderWithTheirCuts) {
    // Each header item is the text before its marker once the earlier ones are taken.
    const DialogueLine d = ParseDialogueLine("ID_1_0_2>|1%|'|甲'|你好\\n再见+|3");
    EXPECT_FALSE(d.stat.present) << "a stat spec before the sound item is the sound's name";
    // The sound's "%|" is looked for before the stat's ">|", so everything in front of it goes to
    // the sound, the ">|" included.
    EXPECT_EQ(d.sound.value, "ID_1_0_2>|1");
    EXPECT_EQ(d.afterHeaders, "'|甲'|你好\\n再见+|3");
    EXPECT_EQ(d.speaker.value, "甲");
    EXPECT_FALSE(d.event.present);
    // The runner logs the rest as it stands: the speaker comes after the event.
    EXPECT_EQ(d.event.fault, "标识符不成对 +|: '|甲'|你好\\n再见+|3");
    // The script holds a backslash and an n, which become a real line break here but stay as
    // written in afterHeaders. The single "+|" has no partner, so it is not removed and remains in
    // the text.
    EXPECT_EQ(d.text, "你好\n再见+|3");
    EXPECT_FALSE(d.prepared);

    // A background name of 40 bytes is cut to 31, never inside a character (3 bytes each).
    const std::string wide = "一二三四五六七八九十壹贰叁肆";  // 42 bytes
    const DialogueLine cut = ParseDialogueLine(wide + "#|" + "M_2[A]-T_3-C_t1?|文");
    EXPECT_EQ(cut.background.writtenBytes, 42u);
    // 31 bytes would end one byte into the eleventh character, so the cut falls back to ten
    // characters, 10 * 3 = 30.
    EXPECT_EQ(cut.background.value, wide.substr(0, 30));
    EXPECT_TRUE(cut.prepared);
    EXPECT_EQ(cut.action.value, "M_2[A]-T_3-C_t1");

    const DialogueLine first = ParseDialogueLine(">|文");
    // Nothing stands before the marker, so there is no stat to take; statFirst records that case.
    EXPECT_TRUE(first.statFirst);
    EXPECT_FALSE(first.stat.present);
    EXPECT_EQ(first.afterHeaders, ">|文") << "the marker stays";
    // What stays before a later marker is taken as its item.
    EXPECT_EQ(ParseDialogueLine(">|ID_1_0_1?|文").action.value, ">|ID_1_0_1");

    const DialogueLine thrice = ParseDialogueLine("^|2^|3^|文");
    EXPECT_TRUE(thrice.gotoLine.writtenMoreThanTwice);
    // With three markers the value runs from the first to the last, and the middle one stays
    // inside it.
    EXPECT_EQ(thrice.gotoLine.value, "2^|3");
}

TEST(DialogueLineParse, FontSpecs) {
    struct Case {
        const char* spec;
        bool sizeWritten;
        int size;
        bool colourRead;
        int r, g, b;
    } cases[] = {
        {"S_24_C_(255_0_300)", true, 24, true, 255, 0, 255},
        {"S_20", true, 20, false, 255, 255, 255},
        {"C_(1_2)", false, 0, false, 255, 255, 255},
        {"", false, 0, false, 255, 255, 255},
    };
    // A colour with fewer than three parts is not read and leaves white, while 300 comes back as
    // 255. An unwritten size is 0, which sizeWritten marks as absent.
    for (const Case& c : cases) {
        const DialogueFont f = ParseDialogueFont(c.spec);
        EXPECT_EQ(f.sizeWritten, c.sizeWritten) << c.spec;
        EXPECT_EQ(f.size, c.size) << c.spec;
        EXPECT_EQ(f.colourRead, c.colourRead) << c.spec;
        EXPECT_EQ(std::vector<int>({f.r, f.g, f.b}), std::vector<int>({c.r, c.g, c.b})) << c.spec;
    }
}

TEST(StageActionParse, ActionsUntilOneLacksAPart) {
    // The third action has no C_ part, so it goes to broken and the two before it are kept.
    const StageActionList list = ParseStageActions("M_2[A]-T_2-C_t1,M_4-T_5-C_t0.1_r8_t3,M_3[B]-T_3");
    ASSERT_EQ(list.actions.size(), 2u);
    EXPECT_EQ(list.actions[0].target, "2[A]");
    EXPECT_EQ(list.actions[0].parameters, "t1");
    EXPECT_FALSE(list.actions[0].last);
    EXPECT_FALSE(list.actions[1].last) << "an M_ follows, though it is never run";
    EXPECT_EQ(list.broken, "M_3[B]-T_3");

    const StageShake shake = ParseStageShake(list.actions[1].parameters);
    EXPECT_TRUE(shake.ok);
    EXPECT_EQ(shake.count, 3);
    // A shake count of 0 is refused just like a missing one.
    EXPECT_FALSE(ParseStageShake("t0.1_r8_t0").ok);
    EXPECT_FALSE(ParseStageMove("_s5_x1").ok);

    // Both brackets are there, but in the wrong order, which does not count as a pair.
    EXPECT_FALSE(ParseStageTarget("2]A[").bracketsPaired);
    EXPECT_EQ(ParseStageTarget("3[B(10_0)]").names, "B(10_0)");
    const StageCrossFade fade = ParseStageCrossFade("A,,C/|B");
    EXPECT_EQ(fade.oldNames, std::vector<std::string>{"A"}) << "an empty name ends the list";
    EXPECT_EQ(fade.newNames, std::vector<std::string>{"B"});
    EXPECT_FALSE(ParseStageCrossFade("A B").ok);
}

TEST(ConditionParse, AlternativesTermsAndWhatIsNeverRead) {
    // "||" parts alternatives and "," parts terms. The empty term after ID_101_2_1 ends the first
    // alternative and leaves ",ID_0_2_1" unread; the empty alternative after ID_18_1_0401 ends the
    // whole condition and leaves "||ID_0_3_1".
    const ConditionSplit split = SplitCondition("ID_0_1_5,ID_101_2_1,,ID_0_2_1||ID_18_1_0401||||ID_0_3_1");
    ASSERT_EQ(split.alternatives.size(), 2u);
    EXPECT_EQ(split.alternatives[0].terms, (std::vector<std::string>{"ID_0_1_5", "ID_101_2_1"}));
    EXPECT_EQ(split.alternatives[0].unread, ",ID_0_2_1");
    EXPECT_EQ(split.unread, "||ID_0_3_1");

    const std::string longAlt(200, '1');
    EXPECT_EQ(SplitCondition(longAlt).alternatives[0].writtenBytes, 200u);
    EXPECT_EQ(SplitCondition(longAlt).alternatives[0].terms[0].size(), 127u);

    struct Case {
        const char* term;
        bool complete, names;
        int category, index;
        float value;
    } cases[] = {
        {"ID_0_1_5", true, true, 0, 1, 5},     {"ID_18_3_0401", true, false, 18, 3, 401},
        {"ID_101_39_1", true, true, 101, 39, 1}, {"ID_201_40_1", true, false, 201, 40, 1},
        {"ID_50_0_0", true, false, 50, 0, 0},   {"ID_150_99_0", true, true, 150, 99, 0},
        {"ID_0_1", false, true, 0, 0, 1},       {"ID_-1_0_2.5", true, false, -1, 0, 2.5f},
    };
    // Numbers are read as decimal, so 0401 is 401. In ID_0_1 the last number is taken as the value
    // and the index stays 0, with complete false. A complete term need not name a value:
    // ID_201_40_1 does not.
    for (const Case& c : cases) {
        const ConditionTerm t = ParseConditionTerm(c.term);
        EXPECT_EQ(t.complete, c.complete) << c.term;
        EXPECT_EQ(ConditionTermNamesValue(t), c.names) << c.term;
        EXPECT_EQ(t.category, c.category) << c.term;
        EXPECT_EQ(t.index, c.index) << c.term;
        EXPECT_EQ(t.value, c.value) << c.term;
    }
}

TEST(ConditionParse, AnOptionsFlagConditionAndItsTwoSides) {
    const OptionCondition c = ParseOptionCondition("不去C|ID_101_3_1C|去");
    EXPECT_TRUE(c.written);
    // The condition stands between two "C|" markers, with the text for a failed condition before
    // them and the one for a met condition after. Without the second marker nothing counts as
    // written.
    EXPECT_EQ(c.condition, "ID_101_3_1");
    EXPECT_EQ(std::vector<int>({c.row, c.column, c.value}), std::vector<int>({101, 3, 1}));
    EXPECT_EQ(c.otherwise, "不去");
    EXPECT_EQ(c.ifHolds, "去");
    EXPECT_FALSE(ParseOptionCondition("去C|ID_101_3_1").written);
}

TEST(EventListParse, CandidatesGroupsAndDateLimits) {
    using List = std::vector<std::vector<std::vector<int>>>;
    // Keeps just the member numbers of each candidate, so whole lists can be compared with nested
    // braces.
    auto members = [](const std::vector<std::vector<EventCandidate>>& parsed) {
        List out;
        for (const auto& alt : parsed) {
            out.emplace_back();
            for (const EventCandidate& c : alt) out.back().push_back(c.members);
        }
        return out;
    };
    // The empty candidate after 5 drops the 6, and the empty alternative drops the 7.
    EXPECT_EQ(members(ParseEventList("1,2:3:4||5,,6||||7", true)), (List{{{1}, {2, 3, 4}}, {{5}}}));
    EXPECT_EQ(members(ParseEventList("2:3", false)), (List{{{2}}})) << "without groups the number before \":\"";

    const DateLimitList limits = ParseDateLimits("0401-2,0415-3,0501,0601-4");
    ASSERT_EQ(limits.entries.size(), 2u);
    EXPECT_EQ(limits.entries[1].mmdd, 415);
    EXPECT_EQ(limits.entries[1].target, 3);
    // 0501 has no "-" and target, so reading stops there and 0601-4 is not reached.
    EXPECT_TRUE(limits.broken);
    EXPECT_EQ(limits.brokenEntry, "0501");
    EXPECT_FALSE(ParseDateLimits("0401-2,,0501").broken) << "an empty entry ends the list first";
}

TEST(WindowPageParse, PagesSoundSpeakerAndText) {
    const std::vector<WindowPiece> pages = SplitWindowPages(std::string(300, 'a') + ",2%|'|乙'|好\\n的,,不读");
    ASSERT_EQ(pages.size(), 2u) << "an empty page ends the list";
    EXPECT_EQ(pages[0].writtenBytes, 300u);
    EXPECT_EQ(pages[0].text.size(), 255u);

    const WindowPage p = ParseWindowPage(pages[1].text);
    // The sound is what stands before "%|", and the speaker is what stands between two "'|"
    // markers.
    EXPECT_EQ(p.sound, "2");
    EXPECT_EQ(p.speaker, "乙");
    EXPECT_EQ(p.text, "好\n的");
    EXPECT_FALSE(p.speakerUnpaired);
    EXPECT_TRUE(ParseWindowPage("'|乙说").speakerUnpaired);
}

}  // namespace
