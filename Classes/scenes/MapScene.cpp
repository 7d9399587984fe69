/*
 * Builds the town map and turns one tap on a place into the next step of the day. init assembles
 * the map picture, the date box, the menu of places and a hidden back button, calling the script
 * manager before the places exist. ButtonAction runs the tapped place's script button and goes
 * home when nothing started. The places are children of the map picture, so they move with it in
 * SetPanStateChanged, while the date box and back button stay fixed to the scene. Touch ends and
 * frame updates go on to the shared event window.
 */
#include "MapScene.h"

#include <algorithm>
#include <cstdio>

#include "GameButton.h"
#include "GameData.h"
#include "GameEventWindow.h"
#include "GameMenu.h"
#include "GameSave.h"
#include "GameScriptManager.h"
#include "HomeDays.h"
#include "SceneManager.h"
#include "ScenePictures.h"
#include "SpriteFrame.h"
#include "View.h"

using engine::Ptr;

namespace {

constexpr const char* kSheets[] = {"MapUI.plist"};

// The tag serves both as the menu item's tag and as the script button number passed to ShowButton.
// Items are anchored at {0, 1}, so each coordinate pair gives the top left corner of the picture.
struct PlaceSpot {
    int tag;
    const char* picture;
    const char* analytics;
    float x, y;              // design units, after the wide-screen offset
    float tabletX, tabletY;  // tablet pixels, not converted
};
constexpr PlaceSpot kPlaces[] = {
    {MapScene::kHome, "Map_Home.png", "map_home", 60, 220, 120, 510},
    {MapScene::kGirl, "Map_Girl.png", "map_home", 120, 180, 240, 410},
    {MapScene::kSchool, "Map_School.png", "map_school", 290, 260, 640, 600},
    {MapScene::kShop, "Map_Shop.png", "map_biz", 270, 150, 560, 340},
    {MapScene::kBeach, "Map_Park.png", "map_beach", 325, 45, 680, 100},
    {MapScene::kAmusement, "Map_Play.png", "map_amusement", 125, 80, 270, 220},
    {MapScene::kPark, "Map_CenterPark.png", "map_park", 145, 245, 310, 580},
};

Ptr<engine::Sprite> Picture(const char* name) { return ScenePicture(name, kSheets); }

}  // namespace

MapScene::MapScene() {
    for (const char* sheet : kSheets) engine::SpriteFrameCache::get().addSpriteFramesWithFile(sheet);
}

MapScene::~MapScene() {
    for (const char* sheet : kSheets) engine::SpriteFrameCache::get().removeSpriteFramesFromFile(sheet);
}

bool MapScene::init() {
    if (!GameScene::init()) return false;
    GameData* data = GameData::SharedGameData();
    Data_Base* r = data->record();
    const float H = winSize.height;

    Ptr<engine::Sprite> map = AddSprite("Map_BG.png", this, 1, 1, {0, 0});
    // The places need a parent even without the picture. An empty sprite of window size takes its
    // place, and the pan range then shrinks to zero.
    if (!map) {
        map = engine::make<engine::Sprite>();
        map->setContentSize(winSize);
        addChild(map, 1, 1);
    }
    // With the anchor at the lower left corner, the position is that corner, which the limits in
    // SetPanStateChanged rely on.
    map->setAnchorPoint({0, 0});
    background = map.get();

    // AttachScenePicture returns a sprite even when the picture is missing, so the date label can
    // be added to it without a check.
    engine::Sprite* timeBox = AttachScenePicture("Map_Time.png", kSheets, this, 2, kTimeBoxTag,
                                                 {0, H + data->CountDevicePos(10.0f)}, {0, 1});
    ChangePos(timeBox, 2);
    Ptr<engine::Label> date = engine::Label::create(HomeDateText(r->month, r->day, r->weekday, "昼"), data->fontName,
                                                    data->CountDevicePos(16.0f));
    date->setAnchorPoint({0, 0.5f});
    date->setPosition(data->CountDevicePos(Vec2{2, 12}));
    timeBox->addChild(date, 1, kBoxLabelTag);
    dateLabel = date.get();

    // Both are set before InitMapScene runs. The chapter is also read again below, as the last
    // part of the message key.
    r->chapter = -4;
    r->textLine = -1;
    GameScriptManager::Share()->InitMapScene(this);

    Ptr<GameMenu> places = GameMenu::node(0);
    places->setPosition(0, 0);
    const bool tablet = engine::View::get().targetPlatform() == 5;
    const float x0 = static_cast<float>(data->GetIphone5Offx());
    for (const PlaceSpot& p : kPlaces) {
        Ptr<engine::Sprite> picture = Picture(p.picture);
        // A missing picture leaves out just this place: PlaceItem returns null for its tag and the
        // others still work.
        if (!picture) continue;
        engine::MenuItem* item = places->SetMenuItemSprite(
            picture, nullptr, nullptr, [this](engine::MenuItem* i) { ButtonAction(i); },
            data->CountDevicePos(Vec2{x0 + p.x, p.y}), {0, 1}, p.tag);
        // On platform 5 the tablet pair replaces the position just given, so the wide-screen
        // offset does not apply to it.
        if (tablet) item->setPosition(p.tabletX, p.tabletY);
    }
    // kPlacesTag and kTimeBoxTag are both 2, which is no clash because this menu hangs on the map
    // and the date box on the scene.
    background->addChild(places, 2, kPlacesTag);

    Ptr<GameMenu> back = GameMenu::node(0);
    back->setPosition(0, 0);
    // Without the normal picture no item is made and BackItem returns null. A missing pressed
    // picture is merely passed on as null.
    if (Ptr<engine::Sprite> normal = Picture("Map_Back.png"))
        if (engine::MenuItem* item =
                back->SetMenuItemSprite(normal, Picture("Map_Back1.png"), nullptr,
                                        [this](engine::MenuItem* i) { BackMenu(i); }, {440, 30}, {0.5f, 0.5f}, kBackTag))
            item->setVisible(false);
    addChild(back, 3, kBackMenuTag);

    placePressed = false;
    char key[64];
    // Month 4, day 12, slot 2 and chapter -4 give M4_12_2_-4. Four ints at their longest still fit
    // in the buffer.
    std::snprintf(key, sizeof key, "M%d_%d_%d_%d", r->month, r->day, r->timeSlot, r->chapter);
    GameEventWindow::Share()->CheckMessageEvent(key);
    data->GameStopMusic();
    data->GamePlayMusic("Music8.mp3", true);
    ShowADEngine();
    return true;
}

void MapScene::onEnterTransitionDidFinish() {
    // The base goes first, so the removals below also cover gestures it may register at this
    // point.
    GameScene::onEnterTransitionDidFinish();
    RemoveGesturePan();
    RemoveGestureLongPress();
}

void MapScene::ButtonAction(engine::MenuItem* item) {
    if (!item || GameSave::Share()->IsShowData()) return;
    // A tap while paused only completes the text. placePressed stays untouched, so a place can
    // still be chosen afterwards.
    if (paused) {
        GameEventWindow::Share()->CompleteText();
        return;
    }
    if (placePressed) return;
    // Set before ShowButton, so that a second tap is dropped while the event starts or the scene
    // changes. init clears it for the next visit.
    placePressed = true;
    const int tag = item->tag();
    const int started = GameButton::Share()->ShowButton(tag);
    for (const PlaceSpot& p : kPlaces)
        if (p.tag == tag) MobClick(p.analytics);
    GameData* data = GameData::SharedGameData();
    Data_Base* r = data->record();
    if (tag == kHome) {
        if (started == 0) {
            SceneManager::SharedSceneManager()->GoHome();
            return;
        }
        data->freshEntry = 0;
        r->nightAtHome = 1;
        return;
    }
    r->nightAtHome = 1;
    // A place without an event would leave the player stuck on the map: the evening is spent
    // at home instead.
    if (started == 0) {
        data->fadeNextSwitch = 1;
        SceneManager::SharedSceneManager()->GoHome();
    }
}

// While the event window's mode is not 0, a tap only completes its text. Otherwise it opens the
// tip, and the switch to the menu itself is made in ReceiveAlert.
void MapScene::BackMenu(engine::MenuItem*) {
    GameEventWindow* window = GameEventWindow::Share();
    if (window->mode != 0) {
        window->CompleteText();
        return;
    }
    GameSave::Share()->OpenBackMenuTip();
}

void MapScene::SetPanStateChanged(Vec2 delta) {
    if (!background) return;
    const engine::Rect box = background->boundingBox();
    Vec2 p{background->position().x + delta.x, background->position().y + delta.y};
    // A map 600 wide in a 480 window may lie between -120 and 0, so no gap opens at either side.
    // For a map smaller than the window the inner min gives 0 and pins it; without it the lower
    // bound would exceed the upper, which std::clamp does not allow.
    p.x = std::clamp(p.x, std::min(0.0f, winSize.width - box.size.width), 0.0f);
    p.y = std::clamp(p.y, std::min(0.0f, winSize.height - box.size.height), 0.0f);
    background->setPosition(p);
}

void MapScene::ReceiveAlert(int id, int button) {
    // Only button 1 of alert 501 leads to the menu; other answers leave the map as it is.
    if (id != 501 || button != 1) return;
    GameData::SharedGameData()->fadeNextSwitch = 0;
    SceneManager::SharedSceneManager()->GoMenu();
}

void MapScene::update(float dt) { GameEventWindow::Share()->Update(dt); }

void MapScene::onTouchesEnded(const std::vector<engine::Touch*>&) { GameEventWindow::Share()->CompleteText(); }

GameMenu* MapScene::PlaceMenu() const {
    return background ? dynamic_cast<GameMenu*>(background->getChildByTag(kPlacesTag)) : nullptr;
}

// Null when the map, its menu or the item with this tag does not exist, so callers have to check.
engine::MenuItem* MapScene::PlaceItem(int tag) const {
    GameMenu* menu = PlaceMenu();
    return menu ? dynamic_cast<engine::MenuItem*>(menu->getChildByTag(tag)) : nullptr;
}

engine::MenuItem* MapScene::BackItem() const {
    auto* menu = dynamic_cast<GameMenu*>(getChildByTag(kBackMenuTag));
    return menu ? dynamic_cast<engine::MenuItem*>(menu->getChildByTag(kBackTag)) : nullptr;
}
