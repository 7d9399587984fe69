/*
 * Turns the chapter list in an XML file into a grid of buttons. init reads titles and numbers into
 * fixed arrays, and InitChapter then makes one button for each entry, tagged with its array index.
 * A press follows that tag back to the chapter number, stores it in the record and goes to the
 * main scene, while Back goes to the menu. Both share the chosen flag, so only the first of them
 * takes effect.
 */
#include "GodScene.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "DumpJson.h"
#include "GameData.h"
#include "GameMenu.h"
#include "GameXml.h"
#include "Label.h"
#include "SceneManager.h"

using engine::Ptr;

namespace {

constexpr const char* kList = "GodChapter.xml";

// A label of the title and a red copy for the pressed picture.
std::pair<Ptr<engine::Label>, Ptr<engine::Label>> TitleLabels(const char* title) {
    auto normal = engine::Label::create(title, "Verdana-Bold", 16);
    auto pressed = engine::Label::create(title, "Verdana-Bold", 16);
    pressed->setColor({255, 0, 0});
    return {normal, pressed};
}

}  // namespace

// Integer division picks the column and the remainder the row, filling downwards. Button 23 is in
// column 2, row 3, at x = 250 and y = 280 - 150 = 130.
engine::Vec2 GodScene::ButtonPosition(int i) {
    return {100.0f * static_cast<float>(i / 10) + 50, 280 - 50.0f * static_cast<float>(i % 10)};
}

bool GodScene::init() {
    if (!GameScene::init()) return false;
    // The zeros also end the titles: the copy below brings no terminator and stops at 63 bytes, so
    // the last byte stays zero.
    std::memset(chapterTitles, 0, sizeof chapterTitles);
    std::memset(chapterNumbers, 0, sizeof chapterNumbers);
    chapterCount = 0;
    // The shared instance has to be fetched after the purge; a pointer taken earlier would refer
    // to the purged one.
    GameXml::purgeSharedGameXml();
    GameXml* store = GameXml::sharedGameXml();
    store->initGameXMLFilePath(kList);
    for (int k = 1; k <= kMaxChapters; ++k) {
        const std::string key = "GodChapter" + std::to_string(k);
        const std::string v = store->getStringForKey(key.c_str(), "");
        const size_t comma = v.find(',');
        // The list ends at the first key that is empty or has no comma, so a gap at GodChapter5
        // also hides GodChapter6. A value of "Dawn, 12" gives the title "Dawn" and the number 12.
        if (v.empty() || comma == std::string::npos) break;
        const std::string title = v.substr(0, std::min<size_t>(comma, kTitleBytes - 1));
        std::memcpy(chapterTitles[k - 1], title.data(), title.size());
        chapterNumbers[k - 1] = std::atoi(v.c_str() + comma + 1);  // skips leading space, stops at the digits
        ++chapterCount;
    }

    InitChapter();

    Ptr<GameMenu> back = GameMenu::node(0);
    // The back button takes its text from the first entry, so the list must have been read by now;
    // with an empty list the text is empty.
    auto [normal, pressed] = TitleLabels(chapterTitles[0]);
    backItem = back->SetMenuItemSprite(normal, pressed, nullptr, [this](engine::MenuItem*) { Back(); },
                                       {winSize.width - 50, 25}, {0.5f, 0.5f}, 0);
    back->setPosition(0, 0);
    back->setAnchorPoint({0, 0});
    addChild(back, 3, kBackMenuTag);

    GameData* data = GameData::SharedGameData();
    data->replayMode = 1;
    data->GameStopMusic();
    data->GamePlayMusic("Music9.mp3", true);
    HideADEngine();
    return true;
}

void GodScene::onEnterTransitionDidFinish() {
    GameScene::onEnterTransitionDidFinish();
    RemoveGesturePan();
    RemoveGestureLongPress();
}

void GodScene::InitChapter() {
    Ptr<GameMenu> menu = GameMenu::node(0);
    // The last argument is the tag, the index that SelectChapter and ChapterItem rely on.
    for (int i = 0; i < chapterCount; ++i) {
        auto [normal, pressed] = TitleLabels(chapterTitles[i]);
        menu->SetMenuItemSprite(normal, pressed, nullptr, [this](engine::MenuItem* s) { SelectChapter(s); },
                                ButtonPosition(i), {0.5f, 0.5f}, i);
    }
    menu->setPosition(0, 0);
    menu->setAnchorPoint({0, 0});
    addChild(menu, 2, kChapterMenuTag);
    chapterMenu = menu.get();
}

void GodScene::SelectChapter(engine::MenuItem* sender) {
    if (!sender || chosen) return;
    const int i = sender->tag();
    // Checked before chosen is set, so a tag outside the list leaves the scene still usable.
    if (i < 0 || i >= chapterCount) return;
    chosen = true;
    GameData* data = GameData::SharedGameData();
    data->record()->chapter = chapterNumbers[i];
    data->fadeNextSwitch = 0;
    SceneManager::SharedSceneManager()->GoMain();
}

void GodScene::Back() {
    if (chosen) return;
    chosen = true;
    SceneManager::SharedSceneManager()->GoMenu();
}

engine::MenuItem* GodScene::ChapterItem(int i) const {
    return chapterMenu ? dynamic_cast<engine::MenuItem*>(chapterMenu->getChildByTag(i)) : nullptr;
}

void GodScene::DumpState(DumpJson& j) const {
    j.key("chapters");
    j.open('{');
    j.field("count", chapterCount);
    j.field("back", backItem ? chapterTitles[0] : "");
    j.key("list");  // list[i]: the title, chapter number and place of button i
    j.open('[');
    for (int i = 0; i < chapterCount; ++i) {
        engine::MenuItem* item = ChapterItem(i);
        j.open('{');
        j.field("title", chapterTitles[i]);
        j.field("chapter", chapterNumbers[i]);
        j.field("x", item ? item->position().x : 0.0f);
        j.field("y", item ? item->position().y : 0.0f);
        j.close('}');
    }
    j.close(']');
    j.close('}');
}
