// The save/load screen and the numbered message box, over a scene of their own.
#include <cstring>
#include <fstream>
#include <iterator>

#include "GameDialogue.h"
#include "GamePic.h"
#include "GameSave.h"
#include "ClassScene.h"
#include "HomeScene.h"
#include "MapScene.h"
#include "MainScene.h"
#include "SceneTestEnv.h"
#include "TextField.h"

namespace {

// A scene that records what the box hands back to it.
class BoxScene : public GameScene {
public:
    // An answer reaches the scene either as a number through MessageCall or through Back.
    // Recording both lets a test see what was sent without a real scene acting on it.
    void MessageCall(int id) override { calls.push_back(id); }
    void Back() override { ++backs; }
    std::vector<int> calls;
    int backs = 0;
};

// GameSave is a shared object that builds its screen and box over the scene given to InitData. The
// helpers find the parts by tag: on the save screen node 5 holds the slots by number, on the box
// node 1 is the text and node 2 holds the buttons. Taps go through TapNode, so a test takes the
// same way as a player.
class SaveScreenTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        root = engine::Scene::create();
        scene = engine::make<BoxScene>();
        ASSERT_TRUE(scene->init());
        root->addChild(scene);
        engine::Director::get().runWithScene(root);
        save = GameSave::Share();
        save->InitData(scene);
        RunFrames(1);
    }
    engine::MenuItem* SlotItem(int slot) {
        return dynamic_cast<engine::MenuItem*>(save->saveScreen->getChildByTag(5)->getChildByTag(slot));
    }
    engine::MenuItem* BoxButton(int tag) {
        return dynamic_cast<engine::MenuItem*>(save->messageBox->getChildByTag(2)->getChildByTag(tag));
    }
    // Button 1 is YES and button 0 is NO. Questions with only an OK use button 0 for it, so
    // Answer(false) presses that OK.
    void Answer(bool yes) { TapNode(BoxButton(yes ? 1 : 0)); }
    std::string BoxText() {
        return dynamic_cast<engine::Label*>(save->messageBox->getChildByTag(1))->string();
    }
    // Within a slot, tag 1 is the thumbnail, 2 the number, 3 the game date and 4 the time of
    // saving. A missing label and an invisible one give the same result.
    std::string SlotText(int slot, int tag) {
        auto* label = dynamic_cast<engine::Label*>(SlotItem(slot)->getChildByTag(tag));
        return label && label->isVisible() ? label->string() : "(hidden)";
    }
    // A missing file gives a fixed text, so a file that is absent both before and after a save
    // compares as unchanged.
    std::string Bytes(const std::string& name) {
        std::ifstream in(WritablePath(name), std::ios::binary);
        return in ? std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()} : "(none)";
    }
    // Saves into `slot` from the save screen, answering YES when it is used.
    void SaveInto(int slot) {
        save->SaveGame();
        TapNode(SlotItem(slot));
        // Only the overwrite question is answered. After a failed save the box holds another
        // number and stays open for the caller to check. The save screen stays open too, so
        // callers close it with DataBack.
        if (save->messageId == 1) Answer(true);
    }
    engine::Ptr<engine::Scene> root;
    engine::Ptr<BoxScene> scene;
    GameSave* save = nullptr;
};

TEST_F(SaveScreenTest, QuestionsShowTheirTextsAndButtons) {
    struct Case { int id; const char* text; bool okOnly; };
    // Question 6 names the playthrough, so the 3 set here must turn up in its text.
    GameData::SharedGameData()->record()->playthrough = 3;
    // 5 and 7 look the same but differ in their OK: 5 just closes, while 7 sends 14 to the scene.
    const Case cases[] = {{1, "覆盖当前存档?", false}, {5, "金币不足！", true}, {6, "开始3周目游戏，部分数据将会保留", false},
                          {7, "金币不足！", true}, {13, "是否继续之前的游戏?", false},
                          {GameSave::kSaveFailedMessage, "存档失败", true}};
    for (const Case& c : cases) {
        save->SetMessageBox(c.id);
        EXPECT_TRUE(save->messageBox->isVisible());
        EXPECT_TRUE(save->IsShowData());
        EXPECT_EQ(BoxText(), c.text);
        EXPECT_EQ(BoxButton(1)->isVisible(), !c.okOnly) << c.id;
        auto* no = dynamic_cast<engine::MenuItemSprite*>(BoxButton(0));
        EXPECT_EQ(dynamic_cast<engine::Sprite*>(no->normalImage())->pictureName(),
                  c.okOnly ? "Message_OK.png" : "Message_NO.png") << c.id;
        // Hidden without an answer, so the buttons are not put back by one. Question 6 follows the
        // OK of 5 and must therefore get its YES and NO from SetMessageBox.
        save->messageBox->setVisible(false);
    }
}

TEST_F(SaveScreenTest, TheOkOfQuestionFiveClosesAndRestoresYesNo) {
    save->SetMessageBox(5);
    Answer(false);
    EXPECT_FALSE(save->IsShowData());
    EXPECT_EQ(save->messageId, 0);
    EXPECT_TRUE(scene->calls.empty());
    save->SetMessageBox(1);
    EXPECT_TRUE(BoxButton(1)->isVisible());
}

TEST_F(SaveScreenTest, AnswersReachTheScene) {
    struct Case { int id; bool yes; std::vector<int> calls; int backs; };
    // YES on 8, 9, 10, 11 and 13 sends the question's own number. 12 asks whether the player
    // really wants to stay out, so its answers are turned round: NO sends 11, the same as YES to
    // 11, and YES goes back. NO on 9 and 13 only closes the box.
    const Case cases[] = {{7, false, {14}, 0},  {8, true, {8}, 0},  {8, false, {14}, 0}, {9, true, {9}, 0},
                          {9, false, {}, 0},    {10, true, {10}, 0}, {11, true, {11}, 0}, {12, false, {11}, 0},
                          {12, true, {}, 1},    {13, true, {13}, 0}, {13, false, {}, 0}};
    for (const Case& c : cases) {
        scene->calls.clear();
        scene->backs = 0;
        save->SetMessageBox(c.id);
        Answer(c.yes);
        EXPECT_EQ(scene->calls, c.calls) << c.id << (c.yes ? " yes" : " no");
        EXPECT_EQ(scene->backs, c.backs) << c.id;
    }
    EXPECT_EQ(GameData::SharedGameData()->voteDeclined, 1);
    // NO to 11 sends nothing yet; it opens question 12 in the same box.
    save->SetMessageBox(11);
    Answer(false);
    EXPECT_EQ(save->messageId, 12);
    EXPECT_EQ(BoxText(), "这是了解少女秘密的好机会，你确定不参加?");
}

TEST_F(SaveScreenTest, AnEmptySlotIsSavedAtOnceAndAUsedOneAfterYes) {
    GameData* d = GameData::SharedGameData();
    d->record()->month = 6;
    d->record()->day = 12;
    d->record()->weekday = 3;
    save->SaveGame();
    ASSERT_TRUE(save->saveScreen->isVisible());
    // Opening the screen for saving prepares a thumbnail, and opening it for loading does not.
    // saveScreenMode is 0 for saving and 1 for loading.
    ASSERT_TRUE(save->pendingThumbnail);
    EXPECT_EQ(d->saveScreenMode, 0);
    TapNode(SlotItem(1));
    EXPECT_FALSE(save->messageBox->isVisible()) << "no question for an empty slot";
    EXPECT_TRUE(WritableExists("GameLumen1.dat"));
    EXPECT_TRUE(WritableExists("GameData1.png"));
    EXPECT_TRUE(WritableExists("GameLumenFile.dat"));
    const Data_Setting* s = d->settings();
    // The settings arrays count from 0 and the slots from 1, so slot 1 is at index 0. newestSlot
    // holds the slot number itself.
    EXPECT_EQ(s->slotUsed[0], 1u);
    EXPECT_EQ(s->slotMonth[0], 6u);
    EXPECT_EQ(s->slotWeekday[0], 3u);
    EXPECT_EQ(s->newestSlot, 1u);
    EXPECT_NE(std::string(s->slotSavedAt[0]), "");
    auto* date = dynamic_cast<engine::Label*>(SlotItem(1)->getChildByTag(3));
    EXPECT_EQ(date->string(), "6月12日 星期三(水) ");
    EXPECT_TRUE(date->isVisible());
    EXPECT_NE(SlotItem(1)->getChildByTag(101), nullptr) << "the new marker";

    // The record now differs from the file, so a NO that saved all the same would show up as month
    // 7 in the load below.
    d->record()->month = 7;
    TapNode(SlotItem(1));
    EXPECT_EQ(save->messageId, 1);
    Answer(false);  // NO leaves the slot as it was
    // Emptying the record first makes sure that the 6 comes from the file.
    d->CleanData();
    d->slot = 1;
    d->LoadData();
    EXPECT_EQ(d->record()->month, 6);

    d->record()->month = 7;
    TapNode(SlotItem(1));
    Answer(true);
    // The file held month 6 until this YES, so a save that did not happen would bring the 6 back.
    d->LoadData();
    EXPECT_EQ(d->record()->month, 7);
    EXPECT_EQ(save->pendingSlot, 0);
}

TEST_F(SaveScreenTest, TheBoxBlocksTheSlotsAndTheBackButton) {
    save->SaveGame();
    save->SetMessageBox(13);
    // Slot 2 is empty and would be saved at once if the tap got through, so the missing file
    // proves that the open box stopped it.
    TapNode(SlotItem(2));
    EXPECT_FALSE(WritableExists("GameLumen2.dat"));
    save->DataBack(nullptr);
    EXPECT_TRUE(save->saveScreen->isVisible());
}

TEST_F(SaveScreenTest, InLoadModeAnEmptySlotDoesNothing) {
    save->LoadGame();
    EXPECT_EQ(GameData::SharedGameData()->saveScreenMode, 1);
    EXPECT_FALSE(save->pendingThumbnail);
    TapNode(SlotItem(2));
    EXPECT_EQ(save->messageId, 0);
    EXPECT_FALSE(save->messageBox->isVisible());
    save->DataBack(nullptr);
    // IsShowData is true for an open box as well as for the screen, so false here means that both
    // are closed.
    EXPECT_FALSE(save->IsShowData());
}

TEST_F(SaveScreenTest, LoadingASlotOfHomeOpensHome) {
    GameData* d = GameData::SharedGameData();
    d->record()->chapter = -2;
    d->record()->timeSlot = 0;
    save->SaveGame();
    TapNode(SlotItem(2));
    save->DataBack(nullptr);
    // Without this the chapter and time slot checked at the end could be left over from before the
    // save.
    d->CleanData();
    save->LoadGame();
    TapNode(SlotItem(2));
    // Question 2 asks before a used slot is loaded; nothing is opened until YES.
    ASSERT_EQ(save->messageId, 2);
    Answer(true);
    EXPECT_NE(RunUntil<HomeScene>(5), nullptr);
    EXPECT_EQ(d->record()->chapter, -2);
    // A slot saved at home is loaded as one at home: home keeps its time of day.
    EXPECT_EQ(d->record()->timeSlot, 0);
}

TEST_F(SaveScreenTest, QuickSavesOpenTheSceneTheirChapterNames) {
    struct Case { int chapter; bool home; int storyChapter; };
    // The three home chapters reopen home. -7 stands for a point outside home and comes back in
    // the story scene as chapter 199.
    for (Case c : {Case{-101, true, 0}, Case{-100, true, 0}, Case{-2, true, 0}, Case{-7, false, 199}}) {
        SCOPED_TRACE(c.chapter);
        GameData* d = GameData::SharedGameData();
        d->record()->chapter = c.chapter;
        d->record()->timeSlot = 0;  // a morning at home, kept there by a waiting message
        d->QuickSave();
        d->CleanData();
        save->QuickLoad();
        // Checked before a frame runs: QuickLoad has to end the restoring state itself and not
        // leave it to the scene it opens.
        EXPECT_EQ(d->restoring, 0);
        RunFrames(2);
        if (c.home) {
            EXPECT_NE(Running<HomeScene>(), nullptr);
            EXPECT_EQ(d->record()->timeSlot, 0) << "home comes back at the time of day it was saved at";
            // The mark that home was loaded must be gone once home is up, so that it does not
            // carry over to a later visit.
            EXPECT_EQ(d->loadedAtHome, 0);
        } else {
            EXPECT_NE(Running<MainScene>(), nullptr);
            EXPECT_EQ(d->record()->chapter, c.storyChapter);
        }
    }
}

// A quick save at school keeps its time of day: the afternoon does not offer a second lesson.
TEST_F(SaveScreenTest, AQuickSaveAtSchoolComesBackAtItsTimeOfDay) {
    struct Case { int timeSlot; bool lessonsOpen; };
    // Chapter -3 is the school. Time slot 0 comes back with the lesson still to choose; slot 1
    // comes back with actionDone set, so the scene moves on by itself.
    for (Case c : {Case{0, true}, Case{1, false}}) {
        SCOPED_TRACE(c.timeSlot);
        GameData* d = GameData::SharedGameData();
        d->record()->chapter = -3;
        d->record()->month = 4;
        d->record()->day = 10;  // a day without a message at school
        d->record()->timeSlot = c.timeSlot;
        d->QuickSave();
        d->CleanData();
        save->QuickLoad();
        RunFrames(2);
        ClassScene* school = Running<ClassScene>();
        ASSERT_NE(school, nullptr);
        EXPECT_EQ(d->record()->timeSlot, c.timeSlot);
        EXPECT_EQ(school->actionDone, !c.lessonsOpen) << "the lesson of the day was taken";
        RunFrames(600);  // the entry animation, then whatever the time of day leads to
        if (c.lessonsOpen) {
            EXPECT_NE(Running<ClassScene>(), nullptr) << "the morning waits for a lesson";
        } else {
            EXPECT_NE(Running<MapScene>(), nullptr) << "the afternoon goes on to the map";
        }
    }
}

TEST_F(SaveScreenTest, ThePhotoHidesTheInterfaceAndSavesTheWindow) {
    ASSERT_NE(save->photoButton, nullptr);
    save->photoButton->setVisible(true);
    save->SetMessageBox(13);
    // The buttons and the box are hidden for the picture and shown again within this one call. No
    // frame runs before the checks, so the state must be back when it returns.
    save->ScreenShot();
    EXPECT_TRUE(WritableExists("GameScreen.png"));
    EXPECT_EQ(save->IsBeginScreenShot(), false);
    EXPECT_TRUE(save->messageBox->isVisible()) << "the box comes back as it was";
    EXPECT_TRUE(save->photoButton->isVisible());
    ASSERT_NE(save->cameraFrame, nullptr);
    EXPECT_TRUE(save->cameraFrame->isVisible());
    EXPECT_EQ(save->cameraFrame->numberOfRunningActions(), 1u);
    // 2 s are 120 frames at 60 a second; five more leave room for the hiding that ends the fade.
    RunFrames(125);
    EXPECT_FALSE(save->cameraFrame->isVisible()) << "the flash fades out in 2 s and hides";
}

// What an earlier run left in the writable folder shows as soon as a scene builds the screen.
TEST_F(SaveScreenTest, AScreenBuiltOverAnEarlierRunShowsItsSlots) {
    Data_Setting settings;
    Data_Setting::InitNew(settings);
    settings.slotUsed[0] = 1;
    settings.slotMonth[0] = 6;
    settings.slotDay[0] = 12;
    settings.slotWeekday[0] = 3;
    CopyText(settings.slotSavedAt[0], "15 06/12 10:30");
    settings.newestSlot = 1;
    // An output stream does not create folders, so the writable folder has to exist before the
    // files are written.
    std::filesystem::create_directories(root_ / "data");
    // The settings file is the plain bytes of Data_Setting, so a change to that struct's layout
    // also changes what a file on disk means.
    std::ofstream(WritablePath("GameLumenFile.dat"), std::ios::binary)
        .write(reinterpret_cast<const char*>(&settings), sizeof settings);
    // The odd size lets the check below tell the stored picture from one drawn during this run.
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 80, 60, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_EQ(IMG_SavePNG(picture, WritablePath("GameData1.png").c_str()), 0);
    SDL_FreeSurface(picture);

    // A new run: the game data reads the settings at start, then a scene builds the screen.
    GameData::DestroySharedGameData();
    // The order matters: the files are written first, then the old game data goes, then a new one
    // reads them, and only then does InitData build the slots. The screen can show nothing that
    // this run did not read from disk.
    GameData::SharedGameData()->LoadDataFile();
    auto again = engine::make<BoxScene>();
    ASSERT_TRUE(again->init());
    root->addChild(again);
    save->InitData(again.get());
    save->LoadGame();

    auto* thumb = dynamic_cast<engine::Sprite*>(SlotItem(1)->getChildByTag(1));
    ASSERT_NE(thumb, nullptr) << "slot 1 shows its thumbnail";
    EXPECT_EQ(thumb->contentSize(), engine::Size(80, 60));
    EXPECT_EQ(SlotText(1, 2), "1");
    EXPECT_EQ(SlotText(1, 3), "6月12日 星期三(水) ");
    EXPECT_EQ(SlotText(1, 4), "15 06/12 10:30");
    EXPECT_NE(SlotItem(1)->getChildByTag(101), nullptr) << "the new marker";
    // An unused slot has no thumbnail sprite and hides its date and time, but it still shows its
    // number.
    EXPECT_EQ(dynamic_cast<engine::Sprite*>(SlotItem(2)->getChildByTag(1)), nullptr);
    EXPECT_EQ(SlotText(2, 2), "2");
    EXPECT_EQ(SlotText(2, 3), "(hidden)");
    EXPECT_EQ(SlotText(2, 4), "(hidden)");
}

// A story slot reopens with its stage even when it has no line to restore; the quick save
// restores the stage only together with a line.
TEST_F(SaveScreenTest, ASlotWithoutALineStillRestoresItsStage) {
    // The slot round comes first, so the quick save round also fails if the street, the figure or
    // the music of the first round is still there.
    for (bool fromSlot : {true, false}) {
        SCOPED_TRACE(fromSlot ? "slot" : "quick save");
        GameData* d = GameData::SharedGameData();
        d->CleanData();
        Data_Base* r = d->record();
        r->chapter = 199;
        // -1 means that there is no line to restore; the three pictures and music fields below are
        // the stage that may come back without one.
        r->textLine = -1;
        CopyText(r->backgroundPicture, "Street");
        CopyText(r->rolePicture, "Yugiri3(240_0)");
        CopyText(r->musicFile, "4");
        if (fromSlot) {
            SaveInto(1);
            save->DataBack(nullptr);
            d->CleanData();
            save->LoadGame();
            TapNode(SlotItem(1));
            ASSERT_EQ(save->messageId, 2);
            Answer(true);
        } else {
            d->QuickSave();
            d->CleanData();
            save->QuickLoad();
        }
        ASSERT_NE(RunUntil<MainScene>(5), nullptr);
        GamePic* pic = GamePic::Share();
        // The name in rolePicture carries a position in brackets, while the figure is kept under
        // the bare name. The music field holds only the number, and 4 plays Music4.ogg.
        EXPECT_EQ(pic->backgrounds.count("Street"), fromSlot ? 1u : 0u);
        EXPECT_EQ(pic->characters.count("Yugiri3"), fromSlot ? 1u : 0u);
        EXPECT_EQ(engine::recordingAudio()->currentMusic() == "Music4.ogg", fromSlot)
            << engine::recordingAudio()->currentMusic();
        // Back to a scene of the test's own for the next round.
        scene = engine::make<BoxScene>();
        ASSERT_TRUE(scene->init());
        root = engine::Scene::create();
        root->addChild(scene);
        engine::Director::get().replaceScene(root);
        RunFrames(2);
        // The save screen still belongs to the scene that was replaced. It is cleaned up first and
        // then built again over the new scene.
        save->Clean();
        save->InitData(scene.get());
    }
}

// A save that does not reach the disk (its temporary blocked, or the disk full) at any of its
// three writes leaves the files, the settings and the slot as they were and says so.
TEST_F(SaveScreenTest, AFailedSaveChangesNothingAndTellsThePlayer) {
    struct Case { const char* file; bool diskFull; int slot; };
    // Each of the three writes (record, thumbnail, settings) fails once by a blocked temporary and
    // once by a full disk. When a later write fails, the files written before it must be back as
    // they were: slot 1 with its old contents, slot 2 with no files.
    const Case cases[] = {{"GameLumen1.dat", false, 1},   {"GameData1.png", true, 1},  {"GameLumenFile.dat", true, 1},
                          {"GameLumenFile.dat", false, 1}, {"GameLumen2.dat", true, 2}, {"GameData2.png", false, 2},
                          {"GameLumenFile.dat", true, 2}};
    GameData* d = GameData::SharedGameData();
    WritePicture("Blot.png", 480, 320, {20, 200, 40, 255});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.diskFull ? " on a full disk" : " blocked") + " slot " +
                     std::to_string(c.slot));
        d->record()->month = 6;
        d->record()->day = 12;
        // The starting point of every round: slot 1 holds month 6 and is the newest. In the first
        // round the slot is empty, later it is overwritten, and SaveInto handles both.
        SaveInto(1);
        save->DataBack(nullptr);
        std::filesystem::remove(WritablePath("GameLumen2.dat"));
        std::filesystem::remove(WritablePath("GameData2.png"));
        // With its files gone, slot 2 must also be unused in the settings, and SaveDataFile brings
        // the file in line before the bytes are taken for comparison.
        d->settings()->slotUsed[1] = 0;
        ASSERT_TRUE(d->SaveDataFile());
        const Data_Setting settingsBefore = *d->settings();
        const std::string files[] = {"GameLumen1.dat", "GameData1.png", "GameLumenFile.dat", "GameLumen2.dat",
                                     "GameData2.png"};
        std::vector<std::string> before;
        for (const std::string& f : files) before.push_back(Bytes(f));
        const std::string dateBefore = SlotText(c.slot, 3);

        // Something new on the screen, so that a new thumbnail differs from the old one.
        engine::Ptr<engine::Sprite> blot = scene->AddSprite("Blot.png", scene.get(), 1, 77, {240, 160});
        d->record()->month = 7;
        // This must be the very name the save uses for its temporary, process id included.
        // Otherwise nothing would be in the way and the save would succeed.
        const std::string tmp = WritablePath(std::string(c.file) + ".tmp-" + std::to_string(getpid()));
        // Writing through the link to /dev/full fails with "no space left" although opening it
        // works. A directory under that name already fails at the opening.
        if (c.diskFull) std::filesystem::create_symlink("/dev/full", tmp);
        else std::filesystem::create_directory(tmp);
        SaveInto(c.slot);
        // Removes the link itself, not /dev/full. Left in place, it would also make later saves of
        // this file fail.
        std::filesystem::remove(tmp);
        blot->removeFromParent();

        EXPECT_EQ(save->messageId, GameSave::kSaveFailedMessage);
        EXPECT_EQ(BoxText(), "存档失败");
        EXPECT_FALSE(BoxButton(1)->isVisible()) << "OK only";
        // Compares the whole settings block, so a change to the newest slot or a saving time is
        // noticed as well as one to the slot's own fields.
        EXPECT_EQ(std::memcmp(d->settings(), &settingsBefore, sizeof settingsBefore), 0);
        for (size_t i = 0; i < std::size(files); ++i) EXPECT_EQ(Bytes(files[i]), before[i]) << files[i];
        EXPECT_EQ(SlotText(c.slot, 3), dateBefore);
        EXPECT_NE(SlotItem(1)->getChildByTag(101), nullptr) << "the new marker stays on slot 1";
        EXPECT_EQ(SlotItem(2)->getChildByTag(101), nullptr);
        scene->calls.clear();
        Answer(false);
        EXPECT_FALSE(save->messageBox->isVisible());
        // The OK of the failure message only closes the box; the scene hears nothing of it.
        EXPECT_TRUE(scene->calls.empty());
        EXPECT_TRUE(BoxButton(1)->isVisible()) << "YES/NO again for the next question";
        save->DataBack(nullptr);
    }
    // With the disk writable again the same save goes through.
    SaveInto(2);
    EXPECT_EQ(save->messageId, 0);
    EXPECT_EQ(d->settings()->slotUsed[1], 1u);
    // The month is still the 7 set in the last round. Slot 2 is unused, so this save goes through
    // without a question.
    EXPECT_EQ(d->settings()->slotMonth[1], 7u);
    EXPECT_NE(SlotItem(2)->getChildByTag(101), nullptr);
}

}  // namespace
