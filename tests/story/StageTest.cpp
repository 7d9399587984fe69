// The stage: pictures by name and position, prepared changes, the timed actions and the busy
// state that holds the dialogue until the last action's node is done.
#include <fstream>

#include "Audio.h"
#include "StoryTest.h"
#include "TextField.h"

namespace {

// Asks for the singleton at each call, so it stays right after DropSingletons has replaced it.
bool Busy() { return GamePic::Share()->busy; }

}  // namespace

// Plays short scripts on a stage whose pictures are written beforehand, then steps frame by frame.
// The expected counts rest on 60 frames a second, so a one-second action takes 60 frames.
class Stage : public StoryTest {
protected:
    void SetUp() override {
        StoryTest::SetUp();
        for (const char* name : {"A", "B", "C", "Park", "Gone"}) WritePicture(std::string("Scene") + name + ".png", 480, 320);
        for (const char* name : {"Girl1", "Girl2", "A", "B"}) WritePicture(std::string("Role") + name + ".png", 100, 200);
        WritePicture("PlaceTipPark.png", 120, 40);
    }

    // Plays `setup` (if any), then taps on to `line`, whose action starts with the tap.
    void PlayTo(const std::string& setup, const std::string& line) {
        // Without a setup the line is the first of the script, so its action starts with Play and
        // needs no tap.
        if (setup.empty()) {
            Play({line, "下一句"});
            return;
        }
        Play({setup, line, "下一句"});
        // The setup text has to be fully typed first, so that the tap moves on to the next line.
        TypeAll();
        Tap();
        // A fatal failure in a helper returns from the helper only, and the calling test goes on.
        ASSERT_EQ(Dialogue()->lineIndex, 1);
    }

    // The box is a frame and a label shown and hidden separately, so both must be visible.
    bool BoxVisible() const { return Dialogue()->frameSprite->isVisible() && Dialogue()->textLabel->isVisible(); }
};

TEST_F(Stage, PicturesByNameWithPositions) {
    Play({"一"});
    GamePic* pic = Pic();
    ASSERT_NE(pic->stage, nullptr);
    EXPECT_EQ(pic->stage->parent(), scene.get());
    EXPECT_EQ(pic->stage->zOrder(), 0);
    EXPECT_EQ(pic->stage->anchorPoint(), (engine::Vec2{0, 0}));

    pic->ChangeBG("Park");
    ASSERT_EQ(pic->backgrounds.count("Park"), 1u);
    // Holding a reference keeps the sprite alive after the stage drops it, so its parent can still
    // be read further down.
    engine::Ptr<engine::Sprite> park = pic->backgrounds["Park"];
    EXPECT_EQ(park->pictureName(), "ScenePark.png");
    EXPECT_EQ(park->parent(), pic->stage);
    EXPECT_EQ(park->zOrder(), 1);
    EXPECT_EQ(park->anchorPoint(), (engine::Vec2{0, 0}));
    EXPECT_EQ(park->position(), (engine::Vec2{0, 0}));

    // The map key is the name without the position, so the new Park takes the place of the old one
    // and the size stays 1. The record keeps the position too.
    pic->ChangeBG("Park(10_-20)");
    ASSERT_EQ(pic->backgrounds.size(), 1u);
    EXPECT_EQ(pic->backgrounds["Park"]->position(), (engine::Vec2{10, -20}));
    EXPECT_STREQ(data->record()->backgroundPicture, "Park(10_-20)");
    EXPECT_EQ(park->parent(), nullptr);  // the earlier one left the stage

    pic->ChangeRole("Girl1,Girl2(300_10)");
    ASSERT_EQ(pic->characters.size(), 2u);
    engine::Sprite* girl1 = pic->characters["Girl1"];
    engine::Sprite* girl2 = pic->characters["Girl2"];
    EXPECT_EQ(girl1->pictureName(), "RoleGirl1.png");
    EXPECT_EQ(girl1->zOrder(), 2);
    EXPECT_EQ(girl1->anchorPoint(), (engine::Vec2{0.5f, 0}));
    EXPECT_EQ(girl2->position(), (engine::Vec2{300, 10}));
    EXPECT_STREQ(data->record()->rolePicture, "Girl1,Girl2(300_10)");

    pic->ChangeRole("Girl1,,Girl2");  // an empty item ends the list
    ASSERT_EQ(pic->characters.size(), 1u);
    EXPECT_EQ(pic->characters.count("Girl1"), 1u);

    pic->ChangeRole("");
    pic->ChangeBG("");
    EXPECT_TRUE(pic->characters.empty());
    EXPECT_TRUE(pic->backgrounds.empty());
    EXPECT_EQ(pic->stage->childCount(), 0u);
}

TEST_F(Stage, CharacterPositionsFollowTheTabletScale) {
    SetScreen(5, 480, 320);
    Play({"一"});
    Pic()->ChangeRole("Girl2(300_10)");
    // (300 + 16, 10) doubled.
    EXPECT_EQ(Pic()->characters["Girl2"]->position(), (engine::Vec2{632, 20}));
}

TEST_F(Stage, CrossFadesWithAndWithoutTheFadeFrame) {
    struct Case { const char* params; int halfFrames; bool frame; };
    // The old picture fades out for the given time, then the new one fades in for as long: 1.5 s
    // is 90 frames each way. The fade frame appears unless "c0" is given, and a bare "2" reads
    // like "t2".
    const Case cases[] = {{"t1.5_c0", 90, false}, {"t2", 120, true}, {"2", 120, true}, {"t1_c1", 60, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.params);
        DropSingletons();
        // The "B#" item makes B the current background, while the action names A as the picture to
        // fade out and B as the one to fade in.
        PlayTo("A#|一", std::string("B#|M_2[A/|B]-T_4-C_") + c.params + "?|二");
        GamePic* pic = Pic();
        ASSERT_TRUE(Busy());
        EXPECT_FALSE(BoxVisible());
        // Both are held here because A leaves the stage and the map when the fade ends, and its
        // parent is read after that.
        engine::Ptr<engine::Sprite> a = pic->oldBackgrounds["A"];
        engine::Ptr<engine::Sprite> b = pic->backgrounds["B"];
        ASSERT_TRUE(a && b);
        EXPECT_EQ(b->opacity(), 0);
        EXPECT_FALSE(b->isVisible());
        engine::Node* frame = scene->getChildByTag(201);
        EXPECT_EQ(frame != nullptr, c.frame);
        if (frame) {
            EXPECT_EQ(frame->zOrder(), -1);
            EXPECT_FLOAT_EQ(frame->scale(), 10);
            EXPECT_EQ(frame->anchorPoint(), (engine::Vec2{0, 0}));
        }

        RunFrames(c.halfFrames);  // the old picture is out, the new one not yet in
        EXPECT_EQ(a->opacity(), 0);
        EXPECT_EQ(b->opacity(), 0);
        EXPECT_EQ(scene->getChildByTag(201) != nullptr, c.frame);
        // Half of the fade-in brings B to about 128 of 255; the tolerance of 2 allows for
        // rounding.
        RunFrames(c.halfFrames / 2);
        EXPECT_TRUE(b->isVisible());
        EXPECT_NEAR(b->opacity(), 128, 2);
        EXPECT_TRUE(Busy());

        // What remains is the other half of the fade-in: for 90 frames, 90 - 45 = 45, which makes
        // 180 in all.
        EXPECT_EQ(FramesUntil([] { return !Busy(); }), c.halfFrames - c.halfFrames / 2);
        EXPECT_EQ(b->opacity(), 255);
        EXPECT_EQ(a->parent(), nullptr);
        EXPECT_TRUE(pic->oldBackgrounds.empty());
        EXPECT_EQ(scene->getChildByTag(201), nullptr);
        EXPECT_TRUE(BoxVisible());
        // The stored time goes back to 0 with the end of the fade, so it is not left over for a
        // later action.
        EXPECT_FLOAT_EQ(pic->backgroundFadeTime, 0);
    }
}

TEST_F(Stage, CharacterCrossFadeCreatesTheOldPictureWhenItIsNotOnStage) {
    PlayTo("", "M_3[Girl1/|Girl2]-T_4-C_t1_c0?|一");
    GamePic* pic = Pic();
    // Girl1 was never shown, but she is created as the outgoing picture all the same, so the fade
    // keeps its full length: 60 frames out and 60 in.
    ASSERT_EQ(pic->oldCharacters.count("Girl1"), 1u);
    ASSERT_EQ(pic->characters.count("Girl2"), 1u);
    engine::Ptr<engine::Sprite> girl2 = pic->characters["Girl2"];
    EXPECT_EQ(girl2->opacity(), 0);
    EXPECT_TRUE(girl2->isVisible());  // only backgrounds are hidden
    EXPECT_EQ(FramesUntil([] { return !Busy(); }), 120);
    EXPECT_EQ(girl2->opacity(), 255);
    EXPECT_TRUE(pic->oldCharacters.empty());
    EXPECT_FLOAT_EQ(pic->characterFadeTime, 0);
}

TEST_F(Stage, TwoBackgroundCrossFadesInOneChapter) {
    Play({"A#|一", "B#|M_2[A/|B]-T_4-C_t1_c0?|二", "C#|M_2[B/|C]-T_4-C_t1_c0?|三"});
    TypeAll();
    Tap();
    // FramesUntil gives a negative number when the condition is never met, so this stops the test
    // if the first fade does not end.
    ASSERT_GE(FramesUntil([] { return !Busy(); }), 0);
    TypeAll();
    Tap();
    GamePic* pic = Pic();
    ASSERT_TRUE(Busy());
    // B came in with the first fade. If its name were still listed here, B would be faded in again
    // while it is on its way out.
    EXPECT_EQ(pic->newBackgroundNames, std::vector<std::string>{"C"});
    engine::Ptr<engine::Sprite> b = pic->oldBackgrounds["B"];
    engine::Ptr<engine::Sprite> c = pic->backgrounds["C"];
    ASSERT_TRUE(b && c);
    // The fade-out takes 60 frames, so frame 90 is 30 frames into the fade-in.
    RunFrames(90);  // half way through the fade-in: only C comes in
    EXPECT_EQ(b->opacity(), 0);
    EXPECT_NEAR(c->opacity(), 128, 2);
    ASSERT_GE(FramesUntil([] { return !Busy(); }), 0);
    EXPECT_EQ(pic->backgrounds.size(), 1u);
    EXPECT_EQ(pic->stage->childCount(), 1u);
    EXPECT_EQ(c->opacity(), 255);
}

TEST_F(Stage, AMoveTakesDistanceOverSpeed) {
    PlayTo("Girl1(240_0)@|一", "M_3[Girl1]-T_1-C_m0_s100_x340_y0?|二");
    engine::Sprite* girl = Pic()->characters["Girl1"];
    ASSERT_TRUE(Busy());
    RunFrames(30);
    // After 30 of the 60 frames, half of the 100 points is covered: 240 + 50 = 290.
    EXPECT_NEAR(girl->position().x, 290, 0.5);
    EXPECT_EQ(FramesUntil([] { return !Busy(); }), 30);  // 100 points at 100 a second: 60 frames
    EXPECT_EQ(girl->position(), (engine::Vec2{340, 0}));
    EXPECT_TRUE(BoxVisible());
}

TEST_F(Stage, TheWholeStageMovesAndShakes) {
    // The first t is the time of one swing, r the distance and the last t the number of shakes. A
    // swing of 0.05 s is 3 frames, so x is 10 after three frames and back at 0 after six.
    PlayTo("", "M_4-T_5-C_t0.05_r10_t3?|一");
    engine::Node* stage = Pic()->stage;
    RunFrames(3);
    EXPECT_NEAR(stage->position().x, 10, 0.01);
    RunFrames(3);
    EXPECT_NEAR(stage->position().x, 0, 0.01);
    EXPECT_EQ(FramesUntil([] { return !Busy(); }), 12);  // 3 × 2 × 0.05 s = 18 frames
    EXPECT_EQ(stage->position(), (engine::Vec2{0, 0}));

    // Starts over with a new stage, so the move begins from 0 and not from what the shake left.
    DropSingletons();
    PlayTo("", "M_4-T_1-C_m0_s200_x-100_y0?|一");
    // 100 points at 200 a second take half a second.
    EXPECT_EQ(FramesUntil([] { return !Busy(); }), 30);
    EXPECT_EQ(Pic()->stage->position(), (engine::Vec2{-100, 0}));
}

TEST_F(Stage, ScalingHappensAtOnceWithoutPausing) {
    PlayTo("Girl1@|一", "M_3[Girl1]-T_6-C_s1.5?|二");
    // Scaling has no duration, so the dialogue has nothing to wait for, and the text is typed in
    // the very next frames.
    EXPECT_FALSE(Busy());
    EXPECT_TRUE(BoxVisible());
    EXPECT_FLOAT_EQ(Pic()->characters["Girl1"]->scale(), 1.5f);
    RunFrames(4);
    EXPECT_EQ(Dialogue()->textLabel->string(), "二");
}

TEST_F(Stage, TwoFadeInsResumeWhenTheLastHasFinished) {
    PlayTo("", "A,B@|M_3[A]-T_3-C_t1,M_3[B]-T_3-C_t2?|一");
    GamePic* pic = Pic();
    engine::Ptr<engine::Sprite> a = pic->characters["A"];
    engine::Ptr<engine::Sprite> b = pic->characters["B"];
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->opacity(), 0);
    EXPECT_EQ(b->opacity(), 0);
    // A is complete after its one second while B is half way through its two. The dialogue is held
    // for B, the last action of the list.
    RunFrames(60);
    EXPECT_EQ(a->opacity(), 255);
    EXPECT_NEAR(b->opacity(), 128, 2);
    EXPECT_TRUE(Busy());
    EXPECT_EQ(FramesUntil([] { return !Busy(); }), 60);
    EXPECT_EQ(b->opacity(), 255);
}

TEST_F(Stage, FadingOutAPictureNotOnStageBringsItOnFirst) {
    PlayTo("A#|一", "M_2[Gone]-T_2-C_t1?|二");
    GamePic* pic = Pic();
    // The picture is brought on only in order to leave, so it belongs to the outgoing ones and
    // never counts as the current background. The record is empty too, and a save taken now would
    // name neither A nor Gone.
    ASSERT_EQ(pic->oldBackgrounds.count("Gone"), 1u);
    engine::Ptr<engine::Sprite> gone = pic->oldBackgrounds["Gone"];
    EXPECT_TRUE(gone->isVisible());
    EXPECT_TRUE(pic->backgrounds.empty());
    EXPECT_STREQ(data->record()->backgroundPicture, "");
    EXPECT_EQ(FramesUntil([] { return !Busy(); }), 60);
    EXPECT_EQ(gone->opacity(), 0);
    EXPECT_EQ(gone->parent(), nullptr);
}

TEST_F(Stage, WhileBusyTheDialogueWaitsThenResumesInOrder) {
    PlayTo("", "A#|M2$|M_2[A]-T_3-C_t1?|一");
    engine::RecordingAudio* audio = engine::recordingAudio();
    ASSERT_NE(audio, nullptr);
    GameDialogue* d = Dialogue();
    ASSERT_TRUE(Busy());
    // M2 is only prepared when the line starts; it plays once the fade is over.
    EXPECT_EQ(audio->currentMusic().find("MusicM2"), std::string::npos);
    EXPECT_FALSE(BoxVisible());
    EXPECT_FALSE(d->cursorSprite->isVisible());
    RunFrames(30);
    // The tap must not show the rest of the text, move to the next line or cut the fade short: the
    // 30 frames left are checked below.
    Tap();  // ignored
    EXPECT_EQ(d->revealPos, 1);
    EXPECT_EQ(d->textLabel->string(), "");
    EXPECT_EQ(d->lineIndex, 0);

    EXPECT_EQ(FramesUntil([] { return !Busy(); }), 30);
    EXPECT_TRUE(BoxVisible());
    EXPECT_NE(audio->currentMusic().find("MusicM2"), std::string::npos);
    EXPECT_GE(FramesUntil([&] { return d->textLabel->string() == "一"; }, 10), 0);
}

TEST_F(Stage, EmptyMusicAndSoundItemsOfAnActionLineSilenceWhenItEnds) {
    // The recording backend plays an effect only if its file exists.
    std::ofstream(ResourcePath("SoundS1.ogg")) << "ogg";
    engine::RecordingAudio* audio = engine::recordingAudio();
    ASSERT_NE(audio, nullptr);
    struct Case { const char* items; bool music; bool loop; };
    // An empty item before "$" prepares silence for the music, and one before "%" silence for the
    // sounds. A kind the line leaves out goes on: "$|" stops M1 but keeps the loop S1.
    const Case cases[] = {{"$|%|", false, false}, {"$|", false, true}, {"%|", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.items);
        DropSingletons();
        PlayTo("A#|M1$|S1?1%|起", std::string("B#|") + c.items + "M_2[A/|B]-T_4-C_t1_c0?|一");
        ASSERT_TRUE(Busy());
        // While the fade runs, both are still heard, since the silence waits with the other
        // prepared changes.
        EXPECT_EQ(audio->currentMusic(), "MusicM1.ogg");
        EXPECT_EQ(audio->loopingEffects().size(), 1u);
        ASSERT_GE(FramesUntil([] { return !Busy(); }), 0);
        EXPECT_EQ(audio->currentMusic(), c.music ? "MusicM1.ogg" : "");
        EXPECT_STREQ(data->record()->musicFile, c.music ? "M1" : "");
        EXPECT_EQ(audio->loopingEffects().size(), c.loop ? 1u : 0u);
        // Stops the loop that the "$|" case leaves running, so the next case counts its single
        // loop from none.
        GameMusic::Share()->Clean();
    }
}

TEST_F(Stage, APlaceTipSlidesAwayWithoutPausingTheDialogue) {
    PlayTo("", "ParkPT|一二三");
    engine::Node* tip = scene->getChildByTag(13);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->zOrder(), 13);
    EXPECT_EQ(tip->anchorPoint(), (engine::Vec2{0, 1}));
    // The anchor is the tip's top left corner, which puts it against the upper edge of the
    // 320-point screen.
    EXPECT_EQ(tip->position(), (engine::Vec2{0, 320}));
    EXPECT_FALSE(Busy());
    const int typed = FramesUntil([&] { return Typed(); }, 60);
    ASSERT_GT(typed, 0);
    EXPECT_EQ(scene->getChildByTag(13), tip);
    // The five seconds count from the moment the tip appears, so the frames already spent on
    // typing are taken off the 300.
    RunFrames(300 - typed);  // 5 s in place
    EXPECT_EQ(tip->position(), (engine::Vec2{0, 320}));
    // The 0.4 s slide is 24 frames long. Half of it lifts the 40-point tip by 20, from 320 to 340.
    RunFrames(12);
    EXPECT_NEAR(tip->position().y, 340, 0.01);  // half way up by its own height
    // Gone once the 0.4 s move is over: 324 frames in all.
    EXPECT_EQ(FramesUntil([&] { return scene->getChildByTag(13) == nullptr; }), 12);
}

TEST_F(Stage, ALastActionThatCannotRunEndsTheWaitAtOnce) {
    struct Case { const char* spec; const char* log; };
    // In every row the last action cannot start, so no node exists whose end would release the
    // dialogue. In the final row the fade of A is valid, but the wait belongs to the action after
    // it, so the text does not wait for the fade. A null log means that no message is checked.
    const Case cases[] = {
        {"M_3[Nobody]-T_3-C_t1", nullptr},  // not on stage
        {"M_7[A]-T_3-C_t1", nullptr},       // no such kind
        {"M_2[A]-T_9-C_t1", nullptr},       // no such type
        {"M_2[A-T_3-C_t1", "找不到ID标识符"},
        {"M_2[A]-T_3", nullptr},            // no parameters
        {"M_2[A]-T_4-C_t1", "找不到切换标识符"},
        {"M_4-T_5-C_t1_r10", nullptr},      // a shake without its count
        {"M_2[A]-T_3-C_t1,M_3[Nobody]-T_1-C_m0_s100_x1_y1", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spec);
        DropSingletons();
        // Without this, a message from an earlier case could satisfy the check of a later one.
        engine::logbuf::clear();
        PlayTo("", std::string("A#|") + c.spec + "?|一");
        EXPECT_FALSE(Busy());
        // A node left here would hold the dialogue for an end that never comes.
        EXPECT_EQ(Pic()->resumeNode, nullptr);
        EXPECT_TRUE(BoxVisible());
        if (c.log) {
            EXPECT_TRUE(engine::logbuf::contains(c.log));
        }
        EXPECT_GE(FramesUntil([&] { return Dialogue()->textLabel->string() == "一"; }, 10), 0);
    }
}

TEST_F(Stage, WidePicturesFadeTheirPiecesToo) {
    // The three pictures are 44, 480 and 44 wide, together the 568 points of this screen.
    engine::View::get().setDesignResolution({568, 320}, engine::FitPolicy::ShowAll);
    WritePicture("SceneWide_L.png", 44, 320);
    WritePicture("SceneWide_M.png", 480, 320);
    WritePicture("SceneWide_R.png", 44, 320);
    PlayTo("", "Wide#|M_2[Wide]-T_3-C_t1?|一");
    engine::Sprite* wide = Pic()->backgrounds["Wide"];
    ASSERT_NE(wide, nullptr);
    // One of the three pictures is the sprite itself and the other two hang on it as children.
    ASSERT_EQ(wide->childCount(), 2u);
    // The pieces carry an opacity of their own. If the fade set only the parent, they would stand
    // at full strength from the first frame.
    for (const auto& piece : wide->children()) EXPECT_EQ(piece->opacity(), 0);
    RunFrames(30);
    for (const auto& piece : wide->children()) EXPECT_NEAR(piece->opacity(), 128, 2);
    EXPECT_EQ(FramesUntil([] { return !Busy(); }), 30);
    for (const auto& piece : wide->children()) EXPECT_EQ(piece->opacity(), 255);
}
