// The album: the completion figure and its clamp, photos without a name, the full-screen close
// rules.
#include <cstdio>

#include "GameEvent.h"
#include "HomeScene.h"
#include "PicScene.h"
#include "SceneTestEnv.h"

namespace {

// Most tests reach the album through home, so that opening, closing and going back run on the real
// scene stack.
class AlbumTest : public SceneTest {
protected:
    // A script file of the given root's entries.
    void WriteEntries(const std::string& name, const std::string& entries) {
        WriteText(name, "<GameDefaultRoot>" + entries + "</GameDefaultRoot>");
    }

    void SetUp() override {
        SceneTest::SetUp();
        WriteEntries("Photo.xml", "<P201_0>PhotoYugiri</P201_0><P201_1>PhotoMei</P201_1><P201_2>PhotoHaruka</P201_2>");
        Record()->homeHelpShown = 1;
    }

    // The album pushed over home, as home's button does.
    PicScene* Open() {
        // Home has to be running before the album is pushed, as it is the scene the back button
        // returns to. The frames in between let each scene change take place. The result is null
        // if the album did not come up, so callers check it.
        EXPECT_TRUE(SceneManager::SharedSceneManager()->Replace<HomeScene>());
        RunFrames(2);
        SceneManager::SharedSceneManager()->GoPic();
        RunFrames(2);
        return Running<PicScene>();
    }

    // Gives an empty name when the item or its picture is of another kind, so a wrong grid fails
    // the comparison instead of crashing the test.
    static std::string Grid(PicScene* album, int n) {
        auto* item = dynamic_cast<engine::MenuItemSprite*>(album->PhotoItem(n));
        auto* s = item ? dynamic_cast<engine::Sprite*>(item->normalImage()) : nullptr;
        return s ? s->pictureName() : "";
    }
};

TEST_F(AlbumTest, CompletionFigureRoundsDownOutOfFiftyAndClamps) {
    struct Case { int seen, total, shown, seenAfter; };
    // The figure is seen * 50 / total in whole numbers: 30 of 60 gives 25, and 7 of 13 gives 350 /
    // 13 = 26. With 80 of 60 the count is first cut to 60, which gives 50. A total of 0 shows 0
    // and leaves the count of 5 alone.
    const Case cases[] = {{30, 60, 25, 30}, {80, 60, 50, 60}, {7, 13, 26, 7}, {0, 13, 0, 0}, {5, 0, 0, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.seen << " of " << c.total);
        Record()->eventSeenCount = c.seen;
        GameEvent::Share()->eventNum = c.total;
        // The scene is built without the director. The counts must be in place before init(),
        // which makes the label and writes the clamped count back to the record.
        auto album = engine::make<PicScene>();
        ASSERT_TRUE(album->init());
        EXPECT_EQ(album->completionLabel->string(), "事件完成度：" + std::to_string(c.shown) + "%");
        EXPECT_EQ(Record()->eventSeenCount, c.seenAfter);
    }
}

TEST_F(AlbumTest, OwnedPhotosShowAndOthersAreLocked) {
    Record()->photoFlags[0] = 1;
    Record()->photoFlags[4] = 1;  // set, but Photo.xml names only three
    PicScene* album = Open();
    ASSERT_NE(album, nullptr);
    EXPECT_EQ(Grid(album, 0), "Pic1_Photo0.png");
    EXPECT_EQ(Grid(album, 1), "Pic_Block.png");
    EXPECT_EQ(Grid(album, 4), "Pic_Block.png");
    TapNode(album->PhotoItem(4));
    EXPECT_FALSE(album->photoShown) << "a photo without a name opens nothing";
    TapNode(album->PhotoItem(1));
    EXPECT_FALSE(album->photoShown);
    const int x0 = GameData::SharedGameData()->GetIphone5Offx();
    // With three photos to a row, index 4 is column 1 of row 1: x is x0 + 240 and y is 155.
    EXPECT_EQ(album->PhotoItem(4)->position().x, x0 + 110 + 130 * 1);
    EXPECT_EQ(album->PhotoItem(4)->position().y, 225 - 70 * 1);
}

TEST_F(AlbumTest, AnyTapClosesTheFullScreenPhotoAndBackStillLeaves) {
    Record()->photoFlags[0] = 1;
    Record()->photoFlags[2] = 1;
    PicScene* album = Open();
    ASSERT_NE(album, nullptr);
    TapNode(album->PhotoItem(0));
    ASSERT_TRUE(album->photoShown);
    EXPECT_EQ(album->shownPicture, "PhotoYugiri.png");
    ASSERT_NE(album->getChildByTag(PicScene::kPhotoTag), nullptr);

    TapNode(album->PhotoItem(2));  // another photo's place under the open one
    // The tap is used up by closing. It takes a second tap on the same place to open photo 2.
    EXPECT_FALSE(album->photoShown);
    EXPECT_EQ(album->getChildByTag(PicScene::kPhotoTag), nullptr) << "closed, and the other not opened";

    TapNode(album->PhotoItem(2));
    ASSERT_TRUE(album->photoShown);
    EXPECT_EQ(album->shownPicture, "PhotoHaruka.png");
    Tap({240, 300});  // empty space
    EXPECT_FALSE(album->photoShown);

    TapNode(album->PhotoItem(0));
    ASSERT_TRUE(album->photoShown);
    // The back button is the one item that keeps its own effect while a photo is open.
    engine::MenuItem* back = dynamic_cast<engine::MenuItem*>(album->backMenu->getChildByTag(0));
    TapNode(back);
    EXPECT_NE(RunUntil<HomeScene>(5), nullptr) << "the back button works under a photo";
    // The flag must be cleared on leaving, along with the album itself.
    EXPECT_FALSE(SceneManager::SharedSceneManager()->scenePushed);
}

}  // namespace
