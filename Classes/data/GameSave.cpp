/*
 * Runs the overlays a scene can show above itself: the message box, the save and load screen, and
 * the photo button with its camera frame. A scene hands itself to InitData, or to InitMessageBox
 * for the box alone, and the nodes are built hidden inside it. A touched slot goes through
 * DataOperate, which either saves at once or stores `pendingSlot` and asks a question; CallMessage
 * then acts on the answer. Saving writes the slot's files and then the settings, while loading
 * fills the record and lets RouteLoaded open the matching scene. The pointers kept here refer to
 * nodes of the current scene, so Clean or ForgetScene must drop them when it goes.
 */
#include "GameSave.h"

#include <cstdio>
#include <memory>

#include "Director.h"
#include "FileUtils.h"
#include "GameControl.h"
#include "GameData.h"
#include "GameDialogue.h"
#include "GameMusic.h"
#include "GamePic.h"
#include "GameScene.h"
#include "SceneManager.h"
#include "Texture.h"
#include "TextField.h"
#include "View.h"
#include "WeekdayText.h"

namespace {

std::unique_ptr<GameSave> g_save;

// InitData builds this many slot buttons, whereas the range checks elsewhere accept slots up to
// 20.
constexpr int kSlots = 2;
constexpr int kBoxTag = 10, kBoxLabelTag = 1, kBoxMenuTag = 2, kYesTag = 1, kNoTag = 0;
// Slot buttons use their slot number as tag in the same menu as the back button, so a sixth slot
// would clash with kBackTag.
constexpr int kScreenTag = 2, kSaveHeadingTag = -3, kLoadHeadingTag = -2, kSlotMenuTag = 5, kBackTag = 6;
constexpr int kThumbTag = 1, kNumberTag = 2, kDateTag = 3, kSavedAtTag = 4, kNewMarkerTag = 101;
constexpr int kCameraFrameTag = 100;
// Scene buttons share the menus' priority. The box and then the save screen are offered a touch
// before them: a scene button lying under the screen's back button must not take its touch.
constexpr int kBoxTouchPriority = engine::kMenuTouchPriority - 2;
constexpr int kScreenTouchPriority = engine::kMenuTouchPriority - 1;

GameData* Data() { return GameData::SharedGameData(); }
engine::Vec2 Pos(float x, float y) { return Data()->CountDevicePos(engine::Vec2{x, y}); }

// The font size is scaled here but `at` is not: callers pass a position already scaled. The text
// starts empty and is filled later through the tag.
engine::Ptr<engine::Label> MakeLabel(const char* font, float size, engine::Vec2 at, int tag, engine::Node* parent,
                                     engine::Color3B color, engine::Vec2 anchor = {0.5f, 0.5f}) {
    auto label = engine::Label::create("", font, Data()->CountDevicePos(size));
    label->setColor(color);
    label->setAnchorPoint(anchor);
    label->setPosition(at);
    parent->addChild(label, 1, tag);
    return label;
}

}  // namespace

const char* GameSave::QuestionText(int id) {
    static const char* const kTexts[] = {
        "",
        "覆盖当前存档?",
        "加载游戏吗?",
        "返回菜单，尚未保存的数据会丢失",
        "观看新手教学?",
        "金币不足！",
        "开始%d周目游戏，部分数据将会保留",
        "金币不足！",
        "确定购买该道具?",
        "投票花费100，是否投票?",
        "一辈子只有一次的机会，你确定不参加?",
        "参加评选活动?",
        "这是了解少女秘密的好机会，你确定不参加?",
        "是否继续之前的游戏?",
    };
    // Tested before the range because this id has no entry in the table. Text 6 is a printf format
    // with one %d, so it has to go through formatting before display.
    if (id == kSaveFailedMessage) return "存档失败";
    return id >= 1 && id <= 13 ? kTexts[id] : "";
}

namespace {
// These messages only inform, so they show a single button. SetMessageBox and CallMessage both
// rely on this test.
bool IsOkOnly(int id) { return id == 5 || id == 7 || id == GameSave::kSaveFailedMessage; }
}  // namespace

GameSave* GameSave::Share() {
    if (!g_save) g_save = std::make_unique<GameSave>();
    return g_save.get();
}

void GameSave::Destroy() { g_save.reset(); }

// Lets callers look without creating the object, unlike Share().
GameSave* GameSave::Existing() { return g_save.get(); }

GameSave::GameSave() : winSize(engine::Director::get().winSize()) {}

// --- building ---

void GameSave::InitMessageBox(GameScene* target) {
    scene = target;
    messageId = 0;
    // Cleared before the early returns, so a null scene or a picture that does not load leaves no
    // pointer into an earlier scene.
    messageBox = nullptr;
    if (!scene) return;
    winSize = engine::Director::get().winSize();
    engine::Ptr<engine::Sprite> box =
        scene->AddSprite("MessageTip.png", scene, 100, kBoxTag, {winSize.width / 2, winSize.height / 2});
    if (!box) return;
    box->setVisible(false);
    messageBox = box;
    engine::Size size = box->contentSize();
    MakeLabel("Verdana-Bold", 16, {size.width / 2, Data()->CountDevicePos(68.0f)}, kBoxLabelTag, box,
              engine::colors::white);
    engine::Ptr<GameMenu> menu = GameMenu::node(0);
    menu->setTouchPriority(kBoxTouchPriority);
    // The object is looked up when the button is pressed, so the button holds no pointer that
    // Destroy could make stale.
    auto answer = [](engine::MenuItem* item) { GameSave::Share()->CallMessage(item); };
    menu->SetMenuItemImage("Message_YES.png", "Message_YES1.png", answer,
                           {size.width - Data()->CountDevicePos(100.0f), Data()->CountDevicePos(28.0f)}, {0.5f, 0.5f},
                           kYesTag);
    menu->SetMenuItemImage("Message_NO.png", "Message_NO1.png", answer, Pos(100, 28), {0.5f, 0.5f}, kNoTag);
    box->addChild(menu, 2, kBoxMenuTag);
}

void GameSave::InitData(GameScene* target) {
    scene = target;
    // Every node pointer is cleared first, since the old ones belong to the previous scene. With a
    // null target this clearing is all that happens.
    saveScreen = nullptr;
    newMarker = nullptr;
    photoButton = nullptr;
    cameraFrame = nullptr;
    pendingThumbnail.reset();
    if (scene) {
        winSize = engine::Director::get().winSize();
        engine::Ptr<engine::Sprite> bg =
            scene->AddSprite("DataBG.png", scene, 2, kScreenTag, {winSize.width / 2, winSize.height / 2});
        if (bg) {
            bg->setVisible(false);
            saveScreen = bg;
            // Both headings sit at the same spot; OpenScreen shows the one for its mode.
            for (auto [name, tag] : {std::pair{"Data_Save.png", kSaveHeadingTag}, std::pair{"Data_Load.png", kLoadHeadingTag}})
                if (auto heading = scene->AddSprite(name, bg, 1, tag, Pos(71, 10))) heading->setAnchorPoint({0, 0});

            engine::Ptr<GameMenu> slots = GameMenu::node(0);
            slots->setTouchPriority(kScreenTouchPriority);
            for (int s = 1; s <= kSlots; ++s) {
                engine::Ptr<engine::Sprite> frame = engine::Sprite::create("Data_Frame.png");
                // Without its picture a slot gets no button. SlotFrame then finds nothing and
                // RefreshSlot leaves that slot alone.
                if (!frame) continue;
                // Slots fill columns of three from the top: slot 1 is at (21, 220), slot 2 at (21,
                // 122), and a slot 4 would start the second column at (191, 220).
                float x = (s - 1) % 6 >= 3 ? 21 + 170 : 21;
                float y = 220 - 98.0f * ((s - 1) % 3);
                engine::MenuItem* item = slots->SetMenuItemSprite(
                    frame, nullptr, nullptr, [](engine::MenuItem* i) { GameSave::Share()->DataOperate(i); }, Pos(x, y),
                    {0, 1}, s);
                engine::Color3B black = engine::colors::black;
                MakeLabel(Data()->fontName, 16, Pos(110, 55), kNumberTag, item, black);
                MakeLabel(Data()->fontName, 12, Pos(160, 43), kDateTag, item, black);
                MakeLabel(Data()->fontName, 12, Pos(160, 21), kSavedAtTag, item, black);
            }
            slots->SetMenuItemImage("Data_Back.png", "Data_Back1.png",
                                    [](engine::MenuItem* i) { GameSave::Share()->DataBack(i); },
                                    {bg->contentSize().width - Data()->CountDevicePos(110.0f), Data()->CountDevicePos(6.0f)},
                                    {0, 0}, kBackTag);
            bg->addChild(slots, 3, kSlotMenuTag);
            // Slots are found through the screen, so they can be filled only once it holds them.
            for (int s = 1; s <= kSlots; ++s) RefreshSlot(s);
        }

        // The camera menu hangs on the scene itself, so hiding the save screen does not affect it.
        engine::Ptr<GameMenu> camera = GameMenu::node(0);
        photoButton = camera->SetMenuItemImage("Photo.png", "Photo1.png",
                                               [](engine::MenuItem*) { GameSave::Share()->ScreenShot(); },
                                               {winSize.width - Data()->CountDevicePos(80.0f),
                                                winSize.height - Data()->CountDevicePos(40.0f)},
                                               {0.5f, 0.5f}, 1);
        if (photoButton) photoButton->setVisible(false);
        scene->addChild(camera, 12, 12);

        if (auto frame = scene->AddSprite("PhoneFrame.png", scene, 100, kCameraFrameTag,
                                          {winSize.width / 2, winSize.height / 2})) {
            int platform = engine::View::get().targetPlatform();
            frame->setScale(platform == 5 ? 15 : (winSize.width == 568 || winSize.height == 568) ? 12 : 10);
            frame->setVisible(false);
            cameraFrame = frame;
        }
    }
    // Also runs for a null target, so the message id and box are reset together with the rest.
    InitMessageBox(target);
}

// Only forgets the pointers; no node is removed from the scene. `pendingSlot` and `messageId` are
// not reset here.
void GameSave::Clean() {
    saveScreen = nullptr;
    pendingThumbnail.reset();
    scene = nullptr;
    photoButton = nullptr;
    messageBox = nullptr;
    cameraFrame = nullptr;
    newMarker = nullptr;
}

// Slots are found by tag through the screen and its menu; null means that one of the three is
// absent.
engine::Node* GameSave::SlotFrame(int slot) const {
    if (!saveScreen) return nullptr;
    engine::Node* menu = saveScreen->getChildByTag(kSlotMenuTag);
    return menu ? menu->getChildByTag(slot) : nullptr;
}

void GameSave::RefreshSlot(int slot) {
    engine::Node* frame = SlotFrame(slot);
    // The range keeps `slot - 1` within 0 to 19 for the per-slot arrays of the settings.
    if (!frame || slot < 1 || slot > 20) return;
    const Data_Setting* s = Data()->settings();
    const bool used = s->slotUsed[slot - 1] != 0;

    // The old picture goes first, or the frame would hold two children with the same tag.
    frame->removeChildByTag(kThumbTag);
    engine::Ptr<engine::Node> thumb;
    if (used) {
        char name[32];
        std::snprintf(name, sizeof name, "GameData%d.png", slot);
        std::string path = engine::FileUtils::get().writableFile(name);
        if (engine::Ptr<engine::Texture> tex = path.empty() ? nullptr : engine::Texture::fromFile(path))
            thumb = engine::Sprite::createWithTexture(tex);
    }
    if (!thumb) thumb = engine::Node::create();  // an empty slot, or a thumbnail gone missing
    // The anchor is the top left corner, and y is measured down from the frame's top, so the
    // margins hold for any thumbnail size.
    thumb->setAnchorPoint({0, 1});
    thumb->setPosition(Data()->CountDevicePos(11.0f), frame->contentSize().height - Data()->CountDevicePos(14.0f));
    frame->addChild(thumb, 1, kThumbTag);

    char text[128];
    std::snprintf(text, sizeof text, "%d", slot);
    if (auto* number = dynamic_cast<engine::Label*>(frame->getChildByTag(kNumberTag))) number->setString(text);
    std::snprintf(text, sizeof text, "%u月%u日 %s %s", s->slotMonth[slot - 1], s->slotDay[slot - 1],
                  WeekdayText(static_cast<int>(s->slotWeekday[slot - 1])), "");
    if (auto* date = dynamic_cast<engine::Label*>(frame->getChildByTag(kDateTag))) {
        date->setString(text);
        // An unused slot gets its text as well, built from whatever the settings hold, but keeps
        // it hidden.
        date->setVisible(used);
    }
    if (auto* savedAt = dynamic_cast<engine::Label*>(frame->getChildByTag(kSavedAtTag))) {
        savedAt->setString(s->slotSavedAt[slot - 1]);
        savedAt->setVisible(used);
    }

    // The "new" marker sits on the newest slot.
    if (s->newestSlot == static_cast<uint32_t>(slot)) {
        // Taking the marker off its former frame here means the previously newest slot needs no
        // refresh of its own. InitData has cleared the pointer, so a marker of an earlier scene is
        // not touched.
        if (newMarker) newMarker->removeFromParent();
        engine::Ptr<engine::Sprite> marker = scene ? scene->AddSprite("Data_NewIcon.png", frame, 10, kNewMarkerTag, Pos(150, 65)) : nullptr;
        newMarker = marker;
    }
}

// --- the message box ---

void GameSave::SetOkOnly(bool okOnly) {
    // There is no separate OK button: Yes is hidden, and No moves to the middle and takes the OK
    // pictures. Pressing OK therefore arrives in CallMessage as a no.
    if (!messageBox) return;
    auto* menu = dynamic_cast<GameMenu*>(messageBox->getChildByTag(kBoxMenuTag));
    if (!menu) return;
    engine::Size size = messageBox->contentSize();
    auto* yes = menu->getChildByTag(kYesTag);
    auto* no = dynamic_cast<engine::MenuItemSprite*>(menu->getChildByTag(kNoTag));
    if (yes) yes->setVisible(!okOnly);
    if (!no) return;
    no->setPosition(okOnly ? engine::Vec2{size.width / 2, Data()->CountDevicePos(28.0f)} : Pos(100, 28));
    const char* normal = okOnly ? "Message_OK.png" : "Message_NO.png";
    const char* pressed = okOnly ? "Message_OK1.png" : "Message_NO1.png";
    if (auto* sprite = dynamic_cast<engine::Sprite*>(no->normalImage())) {
        // The picture is exchanged only when the new texture loads; otherwise the button keeps its
        // present look.
        if (engine::Texture* tex = engine::TextureCache::get().addImage(normal)) {
            sprite->setTexture(tex);
            sprite->setPictureName(normal);
        }
    }
    if (auto* sprite = dynamic_cast<engine::Sprite*>(no->selectedImage())) {
        if (engine::Texture* tex = engine::TextureCache::get().addImage(pressed)) {
            sprite->setTexture(tex);
            sprite->setPictureName(pressed);
        }
    }
}

void GameSave::SetMessageBox(int id) {
    // The id is recorded even when there is no box to show. An id of 0 leaves the box's visibility
    // as it was.
    messageId = id;
    if (id == 0 || !messageBox) return;
    messageBox->setVisible(true);
    char text[256];
    // Only this text is used as a format, with the playthrough number filled in. The others pass
    // through "%s", so a percent sign in them would be shown literally.
    if (id == 6) std::snprintf(text, sizeof text, QuestionText(6), Data()->record()->playthrough);
    else std::snprintf(text, sizeof text, "%s", QuestionText(id));
    if (auto* label = dynamic_cast<engine::Label*>(messageBox->getChildByTag(kBoxLabelTag))) label->setString(text);
    SetOkOnly(IsOkOnly(id));
}

bool GameSave::IsShowData() const {
    return (messageBox && messageBox->isVisible()) || (saveScreen && saveScreen->isVisible());
}

void GameSave::CallMessage(engine::MenuItem* item) {
    if (messageBox) messageBox->setVisible(false);
    const int id = messageId;
    // Cleared before the switch because a case may open another box: a failed save or a no to
    // question 11 sets a new id, which clearing later would wipe out.
    messageId = 0;
    if (IsOkOnly(id)) SetOkOnly(false);
    // Anything but the Yes button counts as no, including a null item.
    const bool yes = item && item->tag() == kYesTag;
    GameData* data = Data();
    SceneManager* manager = SceneManager::SharedSceneManager();
    switch (id) {
        case 1:
            if (!yes) break;
            // `pendingSlot` was set by DataOperate when it asked the question.
            SaveSlot(pendingSlot);
            if (scene) scene->MobClick("home_save");
            pendingSlot = 0;
            break;
        case 2:
            if (yes) LoadSlot(pendingSlot);
            break;
        case 3:
        case 4:
            if (!yes) break;
            if (scene) scene->MobClick(id == 3 ? "home_title" : "home_help");
            // The box belongs to the scene about to be left, so the pointer is dropped before the
            // switch.
            messageBox = nullptr;
            data->fadeNextSwitch = 0;
            if (id == 3) manager->GoMenu();
            else manager->GoTeach();
            break;
        case 6:
            if (!yes) break;
            // Set before GoMain, which opens the story from the record. RouteLoaded sends negative
            // chapters without a scene of their own to the same number.
            data->record()->chapter = 199;
            data->fadeNextSwitch = 0;
            manager->GoMain();
            break;
        case 7:
            // This box has only OK, so the scene is told the same thing whatever the answer.
            if (scene) scene->MessageCall(14);
            break;
        case 8:
            // The scene gets 8 for a purchase and 14 for a refusal, the same number that follows
            // message 7.
            if (scene) scene->MessageCall(yes ? 8 : 14);
            break;
        case 9:
        case 10:
        case 13:
            if (yes && scene) scene->MessageCall(id);
            break;
        case 11:
            if (yes) {
                if (scene) scene->MessageCall(11);
            } else {
                // A refusal is asked about once more. Question 12 is worded the other way round,
                // so there yes confirms staying out and no leads to the same call as accepting
                // question 11.
                SetMessageBox(12);
            }
            break;
        case 12:
            if (yes) {
                data->voteDeclined = 1;
                if (scene) scene->Back();
            } else if (scene) {
                scene->MessageCall(11);
            }
            break;
        default:
            break;
    }
}

// --- the save screen ---

void GameSave::ShowSceneInterface(bool visible) {
    if (!scene) return;
    // The panel is looked up by tag in two steps; a scene without it is left unchanged.
    if (engine::Node* bg = scene->getChildByTag(1))
        if (engine::Node* panel = bg->getChildByTag(33)) panel->setVisible(visible);
}

void GameSave::OpenScreen(int mode) {
    // A second request while the screen is open is ignored, so the mode and the thumbnail stay
    // those of the first.
    if (!saveScreen || saveScreen->isVisible()) return;
    Data()->saveScreenMode = mode;
    if (engine::Node* save = saveScreen->getChildByTag(kSaveHeadingTag)) save->setVisible(mode == 0);
    if (engine::Node* load = saveScreen->getChildByTag(kLoadHeadingTag)) load->setVisible(mode == 1);
    // The picture is taken before the screen becomes visible, otherwise the thumbnail would show
    // the save screen instead of the game. Loading needs none.
    if (mode == 0 && scene)
        pendingThumbnail = scene->ScreenShot(Data()->CountDevicePos(80), Data()->CountDevicePos(60));
    saveScreen->setVisible(true);
    ShowSceneInterface(false);
}

void GameSave::SaveGame() { OpenScreen(0); }
void GameSave::LoadGame() { OpenScreen(1); }

void GameSave::DataBack(engine::MenuItem*) {
    // An open question has to be answered first; leaving now would close the screen beneath it.
    if (messageBox && messageBox->isVisible()) return;
    if (saveScreen) saveScreen->setVisible(false);
    // The thumbnail lives as long as the screen stays open, so saving to both slots in one visit
    // uses the same picture.
    if (Data()->saveScreenMode == 0) pendingThumbnail.reset();
    ShowSceneInterface(true);
}

void GameSave::DataOperate(engine::MenuItem* item) {
    if (!item || (messageBox && messageBox->isVisible())) return;
    const int slot = item->tag();
    if (slot < 1 || slot > 20) return;
    const bool used = Data()->settings()->slotUsed[slot - 1] != 0;
    // In load mode an empty slot does nothing and a used one asks question 2. In save mode a used
    // slot asks question 1 before being overwritten, while an empty one is saved at once.
    if (Data()->saveScreenMode == 1) {
        if (!used) return;
        pendingSlot = slot;
        SetMessageBox(2);
    } else if (used) {
        pendingSlot = slot;
        SetMessageBox(1);
    } else {
        SaveSlot(slot);
    }
}

namespace {

// A file of the writable folder as it was before a save began, to put back when a later step
// of the save fails.
struct FileBefore {
    // Reads the whole file into memory, so it must be constructed before the first write to that
    // name.
    explicit FileBefore(const std::string& name) : path(engine::FileUtils::get().writableFile(name)) {
        existed = !path.empty() && engine::FileUtils::readFile(path, bytes);
    }
    void PutBack() const {
        if (path.empty()) return;
        // A file that was there gets its old bytes back; one that was not is removed, so a failed
        // first save leaves nothing behind.
        if (existed) engine::FileUtils::writeFileAtomic(path, bytes.data(), bytes.size());
        else std::remove(path.c_str());
    }
    std::string path, bytes;
    bool existed = false;
};

}  // namespace

// The record and the thumbnail go first, the settings that point at them last: a kill or a
// full disk at any step leaves a slot the settings describe truly.
bool GameSave::SaveSlot(int slot) {
    if (slot < 1 || slot > 20) return false;
    GameData* data = Data();
    const int previousSlot = data->slot;
    // SaveData names its file after `data->slot`, so this has to change before the call. The
    // previous value returns if any step fails.
    data->slot = slot;
    char name[32];
    // ScreenShot is given the name without an extension, while the copy below and RefreshSlot use
    // it with ".png".
    std::snprintf(name, sizeof name, "GameData%d", slot);
    const FileBefore record(GameData::SlotFileName(slot));
    const FileBefore thumbnail(std::string(name) + ".png");

    bool ok = data->SaveData();
    // Without a scene or a pending picture this step is skipped, and a thumbnail already on disk
    // stays.
    if (ok && scene && pendingThumbnail) {
        ok = scene->ScreenShot(pendingThumbnail, name);
        // The settings are still untouched here, so the old record goes back to match the date
        // they show.
        if (!ok) record.PutBack();
    }
    if (ok) {
        Data_Setting* s = data->settings();
        // A full copy, so that one assignment undoes all the fields changed below if the settings
        // cannot be written.
        const Data_Setting before = *s;
        const Data_Base* r = data->record();
        // The date is copied from the record so that the slot list can be drawn without opening
        // each save file.
        s->slotUsed[slot - 1] = 1;
        s->slotYear[slot - 1] = static_cast<uint32_t>(r->year);
        s->slotMonth[slot - 1] = static_cast<uint32_t>(r->month);
        s->slotDay[slot - 1] = static_cast<uint32_t>(r->day);
        s->slotWeekday[slot - 1] = static_cast<uint32_t>(r->weekday);
        s->slotTimeSlot[slot - 1] = static_cast<uint32_t>(r->timeSlot);
        CopyText(s->slotSavedAt[slot - 1], scene ? scene->GetSystemTimeInfo() : std::string());
        s->newestSlot = static_cast<uint32_t>(slot);
        // From here on the slot counts as saved. If this write fails, memory and both files return
        // to their earlier state.
        ok = data->SaveDataFile();
        if (!ok) {
            *s = before;
            record.PutBack();
            thumbnail.PutBack();
        }
    }
    if (!ok) {
        data->slot = previousSlot;
        // CallMessage has already hidden the box and cleared its id by the time a confirmed save
        // gets here, so this message can open in the same box.
        SetMessageBox(kSaveFailedMessage);
        return false;
    }
    // Comes after the settings are updated because the frame is drawn from them.
    RefreshSlot(slot);
    return true;
}

// After a record was loaded: open the scene its `chapter` names. A story chapter reopens at the
// saved line with the saved pictures and music.
void GameSave::RouteLoaded(bool fromQuickSave) {
    GameData* data = Data();
    Data_Base* r = data->record();
    SceneManager* manager = SceneManager::SharedSceneManager();
    const int chapter = r->chapter;
    // -100 and -101 lead home only from a quick save. From a slot, -100 falls through to the last
    // branch and is turned into 199.
    if (chapter == -2 || (fromQuickSave && (chapter == -100 || chapter == -101))) {
        // The quick save is the moment the game was left: home keeps its time of day, as for a
        // slot (the slot's load has said so already).
        if (fromQuickSave) data->loadedAtHome = 1;
        manager->GoHome();
    } else if (chapter == -3) {
        // Left during the afternoon's message: the lesson of that day was already taken.
        if (fromQuickSave && r->timeSlot == 1) data->afternoonAtClass = 1;
        manager->GoClass();
    } else if (chapter == -4) {
        manager->GoMap();
    } else if (chapter == -10 || chapter == -11 || chapter == -12) {
        // Both fields are set before GoEnd, so they are in place when the ending scene is opened.
        data->fadeNextSwitch = 1;
        data->endingId = chapter;
        manager->GoEnd();
    } else {
        // A negative chapter that reaches this branch names no scene above, so the story opens at
        // 199.
        if (chapter < 0) r->chapter = 199;
        // Setting up the chapter plays its first line; keep what the record says to restore.
        const int line = r->textLine;
        // Copied into strings because the record's own arrays may be overwritten while GoMain sets
        // up the chapter.
        const std::string background = r->backgroundPicture, role = r->rolePicture, music = r->musicFile;
        manager->GoMain();
        auto restorePictures = [&] {
            GamePic::Share()->ChangeBG(background.c_str());
            GamePic::Share()->ChangeRole(role.c_str());
            GameMusic::Share()->PlayMusic(music.c_str());
        };
        if (fromQuickSave) {
            // -1 means there is no line to reopen; the quick save then keeps the stage GoMain has
            // set.
            if (line == -1) return;
            // Here the stage is restored first and the line comes last, so changes made by that
            // line stand. For a slot the order is reversed, and the saved pictures and music win
            // over what the line sets.
            restorePictures();
            GameDialogue::Share()->GotoText(line);
        } else {
            // A slot's stage comes back even when there is no line to reopen.
            if (line != -1) GameDialogue::Share()->GotoText(line);
            restorePictures();
        }
    }
}

void GameSave::LoadSlot(int slot) {
    // An unused slot is ignored before anything changes, so the running game stays as it is.
    if (slot < 1 || slot > 20 || !Data()->settings()->slotUsed[slot - 1]) return;
    GameData* data = Data();
    // Selects the file LoadData reads, and remains the current slot afterwards.
    data->slot = slot;
    data->LoadData();
    GameScene* from = scene;
    // The slot holds the stage and the stats its line left; replaying the line must not redo them.
    data->restoring = 1;
    RouteLoaded(false);
    // Cleared as soon as the route is done, so lines played from here on take effect normally.
    data->restoring = 0;
    // The switch may have put another scene here or cleared the pointer; the scene where the load
    // began is used only when there is no current one.
    GameScene* analytics = scene ? scene : from;
    if (analytics) analytics->MobClick("home_load");
    pendingSlot = 0;
}

// Needs no slot, thumbnail or settings entry, since there is a single quick file.
void GameSave::QuickSave() { Data()->QuickSave(); }

void GameSave::QuickLoad() {
    GameData* data = Data();
    data->QuickLoad();
    // Covers the whole route, as in LoadSlot. `slot` keeps its value, because a quick load belongs
    // to no slot.
    data->restoring = 1;
    RouteLoaded(true);
    data->restoring = 0;
}

// --- the photo function ---

void GameSave::ScreenShot() {
    // While the frame of the last photo is still fading, another press is ignored.
    if (cameraFrame && cameraFrame->numberOfRunningActions() > 0) return;
    screenShotRunning = 1;
    // Remembered so that ScreenShotEnd reopens the box only if it was open before the photo.
    messageBoxWasVisible = messageBox && messageBox->isVisible();
    if (messageBox) messageBox->setVisible(false);
    if (photoButton) photoButton->setVisible(false);
    // The dialogue and the controls are hidden only when they serve this same scene. The extra
    // test on `scene` keeps two null pointers from counting as a match.
    if (GameDialogue::Share()->scene == scene && scene) GameDialogue::Share()->IsVisible(false);
    if (GameControl::Share()->scene == scene && scene) GameControl::Share()->SetScreenShot();
    if (cameraFrame) {
        cameraFrame->setOpacity(255);
        cameraFrame->runAction(engine::sequence({engine::fadeOut(2.0), engine::hide()}));
        // Hidden right after the fade starts so that the frame stays out of the picture;
        // ScreenShotEnd shows it again for the rest of the fade.
        cameraFrame->setVisible(false);
    }
    // With a scene, the hidden parts return when ScreenShotEnd is called. Without one there is
    // nothing to capture, so they return at once.
    if (scene) scene->ScreenShot();
    else ScreenShotEnd();
}

void GameSave::ScreenShotEnd() {
    if (cameraFrame) cameraFrame->setVisible(true);
    screenShotRunning = 0;
    if (photoButton) photoButton->setVisible(true);
    // Mirrors ScreenShot step by step; anything newly hidden there has to be shown again here.
    if (messageBox) messageBox->setVisible(messageBoxWasVisible != 0);
    if (GameDialogue::Share()->scene == scene && scene) GameDialogue::Share()->IsVisible(true);
    if (GameControl::Share()->scene == scene && scene) GameControl::Share()->ResetScreenShot();
}

void GameSave::IsScreenShot(bool flag) {
    if (!photoButton) return;
    photoButton->setVisible(flag);
    photoButton->setVisible(false);
}

void GameSave::ForgetScene(GameScene* gone) {
    // If the next scene has already registered itself, `scene` no longer equals `gone` and its
    // fresh pointers are kept.
    if (gone && scene == gone) Clean();
}
