// The choice box: reading option texts, the rows of 2, 3 and 4 options, random order, prices and
// the gold display, replay mode, requirements on touch, the destinations and the screenshot step.
#include <set>

#include "ClassScene.h"
#include "EndScene.h"
#include "EventTestEnv.h"
#include "HomeScene.h"
#include "MainScene.h"
#include "MapScene.h"

using Picture = GameControl::Picture;

namespace {

const char* const kPricedOption = "ID_0_19_200[|ID_0_19_200>|去吃饭（200金币）^|12^|";

// One option text with the record, label and picture expected from it. The kind names the
// destination marker: 0 for none, 1 for "^|", 2 for "*|", 3 for "!|" and 4 for "+|"; the value is
// the number between the pair. Picture::Keep means the slot's picture is left as it is.
struct ParseCase {
    const char* text;
    bool replay;
    int kind, value;
    const char* statSpec;
    const char* requirement;
    int price;
    const char* label;
    Picture picture;
};

}  // namespace

// The price comes from the gold term of the requirement, wherever it stands: second in
// "ID_0_1_10,ID_0_19_800" it gives 800, first in "ID_0_19_150,ID_0_1_10" it gives 150, even with
// no stat change. Replay sets the price to 0 and cuts the bracketed amount from the label, but the
// record keeps both specs.
TEST(ChoiceParseTest, OptionTexts) {
    const int32_t flags[40] = {};
    const ParseCase cases[] = {
        {kPricedOption, false, 1, 12, "ID_0_19_200", "ID_0_19_200", 200, "去吃饭（200金币）", Picture::Priced},
        {kPricedOption, true, 1, 12, "ID_0_19_200", "ID_0_19_200", 0, "去吃饭", Picture::Keep},
        {"ID_0_1_10,ID_0_19_800[|ID_0_19_800>|约会", false, 0, 0, "ID_0_19_800", "ID_0_1_10,ID_0_19_800", 800,
         "约会", Picture::Priced},
        {"ID_0_19_150,ID_0_1_10[|买", false, 0, 0, "", "ID_0_19_150,ID_0_1_10", 150, "买", Picture::Priced},
        {"ID_0_1_60[|去操场", false, 0, 0, "", "ID_0_1_60", 0, "去操场", Picture::Plain},
        {"回家", false, 0, 0, "", "", 0, "回家", Picture::Plain},
        {"!|5!|", false, 3, 5, "", "", 0, "", Picture::Plain},
        {"+|7+|看看", false, 4, 7, "", "", 0, "看看", Picture::Plain},
        {"ID_0_2_1>|读书*|-3*|", false, 2, -3, "ID_0_2_1", "", 0, "读书", Picture::Plain},
        // Later markers win: "!|" over "*|" over "^|" over "+|".
        {"+|7+|^|3^|走", false, 1, 3, "", "", 0, "走", Picture::Plain},
        {"^|3^|*|9*|走", false, 2, 9, "", "", 0, "走", Picture::Plain},
        {"*|9*|!|4!|走", false, 3, 4, "", "", 0, "走", Picture::Plain},
        // A marker at the very start is a script fault: it stays in the label.
        {"[|开头", false, 0, 0, "", "", 0, "[|开头", Picture::Keep},
        {">|开头", false, 0, 0, "", "", 0, ">|开头", Picture::Plain},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << (c.replay ? " (replay)" : ""));
        GameControl::ParsedOption p = GameControl::ParseOption(c.text, flags, c.replay);
        EXPECT_EQ(p.record.kind, c.kind);
        EXPECT_EQ(p.record.value, c.value);
        // Compares the characters, not the pointers.
        EXPECT_STREQ(p.record.statSpec, c.statSpec);
        EXPECT_STREQ(p.record.requirement, c.requirement);
        EXPECT_EQ(p.record.price, c.price);
        EXPECT_EQ(p.label, c.label);
        EXPECT_EQ(p.picture, c.picture);
    }
}

// The form is "otherwise C| condition C| then". With flag 3 set, "ID_101_3_1" holds and the text
// after the second marker stays; otherwise the text before the first one does, which may be empty.
// Row 150 holds only for the value 0, whatever the flags are. A row that is no flag row, such as
// 5, or a single marker leaves the text untouched and returns false.
TEST(ChoiceParseTest, ConditionStep) {
    struct Case {
        const char* text;
        int flag3;
        bool rewritten;
        const char* result;
    } cases[] = {
        {"不去C|ID_101_3_1C|去", 1, true, "去"},
        {"不去C|ID_101_3_1C|去", 0, true, "不去"},
        {"C|ID_101_3_1C|去", 0, true, ""},
        {"C|ID_150_0_0C|有", 0, true, "有"},
        {"无C|ID_150_0_1C|有", 0, true, "无"},
        {"甲C|ID_5_3_1C|乙", 1, false, "甲C|ID_5_3_1C|乙"},
        {"只有一个C|标记", 1, false, "只有一个C|标记"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int32_t flags[40] = {};
        flags[3] = c.flag3;
        std::string text = c.text;
        EXPECT_EQ(GameControl::ApplyCondition(text, flags), c.rewritten);
        EXPECT_EQ(text, c.result);
    }
}

TEST(ChoiceParseTest, SplitsAtMostFourOptionsAndTheRandomMark) {
    // Starts as true to show that a choice without the mark writes false instead of leaving the
    // variable alone.
    bool random = true;
    EXPECT_EQ(GameControl::SplitChoice("甲:|乙:|丙", &random), (std::vector<std::string>{"甲", "乙", "丙"}));
    EXPECT_FALSE(random);
    // The mark may sit in front of a later option too, and it is removed from that option's text.
    EXPECT_EQ(GameControl::SplitChoice("甲:|R|乙", &random), (std::vector<std::string>{"甲", "乙"}));
    EXPECT_TRUE(random);
    EXPECT_EQ(GameControl::SplitChoice("a:|b:|c:|d:|e", &random).size(), 4u);
    EXPECT_TRUE(GameControl::SplitChoice("", &random).empty());
}

// Fixture for the choice box on screen. The helpers look options up by label, because a random
// choice may put a text in any slot.
class ChoiceTest : public EventTest {
protected:
    void SetUp() override {
        EventTest::SetUp();
        WritePicture("SelectBG.png", 200, 30);
        WritePicture("SelectBG1.png", 200, 30, {40, 80, 200, 255});
        WritePicture("SelectGoldShow.png", 80, 30);
        GiveDialogueLines(30);
        Record()->chapter = 3;
    }

    // The file has to be written before the control reads it. The control is a shared singleton
    // that reads its choices once, so a second Build in one test needs DestroySingletons first.
    GameControl* Build(const std::vector<std::string>& choices) {
        WriteXml("Select.xml", Numbered("Select", choices));
        GameControl* control = GameControl::Share();
        control->InitGameControl("Select.xml", "Select", StartScene());
        return control;
    }

    // The visible options: label text -> design y.
    std::map<std::string, float> Rows() const {
        // Keyed by label, so two visible options with the same text would count as one row.
        std::map<std::string, float> rows;
        GameControl* control = GameControl::Share();
        for (int k = 0; k < 4; ++k)
            if (control->optionItems[k] && control->optionItems[k]->isVisible())
                rows[control->optionLabels[k]->string()] = control->optionItems[k]->position().y;
        return rows;
    }

    // Returns -1 when no visible option has the label. Callers use the result as an array index,
    // so the label must be on screen.
    int SlotShowing(const std::string& label) const {
        GameControl* control = GameControl::Share();
        for (int k = 0; k < 4; ++k)
            if (control->optionItems[k]->isVisible() && control->optionLabels[k]->string() == label) return k;
        return -1;
    }

    // Gives an empty string when the slot's image is not a sprite.
    std::string NormalPicture(int k) const {
        auto* sprite = dynamic_cast<engine::Sprite*>(GameControl::Share()->optionItems[k]->normalImage());
        return sprite ? sprite->pictureName() : "";
    }

    // Activates the item directly, without the dispatcher or a hit test, so it also reaches a slot
    // that is hidden.
    void Touch(int k) { GameControl::Share()->optionItems[k]->activate(); }
};

TEST_F(ChoiceTest, BuildsTheBoxAndReadsTheChoicesOnce) {
    GameControl* control = Build({"甲:|乙", "丙"});
    EXPECT_EQ(control->choices.size(), 2u);
    for (int k = 0; k < 4; ++k) {
        ASSERT_TRUE(control->optionItems[k]);
        EXPECT_FALSE(control->optionItems[k]->isVisible());
        EXPECT_EQ(control->optionItems[k]->tag(), k + 1);
        // The slots start at 280, 240, 200 and 160.
        EXPECT_FLOAT_EQ(control->optionItems[k]->position().y, 280 - 40 * k);
    }
    ASSERT_TRUE(control->goldDisplay);
    EXPECT_FALSE(control->goldDisplay->isVisible());
    EXPECT_EQ(scene_->getChildByTag(11)->zOrder(), 11);

    // A second init with three choices must change nothing: the two read first stay.
    WriteXml("Select.xml", Numbered("Select", {"x", "y", "z"}));
    control->InitGameControl("Select.xml", "Select", scene_);
    EXPECT_EQ(control->choices.size(), 2u);
}

TEST_F(ChoiceTest, RowsForTwoThreeAndFourOptions) {
    GameControl* control = Build({"甲", "甲:|乙", "甲:|乙:|丙", "甲:|乙:|丙:|丁"});
    using Rows = std::map<std::string, float>;
    // Choices are numbered from 1. Two options sit at 220 and 180 and three at 240 to 160, both
    // centred on 200, while four fill the rows from 280 to 160. The single option comes last so
    // that the call also has to hide three rows left by the choice before it.
    control->ShowSelect(2);
    EXPECT_EQ(this->Rows(), (Rows{{"甲", 220}, {"乙", 180}}));
    control->ShowSelect(3);
    EXPECT_EQ(this->Rows(), (Rows{{"甲", 240}, {"乙", 200}, {"丙", 160}}));
    control->ShowSelect(4);
    EXPECT_EQ(this->Rows(), (Rows{{"甲", 280}, {"乙", 240}, {"丙", 200}, {"丁", 160}}));
    control->ShowSelect(1);
    EXPECT_EQ(this->Rows(), (Rows{{"甲", 280}}));
    for (int k = 0; k < 4; ++k) {
        if (control->optionItems[k]->isVisible()) {
            EXPECT_FLOAT_EQ(control->optionItems[k]->position().x, 240);
        }
    }

    // With four choices, 0 and 5 lie just outside the valid range. Both calls leave the box as it
    // was.
    control->ShowSelect(0);
    control->ShowSelect(5);
    EXPECT_EQ(this->Rows(), (Rows{{"甲", 280}}));  // nothing shown for a choice that is not there
}

TEST_F(ChoiceTest, RandomOrderKeepsTextsWithTheirRecords) {
    GameControl* control = Build({"R|甲^|1^|:|乙^|2^|:|丙^|3^|"});
    // Each entry holds the rows of the three labels in a fixed label order, so two different
    // entries mean two different arrangements.
    std::set<std::vector<float>> orders;
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        // Fixed seeds make the shuffles repeatable. For every seed the same three rows must be
        // filled, and a label must still find its own record: the first text keeps value 1 and the
        // third keeps value 3.
        GameData::SharedGameData()->SeedRandom(seed);
        control->ShowSelect(1);
        std::map<std::string, float> rows = Rows();
        ASSERT_EQ(rows.size(), 3u);
        std::set<float> ys;
        for (const auto& [label, y] : rows) ys.insert(y);
        EXPECT_EQ(ys, (std::set<float>{240, 200, 160}));
        EXPECT_EQ(control->optionRecords[SlotShowing("甲")].value, 1);
        EXPECT_EQ(control->optionRecords[SlotShowing("丙")].value, 3);
        orders.insert({rows["甲"], rows["乙"], rows["丙"]});
    }
    EXPECT_GT(orders.size(), 1u);
}

TEST_F(ChoiceTest, PricedOptionNeedsTheGold) {
    GameControl* control = Build({std::string(kPricedOption) + ":|不去"});
    GameDialogue::Share()->lineIndex = 4;
    GameDialogue::Share()->choicePending = true;
    // Less than the price of 200, and set before the box opens because the gold display takes its
    // text then.
    Record()->gold() = 150;
    control->ShowSelect(1);
    int priced = SlotShowing("去吃饭（200金币）");
    // Guards the indexing below against the -1 of a label that is not shown.
    ASSERT_GE(priced, 0);
    EXPECT_EQ(NormalPicture(priced), "SelectBG1.png");
    EXPECT_EQ(NormalPicture(SlotShowing("不去")), "SelectBG.png");
    EXPECT_TRUE(control->goldDisplay->isVisible());
    EXPECT_EQ(control->goldLabel->string(), "150");

    Touch(priced);
    // A refused purchase raises message 5 and changes nothing else: the gold, the open box and the
    // pending choice all stay, so the player can choose again.
    EXPECT_EQ(GameSave::Share()->messageId, 5);
    EXPECT_FLOAT_EQ(Record()->gold(), 150);
    EXPECT_TRUE(control->optionItems[priced]->isVisible());
    EXPECT_TRUE(GameDialogue::Share()->choicePending);
    EXPECT_TRUE(scene_->clicks.empty());

    // The requirement is checked at the touch, so gold gained while the box is open counts. Paying
    // leaves 300 - 200 = 100.
    Record()->gold() = 300;
    Touch(priced);
    EXPECT_EQ(scene_->clicks, std::vector<std::string>{"date_200"});
    EXPECT_FLOAT_EQ(Record()->gold(), 100);
    EXPECT_EQ(control->goldLabel->string(), "100");
    EXPECT_EQ(GameDialogue::Share()->lineIndex, 11);  // line 12
    EXPECT_FALSE(GameDialogue::Share()->choicePending);
    EXPECT_FALSE(control->optionItems[priced]->isVisible());
    EXPECT_FALSE(control->goldDisplay->isVisible());
}

TEST_F(ChoiceTest, ReplayCutsThePriceAndCostsNothing) {
    GameControl* control = Build({kPricedOption});
    // Has to be set before ShowSelect, since the option text is parsed there and that is when the
    // price is dropped.
    GameData::SharedGameData()->replayMode = 1;
    control->ShowSelect(1);
    EXPECT_EQ(control->optionLabels[0]->string(), "去吃饭");
    EXPECT_EQ(NormalPicture(0), "SelectBG.png");
    EXPECT_EQ(control->optionRecords[0].price, 0);
    EXPECT_FALSE(control->goldDisplay->isVisible());

    Touch(0);
    EXPECT_FLOAT_EQ(Record()->gold(), 0);
    EXPECT_EQ(GameDialogue::Share()->lineIndex, 11);
    EXPECT_EQ(scene_->clicks, std::vector<std::string>{"date_0"});

    // The slot keeps whatever picture it had.
    GameData::SharedGameData()->replayMode = 0;
    Record()->gold() = 500;
    // Showing the option with its price swaps in the priced picture. The replay that follows does
    // not put the plain one back.
    control->ShowSelect(1);
    EXPECT_EQ(NormalPicture(0), "SelectBG1.png");
    GameData::SharedGameData()->replayMode = 1;
    control->ShowSelect(1);
    EXPECT_EQ(NormalPicture(0), "SelectBG1.png");
}

TEST_F(ChoiceTest, RequirementWithoutPriceFailsQuietly) {
    GameControl* control = Build({"ID_0_1_90[|用功^|7^|"});
    GameDialogue::Share()->lineIndex = 2;
    control->ShowSelect(1);
    Touch(0);
    EXPECT_EQ(GameSave::Share()->messageId, 0);
    EXPECT_EQ(GameDialogue::Share()->lineIndex, 2);
    EXPECT_TRUE(control->optionItems[0]->isVisible());
    Record()->property[0][1] = 90;
    Touch(0);
    EXPECT_EQ(GameDialogue::Share()->lineIndex, 6);
}

TEST_F(ChoiceTest, DestinationsInTheStory) {
    WriteXml("Event.xml", Numbered("Event", {"[|^|20^|"}));
    GameEvent::Share()->InitGameEvent("Event.xml", "Event");
    GameControl* control = Build({"继续:|跳^|9^|:|事件+|1+|:|下一个!|2!|", "新的:|选择"});
    GameDialogue* dialogue = GameDialogue::Share();
    struct Case {
        const char* label;
        int line;  // the dialogue line afterwards, 1-based
    } cases[] = {{"继续", 6}, {"跳", 9}, {"事件", 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        dialogue->lineIndex = 4;
        dialogue->choicePending = true;
        control->ShowSelect(1);
        Touch(SlotShowing(c.label));
        EXPECT_EQ(dialogue->lineIndex + 1, c.line);
        EXPECT_FALSE(dialogue->choicePending);
        EXPECT_TRUE(Rows().empty());
    }

    // Opening a second choice is no step in the story: the dialogue stays on its line and the
    // choice stays pending, while the new options replace the old ones.
    dialogue->lineIndex = 4;
    dialogue->choicePending = true;
    control->ShowSelect(1);
    Touch(SlotShowing("下一个"));
    EXPECT_EQ(Rows(), (std::map<std::string, float>{{"新的", 220}, {"选择", 180}}));
    EXPECT_TRUE(dialogue->choicePending);
    EXPECT_EQ(dialogue->lineIndex, 4);
}

TEST_F(ChoiceTest, ConditionStepOnScreen) {
    GameControl* control = Build({"不去C|ID_101_3_1C|去:|C|ID_101_4_1C|秘密"});
    control->ShowSelect(1);
    EXPECT_EQ(control->optionLabels[0]->string(), "不去");
    EXPECT_EQ(control->optionLabels[1]->string(), "");
    // An option whose condition leaves an empty text still takes up its row.
    EXPECT_TRUE(control->optionItems[1]->isVisible());
    // The condition is worked out anew at each ShowSelect, so showing the same choice again picks
    // up the changed flags.
    Record()->flagsA[3] = 1;
    Record()->flagsA[4] = 1;
    control->ShowSelect(1);
    EXPECT_EQ(control->optionLabels[0]->string(), "去");
    EXPECT_EQ(control->optionLabels[1]->string(), "秘密");
}

TEST_F(ChoiceTest, ChapterJumpsLeaveTheStory) {
    struct Case {
        int value;
        std::function<bool()> switched;
        bool cleaned;
    } cases[] = {
        {5, [this] { return SwitchedTo<MainScene>(); }, false},
        {-2, [this] { return SwitchedTo<HomeScene>(); }, true},
        {-3, [this] { return SwitchedTo<ClassScene>(); }, true},
        {-4, [this] { return SwitchedTo<MapScene>(); }, true},
        {-11, [this] { return SwitchedTo<EndScene>(); }, true},
    };
    // The next story scene loads the chapter it names, replacing the lines.
    WriteXml("Chapter5.xml", Numbered("Text", {"第五章"}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Without this the control would keep the choices of the previous case. The dialogue lines
        // and the replay mode are set again afterwards because they live in singletons too.
        DestroySingletons();
        GiveDialogueLines(30);
        GameData::SharedGameData()->replayMode = 1;  // a choice's jump ignores it
        GameControl* control = Build({"走*|" + std::to_string(c.value) + "*|"});
        GameDialogue::Share()->choicePending = true;
        control->ShowSelect(1);
        Touch(0);
        EXPECT_EQ(Record()->chapter, c.value);
        EXPECT_TRUE(c.switched());
        EXPECT_FALSE(GameDialogue::Share()->choicePending);
        EXPECT_EQ(GameDialogue::Share()->lines.empty(), c.cleaned);
        // Only the ending scene needs to know which ending was reached, so the value is kept there
        // as well.
        if (c.value == -11) {
            EXPECT_EQ(GameData::SharedGameData()->endingId, -11);
        }
    }
}

TEST_F(ChoiceTest, ScreenshotHidesTheBoxAndTouchesWait) {
    GameControl* control = Build({std::string(kPricedOption) + ":|乙:|丙"});
    Record()->gold() = 300;
    // Set before the choice opens, so the box is prepared but stays hidden: the count is 3 while
    // no row is visible.
    GameSave::Share()->screenShotRunning = true;
    control->ShowSelect(1);
    EXPECT_TRUE(Rows().empty());
    EXPECT_FALSE(control->goldDisplay->isVisible());
    EXPECT_EQ(control->shownCount, 3);

    control->optionItems[0]->activate();  // hidden, but a touch must not get through either
    // Had the touch gone through, the price of 200 would have left 100.
    EXPECT_FLOAT_EQ(Record()->gold(), 300);

    GameSave::Share()->screenShotRunning = false;
    control->ResetScreenShot();
    EXPECT_EQ(Rows().size(), 3u);
    EXPECT_TRUE(control->goldDisplay->isVisible());

    // Closing sets the count to 0, so the end of a later screenshot has nothing to bring back.
    control->CloseSelect();
    control->SetScreenShot();
    EXPECT_EQ(control->shownCount, 0);
    control->ResetScreenShot();
    EXPECT_TRUE(Rows().empty());
}
