// The base scene layer: wide-screen pictures, frame animations, layout, time texts, screenshots,
// table views and purchase crediting.
#include <SDL_image.h>

#include <regex>

#include "GameScene.h"
#include "GameTableView.h"
#include "GameTestEnv.h"
#include "StoreProducts.h"

namespace {

// A scene built directly, on a window of the test's size.
engine::Ptr<GameScene> MakeScene() {
    engine::Ptr<GameScene> scene = engine::make<GameScene>();
    // EXPECT reports a failed init but does not stop the test, so the scene is returned either
    // way.
    EXPECT_TRUE(scene->init());
    return scene;
}

// Counts the calls of the table hook in place of the base layer's handling, so that a purchase
// test can tell whether RecordTransaction made the call.
struct PurchaseProbe : GameScene {
    void IAPTableViewChange(int) override { ++tableChanges; }
    int tableChanges = 0;
};

}  // namespace

class GameSceneTest : public GameTest {
protected:
    // AddSpriteEx chooses the parts of a picture by the window's width, so tests set the window
    // before they build the scene.
    void Window(float w, float h) { engine::View::get().setDesignResolution({w, h}, engine::FitPolicy::ShowAll); }
};

TEST_F(GameSceneTest, ModeZeroOnANarrowWindowUsesTheMiddlePartOrTheNameItself) {
    Window(480, 320);
    WritePicture("Home.png", 40, 20);
    engine::Ptr<GameScene> scene = MakeScene();
    engine::Ptr<engine::Sprite> plain = scene->AddSpriteEx("Home.png", 0, scene, 1, 5, {3, 4});
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->pictureName(), "Home.png");
    EXPECT_EQ(plain->parent(), scene.get());
    EXPECT_EQ(plain->tag(), 5);
    EXPECT_EQ(plain->position(), (engine::Vec2{3, 4}));

    // The plain Home.png is still there, yet the middle part wins once it exists. The plain name
    // is the fallback for a missing _M picture.
    WritePicture("Home_M.png", 30, 20);
    // A null parent is allowed: the sprite is made and returned, but hangs under no node.
    engine::Ptr<engine::Sprite> middle = scene->AddSpriteEx("Home.png", 0, nullptr, 1, 5, {0, 0});
    ASSERT_TRUE(middle);
    EXPECT_EQ(middle->pictureName(), "Home_M.png");
    EXPECT_EQ(middle->parent(), nullptr);

    // The first call finds neither a middle part nor a plain picture. The second has both, but 7
    // is not a mode that builds anything.
    EXPECT_FALSE(scene->AddSpriteEx("Nothing.png", 0, scene, 1, 1, {0, 0}));
    EXPECT_FALSE(scene->AddSpriteEx("Home.png", 7, scene, 1, 1, {0, 0}));
}

TEST_F(GameSceneTest, ModeZeroOnA568WindowBuildsTheThreePartPicture) {
    Window(568, 320);
    WritePicture("Home_L.png", 44, 20);
    WritePicture("Home_M.png", 480, 20);
    WritePicture("Home_R.png", 44, 20);
    engine::Ptr<GameScene> scene = MakeScene();
    engine::Ptr<engine::Sprite> wide = scene->AddSpriteEx("Home.png", 0, scene, 1, 1, {0, 0});
    ASSERT_TRUE(wide);
    // The left part is the sprite that is returned. The middle and right parts are its children
    // with tags 2 and 3, so their positions are relative to it.
    EXPECT_EQ(wide->pictureName(), "Home_L.png");
    engine::Node* middle = wide->getChildByTag(2);
    engine::Node* right = wide->getChildByTag(3);
    ASSERT_TRUE(middle && right);
    EXPECT_EQ(middle->position(), (engine::Vec2{44, 0}));
    // The parts stand side by side: the right one starts after the widths of the other two, 44 +
    // 480 = 524.
    EXPECT_EQ(right->position(), (engine::Vec2{524, 0}));
    EXPECT_EQ(middle->anchorPoint(), (engine::Vec2{0, 0}));

    // Kind 1 sets an opacity on the child parts, here 0, and needs no action, so null is passed.
    scene->CopySpriteAction(wide, 1, 0, nullptr);
    EXPECT_EQ(middle->opacity(), 0);
    EXPECT_EQ(right->opacity(), 0);
    engine::ActionPtr fade = engine::fadeIn(0.5);
    // Kind 2 runs the action on the child parts. One fade is handed in, and two running actions
    // are counted over the middle and right parts together.
    scene->CopySpriteAction(wide, 2, 0, fade);
    EXPECT_EQ(middle->numberOfRunningActions() + right->numberOfRunningActions(), 2u);
}

TEST_F(GameSceneTest, CopyingOntoPartsDoesNothingOnNarrowWindows) {
    Window(480, 320);
    WritePicture("Home_L.png", 44, 20);
    WritePicture("Home_R.png", 44, 20);
    engine::Ptr<GameScene> scene = MakeScene();
    // Mode 1 joins the two edges without a middle part, so the right edge starts at the left one's
    // width, 44.
    engine::Ptr<engine::Sprite> edges = scene->AddSpriteEx("Home.png", 1, scene, 1, 1, {0, 0});
    ASSERT_TRUE(edges);
    engine::Node* right = edges->getChildByTag(3);
    ASSERT_TRUE(right);
    EXPECT_EQ(right->position(), (engine::Vec2{44, 0}));
    // The same call with the same values hides the parts on a window of 568. At 480 it leaves the
    // right edge at the full opacity of 255.
    scene->CopySpriteAction(edges, 1, 0, nullptr);
    EXPECT_EQ(right->opacity(), 255);
}

TEST_F(GameSceneTest, ModeOneNeedsTheLeftEdge) {
    Window(568, 320);
    WritePicture("Bar_R.png", 10, 10);
    engine::Ptr<GameScene> scene = MakeScene();
    // The left edge is the node that carries the right one, so a right edge alone gives no sprite
    // at all.
    EXPECT_FALSE(scene->AddSpriteEx("Bar.png", 1, scene, 1, 1, {0, 0}));
    WritePicture("Bar_L.png", 12, 10);
    engine::Ptr<engine::Sprite> bar = scene->AddSpriteEx("Bar.png", 1, scene, 1, 1, {0, 0});
    ASSERT_TRUE(bar);
    // The right part keeps tag 3 although there is no child with tag 2, so callers have to look
    // parts up by tag and not by their order.
    EXPECT_EQ(bar->getChildByTag(2), nullptr);
    ASSERT_TRUE(bar->getChildByTag(3));
    EXPECT_EQ(bar->getChildByTag(3)->position(), (engine::Vec2{12, 0}));
}

TEST_F(GameSceneTest, SheetFormOfTheWidePictureTakesItsPartsFromTheFrameCache) {
    Window(480, 320);
    // Both names are frames inside one sheet and not files of their own. The narrow window picks
    // the middle frame, as it does with separate pictures, though the left one is there too.
    WriteSheet("Wide.plist", "Wide.png", {"Sky_M.png", "Sky_L.png"});
    engine::Ptr<GameScene> scene = MakeScene();
    engine::Ptr<engine::Sprite> sky = scene->AddSpriteEx("Wide.plist", "Sky.png", 0, scene, 1, 1, {0, 0});
    ASSERT_TRUE(sky);
    EXPECT_EQ(sky->pictureName(), "Sky_M.png");
}

TEST_F(GameSceneTest, AMissingPictureAddsNothing) {
    engine::Ptr<GameScene> scene = MakeScene();
    // The count is taken after init, since the layer may already have children of its own.
    size_t before = scene->childCount();
    EXPECT_FALSE(scene->AddSprite("Missing.png", scene, 1, 1, {0, 0}));
    // With a null sheet name there is no sheet to load, and the frame has to be in the cache
    // already.
    EXPECT_FALSE(scene->AddSprite(nullptr, "MissingFrame.png", scene, 1, 1, {0, 0}));
    EXPECT_EQ(scene->childCount(), before);
}

TEST_F(GameSceneTest, AnimationsSkipAMissingFrameZeroAndStopAtTheFirstGap) {
    struct Case { std::vector<std::string> frames; int kind; bool made; size_t count; };
    // Numbering may start at 0 or 1, so a missing Run0 is skipped, but the next gap ends the
    // animation: with Run0, Run1 and Run3 the frames are 0 and 1. The last two rows give no
    // action.
    const Case cases[] = {
        {{"Run1.png", "Run2.png", "Run3.png", "Run4.png"}, 2, true, 4},
        {{"Run0.png", "Run1.png", "Run2.png", "Run3.png", "Run4.png"}, 2, true, 5},
        {{"Run0.png", "Run1.png", "Run3.png"}, 1, true, 2},
        {{"Run1.png"}, 3, false, 0},
        {{}, 1, false, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        // The rows reuse the same frame names. Without the reset, Run2 from an earlier row would
        // still be cached and would close the gap in the third row.
        engine::SpriteFrameCache::get().reset();
        std::string sheet = "Run" + std::to_string(n++) + ".plist";
        WriteSheet(sheet, sheet + ".png", c.frames);
        engine::Ptr<GameScene> scene = MakeScene();
        engine::Ptr<engine::Action> action = scene->SetNormalAction(sheet.c_str(), "Run", c.kind, 0.1f);
        EXPECT_EQ(bool(action), c.made) << sheet;
        // A row that expects no action has nothing to measure.
        if (!action) continue;
        // count frames of 0.1 s each
        auto* finite = dynamic_cast<engine::FiniteTimeAction*>(action.get());
        // Kind 2 plays once, so it has a length: four frames of 0.1 s make 0.4 s. Kind 1 repeats
        // without end and is no FiniteTimeAction, which is why the cast gives null and its frames
        // are not counted.
        if (c.kind == 2) {
            ASSERT_NE(finite, nullptr);
            EXPECT_NEAR(finite->duration(), 0.1 * c.count, 1e-6) << sheet;
        } else {
            EXPECT_EQ(finite, nullptr) << "kind 1 repeats for ever";
        }
    }
}

TEST_F(GameSceneTest, TheRangeFormStartsAfterFirstAndEndsAtLast) {
    WriteSheet("Dice.plist", "Dice.png", {"Big1.png", "Big2.png", "Big3.png", "Big4.png"});
    engine::Ptr<GameScene> scene = MakeScene();
    // The first number is left out and the last is included, so 1 and 3 give 3 - 1 = 2 frames of
    // 0.05 s.
    auto range = engine::ptr_cast<engine::FiniteTimeAction>(scene->SetNormalAction("Dice.plist", "Big", 1, 3, 2, 0.05f));
    ASSERT_TRUE(range);
    EXPECT_NEAR(range->duration(), 0.1, 1e-6);  // frames 2 and 3
    // A last number of -1 sets no end, and the animation runs until Big5 is not found: 4 x 0.05 =
    // 0.2 s. The null sheet relies on the frames that the call above loaded, so the two calls
    // cannot change places.
    auto open = engine::ptr_cast<engine::FiniteTimeAction>(scene->SetNormalAction(nullptr, "Big", 0, -1, 2, 0.05f));
    ASSERT_TRUE(open);
    EXPECT_NEAR(open->duration(), 0.2, 1e-6);  // frames 1..4
}

TEST_F(GameSceneTest, ChangePosLeavesPositionsWithZeroMargins) {
    engine::Ptr<GameScene> scene = MakeScene();
    for (int side = 0; side <= 5; ++side) EXPECT_EQ(scene->ChangePos(engine::Vec2{10, 20}, side), (engine::Vec2{10, 20}));
    // Sides 1 and 2 add and subtract the vertical margin, 20 + 5 = 25 and 20 - 5 = 15. Sides 3 and
    // 4 do the same with the horizontal one, 10 + 3 = 13 and 10 - 3 = 7.
    GameData::SharedGameData()->marginY = 5;
    GameData::SharedGameData()->marginX = 3;
    EXPECT_EQ(scene->ChangePos(engine::Vec2{10, 20}, 1), (engine::Vec2{10, 25}));
    EXPECT_EQ(scene->ChangePos(engine::Vec2{10, 20}, 2), (engine::Vec2{10, 15}));
    EXPECT_EQ(scene->ChangePos(engine::Vec2{10, 20}, 3), (engine::Vec2{13, 20}));
    EXPECT_EQ(scene->ChangePos(engine::Vec2{10, 20}, 4), (engine::Vec2{7, 20}));
}

TEST_F(GameSceneTest, TheSaveTimeTextHasItsFormat) {
    engine::Ptr<GameScene> scene = MakeScene();
    // regex_match must cover the whole text, so a stray character before or after fails too.
    // Fields of one digit need a leading zero, 7 as 07.
    EXPECT_TRUE(std::regex_match(scene->GetSystemTimeInfo(), std::regex(R"(\d{4} \d{2}/\d{2} \d{2}:\d{2})")))
        << scene->GetSystemTimeInfo();
}

TEST_F(GameSceneTest, ScreenshotsAreWrittenAsPngFilesInTheWritableFolder) {
    WritePicture("Red.png", 480, 320, {255, 0, 0, 255});
    engine::Ptr<GameScene> scene = MakeScene();
    // The picture lies around the middle of the screen, because the check below reads the middle
    // pixel of each file.
    engine::Ptr<engine::Sprite> red = scene->AddSprite("Red.png", scene, 1, 1, {240, 160});
    engine::Ptr<engine::Scene> root = engine::Scene::create();
    root->addChild(scene);
    engine::Director::get().runWithScene(root);
    // One frame is run first, so that the shots are taken of a scene that is on stage.
    RunFrames(1);

    engine::Ptr<engine::RenderTexture> thumb = scene->ScreenShot(80, 60);
    ASSERT_TRUE(thumb && thumb->texture());
    EXPECT_EQ(thumb->texture()->pixelSize(), (engine::Size{80, 60}));
    // The name is given without its ending, and the file becomes GameData1.png. The form without
    // arguments below writes GameScreen.png.
    EXPECT_TRUE(scene->ScreenShot(thumb, "GameData1"));
    scene->ScreenShot();
    for (const char* name : {"GameData1.png", "GameScreen.png"}) {
        ASSERT_TRUE(WritableExists(name)) << name;
        SDL_Surface* png = IMG_Load(WritablePath(name).c_str());
        ASSERT_TRUE(png) << name;
        // IMG_Load may return various pixel layouts. After the conversion the bytes are in the
        // order red, green, blue, alpha, so px[0] is red and px[1] is green.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_RGBA32, 0);
        // Rows are stepped by pitch, which counts bytes and may include padding, and columns by
        // the 4 bytes of a pixel.
        const uint8_t* px = static_cast<const uint8_t*>(rgba->pixels) + (rgba->h / 2) * rgba->pitch + (rgba->w / 2) * 4;
        // The limits leave room for small changes of colour in scaling and drawing, where 255 and
        // 0 exactly would be too strict.
        EXPECT_GT(px[0], 200) << name;
        EXPECT_LT(px[1], 50) << name;
        // The converted copy is a surface of its own, so both have to be freed.
        SDL_FreeSurface(rgba);
        SDL_FreeSurface(png);
    }
}

TEST_F(GameSceneTest, TableViewsComeFromArraysOfNodes) {
    engine::Ptr<GameScene> scene = MakeScene();
    // A null array gives no table, so callers must be ready for a null result.
    EXPECT_EQ(scene->CreateTableView(1, {200, 50}, {50, 50}, 3, engine::ScrollDirection::Horizontal,
                                     engine::VerticalFillOrder::TopDown, nullptr, scene, 1, 9, {0, 0}),
              nullptr);
    std::vector<engine::Ptr<engine::Node>> cells;
    for (int i = 0; i < 3; ++i) {
        auto node = engine::Node::create();
        node->setContentSize({50, 50});
        // Tags from 100 up cannot be mistaken for the cell indexes 0 to 2, so the check below can
        // see that the table has put its own tag on the node.
        node->setTag(100 + i);
        cells.push_back(node);
    }
    GameTableView* table = scene->CreateTableView(1, {200, 50}, {50, 50}, 3, engine::ScrollDirection::Horizontal,
                                                  engine::VerticalFillOrder::TopDown, &cells, scene, 4, 9, {10, 20});
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->parent(), scene.get());
    EXPECT_EQ(table->type, 1);
    EXPECT_EQ(table->position(), (engine::Vec2{10, 20}));
    EXPECT_EQ(scene->numberOfCellsInTableView(table), 3u);
    EXPECT_EQ(scene->cellSizeForTable(table), (engine::Size{50, 50}));
    ASSERT_EQ(scene->tableViews.size(), 1u);
    // Three cells of 50 need 150 of the view's 200, so cell 1 is in sight and can be fetched.
    engine::TableViewCell* cell = table->cellAtIndex(1);
    ASSERT_NE(cell, nullptr);
    ASSERT_EQ(cell->childCount(), 1u);
    EXPECT_EQ(cell->children()[0]->tag(), 1);
    // The cell holds the caller's node itself and not a copy, which is why its tag of 101 has
    // become 1.
    EXPECT_EQ(cell->children()[0].get(), cells[1].get());
}

TEST_F(GameSceneTest, PurchasesAreCreditedByPack) {
    struct Case { bool ok; int pack; float gold; float stat; bool quickSave; };
    // A failed purchase changes nothing and writes no save. An unknown pack, 99, credits nothing
    // but still makes a quick save. Packs 1 to 7 give gold alone; 8 to 10 also raise the stat from
    // its starting 50, by 10 or 20.
    const Case cases[] = {
        {false, 3, 0, 50, false}, {true, 99, 0, 50, true}, {true, 1, 800, 50, true},  {true, 2, 1380, 50, true},
        {true, 3, 3320, 50, true}, {true, 4, 7388, 50, true}, {true, 5, 17580, 50, true}, {true, 6, 38360, 50, true},
        {true, 7, 86668, 50, true}, {true, 8, 1000, 60, true}, {true, 9, 800, 60, true},  {true, 10, 2000, 70, true},
    };
    for (const Case& c : cases) {
        // Gold adds up in the record and files stay on disk, so both are cleared for each row.
        // Otherwise a save left by one row would count for the next.
        GameData::DestroySharedGameData();
        std::filesystem::remove(WritablePath("LumenQuick.dat"));
        std::filesystem::remove(WritablePath("GameLumenFile.dat"));
        engine::Ptr<PurchaseProbe> scene = engine::make<PurchaseProbe>();
        // Cleared first, so that the 1 below must come from RecordTransaction, which sets it for a
        // failed purchase too.
        scene->transactionDone = 0;
        scene->RecordTransaction(c.ok, c.pack);
        Data_Base* r = GameData::SharedGameData()->record();
        EXPECT_EQ(scene->transactionDone, 1) << c.pack;
        EXPECT_FLOAT_EQ(r->gold(), c.gold) << c.pack;
        EXPECT_FLOAT_EQ(r->property[0][1], c.stat) << c.pack;
        // Column 8 starts at 0 and not at 50, and receives the same raise: 60 - 50 = 10 for pack
        // 8.
        EXPECT_FLOAT_EQ(r->property[0][8], c.stat - 50) << c.pack;
        EXPECT_EQ(WritableExists("LumenQuick.dat"), c.quickSave) << c.pack;
        // Pack 8 is the one that is also noted in the settings. It alone writes the settings file
        // and calls the table hook, once.
        bool starter = c.ok && c.pack == 8;
        EXPECT_EQ(GameData::SharedGameData()->settings()->starterPackBought, starter ? 1u : 0u);
        EXPECT_EQ(WritableExists("GameLumenFile.dat"), starter);
        EXPECT_EQ(scene->tableChanges, starter ? 1 : 0);
    }
}

TEST_F(GameSceneTest, ProductIdentifiersMapToTheirPacks) {
    engine::Ptr<GameScene> scene = MakeScene();
    // This form takes the store's product name and finds the pack for it, so the gold is that of
    // pack 2 in the table above.
    scene->RecordTransaction(true, StoreProducts::ProductForPack(2).c_str());
    EXPECT_FLOAT_EQ(GameData::SharedGameData()->record()->gold(), 1380);
    // A name that belongs to no pack leaves the gold as it was.
    scene->RecordTransaction(true, "no.such.product");
    EXPECT_FLOAT_EQ(GameData::SharedGameData()->record()->gold(), 1380);
}

TEST_F(GameSceneTest, PlatformHooksReachTheHost) {
    engine::Ptr<GameScene> scene = MakeScene();
    // The provider numbers are passed on to the host, as ShowAd(2) and ShowBanner(1) below, so
    // they are set before the calls.
    GameData::SharedGameData()->switches()->interstitialProvider = 2;
    GameData::SharedGameData()->switches()->bannerProvider = 1;
    // The list is compared as a whole, so calls recorded earlier would make it fail.
    host::desktopBridge()->clear();
    scene->ShowMixAd();
    scene->ShowADEngine();
    scene->HideADEngine();
    scene->ShowWP();
    scene->ShowYM();
    scene->ShowYS();
    scene->ShowDL();
    scene->OpenMoreGame();
    scene->MobClick("home_save");
    scene->OpenFaceBook();
    scene->SendWeiXin(3);
    std::vector<std::string> calls;
    for (const auto& call : host::desktopBridge()->calls()) calls.push_back(call.describe());
    // Order and number of the calls count as well as their names. The 3 given to SendWeiXin
    // reaches the host as 103.
    EXPECT_EQ(calls, (std::vector<std::string>{"ShowAd(2)", "ShowBanner(1)", "HideBanner(1)", "ShowWall(1)",
                                               "ShowWall(2)", "ShowWall(3)", "ShowWall(4)", "OpenAndroidMore()",
                                               "UmengClick(home_save)", "buyguan()", "buyshop(103)"}));
    EXPECT_TRUE(engine::logbuf::contains("host: ShowAd(2)"));
    EXPECT_EQ(scene->TestFile("anything"), "");
}

TEST_F(GameSceneTest, PauseAndResumeSetThePausedFlag) {
    engine::Ptr<GameScene> scene = MakeScene();
    EXPECT_FALSE(scene->IsPause());
    scene->Pause();
    EXPECT_TRUE(scene->IsPause());
    scene->Resume();
    EXPECT_FALSE(scene->IsPause());
}
