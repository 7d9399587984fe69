/*
 * Builds three still screens up front, all hidden, and lets SetTeachStep show one at a time and
 * point at its buttons. A step that points sets stepPaused, hides the tutorial window and starts a
 * one-second timer; TeachResume then hides the arrows and brings the window back. While stepPaused
 * is set, neither frame time nor touches reach the window. Arrow positions are computed again from
 * the same layout numbers the screens are built with, so a button moved in one place must be moved
 * in the other.
 */
#include "TeachScene.h"

#include <cstdio>

#include "Action.h"
#include "DumpJson.h"
#include "GameData.h"
#include "GameEventWindow.h"
#include "ScenePictures.h"
#include "SpriteFrame.h"
#include "View.h"

using engine::Ptr;
using engine::Vec2;

namespace {

constexpr const char* kSheets[] = {"TeachUI.plist"};
// The timer's key: TeachPause schedules under it and TeachResume cancels by it.
const char* const kResume = "TeachResume";

engine::Sprite* Put(const char* name, engine::Node* parent, int z, int tag, Vec2 pos, Vec2 anchor) {
    return AttachScenePicture(name, kSheets, parent, z, tag, pos, anchor);
}

bool Tablet() { return engine::View::get().targetPlatform() == 5; }

// Holds two layouts: x and y get the wide-screen offset added, while tabletX and tabletY are used
// exactly as written.
struct Icon { int tag; const char* name; float x, y, tabletX, tabletY; };
constexpr Icon kIcons[] = {
    {TeachScene::kMapHome, "Teach_Map_Home.png", 60, 220, 120, 510},
    {TeachScene::kMapGirl, "Teach_Map_Girl.png", 120, 180, 240, 410},
    {TeachScene::kMapSchool, "Teach_Map_School.png", 290, 260, 640, 600},
    {TeachScene::kMapShop, "Teach_Map_Shop.png", 270, 150, 560, 340},
    {TeachScene::kMapPark, "Teach_Map_Park.png", 310, 40, 680, 100},
    {TeachScene::kMapPlay, "Teach_Map_Play.png", 125, 80, 270, 220},
    {TeachScene::kMapCenterPark, "Teach_Map_CenterPark.png", 145, 245, 310, 580},
};

// The tags TeachResume clears: the lesson arrows and the map's extra arrows.
bool ExtraArrowTag(int tag) {
    // Lesson arrows use the even tags 102 to 110 and map arrows 154, 156, 158 and 160. The map
    // icons also have tags 101 to 107, but they are children of mapPicture, so searches among the
    // scene's own children do not touch them.
    return (tag >= 101 && tag <= 110) || (tag >= 151 && tag <= 154) || tag == 156 || tag == 158 || tag == 160;
}

}  // namespace

// Loaded here so the frames are cached before init builds the pictures; the destructor removes the
// same sheet.
TeachScene::TeachScene() { engine::SpriteFrameCache::get().addSpriteFramesWithFile("TeachUI.plist"); }

TeachScene::~TeachScene() { engine::SpriteFrameCache::get().removeSpriteFramesFromFile("TeachUI.plist"); }

bool TeachScene::init() {
    if (!GameScene::init()) return false;
    _InitHome();
    _InitSchool();
    _InitMap();
    GameEventWindow* window = GameEventWindow::Share();
    window->InitGameEventWindow(this);
    guidePicture = Put("Teach_Role.png", this, 2, kGuideTag, {winSize.width * 0.5f, 0}, {0.5f, 0});
    guideArrow = Put("Teach_Arrow.png", this, 9, kArrowTag, {0, 0}, {0.5f, 0.5f});
    guideArrow->setVisible(false);
    // Comes after the pictures and the arrow are made, because SetTeachStep uses them without a
    // null check.
    window->InitGameEventWindow();
    HideADEngine();
    return true;
}

void TeachScene::onEnterTransitionDidFinish() {
    GameScene::onEnterTransitionDidFinish();
    RemoveGesturePan();
    RemoveGestureLongPress();
}

// --- the mock-ups ---

void TeachScene::_InitHome() {
    GameData* data = GameData::SharedGameData();
    const float W = winSize.width, H = winSize.height;
    const float x0 = static_cast<float>(data->GetIphone5Offx());
    auto u = [data](float v) { return data->CountDevicePos(v); };
    homePicture = Put("Teach_Home.png", this, 1, kPictureTag, {0, 0}, {0, 0});
    homePicture->setVisible(false);
    ChangePos(Put("Teach_FlowerBG.png", homePicture, 1, 1, {0, 0}, {0, 0}), 1);
    Put("Teach_PropertyShow.png", homePicture, 1, 1, {0, 0}, {0, 0});
    // The order matters: HomeButtonX takes an index into this row, so 0 is Play, 3 Leave and 5
    // Work.
    const char* row[] = {"Teach_Play.png", "Teach_Dress.png", "Teach_Sleep.png",
                         "Teach_Leave.png", "Teach_Phone.png", "Teach_Work.png"};
    for (int k = 0; k < 6; ++k) {
        engine::Sprite* b = Put(row[k], homePicture, 1, 1, data->CountDevicePos(Vec2{x0 + 5 + 79.0f * k, 35}), {0, 1});
        ChangePos(b, 1);
        // The last button's width stands for the whole row, and LessonX uses it for the school's
        // row too, so _InitHome must run before any step points at a button.
        if (k == 5) buttonWidth = static_cast<int>(b->contentSize().width);
    }
    ChangePos(Put("Teach_Shop.png", homePicture, 1, 1, {W - u(55), u(90)}, {0, 1}), 1);
    // The step is negative, so adding it to x moves left and adding it to y moves down. With a
    // scale of 1, the third corner button (k = 2) has its left edge at W - 55 - 120 = W - 175.
    const float xc = W - u(55), yc = H - u(10), step = u(-60);
    const char* corner[] = {"Teach_Set.png", "Teach_Load.png", "Teach_Save.png", "Teach_Back.png"};
    for (int k = 0; k < 4; ++k) ChangePos(Put(corner[k], homePicture, 1, 1, {xc + k * step, yc}, {0, 1}), 2);
    ChangePos(Put("Teach_Teach.png", homePicture, 1, 1, {xc, yc + step}, {0, 1}), 2);
    engine::Sprite* photo = Put("Teach_Photo.png", homePicture, 1, 1, {xc, yc + 2 * step}, {0, 1});
    ChangePos(photo, 2);
    // Measured once for the whole corner group. SetTeachStep also uses it as the buttons' height,
    // so it counts on them being square.
    cornerWidth = static_cast<int>(photo->contentSize().width);
}

void TeachScene::_InitSchool() {
    GameData* data = GameData::SharedGameData();
    const float W = winSize.width, H = winSize.height;
    const float x0 = static_cast<float>(data->GetIphone5Offx());
    schoolPicture = Put("Teach_School.png", this, 1, kPictureTag, {0, 0}, {0, 0});
    schoolPicture->setVisible(false);
    ChangePos(Put("Teach_FlowerBG.png", schoolPicture, 1, 1, {0, 0}, {0, 0}), 1);
    Put("Teach_PropertyShow.png", schoolPicture, 1, 1, {0, 0}, {0, 0});
    const char* lessons[] = {"Teach_Language.png", "Teach_Science.png", "Teach_Art.png", "Teach_Mystery.png",
                             "Teach_Sport.png"};
    // Five lessons keep the home row's spacing of 79 but start at 45 instead of 5. LessonX repeats
    // both numbers.
    for (int k = 0; k < 5; ++k)
        ChangePos(Put(lessons[k], schoolPicture, 1, 1, data->CountDevicePos(Vec2{x0 + 45 + 79.0f * k, 35}), {0, 1}),
                  1);
    const float xc = W - data->CountDevicePos(55.0f), yc = H - data->CountDevicePos(10.0f);
    const float step = data->CountDevicePos(-60.0f);
    const char* corner[] = {"Teach_Set.png", "Teach_Load.png", "Teach_Save.png", "Teach_Back.png"};
    for (int k = 0; k < 4; ++k) ChangePos(Put(corner[k], schoolPicture, 1, 1, {xc + k * step, yc}, {0, 1}), 2);
}

void TeachScene::_InitMap() {
    GameData* data = GameData::SharedGameData();
    const float x0 = static_cast<float>(data->GetIphone5Offx());
    const bool tablet = Tablet();
    mapPicture = Put("Teach_Map.png", this, 1, kPictureTag, {0, 0}, {0, 0});
    mapPicture->setVisible(false);
    for (const Icon& icon : kIcons) {
        const Vec2 at = tablet ? Vec2{icon.tabletX, icon.tabletY} : Vec2{x0 + icon.x, icon.y};
        Put(icon.name, mapPicture, 1, icon.tag, at, {0, 1});
    }
    Put("Teach_Back.png", mapPicture, 1, 1, data->CountDevicePos(Vec2{440, 30}), {0.5f, 0.5f})->setVisible(false);
}

// --- arrows ---

engine::Sprite* TeachScene::NewArrow(int tag) { return Put("Teach_Arrow.png", this, 9, tag, {0, 0}, {0.5f, 0.5f}); }

// Places an arrow 30 units from the target and bobs it 8 units towards it and back. Type 0 sits
// above the target, type 1 below it and flipped, type 2 to its left and turned sideways. Any other
// type stops the arrow's old movement but leaves its place and visibility alone.
void TeachScene::_FlushHomeStep(engine::Sprite* arrow, int type, int x, int y) {
    if (!arrow) return;
    // The guide arrow is reused from step to step; without this the earlier endless bob would go
    // on and add to the new one.
    arrow->stopAllActions();
    Vec2 at, bob;
    switch (type) {
        case 0:
            arrow->setRotation(0);
            arrow->setFlipY(false);
            at = {float(x), float(y + 30)};
            bob = {0, -8};
            break;
        case 1:
            arrow->setRotation(0);
            arrow->setFlipY(true);
            at = {float(x), float(y - 30)};
            bob = {0, 8};
            break;
        case 2:
            arrow->setRotation(-90);
            arrow->setFlipY(false);
            at = {float(x - 30), float(y)};
            bob = {8, 0};
            break;
        default: return;
    }
    arrow->setPosition(at);
    arrow->setVisible(true);
    // The two moves cancel out, so the arrow is back at its start every 0.8 seconds and does not
    // drift.
    arrow->runAction(engine::repeatForever(
        engine::sequence({engine::moveBy(kBobSeconds, bob), engine::moveBy(kBobSeconds, {-bob.x, -bob.y})})));
}

// For steps with a single arrow. Steps that show several call the underscore version for each and
// pause once at the end.
void TeachScene::FlushHomeStep(int type, int x, int y) {
    _FlushHomeStep(guideArrow, type, x, y);
    TeachPause();
}

// Sets neither rotation nor flip. In the tour's order the guide arrow comes here upright because
// step 32, the last to point at a home button, is of type 0.
void TeachScene::_FlushMapStep(engine::Sprite* arrow, int x, int y) {
    if (!arrow) return;
    arrow->stopAllActions();
    arrow->setPosition(float(x), float(y));
    arrow->setVisible(true);
    arrow->runAction(engine::repeatForever(
        engine::sequence({engine::moveBy(kBobSeconds, {0, -8}), engine::moveBy(kBobSeconds, {0, 8})})));
}

void TeachScene::FlushMapStep(int x, int y) {
    _FlushMapStep(guideArrow, x, y);
    TeachPause();
}

Vec2 TeachScene::MapPoint(int icon) const {
    engine::Node* n = mapPicture ? mapPicture->getChildByTag(icon) : nullptr;
    // A missing map or icon gives the point (0, 0), so the arrow appears in the corner rather than
    // the tour crashing.
    if (!n) return {};
    const Vec2 p = n->position();
    const engine::Size s = n->contentSize();
    // The map picture sits at the scene's origin, so its children's coordinates serve directly for
    // arrows, which are children of the scene.
    return {float(int(p.x + s.width / 2)), float(int(p.y + s.height))};
}

// --- pausing for an arrow ---

void TeachScene::TeachPause() {
    stepPaused = true;
    GameEventWindow::Share()->IsVisible(false);
    scheduleOnce(kResume, [this](float) { TeachResume(); }, kPointSeconds);
}

void TeachScene::TeachResume() {
    // Cancels the pending timer when the resume is called early, so it cannot fire later and cut
    // short the next pause.
    unschedule(kResume);
    stepPaused = false;
    GameEventWindow::Share()->IsVisible(true);
    if (guideArrow) guideArrow->setVisible(false);
    // Extra arrows are only hidden here, since removing children would disturb the list being
    // walked. Steps 54 and 61 remove them.
    for (const auto& child : children())
        if (ExtraArrowTag(child->tag())) child->setVisible(false);
}

void TeachScene::_ResumeSprite(int tag) {
    if (engine::Node* n = getChildByTag(tag)) n->setVisible(false);
}

// --- steps ---

int TeachScene::HomeButtonX(int k) const {
    GameData* data = GameData::SharedGameData();
    const int t = Tablet() ? 18 : 0;
    // Gives the middle of button k. With a scale of 1, no offsets and a width of 70, k = 2 gives 5
    // + 158 + 35 = 198.
    return int(t + data->CountDevicePos(5.0f) + k * data->CountDevicePos(79.0f) + buttonWidth / 2 +
               data->GetIphone5Offx());
}

int TeachScene::LessonX(int k) const {
    GameData* data = GameData::SharedGameData();
    const int t = Tablet() ? 18 : 0;
    return int(t + data->CountDevicePos(45.0f) + k * data->CountDevicePos(79.0f) + buttonWidth / 2 +
               data->GetIphone5Offx());
}

// Numbers without a case change nothing, so the current screen simply stays while those lines are
// spoken.
void TeachScene::SetTeachStep(int n) {
    GameData* data = GameData::SharedGameData();
    auto u = [data](float v) { return data->CountDevicePos(v); };
    const int y = int(u(35));
    const float xc = winSize.width - u(55), yc = winSize.height - u(10), step = u(-60);
    const int half = cornerWidth / 2;
    auto toMap = [this](int icon) {
        Vec2 p = MapPoint(icon);
        FlushMapStep(int(p.x), int(p.y));
    };
    switch (n) {
        case 2:
            homePicture->setVisible(true);
            guidePicture->setVisible(false);
            break;
        case 3: FlushHomeStep(0, HomeButtonX(0), y); break;
        case 6: FlushHomeStep(0, HomeButtonX(1), y); break;
        case 9: FlushHomeStep(0, HomeButtonX(5), y); break;
        case 18: FlushHomeStep(0, HomeButtonX(2), y); break;
        case 20: FlushHomeStep(0, HomeButtonX(4), y); break;
        // Aims at the middle of the photo button's left side. On a 480 by 320 screen with a scale
        // of 1 and a cornerWidth of 50, the target is (425, 310 - 120 - 25) = (425, 165), and type
        // 2 puts the arrow at x = 395.
        case 23: FlushHomeStep(2, int(xc), int(yc + 2 * step - half)); break;
        // Aims at the bottom middle of the save button from below. With the same numbers the
        // target is (425 - 120 + 25, 310 - 50) = (330, 260), and the arrow starts at y = 230.
        case 25: FlushHomeStep(1, int(xc + 2 * step + half), int(yc - cornerWidth)); break;
        case 26: FlushHomeStep(1, int(xc + step + half), int(yc - cornerWidth)); break;
        case 28: FlushHomeStep(2, int(xc), int(u(90) - half)); break;
        case 29: FlushHomeStep(1, int(xc + 3 * step + half), int(yc - cornerWidth)); break;
        case 31: FlushHomeStep(2, int(xc), int(yc + step - half)); break;
        case 32: FlushHomeStep(0, HomeButtonX(3), y); break;
        case 35:
            homePicture->setVisible(false);
            schoolPicture->setVisible(true);
            guideArrow->setVisible(false);
            break;
        case 38:
            // The five arrows get tags 102, 104, 106, 108 and 110, which must stay inside the
            // ranges ExtraArrowTag accepts or TeachResume would leave them showing.
            for (int k = 0; k < 5; ++k) _FlushHomeStep(NewArrow(kFirstLessonArrow + 2 * k), 0, LessonX(k), y);
            TeachPause();
            break;
        case 54:
            // Repeats for each tag until none is left, so duplicates go as well if the lesson step
            // ran more than once.
            for (int tag = 101; tag <= 110; ++tag)
                while (getChildByTag(tag)) removeChildByTag(tag);
            schoolPicture->setVisible(false);
            mapPicture->setVisible(true);
            break;
        case 55: toMap(kMapSchool); break;
        case 57: {
            guideArrow->setVisible(false);
            const int icons[] = {kMapShop, kMapPark, kMapPlay, kMapCenterPark};
            for (int i = 0; i < 4; ++i) {
                Vec2 p = MapPoint(icons[i]);
                _FlushMapStep(NewArrow(kFirstMapArrow + 2 * i), int(p.x), int(p.y));
            }
            TeachPause();
            break;
        }
        case 61:
            // The four map arrows are done with before the guide arrow points alone; these tags
            // must match those given out in step 57.
            for (int tag : {154, 156, 158, 160})
                while (getChildByTag(tag)) removeChildByTag(tag);
            toMap(kMapGirl);
            break;
        case 63: toMap(kMapHome); break;
        default: break;
    }
}

// --- frames and touches ---

void TeachScene::update(float dt) {
    // Holding back the frame time keeps the text from running on while the window is hidden.
    if (!stepPaused) GameEventWindow::Share()->Update(dt);
}

void TeachScene::onTouchesEnded(const std::vector<engine::Touch*>&) {
    // A tap during a pause is dropped, so it cannot finish a line the player cannot see.
    if (!stepPaused) GameEventWindow::Share()->CompleteText();
}

void TeachScene::DumpState(DumpJson& j) const {
    auto shown = [](const engine::Node* n) { return n && n->isVisible() ? 1 : 0; };
    const GameEventWindow* window = GameEventWindow::Existing();
    const char* screen = shown(mapPicture) ? "map" : shown(schoolPicture) ? "school" : shown(homePicture) ? "home" : "";
    int extra = 0;
    // Counts visible arrows only; those hidden by TeachResume and awaiting removal are left out.
    for (const auto& child : children())
        if (ExtraArrowTag(child->tag()) && child->isVisible()) ++extra;
    j.key("teach");
    j.open('{');
    // Reports -1 when there is no window or its mode is not 3.
    j.field("line", window && window->mode == 3 ? window->lineIndex : -1);
    j.field("screen", screen);
    j.field("guideShown", shown(guidePicture));
    j.field("stepPaused", stepPaused ? 1 : 0);
    j.field("arrowShown", shown(guideArrow));
    j.field("arrowX", guideArrow ? guideArrow->position().x : 0);
    j.field("arrowY", guideArrow ? guideArrow->position().y : 0);
    j.field("arrowRotation", guideArrow ? guideArrow->rotation() : 0);
    j.field("arrowFlipped", guideArrow && guideArrow->flipY() ? 1 : 0);
    j.field("extraArrows", extra);
    j.close('}');
}
