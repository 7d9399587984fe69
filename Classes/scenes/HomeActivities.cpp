// The home scene's buttons: the activities and the stat display after them, the end of the day,
// the settings group, the mini-game's result and the host's alert answers.
#include "ActivityAnimation.h"
#include "GameData.h"
#include "GameEventWindow.h"
#include "GameMenu.h"
#include "GameProperty.h"
#include "GameSave.h"
#include "HomeDays.h"
#include "HomeScene.h"
#include "SceneManager.h"
#include "StatFlush.h"

namespace {

constexpr float kGroupMove = 0.3f;
// These names are the keys of the timers: schedule and unschedule must use the same one, or the
// timer keeps firing.
const char* const kFlushProperty = "_UTFlushProperty";
const char* const kChangeMap = "ChangeMap";

// Each call builds a new helper, so whatever must last from one tick to the next has to live in
// the scene's fields handed over here, not in the helper.
StatFlush Display(HomeScene* home) {
    return StatFlush(home->statSnapshot, home->flushIndex, home->highlightedStat,
                     [home](int stat) { return home->StatLabel(stat); },
                     {"HomeUI.plist", "Home_Red_Arrow.png", "Home_Green_Arrow.png"});
}

}  // namespace

// Says whether a press may act, with one side effect: while the scene is paused, the press
// completes the event window's text instead. The more-games and arrival checks come first, so in
// those states the text is left alone. actionDone stays true from ActionComplete until ChangeMap,
// which keeps buttons dead while the stat changes are shown.
bool HomeScene::PressAllowed() {
    if (moreGamesOpen || arriving) return false;
    if (ActivityAnimation::Busy(actionSprite)) return false;
    if (paused) {
        GameEventWindow::Share()->CompleteText();
        return false;
    }
    if (actionDone || (phonePanel && phonePanel->isVisible()) || GameSave::Share()->IsShowData() || leaving)
        return false;
    return true;
}

void HomeScene::ButtonAction(engine::MenuItem* item) {
    if (!item || !PressAllowed()) return;
    GameData* data = GameData::SharedGameData();
    Data_Base* r = data->record();
    // Must come before the switch: the cases change stats at once, and the display needs the
    // values from before.
    StatFlush::Snapshot(statSnapshot);
    SceneManager* manager = SceneManager::SharedSceneManager();
    GameSave* save = GameSave::Share();
    switch (item->tag()) {
        case kPlay:
            // No stat changes here. They follow in GameComplete, which still works with the
            // snapshot taken at this press.
            data->returnScene = this;
            manager->GoGame();
            break;
        case kDress:
            MobClick("home_handsome");
            GameProperty::Share()->ChangeProperty(7);
            PlayAction(kDress);
            break;
        case kSleep:
            GameProperty::Share()->ChangeProperty(8);
            PlayAction(kSleep);
            break;
        case kWork:
            MobClick("home_work");
            // The gold is added now, but its label catches up only when ActionComplete calls
            // FlushGold after the animation.
            r->gold() += 100;
            PlayAction(kWork);
            break;
        case kSave: save->SaveGame(); break;
        case kLoad: save->LoadGame(); break;
        case kShop:
            MobClick("home_shop");
            save->Clean();
            manager->GoShop();
            break;
        case kTitle: save->OpenBackMenuTip(); break;
        case kPhone: OpenPhone(); break;
        case kAlbum:
            MobClick("home_album");
            manager->GoPic();
            break;
        case kMoreGames:
            OpenMoreGame();
            moreGamesOpen = true;
            break;
        case kFreeGold:
            data->switches()->openFreeGold = 1;
            manager->GoShop();
            break;
        default: break;
    }
}

// Hides the main menu for the length of the activity; ChangeMap shows it again. A type without an
// animation passes null on to Play.
void HomeScene::PlayAction(int type) {
    if (GameMenu* menu = MainMenu()) menu->setVisible(false);
    actionType = type;
    engine::Action* animation = nullptr;
    switch (type) {
        case kPlay: animation = playAction.get(); break;
        case kDress: animation = dressAction.get(); break;
        case kSleep: animation = sleepAction.get(); break;
        case kWork: animation = workAction.get(); break;
        default: break;
    }
    ActivityAnimation::Play(this, actionSprite, animation, [this] { ActionComplete(); });
}

// The common end of the animated activities and of the mini-game. Work changes gold and no stat,
// so it skips the stat display and only waits kWorkPause before ChangeMap. actionType is cleared
// last because the branch reads it.
void HomeScene::ActionComplete() {
    ActivityAnimation::Stop(this, actionSprite);
    FlushGold();
    GameData::SharedGameData()->record()->nightAtHome = 0;
    actionDone = true;
    if (actionType == kWork) schedule(kChangeMap, [this](float) { ChangeMap(); }, kWorkPause);
    else FlushPropertyShow();
    actionType = 0;
}

// --- the stat display ---

void HomeScene::FlushPropertyShow() {
    Display(this).Begin();
    schedule(kFlushProperty, [this](float) { _UTFlushProperty(); }, kStatTick);
}

void HomeScene::ResetStatLabel(int stat) { Display(this).Reset(stat); }

// Runs every kStatTick until Tick reports that it is done, then swaps its own timer for one that
// calls ChangeMap a tick later.
void HomeScene::_UTFlushProperty() {
    if (!Display(this).Tick()) return;
    unschedule(kFlushProperty);
    schedule(kChangeMap, [this](float) { ChangeMap(); }, kStatTick);
}

// --- the end of the day ---

void HomeScene::EnableDayItems() {
    GameData* data = GameData::SharedGameData();
    // A value equal to the threshold counts as rested: with a threshold of 20, 20.0 enables the
    // items and 19.9 disables them. Sleep is not in the list below, so a low stat does not disable
    // it here.
    const bool rested = !(data->record()->property[0][1] < static_cast<float>(data->lowStatThreshold));
    for (engine::MenuItem* item : {playItem, dressItem, workItem})
        if (item) item->setEnabled(rested);
    if (leaveItem) leaveItem->setEnabled(true);
}

void HomeScene::ChangeMap() {
    // The timer repeats, so it has to be removed or the day would end again at the next interval.
    unschedule(kChangeMap);
    GameData* data = GameData::SharedGameData();
    Data_Base* r = data->record();
    data->voteDeclined = 0;
    if (GameMenu* menu = MainMenu()) menu->setVisible(true);
    r->timeSlot = 0;
    FlushTime();
    // Returns the eight labels to their normal look and stops actions still running on them,
    // before the scene is left.
    for (int stat = 1; stat <= 8; ++stat) {
        ResetStatLabel(stat);
        if (engine::Label* label = StatLabel(stat)) label->stopAllActions();
    }
    actionDone = false;
    EnableDayItems();
    r->phoneUsed = 0;
    if (phoneItem) phoneItem->setEnabled(true);
    SceneManager::SharedSceneManager()->GoLoading();
}

// --- the mini-game's result ---

void HomeScene::GameComplete() {
    // The mini-game does not pass through PlayAction, so the menu is hidden and actionType set
    // here. With kPlay, ActionComplete takes the branch that shows the stat changes.
    if (GameMenu* menu = MainMenu()) menu->setVisible(false);
    GameData* data = GameData::SharedGameData();
    GameProperty* property = GameProperty::Share();
    if (data->miniGameResult) {
        property->ChangeProperty(0, 6, 0.4f);
        property->ChangeProperty(0, 1, -0.2f);
        property->ChangeProperty(0, 2, -0.1f);
        property->ChangeProperty(0, 3, -0.1f);
        property->ChangeProperty(0, 5, -0.1f);
    } else {
        property->ChangeProperty(5);
    }
    data->miniGameResult = 0;
    actionType = kPlay;
    ActionComplete();
}

// --- leaving, the tutorial, the settings group ---

void HomeScene::GoMap() {
    if (!PressAllowed()) return;
    MobClick("home_map");
    SceneManager::SharedSceneManager()->GoMap();
    leaving = true;
}

void HomeScene::GoTeach() {
    if (!PressAllowed()) return;
    GameSave::Share()->SetMessageBox(4);
}

void HomeScene::OperateSet(engine::MenuItem*) {
    if (!PressAllowed()) return;
    engine::MenuItem* teach = Item(kTeach);
    // The tutorial item stands for the whole group: its visibility tells open from closed, and its
    // running action means that the group is still moving.
    if (!teach || teach->numberOfRunningActions() > 0) return;
    GameData* data = GameData::SharedGameData();
    const Vec2 base = ChangePos(Vec2{winSize.width - data->CountDevicePos(55.0f),
                                     winSize.height - data->CountDevicePos(10.0f)},
                                2);
    const float step = data->CountDevicePos(60.0f);
    struct Spot { int tag; float dx, dy; };
    // Offsets from the closed position: three items go out to the left and two downwards, one step
    // apart. If CountDevicePos left 60 unchanged, kSave would end 120 to the left of base.
    const Spot spots[] = {{kLoad, -step, 0}, {kSave, -2 * step, 0}, {kTitle, -3 * step, 0},
                          {kTeach, 0, -step}, {kAlbum, 0, -2 * step}};
    const bool open = !teach->isVisible();
    for (const Spot& s : spots) {
        engine::MenuItem* item = Item(s.tag);
        if (!item) continue;
        item->stopAllActions();
        if (open) {
            item->setVisible(true);
            item->runAction(engine::moveTo(kGroupMove, {base.x + s.dx, base.y + s.dy}));
        } else {
            // Hiding comes after the move, so a closing item stays visible until it arrives. The
            // running-action check above keeps a press in that time from reading the group as
            // open.
            item->runAction(engine::sequence({engine::moveTo(kGroupMove, base), engine::hide()}));
        }
    }
}

// --- host alerts ---

void HomeScene::ReceiveAlert(int id, int button) {
    GameData* data = GameData::SharedGameData();
    if (id == 501) {
        if (button != 1) return;
        data->fadeNextSwitch = 0;
        SceneManager::SharedSceneManager()->GoMenu();
        return;
    }
    if (id != 11) return;
    Data_Base* r = data->record();
    // The reward is given once. The flag and the gold are both set before QuickSave so that they
    // are stored together; OpenStar follows whether or not the reward was due.
    if (r->ratingRewardGiven == 0) {
        r->ratingRewardGiven = 1;
        r->gold() += 300;
        FlushGold();
        data->QuickSave();
    }
    OpenStar();
}
