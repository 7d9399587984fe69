#pragma once
// The player's room, hub of the daily loop: the stats, the gold and the date; the activities
// that end the day (play, dress up, sleep, work) and the stat display after them; the calendar
// step; the day's message, appointment and vote checks once the room has faded in; the phone,
// the way out to the map and the settings group with save, load, title, tutorial and album.
#include <functional>
#include <vector>

#include "Action.h"
#include "DayLookups.h"
#include "GameScene.h"
#include "Label.h"
#include "Menu.h"
#include "Particles.h"
#include "Sprite.h"

class GameMenu;

class HomeScene : public GameScene {
public:
    // Tags of the main menu's items.
    enum ItemTag {
        kPlay = 5, kDress = 7, kSleep = 8, kWork = 9, kLeave = -1,
        kSave = 101, kLoad = 102, kShop = 103, kTitle = 104, kPhone = 105, kAlbum = 106,
        kTeach = 107, kSettings = 110, kMoreGames = 130, kFreeGold = 131,
    };
    // Tags on the background.
    static constexpr int kPanelTag = day::kPanelTag, kFlowerTag = day::kFlowerTag, kMenuTag = day::kMenuTag,
                         kActionTag = 1;
    static constexpr int kGoldBoxTag = -2, kTimeBoxTag = -3, kArrowTag = 1, kBoxLabelTag = 1;
    static constexpr float kActionSeconds = 4.0f, kStatTick = 0.5f, kWorkPause = 1.0f;

    HomeScene();
    ~HomeScene() override;

    bool init() override;
    void onEnterTransitionDidFinish() override;
    void update(float dt) override;
    void onTouchesEnded(const std::vector<engine::Touch*>& touches) override;

    void InitUI();
    void InitAction();
    void _InitPhone();
    void _InitProperty(Node* panel, float x, float y, int stat);
    static int CountPropertyID(int position);

    void ShowSceneFirst();
    void ShowSceneSecond();
    void ShowSceneComplete();

    void ButtonAction(engine::MenuItem* item);
    void PlayAction(int type);
    void ActionComplete();
    void FlushPropertyShow();
    void _UTFlushProperty();
    void ChangeMap();
    void FlushTime();
    void FlushGold();
    void GameComplete();
    void GoMap();
    void GoTeach();
    void OperateSet(engine::MenuItem* item);
    // The phone panel: the phone book four cards a page, a person's date places, the share
    // buttons.
    void OpenPhone();
    void PhoneUp();
    void PhoneDown();
    void PhoneChat(engine::MenuItem* item);
    void PhoneAppointment(engine::MenuItem* item);
    void _SelectPhonePlace(engine::MenuItem* item);
    void BackPhone();
    void ClosePhone();
    void OpenSina();
    void SendFriend();
    void SendCircle();
    void SinaSuccess() override;
    void SinaFailed() override;
    void FaceBookSuccess() override;
    void FaceBookFailed() override;
    void TXSuccess() override;
    void TXFailed() override;

    using GameScene::ReceiveAlert;
    void ReceiveAlert(int id, int button);
    void CloseMoreGame() override { moreGamesOpen = false; }

    // The main menu (child 33 of the background), the stat panel, and an item by its tag.
    GameMenu* MainMenu() const;
    Node* StatPanel() const;
    engine::MenuItem* Item(int tag) const;
    engine::Label* StatLabel(int stat) const;
    // The settings group is open while the tutorial item shows.
    bool SettingsOpen() const;

    // Tags of the phone panel's children and of its menu's items.
    static constexpr int kPhonePanelTag = 10, kPhoneMenuTag = 1, kPhoneBookTag = 2, kPlacesTag = 4,
                         kPhoneTitleTag = 10, kStarTag = 11, kPhoneUpTag = 11, kPhoneDownTag = 12,
                         kPhoneBackTag = 13, kSinaTag = 21, kWeixinFriendTag = 22, kWeixinCircleTag = 23,
                         kCardMenuTag = 1, kChatTag = 0, kDateTag = 1, kPlaceLabelTag = 11;
    GameMenu* PhoneMenu() const;
    engine::Node* PhoneBook() const;
    engine::Node* PhoneCard(int person) const;  // null beyond the phone book
    engine::MenuItem* PhoneCardButton(int person, int tag) const;
    engine::MenuItem* PhoneMenuItem(int tag) const;
    engine::ParticleSystem* PhoneStar() const;
    // Tag of the place button the star marks while it shows; 0 otherwise.
    int StarPlace() const;
    // Night pictures and "夜" while nightAtHome is set; the day's otherwise.
    bool ShowsNight() const { return showsNight_; }

    engine::Sprite* background = nullptr;
    engine::Sprite* actionSprite = nullptr;
    engine::Ptr<engine::Action> playAction, sleepAction, dressAction, workAction;
    int actionType = 0;
    engine::Label* goldLabel = nullptr;
    engine::Label* dateLabel = nullptr;
    engine::MenuItem* playItem = nullptr;
    engine::MenuItem* dressItem = nullptr;
    engine::MenuItem* workItem = nullptr;
    engine::MenuItem* leaveItem = nullptr;
    engine::MenuItem* phoneItem = nullptr;
    bool actionDone = false;
    float statSnapshot[20] = {};
    int flushIndex = 0;
    int highlightedStat = 0;
    bool leaving = false;
    bool moreGamesOpen = false;
    // From the start of the entry animation until the day's checks have run: a press in between
    // would open the phone, a save screen or an activity under the message, appointment or vote
    // that the checks then start.
    bool arriving = false;

    // The phone panel and its state.
    engine::Sprite* phonePanel = nullptr;
    int phoneMode = 0;
    int selectedFriend = 0;
    int selectedPlace = 0;
    GameMenu* placesMenu = nullptr;
    engine::Sprite* phoneTitle = nullptr;
    int placeButtonCount = 0;
    int highestFriend = 0;
    int friendPage = 0;
    engine::MenuItem* sinaItem = nullptr;
    engine::MenuItem* weixinFriendItem = nullptr;

private:
    // A frame of the home sheets, else a picture file; null when neither exists.
    static engine::Ptr<engine::Sprite> HomePicture(const char* name);
    // Shows another frame of the home sheets on the sprite.
    static void SetHomeFrame(engine::Sprite* sprite, const char* name);
    bool Unlocked(int person) const;
    // Shows the cards of the page being shown; the others hide.
    void ShowPhonePage();
    void StopStar();
    // A press on the panel while an event window runs only completes its text.
    bool PhonePressAllowed();
    int starPlace_ = 0;

    // The press may go on: nothing plays, no event window, overlay or panel is in the way.
    bool PressAllowed();
    engine::MenuItem* AddMenuItem(GameMenu* menu, int tag, const char* normal, const char* selected,
                                  const char* disabled, Vec2 position, int side,
                                  std::function<void(engine::MenuItem*)> press);
    // Day or night pictures on the background and its side pieces, and the date text.
    void ShowDate(const char* suffix);
    void ShowRoom(bool night);
    void ResetStatLabel(int stat);
    void EnableDayItems();
    void StartVote();
    bool showsNight_ = false;
};
