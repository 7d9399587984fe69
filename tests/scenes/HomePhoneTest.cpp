// The phone panel of home on a small phone book: paging, the date buttons' favour and weekend
// rules, chats and dates that do or do not start a call, the place page and its star, one
// successful call a day, presses while a call is showing, and the share buttons.
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "GameEventWindow.h"
#include "HomeScene.h"
#include "LoadingScene.h"
#include "SceneTestEnv.h"

namespace {

class HomePhoneTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        // Six persons, 1..5 unlocked by events 11..15 and asked out from favour 10, 20, ...;
        // person 1 has three places, person 2 two, person 3 five (more than the buttons).
        std::string data = "<GameDefaultRoot>";
        const char* names[] = {"夕雾", "芽衣", "葵音", "遥", "诗织", "小雪"};
        for (int i = 0; i < 6; ++i) data += Element("Name" + std::to_string(i), names[i]);
        for (int i = 1; i <= 5; ++i) {
            data += Element("PhoneLimit" + std::to_string(i), std::to_string(10 + i));
            data += Element("AppointmentLimit" + std::to_string(i), std::to_string(10 * i));
        }
        const std::vector<std::vector<std::string>> places = {
            {"商店街", "河堤", "图书馆"}, {"游乐园", "车站"}, {"海滨", "神社", "公园", "码头", "山顶"}};
        for (size_t row = 0; row < places.size(); ++row)
            for (size_t i = 0; i < places[row].size(); ++i)
                data += Element("Place" + std::to_string(row + 1) + "_" + std::to_string(i + 1), places[row][i]);
        WriteText("Data.xml", data + "</GameDefaultRoot>");
        // Chats with 0 and 1 answer; 2 has no chat. Person 1's dates: place 1 leads to event 21,
        // place 2 to event 22; place 3 has no entry. A date limit on 5/5 answers with line 4.
        WriteText("PhoneControl.xml",
                  "<GameDefaultRoot><P0_0>1F|</P0_0><P0_1>1F|</P0_1><P1_1_1>2F|21E|3S|</P1_1_1>"
                  "<P1_1_2>2F|22E|3S|</P1_1_2><DateLimit>0505-4</DateLimit></GameDefaultRoot>");
        WriteText("Phone.xml",
                  "<GameDefaultRoot><Phone0>'|N|'|已经约好了。</Phone0><Phone1>'|N|'|喂？</Phone1>"
                  "<Phone2>'|N|'|周末去P|？好啊。</Phone2><Phone3>'|N|'|到P|了吗？+|约+|</Phone3>"
                  "<Phone4>'|N|'|那天不行。</Phone4></GameDefaultRoot>");
        std::string events = "<GameDefaultRoot>";
        for (int i = 1; i <= 22; ++i) events += Element("Event" + std::to_string(i), "[|");
        WriteText("Event.xml", events + "</GameDefaultRoot>");
        WriteText("MessageControl.xml", "<GameDefaultRoot></GameDefaultRoot>");
        FILE* f = fopen(ResourcePath("ParticleStar.plist").c_str(), "wb");
        ASSERT_TRUE(f);
        fputs("<particles texture=\"PhoneStar.png\" max=\"10\" rate=\"5\" duration=\"-1\" life=\"1\"/>\n", f);
        fclose(f);
        Record()->homeHelpShown = 1;
    }

    static std::string Element(const std::string& key, const std::string& value) {
        return "<" + key + ">" + value + "</" + key + ">";
    }

    static void Unlock(std::initializer_list<int> persons) {
        for (int p : persons) Record()->eventState[10 + p - 1].done = 1;
    }

    // Home entered on the first day (no vote, no message), faded in and settled.
    HomeScene* EnterHome() {
        EXPECT_TRUE(SceneManager::SharedSceneManager()->Replace<HomeScene>());
        RunFrames(63);
        return Running<HomeScene>();
    }

    HomeScene* OpenPhone() {
        HomeScene* home = EnterHome();
        if (!home) return nullptr;
        TapNode(home->phoneItem);
        return home;
    }

    std::set<int> ShownCards(HomeScene* home) const {
        std::set<int> shown;
        for (int i = 0; home->PhoneCard(i); ++i)
            if (Shown(home->PhoneCard(i))) shown.insert(i);
        return shown;
    }

    engine::MenuItem* PlaceButton(HomeScene* home, int tag) const {
        return dynamic_cast<engine::MenuItem*>(home->placesMenu->getChildByTag(tag));
    }

    static std::string PlaceText(engine::MenuItem* button) {
        return static_cast<engine::Label*>(button->getChildByTag(HomeScene::kPlaceLabelTag))->string();
    }

    static bool Called(const std::string& described) {
        for (const auto& call : host::desktopBridge()->calls())
            if (call.describe() == described) return true;
        return false;
    }
};

TEST_F(HomePhoneTest, TheBookPagesFromTheHighestUnlockedPerson) {
    // With person 4 unlocked the book has a second page; without, no page buttons at all.
    struct Case { std::initializer_list<int> unlocked; std::set<int> firstPage; bool paging; };
    const Case cases[] = {{{1, 2}, {0, 1, 2}, false},
                          {{1, 3}, {0, 1, 3}, false},  // a locked person leaves her cell empty
                          {{1, 2, 3, 4}, {0, 1, 2, 3}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstPage.size());
        for (auto& pair : Record()->eventState) pair.done = 0;
        Unlock(c.unlocked);
        Record()->property[2][0] = 10;
        HomeScene* home = OpenPhone();
        ASSERT_NE(home, nullptr);
        ASSERT_TRUE(home->phonePanel->isVisible());
        EXPECT_FALSE(home->MainMenu()->isVisible());
        EXPECT_EQ(ShownCards(home), c.firstPage);
        engine::MenuItem* up = home->PhoneMenuItem(HomeScene::kPhoneUpTag);
        engine::MenuItem* down = home->PhoneMenuItem(HomeScene::kPhoneDownTag);
        EXPECT_EQ(Shown(up), c.paging);
        EXPECT_EQ(Shown(down), c.paging);
        // Back from a place page keeps the page buttons as opening decided.
        TapNode(home->PhoneCardButton(1, HomeScene::kDateTag));
        EXPECT_FALSE(Shown(up));
        TapNode(home->PhoneMenuItem(HomeScene::kPhoneBackTag));
        EXPECT_EQ(home->phoneMode, 0);
        EXPECT_EQ(Shown(up), c.paging);
        EXPECT_EQ(Shown(down), c.paging);
        if (!c.paging) continue;
        EXPECT_FALSE(up->isEnabled());
        EXPECT_TRUE(down->isEnabled());
        TapNode(down);
        EXPECT_EQ(home->friendPage, 1);
        EXPECT_EQ(ShownCards(home), (std::set<int>{4})) << "person 5 is still locked";
        EXPECT_FALSE(down->isEnabled());
        EXPECT_TRUE(up->isEnabled());
        TapNode(up);
        EXPECT_EQ(home->friendPage, 0);
        EXPECT_EQ(ShownCards(home), c.firstPage);
        EXPECT_FALSE(up->isEnabled());
        EXPECT_TRUE(down->isEnabled());
    }
}

TEST_F(HomePhoneTest, DateButtonsNeedTheFavourAndAWeekdayWithoutAPendingDate) {
    struct Case { float favour; int weekday; int pending; bool date; };
    const Case cases[] = {
        {20.0f, 1, 0, true},    // exactly the limit of person 2
        {19.99f, 1, 0, false},
        {35.0f, 5, 0, true},
        {35.0f, 6, 0, false},   // Saturday
        {35.0f, 7, 0, false},   // Sunday
        {35.0f, 3, 1, false},   // a date is already waiting
    };
    Unlock({1, 2});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.favour) + " weekday " + std::to_string(c.weekday));
        Record()->property[3][0] = c.favour;
        Record()->weekday = c.weekday;
        Record()->phoneEventPending = c.pending;
        HomeScene* home = OpenPhone();
        ASSERT_NE(home, nullptr);
        EXPECT_EQ(Shown(home->PhoneCardButton(2, HomeScene::kDateTag)), c.date);
        EXPECT_TRUE(Shown(home->PhoneCardButton(2, HomeScene::kChatTag)));
        EXPECT_EQ(home->PhoneCardButton(0, HomeScene::kDateTag), nullptr) << "person 0 is only chatted with";
    }
}

TEST_F(HomePhoneTest, ASuccessfulChatClosesThePhoneUntilTheNextDay) {
    Unlock({1, 2});
    Record()->weekday = 5;  // Friday: the next day begins at home
    HomeScene* home = OpenPhone();
    ASSERT_NE(home, nullptr);
    EXPECT_TRUE(Called("UmengClick(home_friends)"));
    TapNode(home->PhoneCardButton(1, HomeScene::kChatTag));
    EXPECT_TRUE(Called("UmengClick(home_friends_chat1)"));
    GameEventWindow* window = GameEventWindow::Share();
    EXPECT_EQ(window->mode, 4);
    EXPECT_EQ(window->nameLabel->string(), "芽衣");
    EXPECT_FALSE(home->phonePanel->isVisible());
    EXPECT_FALSE(home->phoneItem->isEnabled());
    EXPECT_EQ(Record()->phoneUsed, 1);
    EXPECT_EQ(home->selectedFriend, 1);

    // The call ends: the menu comes back, the phone stays off.
    for (int i = 0; i < 6 && window->mode != 0; ++i) {
        RunFrames(60);
        Tap({240, 200});
    }
    ASSERT_EQ(window->mode, 0);
    EXPECT_TRUE(home->MainMenu()->isVisible());
    TapNode(home->phoneItem);
    EXPECT_FALSE(home->phonePanel->isVisible());

    TapNode(home->Item(HomeScene::kSleep));
    ASSERT_NE(RunUntil<LoadingScene>(900), nullptr);
    HomeScene* next = RunUntil<HomeScene>(900);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(Record()->weekday, 6);
    EXPECT_EQ(Record()->phoneUsed, 0);
    EXPECT_TRUE(next->phoneItem->isEnabled());
}

TEST_F(HomePhoneTest, AChatThatStartsNoCallLeavesThePhoneOpen) {
    Unlock({1, 2});
    HomeScene* home = OpenPhone();
    ASSERT_NE(home, nullptr);
    TapNode(home->PhoneCardButton(2, HomeScene::kChatTag));
    EXPECT_EQ(GameEventWindow::Share()->mode, 0);
    EXPECT_TRUE(home->phonePanel->isVisible());
    EXPECT_TRUE(home->phoneItem->isEnabled());
    EXPECT_EQ(Record()->phoneUsed, 0);
    EXPECT_EQ(home->selectedFriend, 2);
    // And another person can still be called.
    TapNode(home->PhoneCardButton(0, HomeScene::kChatTag));
    EXPECT_TRUE(Called("UmengClick(home_friends_chat0)"));
    EXPECT_EQ(GameEventWindow::Share()->mode, 4);
    EXPECT_EQ(Record()->phoneUsed, 1);
}

TEST_F(HomePhoneTest, ThePlacePageShowsThePersonsPlacesAndStarsTheOneWhereSomethingWaits) {
    Unlock({1, 2, 3});
    for (int row : {2, 3, 4}) Record()->property[row][0] = 99;
    Record()->eventState[21 - 1].done = 1;  // place 1's outing has happened
    HomeScene* home = OpenPhone();
    ASSERT_NE(home, nullptr);
    ASSERT_EQ(home->placeButtonCount, 3);

    struct Case { int person; std::vector<std::string> shown; int star; };
    const Case cases[] = {{1, {"商店街", "河堤", "图书馆"}, 2},
                          {2, {"游乐园", "车站"}, 0},           // fewer places than buttons
                          {3, {"海滨", "神社", "公园"}, 0}};   // more: the rest get no button
    for (const Case& c : cases) {
        SCOPED_TRACE(c.person);
        TapNode(home->PhoneCardButton(c.person, HomeScene::kDateTag));
        EXPECT_EQ(home->phoneMode, 2);
        EXPECT_EQ(home->selectedFriend, c.person);
        EXPECT_EQ(home->phoneTitle->pictureName(), "Phone_Place.png");
        EXPECT_FALSE(Shown(home->PhoneBook()));
        EXPECT_TRUE(Shown(home->placesMenu));
        std::vector<std::string> shown;
        for (int tag = 1; tag <= home->placeButtonCount; ++tag)
            if (Shown(PlaceButton(home, tag))) shown.push_back(PlaceText(PlaceButton(home, tag)));
        EXPECT_EQ(shown, c.shown);
        engine::ParticleSystem* star = home->PhoneStar();
        ASSERT_NE(star, nullptr);
        EXPECT_EQ(home->StarPlace(), c.star);
        EXPECT_EQ(star->isVisible(), c.star != 0);
        if (c.star) {
            EXPECT_TRUE(star->isActive());
            EXPECT_EQ(star->position(), PlaceButton(home, c.star)->position());
        }

        // Back: the book again, the star gone; the room's menu shows, yet its buttons wait.
        TapNode(home->PhoneMenuItem(HomeScene::kPhoneBackTag));
        EXPECT_EQ(home->phoneMode, 0);
        EXPECT_FALSE(star->isVisible());
        EXPECT_FALSE(star->isActive());
        EXPECT_EQ(home->phoneTitle->pictureName(), "Phone_Friend.png");
        EXPECT_TRUE(Shown(home->PhoneBook()));
        EXPECT_FALSE(Shown(home->placesMenu));
        EXPECT_TRUE(home->phonePanel->isVisible());
        EXPECT_TRUE(home->MainMenu()->isVisible());
        TapNode(home->Item(HomeScene::kSleep));
        EXPECT_EQ(home->actionType, 0);
    }
    TapNode(home->PhoneMenuItem(HomeScene::kPhoneBackTag));
    EXPECT_FALSE(home->phonePanel->isVisible());
}

TEST_F(HomePhoneTest, ADateAtAPlaceWithAnOfferIsMadeAndUsesTheDaysCall) {
    Unlock({1});
    Record()->property[2][0] = 10;
    HomeScene* home = OpenPhone();
    ASSERT_NE(home, nullptr);
    TapNode(home->PhoneCardButton(1, HomeScene::kDateTag));
    // No offer for place 3: the page stays.
    TapNode(PlaceButton(home, 3));
    EXPECT_EQ(home->selectedPlace, 3);
    EXPECT_EQ(home->phoneMode, 2);
    EXPECT_TRUE(home->phonePanel->isVisible());
    EXPECT_EQ(Record()->phoneEventPending, 0);

    TapNode(PlaceButton(home, 2));
    EXPECT_TRUE(Called("UmengClick(home_friends_date1)"));
    EXPECT_EQ(GameEventWindow::Share()->mode, 4);
    EXPECT_EQ(GameEventWindow::Share()->pages[0], "'|芽衣'|周末去河堤？好啊。");
    EXPECT_FALSE(home->phonePanel->isVisible());
    EXPECT_FALSE(home->placesMenu->isVisible());
    EXPECT_FALSE(home->PhoneStar()->isVisible());
    EXPECT_EQ(home->phoneMode, 0);
    EXPECT_FALSE(home->phoneItem->isEnabled());
    EXPECT_EQ(Record()->phoneUsed, 1);
    EXPECT_EQ(Record()->phoneEventPending, 1);
    EXPECT_EQ(Record()->phoneEventGirl, 1);
    EXPECT_EQ(Record()->phoneEventPlace, 2);
    EXPECT_EQ(Record()->appointmentEvent, 22);
    EXPECT_EQ(Record()->reminderLine, 3);
}

// A date limit answers with its own call and makes no date; the phone stays open under it, and
// until that call is read a press on the phone only moves its text on.
TEST_F(HomePhoneTest, PressesWhileACallShowsOnlyCompleteItsText) {
    Unlock({1});
    Record()->property[2][0] = 10;
    Record()->month = 5;
    Record()->day = 3;
    Record()->weekday = 4;
    HomeScene* home = OpenPhone();
    ASSERT_NE(home, nullptr);
    TapNode(home->PhoneCardButton(1, HomeScene::kDateTag));
    TapNode(PlaceButton(home, 1));
    GameEventWindow* window = GameEventWindow::Share();
    ASSERT_EQ(window->mode, 4);
    // A call made without a date names the pending date's person (none yet: person 0).
    EXPECT_EQ(window->pages[0], "'|夕雾'|那天不行。");
    EXPECT_TRUE(home->paused);
    EXPECT_EQ(home->phoneMode, 2);
    EXPECT_EQ(Record()->phoneEventPending, 0);
    EXPECT_EQ(Record()->phoneUsed, 0);

    TapNode(home->PhoneMenuItem(HomeScene::kPhoneBackTag));
    EXPECT_EQ(home->phoneMode, 2) << "back waits for the call";
    TapNode(PlaceButton(home, 2));
    EXPECT_EQ(window->pages[0], "'|夕雾'|那天不行。");
    EXPECT_EQ(Record()->phoneEventPending, 0);
}

TEST_F(HomePhoneTest, ShareButtonsFollowTheirSwitchesAndWaitForTheHostsAnswer) {
    struct Case { int weibo, wechat; };
    // Weibo and WeChat friends share one spot; only one of them is ever switched on.
    for (Case c : {Case{0, 0}, Case{1, 0}, Case{0, 1}}) {
        SCOPED_TRACE(std::to_string(c.weibo) + std::to_string(c.wechat));
        GameData::SharedGameData()->switches()->weiboOn = c.weibo;
        GameData::SharedGameData()->switches()->wechatOn = c.wechat;
        host::desktopBridge()->clear();
        HomeScene* home = OpenPhone();
        ASSERT_NE(home, nullptr);
        EXPECT_EQ(home->sinaItem != nullptr, c.weibo == 1);
        EXPECT_EQ(home->weixinFriendItem != nullptr, c.wechat == 1);
        EXPECT_EQ(home->PhoneMenuItem(HomeScene::kWeixinCircleTag) != nullptr, c.wechat == 1);
        if (c.weibo) {
            TapNode(home->sinaItem);
            EXPECT_FALSE(home->sinaItem->isEnabled());
            home->SinaFailed();
            EXPECT_TRUE(home->sinaItem->isEnabled());
            TapNode(home->sinaItem);
            home->FaceBookSuccess();
            EXPECT_TRUE(home->sinaItem->isEnabled());
        }
        if (c.wechat) {
            TapNode(home->weixinFriendItem);
            EXPECT_TRUE(Called("buyshop(100)"));
            TapNode(home->PhoneMenuItem(HomeScene::kWeixinCircleTag));
            EXPECT_TRUE(Called("buyshop(101)"));
            home->weixinFriendItem->setEnabled(false);
            home->TXSuccess();
            EXPECT_TRUE(home->weixinFriendItem->isEnabled());
        }
        // Host answers without the buttons change nothing.
        home->SinaSuccess();
        home->TXFailed();
    }
}

}  // namespace
