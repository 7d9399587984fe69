// The save/load screen and the numbered message box, over a scene of their own.
#include "GameDialogue.h"
#include "GameSave.h"
#include "HomeScene.h"
#include "MainScene.h"
#include "SceneTestEnv.h"

namespace {

// A scene that records what the box hands back to it.
class BoxScene : public GameScene {
public:
    void MessageCall(int id) override { calls.push_back(id); }
    void Back() override { ++backs; }
    std::vector<int> calls;
    int backs = 0;
};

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
    void Answer(bool yes) { TapNode(BoxButton(yes ? 1 : 0)); }
    std::string BoxText() {
        return dynamic_cast<engine::Label*>(save->messageBox->getChildByTag(1))->string();
    }
    engine::Ptr<engine::Scene> root;
    engine::Ptr<BoxScene> scene;
    GameSave* save = nullptr;
};

TEST_F(SaveScreenTest, QuestionsShowTheirTextsAndButtons) {
    struct Case { int id; const char* text; bool okOnly; };
    GameData::SharedGameData()->record()->playthrough = 3;
    const Case cases[] = {{1, "覆盖当前存档?", false}, {5, "金币不足！", true}, {6, "开始3周目游戏，部分数据将会保留", false},
                          {7, "金币不足！", true}, {13, "是否继续之前的游戏?", false}};
    for (const Case& c : cases) {
        save->SetMessageBox(c.id);
        EXPECT_TRUE(save->messageBox->isVisible());
        EXPECT_TRUE(save->IsShowData());
        EXPECT_EQ(BoxText(), c.text);
        EXPECT_EQ(BoxButton(1)->isVisible(), !c.okOnly) << c.id;
        auto* no = dynamic_cast<engine::MenuItemSprite*>(BoxButton(0));
        EXPECT_EQ(dynamic_cast<engine::Sprite*>(no->normalImage())->pictureName(),
                  c.okOnly ? "Message_OK.png" : "Message_NO.png") << c.id;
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
    ASSERT_TRUE(save->pendingThumbnail);
    EXPECT_EQ(d->saveScreenMode, 0);
    TapNode(SlotItem(1));
    EXPECT_FALSE(save->messageBox->isVisible()) << "no question for an empty slot";
    EXPECT_TRUE(WritableExists("GameLumen1.dat"));
    EXPECT_TRUE(WritableExists("GameData1.png"));
    EXPECT_TRUE(WritableExists("GameLumenFile.dat"));
    const Data_Setting* s = d->settings();
    EXPECT_EQ(s->slotUsed[0], 1u);
    EXPECT_EQ(s->slotMonth[0], 6u);
    EXPECT_EQ(s->slotWeekday[0], 3u);
    EXPECT_EQ(s->newestSlot, 1u);
    EXPECT_NE(std::string(s->slotSavedAt[0]), "");
    auto* date = dynamic_cast<engine::Label*>(SlotItem(1)->getChildByTag(3));
    EXPECT_EQ(date->string(), "6月12日 星期三(水) ");
    EXPECT_TRUE(date->isVisible());
    EXPECT_NE(SlotItem(1)->getChildByTag(101), nullptr) << "the new marker";

    d->record()->month = 7;
    TapNode(SlotItem(1));
    EXPECT_EQ(save->messageId, 1);
    Answer(false);  // NO leaves the slot as it was
    d->CleanData();
    d->slot = 1;
    d->LoadData();
    EXPECT_EQ(d->record()->month, 6);

    d->record()->month = 7;
    TapNode(SlotItem(1));
    Answer(true);
    d->LoadData();
    EXPECT_EQ(d->record()->month, 7);
    EXPECT_EQ(save->pendingSlot, 0);
}

TEST_F(SaveScreenTest, TheBoxBlocksTheSlotsAndTheBackButton) {
    save->SaveGame();
    save->SetMessageBox(13);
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
    EXPECT_FALSE(save->IsShowData());
}

TEST_F(SaveScreenTest, LoadingASlotOfHomeOpensHome) {
    GameData* d = GameData::SharedGameData();
    d->record()->chapter = -2;
    save->SaveGame();
    TapNode(SlotItem(2));
    save->DataBack(nullptr);
    d->CleanData();
    save->LoadGame();
    TapNode(SlotItem(2));
    ASSERT_EQ(save->messageId, 2);
    Answer(true);
    EXPECT_NE(RunUntil<HomeScene>(5), nullptr);
    EXPECT_EQ(d->record()->chapter, -2);
    EXPECT_EQ(d->loadedAtHome, 1);
}

TEST_F(SaveScreenTest, QuickSavesOpenTheSceneTheirChapterNames) {
    struct Case { int chapter; bool home; int storyChapter; };
    for (Case c : {Case{-101, true, 0}, Case{-100, true, 0}, Case{-2, true, 0}, Case{-7, false, 199}}) {
        SCOPED_TRACE(c.chapter);
        GameData* d = GameData::SharedGameData();
        d->record()->chapter = c.chapter;
        d->QuickSave();
        d->CleanData();
        save->QuickLoad();
        EXPECT_EQ(d->restoring, 0);
        RunFrames(2);
        if (c.home) {
            EXPECT_NE(Running<HomeScene>(), nullptr);
        } else {
            EXPECT_NE(Running<MainScene>(), nullptr);
            EXPECT_EQ(d->record()->chapter, c.storyChapter);
        }
    }
}

TEST_F(SaveScreenTest, ThePhotoHidesTheInterfaceAndSavesTheWindow) {
    ASSERT_NE(save->photoButton, nullptr);
    save->photoButton->setVisible(true);
    save->SetMessageBox(13);
    save->ScreenShot();
    EXPECT_TRUE(WritableExists("GameScreen.png"));
    EXPECT_EQ(save->IsBeginScreenShot(), false);
    EXPECT_TRUE(save->messageBox->isVisible()) << "the box comes back as it was";
    EXPECT_TRUE(save->photoButton->isVisible());
    ASSERT_NE(save->cameraFrame, nullptr);
    EXPECT_TRUE(save->cameraFrame->isVisible());
    EXPECT_EQ(save->cameraFrame->numberOfRunningActions(), 1u);
    RunFrames(125);
    EXPECT_FALSE(save->cameraFrame->isVisible()) << "the flash fades out in 2 s and hides";
}

}  // namespace
