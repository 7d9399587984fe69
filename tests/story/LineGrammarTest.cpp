// The line grammar: header items in their order with the prepared forms, bracketed items,
// font specs, speaker names, faults in a line and values longer than their fields.
#include "Audio.h"
#include "StoryTest.h"

namespace {

// Feeds single script lines to the dialogue and checks what each item did to the stage, the sound,
// the labels and the record. Items in front of the text come in two forms: a value closed by its
// marker, and a value held between two copies of a marker. Some take effect when the line is
// shown, while others are only stored until it is left. Where a line has a stage action, picture
// changes wait for it. Tests with several cases drop the singletons between them, and the log is
// cleared where a message is checked.
int ChildrenWithTag(engine::Node* parent, int tag) {
    int n = 0;
    for (const auto& child : parent->children()) n += child->tag() == tag;
    return n;
}

// Repeats whole strings, so a character of several bytes is never split. A count of 0 or less
// gives an empty string.
std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

}  // namespace

class LineGrammar : public StoryTest {};

TEST_F(LineGrammar, EveryItemOfALineIsCarriedOut) {
    WritePicture("PlaceTipHall.png", 100, 30);
    WritePicture("ScenePark.png", 480, 320);
    WritePicture("RoleGirl1.png", 100, 200);
    // The date item 0410 in the line then moves the day from 9 to 10 and the weekday from 1 to 2.
    data->record()->year = 15;
    data->record()->month = 4;
    data->record()->day = 9;
    data->record()->weekday = 1;
    // Read before the line plays, because its stat item adds 5 to this value.
    const float favour = data->record()->property[1][3];
    // Items closed by their marker come first, from place tip to stage action, then the paired
    // ones, and the text last. The script holds a backslash and an n, which the dialogue turns
    // into a line break.
    Play({"HallPT|Park#|Girl1(240_0)@|M1$|S1%|S_24_C_(255_0_0)~|ID_1_3_5>|M_3[Girl1]-T_6-C_s1.5?|"
          "+|5+|^|9^|*|7*|!|3!|T|0410T|'|小明'|你好\\n世界"});

    GameDialogue* d = Dialogue();
    EXPECT_EQ(d->text, "你好\n世界");
    EXPECT_NE(scene->getChildByTag(13), nullptr);  // place tip

    GamePic* pic = Pic();
    ASSERT_EQ(pic->backgrounds.count("Park"), 1u);
    ASSERT_EQ(pic->characters.count("Girl1"), 1u);
    engine::Sprite* girl = pic->characters["Girl1"];
    EXPECT_EQ(girl->position(), (engine::Vec2{240, 0}));
    EXPECT_FLOAT_EQ(girl->scale(), 1.5f);
    EXPECT_FALSE(pic->busy);  // a scale ends the action at once
    EXPECT_STREQ(data->record()->backgroundPicture, "Park");
    // The record keeps the position along with the name, while the characters on stage are found
    // by the bare name.
    EXPECT_STREQ(data->record()->rolePicture, "Girl1(240_0)");

    // Prepared by the line, started when the (instant) action ended.
    engine::RecordingAudio* audio = engine::recordingAudio();
    ASSERT_NE(audio, nullptr);
    EXPECT_NE(audio->currentMusic().find("MusicM1"), std::string::npos) << audio->currentMusic();
    bool soundPlayed = false;
    for (const auto& e : audio->events()) soundPlayed |= e.file.find("SoundS1") != std::string::npos;
    EXPECT_TRUE(soundPlayed);

    ASSERT_NE(d->textLabel, nullptr);
    EXPECT_FLOAT_EQ(d->textLabel->fontSize(), 24);
    EXPECT_EQ(d->textLabel->color(), (engine::Color3B{255, 0, 0}));
    EXPECT_FLOAT_EQ(data->record()->property[1][3], favour + 5);

    // Event, goto, jump and choice are only stored at this point. The date and the stat have
    // already been applied.
    EXPECT_EQ(d->eventId, 5);
    EXPECT_EQ(d->gotoLine, 9);
    EXPECT_EQ(d->jumpTarget, 7);
    EXPECT_EQ(d->choiceId, 3);
    EXPECT_TRUE(d->choicePending);
    EXPECT_EQ(data->record()->month, 4);
    EXPECT_EQ(data->record()->day, 10);
    EXPECT_EQ(data->record()->weekday, 2);
    ASSERT_NE(d->nameLabel, nullptr);
    EXPECT_EQ(d->nameLabel->string(), "小明");
}

TEST_F(LineGrammar, PicturesChangeAtOnceUnlessTheLineHasAStageAction) {
    for (const char* name : {"Old", "Park"}) WritePicture(std::string("Scene") + name + ".png", 480, 320);
    for (const char* name : {"Lina", "Girl1"}) WritePicture(std::string("Role") + name + ".png", 100, 200);
    struct Case { const char* line; bool prepared; };
    const Case cases[] = {
        {"Park#|Girl1@|你好", false},
        {"Park#|Girl1@|M_2[Park]-T_3-C_t1?|你好", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        DropSingletons();
        // The first line puts Old and Lina on stage, so the second has something to replace.
        Play({"Old#|Lina@|前", c.line});
        TypeAll();
        Tap();
        GamePic* pic = Pic();
        ASSERT_EQ(pic->backgrounds.count("Park"), 1u);
        ASSERT_EQ(pic->characters.count("Girl1"), 1u);
        EXPECT_EQ(pic->busy, c.prepared);
        // The text frame is hidden while the action runs and comes back when it ends.
        EXPECT_EQ(Dialogue()->frameSprite->isVisible(), !c.prepared);
        if (!c.prepared) {
            EXPECT_TRUE(pic->oldBackgrounds.empty());
            EXPECT_TRUE(pic->oldCharacters.empty());
            // One background and one character remain.
            EXPECT_EQ(pic->stage->childCount(), 2u);  // the old pictures are gone
            continue;
        }
        // The replaced pictures wait hidden on the stage until the action is over.
        ASSERT_EQ(pic->oldBackgrounds.count("Old"), 1u);
        ASSERT_EQ(pic->oldCharacters.count("Lina"), 1u);
        // Held here so that the sprite can still be asked for its parent after the stage and the
        // map have let it go.
        engine::Ptr<engine::Sprite> old = pic->oldBackgrounds["Old"];
        EXPECT_FALSE(old->isVisible());
        EXPECT_EQ(old->parent(), pic->stage);
        // A negative result would mean that the action never ended.
        ASSERT_GE(FramesUntil([&] { return !Pic()->busy; }), 0);
        EXPECT_EQ(old->parent(), nullptr);
        EXPECT_TRUE(pic->oldBackgrounds.empty());
        EXPECT_TRUE(pic->oldCharacters.empty());
        EXPECT_EQ(pic->backgrounds["Park"]->opacity(), 255);
        EXPECT_TRUE(Dialogue()->frameSprite->isVisible());
    }
}

TEST_F(LineGrammar, AStatOrActionMarkerAtTheStartIsLoggedAndStays) {
    // Nothing stands before the marker, so there is no value to carry out. The rest stays as text:
    // the stat is not added and no action starts.
    for (const char* line : {">|ID_1_3_5", "?|M_3[Girl1]-T_6-C_s1.5"}) {
        SCOPED_TRACE(line);
        DropSingletons();
        engine::logbuf::clear();
        const float favour = data->record()->property[1][3];
        Play({line});
        EXPECT_EQ(Dialogue()->text, line);
        EXPECT_TRUE(engine::logbuf::contains(line));
        EXPECT_FLOAT_EQ(data->record()->property[1][3], favour);
        EXPECT_FALSE(Pic()->busy);
    }
}

TEST_F(LineGrammar, ABracketedItemWrittenOnceCountsAsAbsent) {
    data->record()->month = 4;
    data->record()->day = 9;
    // Each line has the opening marker but not the closing one. The numbers then keep -1, the
    // value for an absent item, and the whole line is shown as text.
    for (const char* line : {"+|5你好", "^|9你好", "*|7你好", "!|3你好", "T|0410你好", "'|小明你好"}) {
        SCOPED_TRACE(line);
        DropSingletons();
        engine::logbuf::clear();
        Play({line});
        GameDialogue* d = Dialogue();
        EXPECT_EQ(d->text, line);
        EXPECT_TRUE(engine::logbuf::contains("标识符不成对"));
        EXPECT_EQ(d->eventId, -1);
        EXPECT_EQ(d->gotoLine, -1);
        EXPECT_EQ(d->jumpTarget, -1);
        EXPECT_EQ(d->choiceId, -1);
        EXPECT_FALSE(d->choicePending);
        EXPECT_EQ(d->nameLabel->string(), "");
        // Had the date item counted, the day would be 10.
        EXPECT_EQ(data->record()->day, 9);
    }
}

TEST_F(LineGrammar, ValuesLongerThanTheirFieldsAreCutOnACharacterBoundary) {
    const std::string longName = Repeat("名", 12);         // 36 bytes; a speaker has 31
    const std::string longPicture = Repeat("b", 40);       // a background name has 31
    const std::string longLine = Repeat("字", 200);        // 600 bytes; a line has 511
    Play({longPicture + "#|'|" + longName + "'|一", longLine});
    GameDialogue* d = Dialogue();
    // Each of these characters takes 3 bytes, so 10 fill 30 of the 31 and an eleventh would be
    // split. The picture name has one byte per character and uses all 31.
    EXPECT_EQ(d->nameLabel->string(), Repeat("名", 10));
    EXPECT_STREQ(data->record()->backgroundPicture, Repeat("b", 31).c_str());
    ASSERT_EQ(d->lines.size(), 2u);
    // 511 / 3 leaves 170 whole characters, or 510 bytes. The cut is made on loading, so it shows
    // before the line is reached.
    EXPECT_EQ(d->lines[1], Repeat("字", 170));
}

TEST_F(LineGrammar, ASpeakerStaysUntilAnotherOrAnEmptyItem) {
    Play({"'|小明'|一", "二", "'|'|三", "'|小红'|四"});
    // The second line names no speaker and keeps the first one. The third has an empty item, which
    // clears the name.
    const char* expected[] = {"小明", "小明", "", "小红"};
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            TypeAll();
            Tap();
        }
        EXPECT_EQ(Dialogue()->lineIndex, i);
        EXPECT_EQ(Dialogue()->nameLabel->string(), expected[i]) << "line " << i + 1;
    }
}

TEST_F(LineGrammar, FontSpecsPickOrCreateALabelPerSize) {
    Play({"S_24_C_(255_0_0)~|红", "绿", "~|白", "S_24_~|再", "S_24_C_(0_128_255)~|蓝"});
    GameDialogue* d = Dialogue();
    // Labels are stored by size written as text. The default one must already exist here, since at
    // throws for a missing key.
    engine::Label* normal = d->labelsBySize.at(std::to_string(data->fontSize));
    struct Step { float size; engine::Color3B colour; };
    const Step steps[] = {
        {24, {255, 0, 0}},    // created on first use
        {24, {255, 0, 0}},    // a line without a spec keeps label and colour
        {18, {255, 255, 255}},  // an empty spec: the default label in white
        {24, {255, 255, 255}},  // the 24 label again, white without a colour part
        {24, {0, 128, 255}},
    };
    // Remembers the first label of size 24, so that later steps prove it is reused and not made
    // again.
    engine::Label* first24 = nullptr;
    for (int i = 0; i < 5; ++i) {
        if (i > 0) {
            TypeAll();
            Tap();
        }
        SCOPED_TRACE(i + 1);
        ASSERT_NE(d->textLabel, nullptr);
        EXPECT_FLOAT_EQ(d->textLabel->fontSize(), steps[i].size);
        EXPECT_EQ(d->textLabel->color(), steps[i].colour);
        EXPECT_TRUE(d->textLabel->isVisible());
        if (steps[i].size == 24) {
            if (!first24) first24 = d->textLabel;
            EXPECT_EQ(d->textLabel, first24);
            EXPECT_FALSE(normal->isVisible());
            // Emptied as well as hidden, so it holds no old text while another size is in use.
            EXPECT_EQ(normal->string(), "");
            // Anchored at its top left corner, the text runs down from y 100 and spans x 20 to
            // 460.
            EXPECT_EQ(d->textLabel->anchorPoint(), (engine::Vec2{0, 1}));
            EXPECT_EQ(d->textLabel->position(), (engine::Vec2{20, 100}));
            EXPECT_EQ(d->textLabel->dimensions(), (engine::Size{440, 160}));
        } else {
            EXPECT_EQ(d->textLabel, normal);
        }
    }
    EXPECT_EQ(d->labelsBySize.size(), 2u);
    // Both labels carry tag 2. Five lines in two sizes leave just two of them in the scene.
    EXPECT_EQ(ChildrenWithTag(scene, 2), 2);
}
