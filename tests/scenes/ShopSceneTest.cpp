// The shop: buying at exactly the price and one gold short, declining, the shortage box's way to
// the free-gold page, the music by where the player came from, a wall credit while it is open.
#include "GameTableView.h"
#include "HomeScene.h"
#include "HostInbound.h"
#include "SceneTestEnv.h"
#include "ShopScene.h"

namespace {

// Fixture for the shop: Enter opens it as if the player came from a given chapter, and Answer
// presses a message box button found by the picture it shows. Answer goes through the touch
// dispatcher, so the button has to be visible under the running scene.
class ShopTest : public SceneTest {
protected:
    // The chapter is written before the scene is built, because the shop chooses its music and its
    // way out by it. Returns null when no shop is running, so callers assert on the result before
    // using it.
    ShopScene* Enter(int chapter) {
        Record()->chapter = chapter;
        EXPECT_TRUE(SceneManager::SharedSceneManager()->Replace<ShopScene>());
        RunFrames(2);
        return Running<ShopScene>();
    }

    // A failed assertion here returns from this helper only; the failure is recorded, but the
    // calling test goes on.
    void Answer(const char* picture) {
        engine::Node* button = FindPicture(engine::Director::get().runningScene(), picture);
        ASSERT_NE(button, nullptr) << picture;
        TapNode(button);
    }
};

TEST_F(ShopTest, BuyingAPotionAtItsPriceOrShortOfIt) {
    struct Case { const char* name; int potion; float gold; int box; float goldAfter; int stat; float statAfter; };
    // Box 8 asks for confirmation, box 7 reports the shortage. The third row pays 1000 for potion
    // 3: 2500 - 1000 = 1500, and stat 8 goes from 50 to 60. The second row has 999 of the 1000
    // needed, so gold and stat 7 stay as they were.
    const Case cases[] = {
        {"stamina with exactly 100 gold", 1, 100, 8, 0, 1, 60},
        {"charm one gold short", 2, 999, 7, 999, 7, 50},
        {"willpower with plenty", 3, 2500, 8, 1500, 8, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Record()->gold() = c.gold;
        // The record is shared by all rows, so the stats are put back to 50 or an earlier purchase
        // would show in a later row.
        for (int s = 1; s <= 8; ++s) Record()->property[0][s] = 50;
        ShopScene* shop = Enter(-2);
        ASSERT_NE(shop, nullptr);
        // The shop opens on page 2, the free gold; the switch has to bring up the potions on page
        // 1 before one can be tapped.
        TapNode(shop->freeGoldSwitch);
        ASSERT_EQ(shop->page, 1);
        TapNode(shop->BuyItem(c.potion));  // through the table, as a finger or the mouse would
        EXPECT_EQ(GameSave::Share()->messageId, c.box);
        EXPECT_EQ(shop->potionTable->locked, 1) << "the table holds still under the prompt";
        Answer(c.box == 8 ? "Message_YES.png" : "Message_OK.png");
        EXPECT_FLOAT_EQ(Record()->gold(), c.goldAfter);
        EXPECT_FLOAT_EQ(Record()->property[0][c.stat], c.statAfter);
        EXPECT_EQ(shop->potionTable->locked, 0);
        EXPECT_EQ(shop->page, c.box == 7 ? 2 : 1) << "the shortage box leads to the free gold";
        if (c.box == 8) {
            EXPECT_EQ(shop->goldLabel->string(), std::to_string(static_cast<int>(c.goldAfter)));
            EXPECT_TRUE(WritableExists(GameData::QuickFileName())) << "a purchase is quick-saved";
        }
    }
}

TEST_F(ShopTest, DecliningTheConfirmationChangesNothing) {
    Record()->gold() = 5000;
    // Potion 3 raises stat 8, and 5000 covers its price, so the box that opens is the confirmation
    // with a NO button.
    Record()->property[0][8] = 30;
    ShopScene* shop = Enter(-2);
    ASSERT_NE(shop, nullptr);
    shop->ChangeShop(1);
    shop->BuyProperty(shop->BuyItem(3));
    Answer("Message_NO.png");
    EXPECT_FLOAT_EQ(Record()->gold(), 5000);
    EXPECT_FLOAT_EQ(Record()->property[0][8], 30);
    EXPECT_EQ(shop->potionTable->locked, 0);
    EXPECT_EQ(shop->page, 1) << "declining stays on the potions";
}

TEST_F(ShopTest, MusicAndTheWayOutFollowWhereThePlayerCameFrom) {
    // Started before entering, so the check below can tell a tune that was kept from one the shop
    // started.
    GameData::SharedGameData()->GamePlayMusic("Music4.mp3", true);
    ShopScene* shop = Enter(-2);
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(engine::recordingAudio()->currentMusic(), "Music4.ogg") << "home's tune goes on";
    EXPECT_EQ(shop->page, 2) << "the shop opens on the free gold";
    shop->Back();
    EXPECT_NE(RunUntil<HomeScene>(5), nullptr);

    shop = Enter(-3);
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(engine::recordingAudio()->currentMusic(), "Music3.ogg");
}

TEST_F(ShopTest, WallCardsAndACreditWhileOpen) {
    Data_Switch* sw = GameData::SharedGameData()->switches();
    // Settings of 3 and 1 give two cards: the count is of walls listed, not the sum of their
    // values.
    sw->offerWalls[0] = 3;
    sw->offerWalls[1] = 1;
    Record()->gold() = 40;
    Record()->day = 10;  // on the first day the credit reloads the quick save first
    ShopScene* shop = Enter(-2);
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->wallCards, 2);
    ASSERT_NE(shop->freeGoldTable, nullptr);
    EXPECT_EQ(sw->openFreeGold, 0);
    // The credit reaches the record within this call, 40 + 500 = 540, while the label needs frames
    // to run before it follows.
    host::SetSaveWall(303, 500);
    EXPECT_FLOAT_EQ(Record()->gold(), 540);
    EXPECT_EQ(shop->goldLabel->string(), "40") << "the label catches up a little later";
    RunFrames(30);
    EXPECT_EQ(shop->goldLabel->string(), "540");
}

TEST_F(ShopTest, NoWallListedLeavesTheFreeGoldPageEmpty) {
    ShopScene* shop = Enter(-2);
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->wallCards, 0);
    EXPECT_EQ(shop->freeGoldTable, nullptr);
    EXPECT_EQ(GameData::SharedGameData()->switches()->openFreeGold, 1);
}

TEST_F(ShopTest, PanningGlidesThePotionPageWithinItsLimits) {
    // Eight cards of 140 on a 480 window: the page may lag 660 behind, 1140 while dragged.
    struct Case { const char* name; float startX; float dragX; float velocityX; float target; };
    // The targets fit a glide of 0.4 times the speed: -100 - 160 = -260 in the second row. The
    // same sum gives 60 in the first and -1400 in the last, which are held to 0 and -660. The
    // third row ends at eight card widths, 8 * 140 = 1120.
    const Case cases[] = {
        {"flung right comes back to the start", 0, -100, 400, 0},
        {"flung left goes on by its speed", 0, -100, -400, -260},
        {"dragged past the end snaps to the last card", 0, -5000, -400, -1120},
        {"flung left far stops at the limit", -600, 0, -2000, -660},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShopScene* shop = Enter(-2);
        ASSERT_NE(shop, nullptr);
        shop->ChangeShop(1);
        shop->potionPage->setPosition(c.startX, 0);
        shop->SetPanStateBegan({240, 160});
        shop->SetPanStateChanged({c.dragX, 30});
        EXPECT_FLOAT_EQ(shop->potionPage->position().y, 0) << "only sideways";
        shop->SetPanStateEnded({c.velocityX, 0});
        EXPECT_TRUE(shop->pageMoving);
        // Two seconds at 60 frames a second, enough for the glide to end and clear pageMoving.
        RunFrames(120);
        EXPECT_FALSE(shop->pageMoving);
        EXPECT_NEAR(shop->potionPage->position().x, c.target, 0.01);
    }
}

TEST_F(ShopTest, PanIsIgnoredUnderAMessageBox) {
    Record()->gold() = 0;
    ShopScene* shop = Enter(-2);
    ASSERT_NE(shop, nullptr);
    shop->ChangeShop(1);
    // With no gold this opens the shortage box, which then has to block both the pan and the back
    // button.
    shop->BuyProperty(shop->BuyItem(1));
    shop->SetPanStateChanged({-100, 0});
    EXPECT_FLOAT_EQ(shop->potionPage->position().x, 0);
    shop->Back();
    RunFrames(3);
    EXPECT_EQ(Running<ShopScene>(), shop) << "the back button waits for the box";
}

}  // namespace
