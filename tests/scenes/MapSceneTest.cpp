// The town map: the place buttons' events and the night rule per place, one choice a visit,
// the analytics names, the arrival message, the date text and moving the map.
#include <cstdio>
#include <string>

#include "GameButton.h"
#include "GameEventWindow.h"
#include "HomeScene.h"
#include "MainScene.h"
#include "MapScene.h"
#include "SceneTestEnv.h"

namespace {

// Each test starts from small data files written here: no messages, three events that lead to
// chapter 7, and that one chapter. Tests set flags, the time slot or a message of their own before
// Enter, since the map reads its state when it opens.
class MapTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        Record()->homeHelpShown = 1;
        // With no entry here the map opens without a message window, so a press on a place counts
        // at once. The arrival test overwrites this file before it enters.
        WriteText("MessageControl.xml", "<GameDefaultRoot></GameDefaultRoot>");
        // Home has an event only while flag 0 is set; the shop has none.
        WriteText("Event.xml",
                  "<GameDefaultRoot><Event1>ID_101_0_1[|*|7*|</Event1><Event2>[|*|7*|</Event2>"
                  "<Event3>[|*|7*|</Event3></GameDefaultRoot>");
        WriteText("Button.xml",
                  "<GameDefaultRoot><Button1>CB1CBNE1NE</Button1><Button2>CB1CBNE2NE</Button2>"
                  "<Button3>CB1CBNE3NE</Button3><Button4>CB0CB</Button4><Button5>CB1CBNE2NE</Button5>"
                  "<Button6>CB1CBNE2NE</Button6><Button7>CB1CBNE2NE</Button7></GameDefaultRoot>");
        WriteText("Chapter7.xml", "<GameDefaultRoot><Text1>'|'|到了。</Text1></GameDefaultRoot>");
    }

    // EXPECT is used because a function that returns a value cannot hold an ASSERT; callers that
    // need the map check the pointer for null themselves.
    MapScene* Enter() {
        EXPECT_TRUE(SceneManager::SharedSceneManager()->Replace<MapScene>());
        RunFrames(2);
        return Running<MapScene>();
    }

    // Compares the whole text of a call, arguments included, with the calls recorded since the
    // bridge was last cleared.
    static bool Called(const std::string& described) {
        for (const auto& call : host::desktopBridge()->calls())
            if (call.describe() == described) return true;
        return false;
    }
};

TEST_F(MapTest, OnlyHomeWithoutAnEventKeepsTheDayAsItWas) {
    enum Goes { Home, Story };
    struct Case { const char* name; int place; bool homeEvent; int nightBefore; Goes goes; int night; };
    // A press turns night on in every row but home without an event. That one leaves the value
    // alone, which is why it appears twice: 0 stays 0 and 1 stays 1.
    const Case cases[] = {
        {"home without an event", MapScene::kHome, false, 0, Home, 0},
        {"home without an event, already night", MapScene::kHome, false, 1, Home, 1},
        {"home with an event", MapScene::kHome, true, 0, Story, 1},
        {"the beach", MapScene::kBeach, false, 0, Story, 1},
        {"the school", MapScene::kSchool, false, 0, Story, 1},
        {"the shop, which has no event, leads home at night", MapScene::kShop, false, 0, Home, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Record()->flagsA[0] = c.homeEvent;
        Record()->nightAtHome = c.nightBefore;
        // Earlier rows mark events as done. Clearing the marks keeps each row independent of the
        // ones before it.
        for (int id = 1; id <= 3; ++id) Record()->eventPair(id)->done = 0;
        MapScene* map = Enter();
        ASSERT_NE(map, nullptr);
        TapNode(map->PlaceItem(c.place));  // the press, and the frame that switches
        EXPECT_EQ(Record()->nightAtHome, c.night) << "set before the event's chapter runs";
        if (c.goes == Story) {
            EXPECT_NE(RunUntil<MainScene>(5), nullptr);
            EXPECT_EQ(Record()->chapter, 7);
        } else {
            HomeScene* home = RunUntil<HomeScene>(100);
            ASSERT_NE(home, nullptr);
            // Home has to agree with the record: at night it shows its night look and the play
            // item is disabled.
            EXPECT_EQ(home->ShowsNight(), c.night == 1);
            EXPECT_EQ(home->playItem->isEnabled(), c.night == 0);
        }
        if (c.place == MapScene::kHome) {
            // Event 1 is used up only when home really leads to it; going home without it must
            // leave it available.
            EXPECT_EQ(Record()->eventPair(1)->done, c.homeEvent ? 1 : 0);
        }
    }
}

TEST_F(MapTest, AHomeEventClearsTheStoryEntryMarkBeforeItsChapter) {
    Record()->flagsA[0] = 1;
    MapScene* map = Enter();
    // Set after the map has opened and checked with no frame in between, so it is the press itself
    // that clears the mark.
    Data()->freshEntry = 1;
    map->ButtonAction(map->PlaceItem(MapScene::kHome));
    EXPECT_EQ(Data()->freshEntry, 0);
    EXPECT_EQ(Record()->nightAtHome, 1);
}

TEST_F(MapTest, OnlyTheFirstPlacePressCounts) {
    MapScene* map = Enter();
    // The three presses come without a frame between them, while the map is still the running
    // scene. The first sets placePressed, and the later two must neither use up an event nor
    // report a name.
    map->ButtonAction(map->PlaceItem(MapScene::kBeach));
    map->ButtonAction(map->PlaceItem(MapScene::kSchool));
    map->ButtonAction(map->PlaceItem(MapScene::kHome));
    EXPECT_TRUE(map->placePressed);
    EXPECT_EQ(Record()->eventPair(3)->done, 1);
    EXPECT_EQ(Record()->eventPair(2)->done, 0);
    EXPECT_TRUE(Called("UmengClick(map_beach)"));
    EXPECT_FALSE(Called("UmengClick(map_school)"));
    EXPECT_NE(RunUntil<MainScene>(5), nullptr);
}

TEST_F(MapTest, EachPlaceReportsItsOwnAnalyticsNameAndTheGirlsHouseCountsAsHome) {
    const std::pair<int, const char*> places[] = {
        {MapScene::kHome, "map_home"},     {MapScene::kGirl, "map_home"},       {MapScene::kSchool, "map_school"},
        {MapScene::kShop, "map_biz"},      {MapScene::kBeach, "map_beach"},     {MapScene::kAmusement, "map_amusement"},
        {MapScene::kPark, "map_park"}};
    for (const auto& [tag, name] : places) {
        SCOPED_TRACE(name);
        // The first two rows expect the same name. Without this, the call left over from home
        // would satisfy the check for the girl's house.
        host::desktopBridge()->clear();
        MapScene* map = Enter();
        ASSERT_NE(map->PlaceItem(tag), nullptr);
        map->ButtonAction(map->PlaceItem(tag));
        EXPECT_TRUE(Called(std::string("UmengClick(") + name + ")"));
        // Gives the scene change started by the press time to happen before the next round enters
        // the map again.
        RunFrames(3);
    }
}

TEST_F(MapTest, AnArrivalMessageShowsAtOnceAndAPressOnlyFinishesItsText) {
    // The 4, 9 and -4 in the entry's name match the date and the chapter checked below, and its
    // value 1 picks Message1.
    WriteText("MessageControl.xml", "<GameDefaultRoot><M4_9_1_-4>1</M4_9_1_-4></GameDefaultRoot>");
    WriteText("Message.xml", "<GameDefaultRoot><Message1>'|'|放学了。今天去哪里逛逛呢？</Message1></GameDefaultRoot>");
    Record()->timeSlot = 1;
    MapScene* map = Enter();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(Record()->chapter, -4);
    EXPECT_EQ(Record()->textLine, -1);
    EXPECT_EQ(map->dateLabel->string(), "4月9日 星期一(月)  昼");
    ASSERT_TRUE(map->IsPause());
    GameEventWindow* window = GameEventWindow::Share();
    // The text must still be running in, or the next press would close the window instead of
    // finishing the text. A revealPos beyond the text's length means that all of it is shown.
    ASSERT_LE(window->revealPos, static_cast<int>(window->text.size()));
    map->ButtonAction(map->PlaceItem(MapScene::kBeach));
    EXPECT_FALSE(map->placePressed);
    EXPECT_GT(window->revealPos, static_cast<int>(window->text.size()));
    map->BackMenu(nullptr);  // the hidden back button does the same while the window is open
    EXPECT_FALSE(map->IsPause());
    EXPECT_FALSE(map->BackItem()->isVisible());
}

TEST_F(MapTest, TheMapMovesWithAPanButNeverShowsPastItsEdges) {
    // The picture is twice the 480x320 view in both directions, so its position may run from -480
    // to 0 across and from -320 to 0 up and down.
    WritePicture("Map_BG.png", 960, 640);
    MapScene* map = Enter();
    ASSERT_NE(map, nullptr);
    struct Step { engine::Vec2 delta, at; };
    // The moves add up, and each axis is limited by itself: -100 - 1000 stops at -480 while -50 +
    // 10 gives -40. The next step starts from the limited value, -480 + 30 = -450, so the
    // overshoot is not remembered.
    const Step steps[] = {{{-100, -50}, {-100, -50}}, {{-1000, 10}, {-480, -40}}, {{30, -1000}, {-450, -320}},
                          {{2000, 2000}, {0, 0}}};
    for (const Step& s : steps) {
        map->SetPanStateChanged(s.delta);
        EXPECT_FLOAT_EQ(map->background->position().x, s.at.x);
        EXPECT_FLOAT_EQ(map->background->position().y, s.at.y);
    }
}

}  // namespace
