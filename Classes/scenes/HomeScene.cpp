/*
 * Builds the room screen, fades it in and then decides what the day brings. init lays the whole
 * interface out hidden on the background, and the end of the scene transition starts a chain of
 * three fades and callbacks that reveals it. The last link checks, in order, the help screen,
 * scripted messages, a pending phone event and the vote, and starts at most one. The date, stats,
 * gold and flags live in the shared GameData record, which the screen reads again whenever it
 * redraws them. The sheet lookups reload purged sheets, so pictures can be requested at any time.
 */
#include "HomeScene.h"

#include <cstdio>

#include "FileUtils.h"
#include "GameData.h"
#include "GameDialogue.h"
#include "GameEventWindow.h"
#include "GameMenu.h"
#include "GameSave.h"
#include "GameScriptManager.h"
#include "HomeDays.h"
#include "SceneManager.h"
#include "SpriteFrame.h"
#include "Texture.h"
#include "View.h"

using engine::Ptr;

namespace {

constexpr const char* kSheets[] = {"HomeAction2.plist", "HomeUI.plist", "Data.plist"};
// Panel order, top to bottom.
constexpr int kStatOrder[8] = {1, 2, 3, 6, 4, 7, 5, 8};
// Indexed by stat number, not by panel row. Stats count from 1, so entry 0 is blank.
constexpr const char* kStatNames[9] = {"", "体力", "文科", "理科", "艺术", "运动", "杂学", "魅力", "毅力"};
constexpr float kFade = 0.5f;

void LoadSheets() {
    for (const char* sheet : kSheets) engine::SpriteFrameCache::get().addSpriteFramesWithFile(sheet);
}

// A frame of the home sheets (loaded again after the cache was purged), else a picture file.
Ptr<engine::Sprite> Picture(const char* name) {
    // The first lookup detects a purged cache and reloads all three sheets; the second tells
    // whether the name is a sheet frame at all. A name found neither there nor as a file gives
    // null, which callers have to handle.
    auto& cache = engine::SpriteFrameCache::get();
    if (!cache.spriteFrameByName(name)) LoadSheets();
    if (cache.spriteFrameByName(name)) return engine::Sprite::createWithFrameName(name);
    if (engine::FileUtils::get().exists(name)) return engine::Sprite::create(name);
    return nullptr;
}

// A picture as a child, or an empty sprite in its place so that what hangs on it still works.
engine::Sprite* Attach(const char* name, engine::Node* parent, int z, int tag, engine::Vec2 pos,
                       engine::Vec2 anchor) {
    // The returned raw pointer stays valid because the parent holds the sprite once addChild has
    // run; the local Ptr ends with this function.
    Ptr<engine::Sprite> sprite = Picture(name);
    if (!sprite) sprite = engine::make<engine::Sprite>();
    sprite->setAnchorPoint(anchor);
    sprite->setPosition(pos);
    parent->addChild(sprite, z, tag);
    return sprite.get();
}

// Either side may be the long one, so the test works whichever orientation the size is reported
// in. ShowRoom uses it to choose between one room picture and three.
bool IsWide(engine::Size win) { return win.width == 568 || win.height == 568; }

}  // namespace

// The sheets have to be in the cache before init, because the layout and the four animations take
// their frames from it.
HomeScene::HomeScene() { LoadSheets(); }

HomeScene::~HomeScene() {
    playAction.reset();
    sleepAction.reset();
    dressAction.reset();
    workAction.reset();
    GameData* data = GameData::ExistingGameData();
    // init sets the chapter to -2, so that value still standing here means the record is still at
    // home, and the sheets stay cached for the next room. They are removed only after something
    // else has changed the chapter. The lookup is for existing data and its result is tested,
    // since the game data may already be gone.
    if (data && data->record()->chapter != -2)
        for (const char* sheet : kSheets) engine::SpriteFrameCache::get().removeSpriteFramesFromFile(sheet);
}

bool HomeScene::init() {
    if (!GameScene::init()) return false;
    GameData* data = GameData::SharedGameData();
    Data_Base* r = data->record();
    // A one-time flag: it is cleared as it is used, so only the first room after it was set is
    // forced to night.
    if (data->freshEntry) {
        data->freshEntry = 0;
        r->nightAtHome = 1;
    }
    // A game loaded at home keeps the time slot from its record; every other arrival starts at
    // slot 1. The slot is part of the message key built in ShowSceneComplete, so resetting it
    // after a load would look up a different event.
    if (data->loadedAtHome) data->loadedAtHome = 0;
    else r->timeSlot = 1;

    Ptr<engine::Sprite> room = AddSpriteEx(nullptr, "Home.png", 0, this, 1, 1, {0, 0});
    if (!room) room = AddSprite("Home.png", this, 1, 1, {0, 0});
    // With no picture at all, an empty sprite of window size takes its place, since the panel, the
    // menu and the flower are all placed as children of the background.
    if (!room) {
        room = engine::make<engine::Sprite>();
        room->setContentSize(winSize);
        addChild(room, 1, 1);
    }
    // With the anchor at the lower left corner, children can use window coordinates directly.
    room->setAnchorPoint({0, 0});
    background = room.get();

    // InitUI and InitAction add their nodes to the background, so it must be set before them.
    InitUI();
    InitAction();
    _InitPhone();
    r->chapter = -2;
    r->textLine = -1;
    GameScriptManager::Share()->InitHomeScene(this);
    // This has to follow InitUI, which creates the items and sets their enabled state. Below the
    // threshold only playing, dressing up and working are blocked; sleeping stays possible, so the
    // day can still be ended.
    if (r->property[0][1] < static_cast<float>(data->lowStatThreshold))
        for (engine::MenuItem* item : {playItem, dressItem, workItem})
            if (item) item->setEnabled(false);
    data->GameStopMusic();
    data->GamePlayMusic("Music3.mp3", true);
    if (data->switches()->ratingPromptOn == 1 && r->ratingRewardGiven == 0 && r->year == 15 && r->month == 4 &&
        r->day == 15)
        SetAlert("苇原夕雾",
                 "太棒了！您已经在相册中收集了2张照片！怦然就给我们好评吧！现在给我们5星好评，就可以获得300金币奖励"
                 "哦！还能获得与夕雾约会的额外剧情哦~",
                 11);
    HideADEngine();
    return true;
}

// --- layout ---

engine::MenuItem* HomeScene::AddMenuItem(GameMenu* menu, int tag, const char* normal, const char* selected,
                                         const char* disabled, Vec2 position, int side,
                                         std::function<void(engine::MenuItem*)> press) {
    // Only the normal picture is required: without it no item is made and the caller gets null. A
    // missing selected or disabled picture is passed on as null.
    Ptr<engine::Sprite> n = Picture(normal);
    if (!n) return nullptr;
    Ptr<engine::Sprite> s = selected ? Picture(selected) : nullptr;
    Ptr<engine::Sprite> d = disabled ? Picture(disabled) : nullptr;
    engine::MenuItem* item = menu->SetMenuItemSprite(n, s, d, std::move(press), position, {0, 1}, tag);
    ChangePos(item, side);
    return item;
}

void HomeScene::InitUI() {
    GameData* data = GameData::SharedGameData();
    const Data_Base* r = data->record();
    const Data_Switch* sw = data->switches();
    const float W = winSize.width, H = winSize.height;
    const float x0 = static_cast<float>(data->GetIphone5Offx());
    auto pos = [data](float x, float y) { return data->CountDevicePos(Vec2{x, y}); };

    engine::Sprite* panel = Attach("Home_PropertyShow.png", background, 1, kPanelTag, {0, 0}, {0, 0});
    // The panel starts hidden, and onEnterTransitionDidFinish takes a hidden panel as the sign
    // that the entry animation has not run yet.
    panel->setVisible(false);
    engine::Sprite* flower = Attach("Home_FlowerBG.png", background, 1, kFlowerTag,
                                    {W - data->CountDevicePos(4.0f), data->CountDevicePos(40.0f)}, {1, 0});
    flower->setVisible(false);

    const bool tablet = engine::View::get().targetPlatform() == 5;
    const float ys[8] = {240, 216, 193, 170, 146, 123, 100, 77};
    const float tabletYs[8] = {295, 266, 238, 210, 182, 154, 126, 98};
    // Row i shows stat kStatOrder[i], so the fourth row, i = 3, holds stat 6. Platform 5 uses its
    // own column and wider row spacing.
    for (int i = 0; i < 8; ++i) {
        if (tablet) _InitProperty(panel, 85, tabletYs[i], kStatOrder[i]);
        else _InitProperty(panel, 75, ys[i], kStatOrder[i]);
    }

    engine::Sprite* goldBox = Attach("Home_GoldBG.png", panel, 2, kGoldBoxTag, {pos(5, 0).x, H - pos(0, 30).y}, {0, 1});
    Ptr<engine::Label> gold = engine::Label::create("", data->fontName, data->CountDevicePos(16.0f));
    gold->setAnchorPoint({0, 0.5f});
    gold->setPosition(pos(35, 16));
    goldBox->addChild(gold, 1, kBoxLabelTag);
    // The label belongs to the gold box; this pointer is kept for FlushGold, which can only fill
    // in the text after it is set.
    goldLabel = gold.get();
    FlushGold();

    engine::Sprite* timeBox = Attach("Home_Time.png", panel, 3, kTimeBoxTag, {pos(5, 0).x, H - pos(0, 22).y}, {0, 1});
    Ptr<engine::Label> date = engine::Label::create("", data->fontName, data->CountDevicePos(16.0f));
    date->setAnchorPoint({0, 0.5f});
    date->setPosition(pos(2, 12));
    timeBox->addChild(date, 1, kBoxLabelTag);
    dateLabel = date.get();
    // Besides the date text this also puts the day or night pictures on the background.
    ShowDate(r->nightAtHome ? "夜" : "昼");

    Ptr<GameMenu> menu = GameMenu::node(0);
    menu->setPosition(0, 0);
    // Hidden until ShowSceneSecond fades it in, so nothing can be pressed before the panel has
    // appeared.
    menu->setVisible(false);
    background->addChild(menu, 3, kMenuTag);
    auto act = [this](engine::MenuItem* item) { ButtonAction(item); };
    const float bottom = 35;
    playItem = AddMenuItem(menu, kPlay, "Home_Play.png", "Home_Play1.png", "Home_Play2.png", pos(x0 + 5, bottom), 1, act);
    dressItem = AddMenuItem(menu, kDress, "Home_Dress.png", "Home_Dress1.png", "Home_Dress2.png",
                            pos(x0 + 84, bottom), 1, act);
    AddMenuItem(menu, kSleep, "Home_Sleep.png", "Home_Sleep1.png", nullptr, pos(x0 + 163, bottom), 1, act);
    leaveItem = AddMenuItem(menu, kLeave, "Home_Leave.png", "Home_Leave1.png", "Home_Leave2.png",
                            pos(x0 + 242, bottom), 1, [this](engine::MenuItem*) { GoMap(); });
    phoneItem = AddMenuItem(menu, kPhone, "Home_Phone.png", "Home_Phone1.png", "Home_Phone2.png",
                            pos(x0 + 321, bottom), 1, act);
    workItem = AddMenuItem(menu, kWork, "Home_Work.png", "Home_Work1.png", "Home_Work2.png", pos(x0 + 400, bottom), 1,
                           act);
    // At night these four are disabled, leaving sleep as the activity on offer. Any of the
    // pointers may be null if its picture was missing.
    for (engine::MenuItem* item : {playItem, dressItem, leaveItem, workItem})
        if (item && r->nightAtHome) item->setEnabled(false);
    if (phoneItem && r->phoneUsed) phoneItem->setEnabled(false);

    const float right = W - data->CountDevicePos(55.0f);
    const bool offerWall = sw->offerWalls[0] != 0;
    // The optional items are always created and only hidden, so they can still be found by tag
    // when their switch is off.
    if (engine::MenuItem* shop = AddMenuItem(menu, kShop, "Home_Shop.png", "Home_Shop1.png", nullptr,
                                             {right, pos(0, 90).y}, 1, act))
        shop->setVisible(offerWall);
    if (engine::MenuItem* free = AddMenuItem(menu, kFreeGold, "Home_FreeIAP.png", "Home_FreeIAP.png", nullptr,
                                             {right - data->CountDevicePos(50.0f), pos(0, 90).y}, 1, act))
        free->setVisible(sw->adsOff == 0 && offerWall);
    if (engine::MenuItem* more = AddMenuItem(menu, kMoreGames, "Home_MoreGame.png", "Home_MoreGame.png", nullptr,
                                             {right, pos(0, 140).y}, 1, act))
        more->setVisible(sw->moreGamesOn == 1 && sw->adsOff == 0);

    // The four grouped items, the tutorial item and the settings item all start at this one
    // corner. All but the settings item are hidden.
    const Vec2 corner{right, H - data->CountDevicePos(10.0f)};
    struct Grouped { int tag; const char* normal; const char* selected; };
    const Grouped group[] = {{kAlbum, "Home_Photo.png", "Home_Photo1.png"},
                             {kSave, "Home_Save.png", "Home_Save1.png"},
                             {kLoad, "Home_Load.png", "Home_Load1.png"},
                             {kTitle, "Home_Back.png", "Home_Back1.png"}};
    for (const Grouped& g : group)
        if (engine::MenuItem* item = AddMenuItem(menu, g.tag, g.normal, g.selected, nullptr, corner, 2, act))
            item->setVisible(false);
    if (engine::MenuItem* teach = AddMenuItem(menu, kTeach, "Home_Teach.png", "Home_Teach1.png", nullptr, corner, 2,
                                              [this](engine::MenuItem*) { GoTeach(); }))
        teach->setVisible(false);
    AddMenuItem(menu, kSettings, "Home_Set.png", "Home_Set1.png", nullptr, corner, 2,
                [this](engine::MenuItem* item) { OperateSet(item); });
}

void HomeScene::_InitProperty(Node* panel, float x, float y, int stat) {
    GameData* data = GameData::SharedGameData();
    const float size = data->CountDevicePos(14.0f);
    Ptr<engine::Label> label =
        engine::Label::create(StatText(data->record()->property[0][stat]), data->fontName, size);
    label->setAnchorPoint({0, 0.5f});
    label->setPosition(data->CountDevicePos(Vec2{x, y}));
    // The stat number doubles as the label's tag, and ShowSceneFirst finds the labels by it. The
    // name label gets 100 + stat, so stat 3 uses tags 3 and 103 and the two never clash.
    panel->addChild(label, 1, stat);
    Ptr<engine::Sprite> arrow = Picture("Home_Red_Arrow.png");
    if (!arrow) arrow = engine::make<engine::Sprite>();
    arrow->setAnchorPoint({0, 0});
    arrow->setPosition(data->CountDevicePos(Vec2{33, 0}));
    arrow->setVisible(false);
    // The arrow hangs on the value label, so it moves with it and its position is relative to the
    // label.
    label->addChild(arrow, 1, kArrowTag);
    // The stat's name stands left of its value.
    Ptr<engine::Label> name = engine::Label::create(kStatNames[stat], data->fontName, size);
    name->setAnchorPoint({1, 0.5f});
    // The anchor is on the right edge, so names of any length end at the same column: for x = 75
    // that is 63, before device scaling.
    name->setPosition(data->CountDevicePos(Vec2{x - 12, y}));
    panel->addChild(name, 1, 100 + stat);
}

// Turns a panel row into a stat number: row 3 gives 6. A row outside 0 to 7 gives 0, which is no
// stat.
int HomeScene::CountPropertyID(int position) { return position >= 0 && position < 8 ? kStatOrder[position] : 0; }

// One hidden sprite in the middle of the window serves all four activities. The animations are
// built once and held by the scene until the destructor releases them.
void HomeScene::InitAction() {
    Ptr<engine::Sprite> sprite = Picture("ActionPlay1.png");
    if (!sprite) sprite = engine::make<engine::Sprite>();
    sprite->setPosition(winSize.width / 2, winSize.height / 2);
    sprite->setVisible(false);
    background->addChild(sprite, 1, kActionTag);
    actionSprite = sprite.get();
    playAction = SetNormalAction(nullptr, "ActionPlay", 1, 0.1f);
    sleepAction = SetNormalAction(nullptr, "ActionSleep", 1, 0.1f);
    dressAction = SetNormalAction(nullptr, "ActionDress", 1, 0.1f);
    workAction = SetNormalAction(nullptr, "ActionWork", 1, 0.1f);
}

engine::Ptr<engine::Sprite> HomeScene::HomePicture(const char* name) { return Picture(name); }

void HomeScene::SetHomeFrame(engine::Sprite* sprite, const char* name) {
    if (!sprite) return;
    auto& cache = engine::SpriteFrameCache::get();
    // Unlike Picture this has no fallback to a file: if the frame is still missing after the
    // reload, the sprite keeps what it shows.
    if (!cache.spriteFrameByName(name)) LoadSheets();
    engine::SpriteFrame* frame = cache.spriteFrameByName(name);
    if (!frame) return;
    sprite->setDisplayFrame(frame);
    sprite->setPictureName(name);
}

// --- date and pictures ---

void HomeScene::ShowDate(const char* suffix) {
    const Data_Base* r = GameData::SharedGameData()->record();
    // The pictures follow nightAtHome, while the suffix comes from the caller, so callers pick the
    // suffix from the same flag to keep the two in step.
    ShowRoom(r->nightAtHome != 0);
    if (dateLabel) dateLabel->setString(HomeDateText(r->month, r->day, r->weekday, suffix));
}

void HomeScene::ShowRoom(bool night) {
    // Recorded before any early return, so ShowsNight gives the requested state even when a
    // picture could not be swapped.
    showsNight_ = night;
    if (!background) return;
    const char* const nightNames[3] = {"Home_L.png", "Home_M.png", "Home_R.png"};
    const char* const dayNames[3] = {"Home_Day_L.png", "Home_Day_M.png", "Home_Day_R.png"};
    // Swaps the picture on an existing node rather than replacing it, which keeps its children,
    // tag and position. Part 0 is left, 1 middle, 2 right. A missing node or picture leaves the
    // old one showing.
    auto show = [&](engine::Node* node, int part) {
        auto* sprite = dynamic_cast<engine::Sprite*>(node);
        if (!sprite) return;
        if (night) {
            if (!engine::SpriteFrameCache::get().spriteFrameByName(nightNames[part])) LoadSheets();
            engine::SpriteFrame* frame = engine::SpriteFrameCache::get().spriteFrameByName(nightNames[part]);
            if (!frame) return;
            sprite->setDisplayFrame(frame);
            sprite->setPictureName(nightNames[part]);
            return;
        }
        // Day pictures are loaded through AddSprite rather than taken from the sheets. The
        // parentless sprite is only a carrier for the texture, which is wrapped in a frame
        // covering its full pixel size.
        Ptr<engine::Sprite> day = AddSprite(dayNames[part], nullptr, 0, 0, {0, 0});
        if (!day || !day->texture()) return;
        engine::Size px = day->texture()->pixelSize();
        Ptr<engine::SpriteFrame> frame =
            engine::SpriteFrame::create(day->texture(), engine::Rect(0, 0, px.width, px.height));
        sprite->setDisplayFrame(frame);
        sprite->setPictureName(dayNames[part]);
    };
    // On a wide window the background itself is the left piece and its children 2 and 3 are the
    // middle and right ones. Otherwise the middle picture alone fills the background.
    if (IsWide(winSize)) {
        show(background, 0);
        show(background->getChildByTag(2), 1);
        show(background->getChildByTag(3), 2);
    } else {
        show(background, 1);
    }
}

void HomeScene::FlushGold() {
    if (goldLabel) goldLabel->setString(GoldText(GameData::SharedGameData()->record()->gold()));
}

void HomeScene::FlushTime() {
    Data_Base* r = GameData::SharedGameData()->record();
    // The calendar step changes the record in place, so it must come before ShowDate, which reads
    // the new date and night flag from it.
    StepCalendar(*r);
    ShowDate(r->nightAtHome ? "夜" : "朝");
}

// --- entry ---

void HomeScene::onEnterTransitionDidFinish() {
    GameScene::onEnterTransitionDidFinish();
    RemoveGesturePan();
    RemoveGestureLongPress();
    GameData::SharedGameData()->lastSceneKind = 6;
    // The entry animation, and with it the day's checks, runs once per scene object: after the
    // first time the panel is visible and this test fails.
    if (Node* panel = StatPanel(); panel && !panel->isVisible()) ShowSceneFirst();
}

void HomeScene::ShowSceneFirst() {
    Node* panel = StatPanel();
    if (!panel) return;
    // Stays set through both fades; ShowSceneComplete clears it, or ShowSceneSecond when there is
    // no menu to fade.
    arriving = true;
    panel->setVisible(true);
    panel->setOpacity(0);
    // The callback after the fade carries the entry on to ShowSceneSecond.
    panel->runAction(engine::sequence({engine::fadeIn(kFade), engine::callFunc([this] { ShowSceneSecond(); })}));
    std::vector<Node*> parts;
    for (int stat : kStatOrder) parts.push_back(panel->getChildByTag(stat));
    Node* goldBox = panel->getChildByTag(kGoldBoxTag);
    Node* timeBox = panel->getChildByTag(kTimeBoxTag);
    parts.insert(parts.end(), {goldBox, goldLabel, timeBox, dateLabel});
    // Labels and boxes get their own fade beside the panel's. Null entries are skipped, as a
    // lookup by tag may find nothing.
    for (Node* n : parts) {
        if (!n) continue;
        n->setOpacity(0);
        n->runAction(engine::fadeIn(kFade));
    }
}

void HomeScene::ShowSceneSecond() {
    if (Node* flower = background->getChildByTag(kFlowerTag)) {
        flower->setVisible(true);
        flower->setOpacity(0);
        engine::ActionPtr fade = engine::fadeIn(kFade);
        flower->runAction(fade);
        CopySpriteAction(flower, 1, 0, nullptr);
        CopySpriteAction(flower, 2, 0, fade);
    }
    GameMenu* menu = MainMenu();
    // Without a menu the chain ends here, so the flag is cleared by hand; otherwise it would stay
    // set for the life of the scene.
    if (!menu) {
        arriving = false;
        return;
    }
    menu->setVisible(true);
    menu->setOpacity(0);
    menu->runAction(engine::sequence({engine::fadeIn(kFade), engine::callFunc([this] { ShowSceneComplete(); })}));
}

void HomeScene::ShowSceneComplete() {
    // Cleared first, because nearly every path below returns early.
    arriving = false;
    GameData* data = GameData::SharedGameData();
    Data_Base* r = data->record();
    // The first visit goes to the tutorial and skips all the other checks of this entry. The flag
    // lives in the record, so it is remembered per game.
    if (r->homeHelpShown == 0) {
        MobClick("home_help");
        data->fadeNextSwitch = 0;
        SceneManager::SharedSceneManager()->GoTeach();
        r->homeHelpShown = 1;
        return;
    }
    // For example, 9 April in slot 1 gives "M4_9_1_-2"; the chapter is -2 here because init set
    // it.
    char key[64];
    std::snprintf(key, sizeof key, "M%d_%d_%d_%d", r->month, r->day, r->timeSlot, r->chapter);
    GameEventWindow* window = GameEventWindow::Share();
    const bool saturday = r->weekday == 6;
    // A scripted message takes precedence. If one runs on a Saturday, a pending phone event is
    // dropped rather than shown afterwards.
    if (window->CheckMessageEvent(key)) {
        if (r->phoneEventPending == 1 && saturday) r->phoneEventPending = 0;
        return;
    }
    if (r->phoneEventPending == 1 && saturday) {
        window->InitPhoneEventWindow(r->reminderLine, -1, -1);
        return;
    }
    if (r->year == 15 && r->month == 4 && r->day == 9) return;
    // On weekday 1 a vote starts unless one was already held on this very date or it was declined;
    // the seven-day gap is not required here.
    if (r->weekday == 1) {
        const bool votedToday = r->year == r->lastVoteYear && r->month == r->lastVoteMonth && r->day == r->lastVoteDay;
        if (votedToday || data->voteDeclined) return;
        StartVote();
        return;
    }
    // On other days a vote needs an earlier choice and at least seven days since the last vote: a
    // gap of 6 returns, a gap of 7 goes on.
    if (r->votedGirl == 0) return;
    if (GameDialogue::Share()->DaysBetween2Date(r->lastVoteYear, r->lastVoteMonth, r->lastVoteDay, r->year, r->month,
                                                r->day) < 7)
        return;
    StartVote();
}

void HomeScene::StartVote() {
    // Set before the switch, so that the scene to come back to is already known when the vote
    // screen starts.
    GameData::SharedGameData()->returnScene = this;
    SceneManager::SharedSceneManager()->GoVote();
}

// --- frames and touches ---

void HomeScene::update(float dt) { GameEventWindow::Share()->Update(dt); }

// A touch that ends anywhere on the scene asks the event window to complete its text.
void HomeScene::onTouchesEnded(const std::vector<engine::Touch*>&) { GameEventWindow::Share()->CompleteText(); }

// --- lookups ---

GameMenu* HomeScene::MainMenu() const { return day::MainMenu(background); }
engine::Node* HomeScene::StatPanel() const { return day::StatPanel(background); }
engine::MenuItem* HomeScene::Item(int tag) const { return day::MenuItem(background, tag); }
engine::Label* HomeScene::StatLabel(int stat) const { return day::StatLabel(background, stat); }

// The state is read from the tutorial item's visibility instead of a separate flag. If that item
// was never created, the group counts as closed.
bool HomeScene::SettingsOpen() const {
    engine::MenuItem* teach = Item(kTeach);
    return teach && teach->isVisible();
}
