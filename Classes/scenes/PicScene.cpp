/*
 * Fills nine grid cells with either an earned photo or a block picture, and opens one photo at a
 * time over them. init reads the name table before it builds the grid, because Owned compares a
 * photo's number with the table's size. ShowPhoto finds the full picture's file through a key made
 * of page and number. photoShown decides whether a tap opens or closes, and shownPicture changes
 * with it so the dump can name the open photo.
 */
#include "PicScene.h"

#include <cstdio>

#include "DumpJson.h"
#include "GameData.h"
#include "GameEvent.h"
#include "GameMenu.h"
#include "GameXml.h"
#include "HXmlParse.h"
#include "SceneManager.h"
#include "ScenePictures.h"
#include "SpriteFrame.h"
#include "View.h"

using engine::Ptr;

namespace {
constexpr const char* kSheets[] = {"PicUI.plist"};
constexpr const char* kPhotoList = "Photo.xml";

// Never returns null: a missing picture becomes an empty sprite of 110 by 60, so a button built on
// it keeps an area to tap.
Ptr<engine::Sprite> Picture(const char* name) {
    if (Ptr<engine::Sprite> s = ScenePicture(name, kSheets)) return s;
    Ptr<engine::Sprite> s = engine::make<engine::Sprite>();
    s->setContentSize({110, 60});
    return s;
}
}  // namespace

PicScene::PicScene() {
    for (const char* sheet : kSheets) engine::SpriteFrameCache::get().addSpriteFramesWithFile(sheet);
}

PicScene::~PicScene() {
    for (const char* sheet : kSheets) engine::SpriteFrameCache::get().removeSpriteFramesFromFile(sheet);
}

int PicScene::CompletionPercent(int seen, int total) {
    // A list without a count has nothing to complete.
    if (total <= 0) return 0;
    // 30 seen of 120 gives 1500 / 120 = 12, with the fraction dropped. The product is formed in
    // long long because seen * 50 could overflow an int.
    return static_cast<int>(static_cast<long long>(seen) * 50 / total);
}

bool PicScene::init() {
    if (!GameScene::init()) return false;
    GameData* data = GameData::SharedGameData();
    Data_Base* r = data->record();

    // The parser supplies the keys and the store the text for each. A key without text is kept
    // with an empty string, which ShowPhoto treats as no photo. A table that is already filled is
    // not read again.
    if (photoTable.empty()) {
        std::vector<std::string> names;
        HXmlParse::parserWithFile(kPhotoList, names);
        GameXml::purgeSharedGameXml();
        GameXml* store = GameXml::sharedGameXml();
        store->initGameXMLFilePath(kPhotoList);
        for (const std::string& name : names) photoTable[name] = store->getStringForKey(name.c_str(), "");
    }

    Ptr<engine::Sprite> bg = Picture("Pic_BG.png");
    // Picture's blank is far smaller than the window, so a missing background gets the window's
    // size here.
    if (bg->contentSize().width < winSize.width) bg->setContentSize(winSize);
    bg->setAnchorPoint({0, 0});
    bg->setPosition(0, 0);
    addChild(bg, 1, 1);

    _InitPhotoFrame();

    const int total = GameEvent::Share()->eventNum;
    // A count above the list's length is cut back in the record itself, which keeps the figure at
    // 50 or less. With an empty list the record is left alone.
    if (total > 0 && r->eventSeenCount > total) r->eventSeenCount = total;
    char text[64];
    std::snprintf(text, sizeof text, "事件完成度：%d%s", CompletionPercent(r->eventSeenCount, total), "%");
    Ptr<engine::Label> label = engine::Label::create(text, "TimesNewRomanPSMT-Bold", data->CountDevicePos(16.0f));
    label->setAnchorPoint({0, 0.5f});
    label->setPosition(data->CountDevicePos(Vec2{15, 25}));
    addChild(label, 2, 2);
    ChangePos(label.get(), 1);
    completionLabel = label.get();

    Ptr<GameMenu> back = GameMenu::node(0);
    engine::MenuItem* item = back->SetMenuItemSprite(
        Picture("Pic_Back.png"), ScenePicture("Pic_Back1.png", kSheets), nullptr, [this](engine::MenuItem*) { Back(); },
        {winSize.width - data->CountDevicePos(63.0f), data->CountDevicePos(20.0f)}, {0.5f, 0.5f}, 0);
    ChangePos(item, 1);
    back->setPosition(0, 0);
    back->setAnchorPoint({0, 0});
    // The photo menu is added under the same tag, so the two are told apart by their stored
    // pointers and not by a tag lookup.
    addChild(back, 3, kMenuTag);
    backMenu = back.get();

    HideADEngine();
    return true;
}

void PicScene::onEnterTransitionDidFinish() {
    GameScene::onEnterTransitionDidFinish();
    RemoveGesturePan();
    RemoveGestureLongPress();
}

bool PicScene::Owned(int n) const {
    const Data_Base* r = GameData::SharedGameData()->record();
    // The range test comes first because n indexes photoFlags. A flagged photo also needs a table
    // large enough: with 6 entries, photos 6 to 8 stay locked.
    return n >= 0 && n < kPhotos && r->photoFlags[n] != 0 && static_cast<size_t>(n) < photoTable.size();
}

void PicScene::_InitPhotoFrame() {
    GameData* data = GameData::SharedGameData();
    Ptr<GameMenu> menu = GameMenu::node(0);
    const bool tablet = engine::View::get().targetPlatform() == 5;
    const float x0 = static_cast<float>(data->GetIphone5Offx());
    for (int n = 0; n < kPhotos; ++n) {
        // Cells fill row by row from the top. Photo 5 falls in column 2 of row 1, at x0 + 370 and
        // 155.
        const int c = n % 3, row = n / 3;
        char name[64];
        if (Owned(n)) std::snprintf(name, sizeof name, "Pic%d_Photo%d.png", page, n);
        else std::snprintf(name, sizeof name, "Pic_Block.png");
        engine::MenuItem* item =
            menu->SetMenuItemSprite(Picture(name), nullptr, nullptr, [this](engine::MenuItem* i) { ShowPhoto(i); },
                                    {x0 + 110 + 130.0f * c, 225 - 70.0f * row}, {0.5f, 0.5f}, n);
        // On platform 5 the cell is placed again, 20 units higher and converted to device size.
        if (tablet) item->setPosition(data->CountDevicePos(Vec2{x0 + 110 + 130.0f * c, 245 - 70.0f * row}));
        item->setTag(n);
    }
    menu->setPosition(0, 0);
    menu->setAnchorPoint({0, 0});
    addChild(menu, 3, kMenuTag);
    photoMenu = menu.get();
}

void PicScene::ShowPhoto(engine::MenuItem* sender) {
    // An open photo is closed whatever was tapped, even a locked cell, so this test precedes the
    // look at the sender.
    if (photoShown) {
        photoShown = false;
        shownPicture.clear();
        removeChildByTag(kPhotoTag, true);
        return;
    }
    if (!sender) return;
    const int n = sender->tag();
    if (!Owned(n)) return;
    char key[32];
    // Page 1 and photo 4 give P201_4.
    std::snprintf(key, sizeof key, "P20%d_%d", page, n);
    auto found = photoTable.find(key);
    if (found == photoTable.end() || found->second.empty()) return;
    const std::string file = found->second + ".png";
    // The state changes only once the sprite has been added. A file that fails to load leaves the
    // grid in use, and the next tap tries to open again.
    if (!AddSpriteEx(file.c_str(), 0, this, kPhotoTag, kPhotoTag, {0, 0})) return;
    if (engine::Node* shown = getChildByTag(kPhotoTag)) shown->setAnchorPoint({0, 0});
    shownPicture = file;
    photoShown = true;
}

// Closes the photo when the touch ends on the layer; ShowPhoto repeats these steps for a tap that
// lands on a grid button.
void PicScene::onTouchesEnded(const std::vector<engine::Touch*>&) {
    if (!photoShown) return;
    photoShown = false;
    shownPicture.clear();
    removeChildByTag(kPhotoTag, true);
}

void PicScene::Back() {
    // The flag lets only the first tap through. A second pop would take away the scene below this
    // one.
    if (left) return;
    left = true;
    engine::Director::get().popScene();
    SceneManager::SharedSceneManager()->RemovePushScene();
}

// Null before the grid is built and for numbers outside 0 to 8.
engine::MenuItem* PicScene::PhotoItem(int n) const {
    return photoMenu ? dynamic_cast<engine::MenuItem*>(photoMenu->getChildByTag(n)) : nullptr;
}

void PicScene::DumpState(DumpJson& j) const {
    j.key("album");
    j.open('{');
    j.field("photoShown", photoShown ? 1 : 0);
    j.field("picture", shownPicture.c_str());
    j.field("completion", completionLabel ? completionLabel->string().c_str() : "");
    j.field("names", static_cast<int>(photoTable.size()));
    j.key("photos");  // photos[n]: the grid picture of photo n
    j.open('[');
    for (int n = 0; n < kPhotos; ++n) {
        auto* item = dynamic_cast<engine::MenuItemSprite*>(PhotoItem(n));
        auto* normal = item ? dynamic_cast<engine::Sprite*>(item->normalImage()) : nullptr;
        // A cell without a picture still writes an empty string, so the index in the array stays
        // equal to the photo number.
        j.string(normal ? normal->pictureName().c_str() : "");
    }
    j.close(']');
    j.close('}');
}
