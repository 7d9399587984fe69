// The phone panel of the home scene: the phone book four cards a page, chats, a person's date
// places with the star on the one where something waits, and the share buttons.
#include <cstdio>
#include <string>

#include "GameData.h"
#include "GameEventWindow.h"
#include "GameMenu.h"
#include "HomeScene.h"
#include "Label.h"
#include "View.h"

using engine::Ptr;

namespace {

constexpr int kCardsPerPage = 4;
constexpr int kEmptyCardTag = 100;  // + cell; clear of the persons' tags
// The first four order the children of the panel: the book lowest, then the places, the title and
// the star on top. kPanelZ places the panel itself among the children of the background.
constexpr int kBookZ = 2, kPlacesZ = 4, kTitleZ = 10, kStarZ = 11, kPanelZ = 10;
constexpr uint8_t kPlaceOpacity = 150;
constexpr engine::Color3B kPlaceInk{96, 20, 56};
const char* const kFriendTitle = "Phone_Friend.png";
const char* const kPlaceTitle = "Phone_Place.png";

GameData* Data() { return GameData::SharedGameData(); }

// Accepts null, so the result of a lookup can be passed in unchecked; SetEnabled does the same.
void SetShown(engine::Node* n, bool shown) {
    if (n) n->setVisible(shown);
}

void SetEnabled(engine::MenuItem* item, bool enabled) {
    if (item) item->setEnabled(enabled);
}

// The card holding a card button: the button's menu's parent.
int CardPerson(engine::MenuItem* item) {
    // Climbs from button to menu to card, whose tag is the person's index. Person 0 is valid, so a
    // broken chain gives -1.
    engine::Node* menu = item ? item->parent() : nullptr;
    engine::Node* card = menu ? menu->parent() : nullptr;
    return card ? card->tag() : -1;
}

}  // namespace

// --- lookups ---

GameMenu* HomeScene::PhoneMenu() const {
    return phonePanel ? dynamic_cast<GameMenu*>(phonePanel->getChildByTag(kPhoneMenuTag)) : nullptr;
}

engine::Node* HomeScene::PhoneBook() const { return phonePanel ? phonePanel->getChildByTag(kPhoneBookTag) : nullptr; }

engine::Node* HomeScene::PhoneCard(int person) const {
    engine::Node* book = PhoneBook();
    // The upper bound also keeps out the empty placeholder cards, which sit in the same book under
    // tags from 100.
    if (!book || person < 0 || person >= Data()->nameCount) return nullptr;
    return book->getChildByTag(person);
}

// Walks from panel to book, card, card menu and button; a missing link at any step gives null.
engine::MenuItem* HomeScene::PhoneCardButton(int person, int tag) const {
    engine::Node* card = PhoneCard(person);
    engine::Node* menu = card ? card->getChildByTag(kCardMenuTag) : nullptr;
    return menu ? dynamic_cast<engine::MenuItem*>(menu->getChildByTag(tag)) : nullptr;
}

engine::MenuItem* HomeScene::PhoneMenuItem(int tag) const {
    GameMenu* menu = PhoneMenu();
    return menu ? dynamic_cast<engine::MenuItem*>(menu->getChildByTag(tag)) : nullptr;
}

engine::ParticleSystem* HomeScene::PhoneStar() const {
    return phonePanel ? dynamic_cast<engine::ParticleSystem*>(phonePanel->getChildByTag(kStarTag)) : nullptr;
}

// starPlace_ counts only while the star is visible; otherwise the answer is 0, which is no place,
// as places start at 1.
int HomeScene::StarPlace() const {
    engine::ParticleSystem* star = PhoneStar();
    return star && star->isVisible() ? starPlace_ : 0;
}

// Person 0 is open from the start, and persons 1 to 9 wait for an event. If phoneLimits[2] is 57,
// person 3 opens once eventState[56].done is not zero. The range checks keep both array indexes in
// bounds.
bool HomeScene::Unlocked(int person) const {
    if (person == 0) return true;
    if (person < 1 || person > 9) return false;
    const int event = Data()->phoneLimits[person - 1];
    // Unlock events live in the first event array.
    if (event < 1 || event > 200) return false;
    return Data()->record()->eventState[event - 1].done != 0;
}

// --- building ---

void HomeScene::_InitPhone() {
    // Builds the whole panel once, hidden; opening and closing it later only changes visibility,
    // text and enabled states. The background must exist already, since the panel becomes its
    // child. The raw pointers kept here refer to nodes held by that tree.
    GameData* data = Data();
    auto pos = [data](float x, float y) { return data->CountDevicePos(engine::Vec2{x, y}); };
    // A missing picture becomes an empty sprite, so the code below can use the result without a
    // null check.
    auto picture = [](const char* name) {
        Ptr<engine::Sprite> s = HomePicture(name);
        return s ? s : engine::make<engine::Sprite>();
    };

    Ptr<engine::Sprite> panel = picture("PhoneBG.png");
    panel->setPosition(winSize.width / 2, winSize.height / 2);
    panel->setVisible(false);
    background->addChild(panel, kPanelZ, kPhonePanelTag);
    phonePanel = panel.get();
    const engine::Size size = panel->contentSize();

    // Page, back and share buttons.
    Ptr<GameMenu> menu = GameMenu::node(0);
    menu->setPosition(0, 0);
    panel->addChild(menu, 1, kPhoneMenuTag);
    auto button = [&](GameMenu* into, const char* normal, const char* selected, const char* disabled,
                      engine::Vec2 at, engine::Vec2 anchor, int tag, engine::MenuItem::Handler press) {
        Ptr<engine::Sprite> d = disabled ? HomePicture(disabled) : nullptr;
        return into->SetMenuItemSprite(picture(normal), picture(selected), d, std::move(press), at, anchor, tag);
    };
    const engine::Vec2 centre{0.5f, 0.5f};
    // Both page buttons start hidden; OpenPhone shows them when an unlocked person lies beyond the
    // first page.
    SetShown(button(menu, "Phone_Up.png", "Phone_Up1.png", "Phone_Up2.png", pos(50, 25), centre, kPhoneUpTag,
                    [this](engine::MenuItem*) { PhoneUp(); }),
             false);
    SetShown(button(menu, "Phone_Down.png", "Phone_Down1.png", "Phone_Down2.png", pos(100, 25), centre,
                    kPhoneDownTag, [this](engine::MenuItem*) { PhoneDown(); }),
             false);
    button(menu, "Data_Back.png", "Data_Back1.png", nullptr, pos(330, 25), centre, kPhoneBackTag,
           [this](engine::MenuItem*) { BackPhone(); });
    const Data_Switch* sw = data->switches();
    if (sw->weiboOn == 1)
        sinaItem = button(menu, "Phone_Sina.png", "Phone_Sina1.png", nullptr, pos(340, -15), centre, kSinaTag,
                          [this](engine::MenuItem*) { OpenSina(); });
    if (sw->wechatOn == 1) {
        weixinFriendItem = button(menu, "Phone_WeixinFriend.png", "Phone_WeixinFriend1.png", nullptr, pos(340, -15),
                                  centre, kWeixinFriendTag, [this](engine::MenuItem*) { SendFriend(); });
        button(menu, "Phone_WeixinCircle.png", "Phone_WeixinCircle1.png", nullptr, pos(400, -15), centre,
               kWeixinCircleTag, [this](engine::MenuItem*) { SendCircle(); });
    }

    Ptr<engine::Sprite> title = picture(kFriendTitle);
    title->setPosition(size.width / 2, size.height - data->CountDevicePos(22.0f));
    panel->addChild(title, kTitleZ, kPhoneTitleTag);
    phoneTitle = title.get();

    // The phone book: person i in cell (i mod 2, (i / 2) mod 2) of page i / 4.
    Ptr<engine::Node> book = engine::make<engine::Node>();
    book->setPosition(0, 0);
    panel->addChild(book, kBookZ, kPhoneBookTag);
    for (int i = 0; i < data->nameCount; ++i) {
        // Persons fill a page of two by two, row by row. Person 6 is on page 1 with column 0 and
        // row (6 / 2) % 2 = 1, so the cell is (105, 90) before device scaling.
        const int column = i % 2, row = (i / 2) % 2;
        const engine::Vec2 cell = pos(105 + 180.0f * column, 175 - 85.0f * row);
        // Placeholders for the first page's cells, drawn behind the cards. Paging does not touch
        // them, so they show on each page wherever no card covers them.
        if (i < kCardsPerPage) {
            Ptr<engine::Sprite> empty = picture("Phone_RoleNO.png");
            empty->setPosition(cell);
            book->addChild(empty, -2, kEmptyCardTag + i);
        }
        char name[32];
        std::snprintf(name, sizeof name, "Phone_Role%d.png", i);
        Ptr<engine::Sprite> card = picture(name);
        card->setPosition(cell);
        // The second i is the tag, which PhoneCard and CardPerson use as the person's index.
        book->addChild(card, i, i);
        Ptr<GameMenu> cardMenu = GameMenu::node(0);
        cardMenu->setAnchorPoint({0, 0});
        cardMenu->setPosition(0, 0);
        card->addChild(cardMenu, 1, kCardMenuTag);
        button(cardMenu, "Phone_Chat.png", "Phone_Chat1.png", nullptr, pos(0, -20), {0, 0}, kChatTag,
               [this](engine::MenuItem* item) { PhoneChat(item); });
        if (i != 0)
            button(cardMenu, "Phone_Appointment.png", "Phone_Appointment1.png", nullptr, pos(75, -20), {0, 0},
                   kDateTag, [this](engine::MenuItem* item) { PhoneAppointment(item); });
    }

    // Place buttons: as many as person 1 has places; other persons use the first ones.
    Ptr<GameMenu> places = GameMenu::node(0);
    places->setPosition(0, 0);
    places->setVisible(false);
    panel->addChild(places, kPlacesZ, kPlacesTag);
    placesMenu = places.get();
    placeButtonCount = static_cast<int>(data->PlaceCount(1));
    for (int i = 0; i < placeButtonCount; ++i) {
        // Three to a row, with rows going down from the panel's top. Button 4 is in column 1, row
        // 1: x = 195 and 100 below the top, before scaling.
        const engine::Vec2 at{data->CountDevicePos(95 + 100.0f * (i % 3)),
                              size.height - data->CountDevicePos(60 + 40.0f * (i / 3))};
        // The tag i + 1 is the place number that _SelectPhonePlace reads and that
        // CheckEventPlace's hint is matched against.
        engine::MenuItem* item = button(places.get(), "PhoneButton1.png", "PhoneButton1.png", nullptr, at, centre,
                                        i + 1, [this](engine::MenuItem* it) { _SelectPhonePlace(it); });
        if (!item) continue;
        item->setOpacity(kPlaceOpacity);
        Ptr<engine::Label> label = engine::Label::create(data->PlaceName(1, i + 1), data->fontName,
                                                         data->CountDevicePos(16.0f));
        label->setAnchorPoint(centre);
        label->setColor(kPlaceInk);  // the button shows through at 150: white would be lost
        label->setPosition(item->contentSize().width / 2, item->contentSize().height / 2);
        item->addChild(label, kPlaceLabelTag, kPlaceLabelTag);
    }

    if (Ptr<engine::ParticleSystem> star = SetParticleSystem("ParticleStar.plist", panel.get(), kStarZ, kStarTag, {0, 0})) {
        // The star stays stopped and hidden until PhoneAppointment has a place to mark.
        star->stopSystem();
        star->setVisible(false);
        if (engine::View::get().targetPlatform() == 5) star->setScale(2);
    }
}

// --- the phone book ---

void HomeScene::OpenPhone() {
    // Starts on the first page of the book each time, whatever view was left before. It sets the
    // date buttons for all unlocked persons, including those on later pages, so turning pages has
    // only the cards to switch.
    MobClick("home_friends");
    if (GameMenu* menu = MainMenu()) menu->setVisible(false);
    highestFriend = 0;
    friendPage = 0;
    GameData* data = Data();
    const Data_Base* r = data->record();
    // Dates are off on weekdays 6 and 7, and while a phone event is pending.
    const bool noDates = r->weekday > 5 || r->phoneEventPending == 1;
    for (int i = 0; i < data->nameCount; ++i) {
        engine::Node* card = PhoneCard(i);
        const bool unlocked = Unlocked(i);
        SetShown(card, unlocked && i < kCardsPerPage);
        if (i == 0 || !unlocked) continue;
        // Ends as the highest unlocked index, not as a count: if only person 5 is unlocked, it is
        // 5 and paging is on.
        highestFriend = i;
        // The two arrays are offset differently: person 3 compares property[4][0] with
        // appointmentLimits[2]. Reaching the limit exactly is enough.
        const bool fond = !(r->property[i + 1][0] < static_cast<float>(data->appointmentLimits[i - 1]));
        SetShown(PhoneCardButton(i, kDateTag), fond && !noDates);
    }
    const bool paging = highestFriend >= kCardsPerPage;
    engine::MenuItem* up = PhoneMenuItem(kPhoneUpTag);
    engine::MenuItem* down = PhoneMenuItem(kPhoneDownTag);
    SetShown(up, paging);
    SetShown(down, paging);
    if (paging) {
        // The book opens on its first page, so only the way down is enabled.
        SetEnabled(up, false);
        SetEnabled(down, true);
    }
    SetShown(PhoneBook(), true);
    SetShown(placesMenu, false);
    SetHomeFrame(phoneTitle, kFriendTitle);
    SetShown(phonePanel, true);
    phoneMode = 0;
    selectedFriend = 0;
    selectedPlace = 0;
}

void HomeScene::ShowPhonePage() {
    const int first = friendPage * kCardsPerPage;
    // Page 1 covers persons 4 to 7; a locked person within the range stays hidden and leaves the
    // cell empty.
    for (int i = 0; i < Data()->nameCount; ++i)
        SetShown(PhoneCard(i), i >= first && i < first + kCardsPerPage && Unlocked(i));
}

// While paused, a press completes the event text and nothing more, so the handlers below return on
// false before changing any state.
bool HomeScene::PhonePressAllowed() {
    if (!paused) return true;
    GameEventWindow::Share()->CompleteText();
    return false;
}

void HomeScene::PhoneDown() {
    if (!PhonePressAllowed()) return;
    // There is no upper clamp: the disabled button is what stops the paging. With highestFriend at
    // 9, page 1 leaves it enabled because 9 is not below 8, and page 2 disables it because 9 is
    // below 12.
    ++friendPage;
    ShowPhonePage();
    SetEnabled(PhoneMenuItem(kPhoneUpTag), true);
    if (highestFriend < (friendPage + 1) * kCardsPerPage) SetEnabled(PhoneMenuItem(kPhoneDownTag), false);
}

void HomeScene::PhoneUp() {
    if (!PhonePressAllowed()) return;
    // Relies on the up button being disabled on page 0, just as PhoneDown relies on its own
    // button.
    --friendPage;
    ShowPhonePage();
    SetEnabled(PhoneMenuItem(kPhoneDownTag), true);
    if (friendPage <= 0) SetEnabled(PhoneMenuItem(kPhoneUpTag), false);
}

// --- calls ---

void HomeScene::PhoneChat(engine::MenuItem* item) {
    if (!PhonePressAllowed()) return;
    const int person = CardPerson(item);
    if (person < 0) return;
    if (person == 0) MobClick("home_friends_chat0");
    else if (person == 1) MobClick("home_friends_chat1");
    selectedFriend = person;
    char key[32];
    std::snprintf(key, sizeof key, "P0_%d", person);
    // The key for person 3 is "P0_3", and -1 stands in for the place. On 0 the phone stays open
    // and is not used up; otherwise it closes and its button stays disabled until ChangeMap
    // enables it again.
    if (GameEventWindow::Share()->CheckPhoneEvent(key, person, -1) == 0) return;
    ClosePhone();
    SetEnabled(phoneItem, false);
    Data()->record()->phoneUsed = 1;
}

void HomeScene::PhoneAppointment(engine::MenuItem* item) {
    if (!PhonePressAllowed()) return;
    const int person = CardPerson(item);
    // Turns away both a button without a card (-1) and person 0, who has no dates.
    if (person < 1) return;
    SetShown(PhoneMenuItem(kPhoneUpTag), false);
    SetShown(PhoneMenuItem(kPhoneDownTag), false);
    SetShown(PhoneBook(), false);
    SetShown(placesMenu, true);
    // Mode 2 is the view of places; BackPhone reads it to return to the book instead of closing
    // the panel.
    phoneMode = 2;
    SetHomeFrame(phoneTitle, kPlaceTitle);
    selectedFriend = person;
    GameData* data = Data();
    const int count = static_cast<int>(data->PlaceCount(person));
    for (int i = 0; i < placeButtonCount; ++i) {
        auto* place = placesMenu ? dynamic_cast<engine::MenuItem*>(placesMenu->getChildByTag(i + 1)) : nullptr;
        if (!place) continue;
        // The buttons are shared by all persons, so each visit sets their visibility and text
        // afresh. Those past this person's count are hidden.
        place->setVisible(i < count);
        if (i >= count) continue;
        if (auto* label = dynamic_cast<engine::Label*>(place->getChildByTag(kPlaceLabelTag)))
            label->setString(data->PlaceName(person, i + 1));
    }
    // The hint is a place number, or -1 for none. starPlace_ is set only once the star is really
    // shown, so it does not name a place without a button.
    const int hint = GameEventWindow::Share()->CheckEventPlace(person);
    engine::ParticleSystem* star = PhoneStar();
    engine::Node* marked = hint != -1 && placesMenu ? placesMenu->getChildByTag(hint) : nullptr;
    if (!star || !marked) return;
    star->setPosition(marked->position());
    // The star was stopped when built or by StopStar, so it has to be restarted as well as made
    // visible.
    star->resetSystem();
    star->setVisible(true);
    starPlace_ = hint;
}

void HomeScene::_SelectPhonePlace(engine::MenuItem* item) {
    if (!item || !PhonePressAllowed()) return;
    if (selectedFriend == 1) MobClick("home_friends_date1");
    selectedPlace = item->tag();
    char key[32];
    // Person 3 at place 2 gives "P1_3_2". As with a chat, a result of 0 leaves the view open so
    // that another place can be tried.
    std::snprintf(key, sizeof key, "P1_%d_%d", selectedFriend, selectedPlace);
    if (GameEventWindow::Share()->CheckPhoneEvent(key, selectedFriend, selectedPlace) == 0) return;
    ClosePhone();
    SetEnabled(phoneItem, false);
    Data()->record()->phoneUsed = 1;
}

// --- leaving the phone ---

void HomeScene::StopStar() {
    engine::ParticleSystem* star = PhoneStar();
    if (star && star->isActive()) {
        star->stopSystem();
        star->setVisible(false);
    }
    // Cleared even when the star is missing or already inactive, so no old place remains.
    starPlace_ = 0;
}

void HomeScene::BackPhone() {
    if (!PhonePressAllowed()) return;
    StopStar();
    // Happens in both modes. After a return to the book the panel is still open, and PressAllowed
    // turns away presses on the main menu as long as it is.
    if (GameMenu* menu = MainMenu()) menu->setVisible(true);
    if (phoneMode == 0) {
        SetShown(phonePanel, false);
        return;
    }
    if (phoneMode != 2) return;
    SetShown(placesMenu, false);
    SetShown(PhoneBook(), true);
    phoneMode = 0;
    SetHomeFrame(phoneTitle, kFriendTitle);
    // PhoneAppointment hid the page buttons. friendPage has not changed meanwhile, so their
    // enabled states still fit the page on view.
    if (highestFriend >= kCardsPerPage) {
        SetShown(PhoneMenuItem(kPhoneUpTag), true);
        SetShown(PhoneMenuItem(kPhoneDownTag), true);
    }
}

// The event window the call opened shows the main menu again when it ends.
void HomeScene::ClosePhone() {
    // Leaves the book hidden if the call came from the places; OpenPhone shows it again.
    StopStar();
    SetShown(placesMenu, false);
    phoneMode = 0;
    SetShown(phonePanel, false);
}

// --- sharing ---

void HomeScene::OpenSina() {
    StartSina();
    // Stays disabled until one of the result handlers below enables it again, which prevents a
    // second press during the share.
    SetEnabled(sinaItem, false);
}

void HomeScene::SendFriend() { SendWeiXin(0); }
void HomeScene::SendCircle() { SendWeiXin(1); }

void HomeScene::SinaSuccess() {
    GameScene::SinaSuccess();
    SetEnabled(sinaItem, true);
}

void HomeScene::SinaFailed() {
    GameScene::SinaFailed();
    SetEnabled(sinaItem, true);
}

void HomeScene::FaceBookSuccess() {
    GameScene::FaceBookSuccess();
    // These handlers act on sinaItem too, so either kind of result frees the same button.
    SetEnabled(sinaItem, true);
}

void HomeScene::FaceBookFailed() {
    GameScene::FaceBookFailed();
    SetEnabled(sinaItem, true);
}

void HomeScene::TXSuccess() {
    GameScene::TXSuccess();
    // The item is built only when its switch is on; otherwise SetEnabled passes over the null.
    SetEnabled(weixinFriendItem, true);
}

void HomeScene::TXFailed() {
    GameScene::TXFailed();
    SetEnabled(weixinFriendItem, true);
}
