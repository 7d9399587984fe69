/*
 * Plays a school day from the fade-in to the map. After the transition the stat panel fades in,
 * then the menu, and then a morning message is looked up. A lesson press takes a snapshot of the
 * stats, changes them, plays an animation, steps the display and, after a pause, calls ChangeMap,
 * which moves on to the afternoon. The stages are linked by action callbacks and timers on the
 * scene, while actionDone and the visible action sprite keep presses out. A resumed afternoon goes
 * from the fade-in to ChangeMap without a lesson.
 */
#include "ClassScene.h"

#include <cstdio>

#include "ActivityAnimation.h"
#include "GameData.h"
#include "GameEventWindow.h"
#include "GameMenu.h"
#include "GameProperty.h"
#include "GameSave.h"
#include "GameScriptManager.h"
#include "HomeDays.h"
#include "SceneManager.h"
#include "ScenePictures.h"
#include "SpriteFrame.h"
#include "StatFlush.h"
#include "View.h"

using engine::Ptr;

namespace {

constexpr const char* kSheets[] = {"ClassAction.plist", "ClassUI.plist", "Data.plist"};
// Indexed by stat number, which runs from 1 to 8; the empty entry fills the unused index 0.
constexpr const char* kStatNames[9] = {"", "体力", "文科", "理科", "艺术", "运动", "杂学", "魅力", "毅力"};
constexpr float kFade = 0.5f, kGroupMove = 0.3f;
// These names are the keys of the two timers; schedule and unschedule must use the same one, or
// the timer keeps firing.
const char* const kFlushProperty = "_UTFlushProperty";
const char* const kChangeMap = "ChangeMap";

Ptr<engine::Sprite> Picture(const char* name) { return ScenePicture(name, kSheets); }

engine::Sprite* Attach(const char* name, engine::Node* parent, int z, int tag, engine::Vec2 pos, engine::Vec2 anchor) {
    return AttachScenePicture(name, kSheets, parent, z, tag, pos, anchor);
}

// A new StatFlush is made for each call and dropped after it, so the snapshot, the index and the
// highlighted stat are kept in the scene between ticks.
StatFlush Display(ClassScene* scene) {
    return StatFlush(scene->statSnapshot, scene->flushIndex, scene->highlightedStat,
                     [scene](int stat) { return scene->StatLabel(stat); },
                     {"ClassUI.plist", "Class_Red_Arrow.png", "Class_Green_Arrow.png"});
}

std::string MessageKey(const Data_Base* r) {
    char key[64];
    // For month 4, day 12, the afternoon slot 1 and chapter -3 the key is M4_12_1_-3; in the
    // morning the third part is 0. The key therefore depends on the record being up to date when
    // it is built.
    std::snprintf(key, sizeof key, "M%d_%d_%d_%d", r->month, r->day, r->timeSlot, r->chapter);
    return key;
}

}  // namespace

ClassScene::ClassScene() {
    for (const char* sheet : kSheets) engine::SpriteFrameCache::get().addSpriteFramesWithFile(sheet);
}

ClassScene::~ClassScene() {
    for (auto* action : {&artAction, &languageAction, &scienceAction, &sportAction, &mysteryAction}) action->reset();
    GameData* data = GameData::ExistingGameData();
    // init sets chapter -3, so a record that still holds it can mean that another class scene has
    // taken over and needs the same sheets. They are then left loaded, as they are when the game
    // data no longer exists.
    if (data && data->record()->chapter != -3)
        for (const char* sheet : kSheets) engine::SpriteFrameCache::get().removeSpriteFramesFromFile(sheet);
}

bool ClassScene::init() {
    if (!GameScene::init()) return false;
    GameData* data = GameData::SharedGameData();
    Data_Base* r = data->record();
    if (data->freshEntry) data->freshEntry = 0;
    afternoonResumed = data->afternoonAtClass != 0;
    // The request is used up here, so the next visit to school starts in the morning unless it is
    // set again.
    data->afternoonAtClass = 0;
    r->timeSlot = afternoonResumed ? 1 : 0;
    // A resumed afternoon counts as a day whose lesson is over: PressAllowed then refuses every
    // button.
    actionDone = afternoonResumed;

    Ptr<engine::Sprite> room = AddSprite("ClassRoom.png", this, 1, 1, {0, 0});
    if (!room) {
        // The panel, the menu and the action sprite are children of the background, so without the
        // picture an empty sprite of the window's size takes its place.
        room = engine::make<engine::Sprite>();
        room->setContentSize(winSize);
        addChild(room, 1, 1);
    }
    room->setAnchorPoint({0, 0});
    background = room.get();

    InitUI();
    InitAction();
    r->chapter = -3;
    r->textLine = -1;
    GameScriptManager::Share()->InitClassScene(this);
    data->GameStopMusic();
    data->GamePlayMusic("Music1.mp3", true);
    return true;
}

// --- layout ---

engine::MenuItem* ClassScene::AddMenuItem(GameMenu* menu, int tag, const char* normal, const char* selected,
                                          Vec2 position, int side, std::function<void(engine::MenuItem*)> press) {
    Ptr<engine::Sprite> n = Picture(normal);
    // Without its normal picture a button is left out and null is returned, so later lookups by
    // tag have to expect a missing item.
    if (!n) return nullptr;
    Ptr<engine::Sprite> s = Picture(selected);
    engine::MenuItem* item = menu->SetMenuItemSprite(n, s, nullptr, std::move(press), position, {0, 1}, tag);
    ChangePos(item, side);
    return item;
}

void ClassScene::InitUI() {
    GameData* data = GameData::SharedGameData();
    const float W = winSize.width, H = winSize.height;
    const float x0 = static_cast<float>(data->GetIphone5Offx());
    const bool tablet = engine::View::get().targetPlatform() == 5;
    const float t = tablet ? 40.0f : 0.0f;
    auto pos = [data](float x, float y) { return data->CountDevicePos(Vec2{x, y}); };

    engine::Sprite* panel = Attach("Class_PropertyShow.png", background, 1, kPanelTag, {0, 0}, {0, 0});
    // The panel, the flower and the menu start hidden and are shown by the entry steps. The hidden
    // panel is also how onEnterTransitionDidFinish knows that the entry has not run yet.
    panel->setVisible(false);
    engine::Sprite* flower = Attach("Class_FlowerBG.png", background, 1, kFlowerTag,
                                    {W - data->CountDevicePos(4.0f), data->CountDevicePos(40.0f)}, {1, 0});
    flower->setVisible(false);

    const float ys[8] = {240, 216, 193, 170, 146, 123, 100, 77};
    const float tabletYs[8] = {295, 266, 238, 210, 182, 154, 126, 98};
    // The loop index is a row from top to bottom, and CountPropertyID turns it into the stat shown
    // there. The stat number, not the row, becomes the label's tag.
    for (int i = 0; i < 8; ++i) {
        if (tablet) _InitProperty(panel, 85, tabletYs[i], CountPropertyID(i));
        else _InitProperty(panel, 75, ys[i], CountPropertyID(i));
    }

    engine::Sprite* timeBox = Attach("Class_Time.png", panel, 3, kTimeBoxTag, {0, H + data->CountDevicePos(10.0f)}, {0, 1});
    ChangePos(timeBox, 2);
    Ptr<engine::Label> date = engine::Label::create("", data->fontName, data->CountDevicePos(16.0f));
    date->setAnchorPoint({0, 0.5f});
    date->setPosition(pos(2, 12));
    timeBox->addChild(date, 1, kBoxLabelTag);
    dateLabel = date.get();
    const Data_Base* r = data->record();
    dateLabel->setString(HomeDateText(r->month, r->day, r->weekday, "昼"));

    Ptr<GameMenu> menu = GameMenu::node(0);
    menu->setPosition(0, 0);
    menu->setVisible(false);
    background->addChild(menu, 3, kMenuTag);
    auto act = [this](engine::MenuItem* item) { ButtonAction(item); };
    struct Lesson { int tag; const char* normal; const char* selected; float x; };
    const Lesson lessons[] = {{kLanguage, "Class_Language.png", "Class_Language1.png", 5},
                              {kScience, "Class_Science.png", "Class_Science1.png", 84},
                              {kArt, "Class_Art.png", "Class_Art1.png", 163},
                              {kMystery, "Class_Mystery.png", "Class_Mystery1.png", 242},
                              {kSport, "Class_Sport.png", "Class_Sport1.png", 321}};
    for (const Lesson& l : lessons) AddMenuItem(menu, l.tag, l.normal, l.selected, pos(x0 + l.x + t, 35), 1, act);

    const Vec2 corner{W - data->CountDevicePos(55.0f), H - data->CountDevicePos(10.0f)};
    struct Grouped { int tag; const char* normal; const char* selected; };
    const Grouped group[] = {{kSave, "Class_Save.png", "Class_Save1.png"},
                             {kLoad, "Class_Load.png", "Class_Load1.png"},
                             {kTitle, "Class_Back.png", "Class_Back1.png"}};
    // Save, load and title wait hidden in the same corner as the settings button, and OperateSet
    // slides them out from there.
    for (const Grouped& g : group)
        if (engine::MenuItem* item = AddMenuItem(menu, g.tag, g.normal, g.selected, corner, 2, act))
            item->setVisible(false);
    AddMenuItem(menu, kSettings, "Class_Set.png", "Class_Set1.png", corner, 2,
                [this](engine::MenuItem* item) { OperateSet(item); });
    HideADEngine();
}

void ClassScene::_InitProperty(Node* panel, float x, float y, int stat) {
    GameData* data = GameData::SharedGameData();
    const float size = data->CountDevicePos(14.0f);
    Ptr<engine::Label> label =
        engine::Label::create(StatText(data->record()->property[0][stat]), data->fontName, size);
    label->setAnchorPoint({0, 0.5f});
    label->setPosition(data->CountDevicePos(Vec2{x, y}));
    // The value label carries the stat number as its tag, which is how the display finds it. The
    // name beside it gets 100 + stat, so stat 3 has its value under 3 and its name under 103
    // without a clash in the panel.
    panel->addChild(label, 1, stat);
    Ptr<engine::Sprite> arrow = Picture("Class_Red_Arrow.png");
    // An empty sprite keeps the arrow tag filled when the picture is missing.
    if (!arrow) arrow = engine::make<engine::Sprite>();
    arrow->setAnchorPoint({0, 0});
    arrow->setPosition(data->CountDevicePos(Vec2{33, 0}));
    arrow->setVisible(false);
    label->addChild(arrow, 1, kArrowTag);
    // The stat's name stands left of its value.
    Ptr<engine::Label> name = engine::Label::create(kStatNames[stat], data->fontName, size);
    // Anchored at its right edge, the name ends 12 units before the value whatever its length: for
    // a value at x 75 it ends at 63.
    name->setAnchorPoint({1, 0.5f});
    name->setPosition(data->CountDevicePos(Vec2{x - 12, y}));
    panel->addChild(name, 1, 100 + stat);
}

int ClassScene::CountPropertyID(int position) { return StatFlush::PanelStat(position); }

void ClassScene::InitAction() {
    Ptr<engine::Sprite> sprite = Picture("ActionArt1.png");
    if (!sprite) sprite = engine::make<engine::Sprite>();
    sprite->setPosition(winSize.width / 2, winSize.height / 2);
    // It must start hidden, because ActivityAnimation::Busy takes a visible sprite for a running
    // lesson and would refuse every press.
    sprite->setVisible(false);
    background->addChild(sprite, 1, kActionTag);
    actionSprite = sprite.get();
    // The scene holds its own reference to each animation, so one that is stopped on the sprite is
    // not lost with it.
    artAction = SetNormalAction(nullptr, "ActionArt", 1, 0.1f);
    languageAction = SetNormalAction(nullptr, "ActionLanguage", 1, 0.1f);
    scienceAction = SetNormalAction(nullptr, "ActionScience", 1, 0.1f);
    sportAction = SetNormalAction(nullptr, "ActionSport", 1, 0.1f);
    mysteryAction = SetNormalAction(nullptr, "ActionMystery", 1, 0.1f);
}

// --- entry ---

void ClassScene::onEnterTransitionDidFinish() {
    GameScene::onEnterTransitionDidFinish();
    RemoveGesturePan();
    RemoveGestureLongPress();
    // Once the panel shows, a further call of this method does not replay the entry.
    if (Node* panel = StatPanel(); panel && !panel->isVisible()) ShowSceneFirst();
}

void ClassScene::ShowSceneFirst() {
    Node* panel = StatPanel();
    if (!panel) return;
    panel->setVisible(true);
    panel->setOpacity(0);
    // The rest of the entry hangs on this callback: the menu appears after 0.5 s and
    // ShowSceneComplete runs after another 0.5 s. If the panel is missing, the method has already
    // returned and the menu stays hidden.
    panel->runAction(engine::sequence({engine::fadeIn(kFade), engine::callFunc([this] { ShowSceneSecond(); })}));
    std::vector<Node*> parts;
    for (int i = 0; i < 8; ++i) parts.push_back(panel->getChildByTag(CountPropertyID(i)));
    // The row values, the time box and the date are faded one by one along with the panel. The
    // date is a child of the time box, so it is added by pointer.
    parts.insert(parts.end(), {panel->getChildByTag(kTimeBoxTag), dateLabel});
    for (Node* n : parts) {
        if (!n) continue;
        n->setOpacity(0);
        n->runAction(engine::fadeIn(kFade));
    }
}

void ClassScene::ShowSceneSecond() {
    if (Node* flower = background->getChildByTag(kFlowerTag)) {
        flower->setVisible(true);
        flower->setOpacity(0);
        engine::ActionPtr fade = engine::fadeIn(kFade);
        flower->runAction(fade);
        CopySpriteAction(flower, 1, 0, nullptr);
        CopySpriteAction(flower, 2, 0, fade);
    }
    GameMenu* menu = MainMenu();
    // Without a menu there is no fade to end, so ShowSceneComplete is not reached and no message
    // is looked up.
    if (!menu) return;
    menu->setVisible(true);
    menu->setOpacity(0);
    menu->runAction(engine::sequence({engine::fadeIn(kFade), engine::callFunc([this] { ShowSceneComplete(); })}));
}

// A morning message at school does not take the lesson away.
void ClassScene::ShowSceneComplete() {
    if (afternoonResumed) {
        ChangeMap();  // the afternoon goes on: its message again, or the map
        return;
    }
    GameEventWindow::Share()->CheckMessageEvent(MessageKey(GameData::SharedGameData()->record()).c_str());
}

// --- the lessons ---

bool ClassScene::PressAllowed() {
    // The order matters: an open save screen or a running lesson swallows the press before the
    // text is touched, and a paused scene uses it to complete the text. Last comes actionDone,
    // which keeps the buttons dead from the end of the lesson until the scene is left. Settings,
    // save and load go through the same test as the lessons.
    if (GameSave::Share()->IsShowData()) return false;
    if (ActivityAnimation::Busy(actionSprite)) return false;
    if (paused) {
        GameEventWindow::Share()->CompleteText();
        return false;
    }
    return !actionDone;
}

void ClassScene::ButtonAction(engine::MenuItem* item) {
    if (!item || !PressAllowed()) return;
    // Must come before ChangeProperty, since the display needs the old values to have something to
    // step from.
    StatFlush::Snapshot(statSnapshot);
    const int tag = item->tag();
    const char* analytics = nullptr;
    switch (tag) {
        case kLanguage: analytics = "school_literature"; break;
        case kScience: analytics = "school_science"; break;
        case kArt: analytics = "school_art"; break;
        case kSport: analytics = "school_physical"; break;
        case kMystery: analytics = "school_misc"; break;
        // Save, load and title return inside the switch, so their tags never reach ChangeProperty
        // or the streak.
        case kSave: GameSave::Share()->SaveGame(); return;
        case kLoad: GameSave::Share()->LoadGame(); return;
        case kTitle: GameSave::Share()->OpenBackMenuTip(); return;
        default: return;
    }
    MobClick(analytics);
    // The tag itself selects the change, so renumbering a lesson in ItemTag would also change what
    // it does to the stats.
    GameProperty::Share()->ChangeProperty(tag);
    PlayAction(tag);
}

void ClassScene::PlayAction(int type) {
    // The menu stays hidden through the animation and the stat display; ChangeMap shows it again.
    if (GameMenu* menu = MainMenu()) menu->setVisible(false);
    Data_Base* r = GameData::SharedGameData()->record();
    // From lastLesson 0 and streak 0, three art lessons count 1, 2, 3; the third passes 2, adds 1
    // to stat 8 and sets the streak back to 0. A change of lesson starts at 0 instead of 1, so
    // after science a run of art counts 0, 1, 2, 3 and earns the point with its fourth lesson.
    if (r->lastLesson == 0) {
        r->lastLesson = type;
        r->lessonStreak += 1;
    } else if (type == r->lastLesson) {
        r->lessonStreak += 1;
        if (r->lessonStreak > 2) {
            r->lessonStreak = 0;
            // This comes after the snapshot in ButtonAction, so the extra point is part of the
            // difference between the old and the new stats.
            r->property[0][8] += 1.0f;
        }
    } else {
        r->lastLesson = type;
        r->lessonStreak = 0;
    }
    actionType = type;
    engine::Action* animation = nullptr;
    switch (type) {
        case kLanguage: animation = languageAction.get(); break;
        case kScience: animation = scienceAction.get(); break;
        case kArt: animation = artAction.get(); break;
        case kSport: animation = sportAction.get(); break;
        case kMystery: animation = mysteryAction.get(); break;
        default: break;
    }
    // A lesson without an animation still takes the full time, and ActionComplete follows in the
    // same way.
    ActivityAnimation::Play(this, actionSprite, animation, [this] { ActionComplete(); });
}

void ClassScene::ActionComplete() {
    // Stop hides the sprite and so ends the block that Busy puts on presses; actionDone takes it
    // over at the end of this method, before control goes back to the scheduler.
    ActivityAnimation::Stop(this, actionSprite);
    actionType = 0;
    FlushPropertyShow();
    actionDone = true;
}

// --- the stat display ---

void ClassScene::FlushPropertyShow() {
    Display(this).Begin();
    // The display moves one step every 0.5 s until Tick reports that it is finished.
    schedule(kFlushProperty, [this](float) { _UTFlushProperty(); }, kStatTick);
}

void ClassScene::ResetStatLabel(int stat) { Display(this).Reset(stat); }

void ClassScene::_UTFlushProperty() {
    if (!Display(this).Tick()) return;
    // The tick timer repeats, so it has to be removed before the one-second pause begins, or it
    // would go on ticking and start the pause again.
    unschedule(kFlushProperty);
    schedule(kChangeMap, [this](float) { ChangeMap(); }, kMapPause);
}

// --- the afternoon ---

void ClassScene::ChangeMap() {
    // The timer that leads here repeats too; left in place it would call this method again each
    // second. When ShowSceneComplete calls directly, there is no timer to remove.
    unschedule(kChangeMap);
    GameData* data = GameData::SharedGameData();
    Data_Base* r = data->record();
    if (GameMenu* menu = MainMenu()) menu->setVisible(true);
    // Set before the message key is built below, so that the lookup asks for the afternoon and not
    // for the morning again.
    r->timeSlot = 1;
    FlushTime();
    for (int stat = 1; stat <= 8; ++stat) {
        // Each value label is put back to its resting state, and its arrow is stopped, before a
        // message or the map follows.
        ResetStatLabel(stat);
        if (engine::Label* label = StatLabel(stat))
            if (engine::Node* arrow = label->getChildByTag(kArrowTag)) arrow->stopAllActions();
    }
    // A message for the afternoon at school keeps the player here; its window leads on.
    if (GameEventWindow::Share()->CheckMessageEvent(MessageKey(r).c_str())) return;
    // Reached when no message holds the player at school. On the early return above, actionDone
    // keeps its value, which is true after a lesson and in a resumed afternoon, so no second
    // lesson can start.
    actionDone = false;
    data->fadeNextSwitch = 1;
    SceneManager::SharedSceneManager()->GoMap();
}

void ClassScene::FlushTime() {
    const Data_Base* r = GameData::SharedGameData()->record();
    if (dateLabel) dateLabel->setString(HomeDateText(r->month, r->day, r->weekday, "昼"));
}

// --- the settings group ---

void ClassScene::OperateSet(engine::MenuItem*) {
    if (!PressAllowed()) return;
    engine::MenuItem* title = Item(kTitle);
    // The title item stands for the whole group: while it still moves, a further press is ignored,
    // so the group cannot be turned round halfway.
    if (!title || title->numberOfRunningActions() > 0) return;
    GameData* data = GameData::SharedGameData();
    const Vec2 base = ChangePos(Vec2{winSize.width - data->CountDevicePos(55.0f),
                                     winSize.height - data->CountDevicePos(10.0f)},
                                2);
    const float step = data->CountDevicePos(60.0f);
    struct Spot { int tag; float dx; };
    // The group opens to the left of the settings button in steps of 60 units: load at -60, save
    // at -120 and title at -180, before scaling to the device.
    const Spot spots[] = {{kLoad, -step}, {kSave, -2 * step}, {kTitle, -3 * step}};
    // Visibility is the group's open flag; no separate field keeps it.
    const bool open = !title->isVisible();
    for (const Spot& s : spots) {
        engine::MenuItem* item = Item(s.tag);
        if (!item) continue;
        item->stopAllActions();
        if (open) {
            item->setVisible(true);
            item->runAction(engine::moveTo(kGroupMove, {base.x + s.dx, base.y}));
        } else {
            // Hiding comes after the slide, so SettingsOpen stays true until the 0.3 s move back
            // has ended.
            item->runAction(engine::sequence({engine::moveTo(kGroupMove, base), engine::hide()}));
        }
    }
}

// --- host alerts, frames and touches ---

void ClassScene::ReceiveAlert(int id, int button) {
    // Button 1 of alert 501 is the one answer that leaves for the menu; others are ignored. The
    // fade flag is cleared here, while ChangeMap sets it on the way to the map.
    if (id != 501 || button != 1) return;
    GameData::SharedGameData()->fadeNextSwitch = 0;
    SceneManager::SharedSceneManager()->GoMenu();
}

void ClassScene::update(float dt) { GameEventWindow::Share()->Update(dt); }

void ClassScene::onTouchesEnded(const std::vector<engine::Touch*>&) { GameEventWindow::Share()->CompleteText(); }

// --- lookups ---

GameMenu* ClassScene::MainMenu() const { return day::MainMenu(background); }
// These lookups search by tag from the background on each call and keep no pointer, so the tags
// given in InitUI and the ones used here must agree.
engine::Node* ClassScene::StatPanel() const { return day::StatPanel(background); }
engine::MenuItem* ClassScene::Item(int tag) const { return day::MenuItem(background, tag); }
engine::Label* ClassScene::StatLabel(int stat) const { return day::StatLabel(background, stat); }

bool ClassScene::SettingsOpen() const {
    engine::MenuItem* title = Item(kTitle);
    // A missing title item counts as a closed group.
    return title && title->isVisible();
}
