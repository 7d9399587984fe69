#include <cstdio>

#include "DumpJson.h"
#include "GameMenu.h"
#include "HomeScene.h"
#include "Label.h"
#include "SceneDumps.h"
#include "SceneManager.h"

namespace {

// The phone panel: where it stands, which cards and buttons a player sees, the star.
template <class Shown, class Item>
void DumpPhone(DumpJson& j, const HomeScene& home, Shown shown, Item item) {
    j.key("phone");
    j.open('{');
    j.field("open", shown(home.phonePanel));
    j.field("mode", home.phoneMode);
    j.field("page", home.friendPage);
    j.field("highest", home.highestFriend);
    j.field("friend", home.selectedFriend);
    j.field("place", home.selectedPlace);
    j.field("title", home.phoneTitle ? home.phoneTitle->pictureName().c_str() : "");
    j.field("bookShown", shown(home.PhoneBook()));
    item("up", home.PhoneMenuItem(HomeScene::kPhoneUpTag));
    item("down", home.PhoneMenuItem(HomeScene::kPhoneDownTag));
    item("back", home.PhoneMenuItem(HomeScene::kPhoneBackTag));
    item("sina", home.PhoneMenuItem(HomeScene::kSinaTag));
    item("weixinFriend", home.PhoneMenuItem(HomeScene::kWeixinFriendTag));
    item("weixinCircle", home.PhoneMenuItem(HomeScene::kWeixinCircleTag));
    j.key("cards");  // cards[i] is person i
    j.open('[');
    for (int person = 0; engine::Node* card = home.PhoneCard(person); ++person) {
        j.open('{');
        j.field("shown", shown(card));
        j.field("chat", shown(home.PhoneCardButton(person, HomeScene::kChatTag)));
        j.field("date", shown(home.PhoneCardButton(person, HomeScene::kDateTag)));
        j.close('}');
    }
    j.close(']');
    j.field("placesShown", shown(home.placesMenu));
    j.key("places");  // places[i] is the button tagged i + 1
    j.open('[');
    for (int i = 0; i < home.placeButtonCount; ++i) {
        engine::Node* button = home.placesMenu ? home.placesMenu->getChildByTag(i + 1) : nullptr;
        auto* label = button ? dynamic_cast<engine::Label*>(button->getChildByTag(HomeScene::kPlaceLabelTag)) : nullptr;
        j.open('{');
        j.field("text", label ? label->string().c_str() : "");
        j.field("visible", shown(button));
        j.close('}');
    }
    j.close(']');
    j.field("star", home.StarPlace());
    j.close('}');
}

}  // namespace

// The home scene while it is the current layer (also under a pushed scene): what a player sees
// of it and where its day stands.
void DumpHome(DumpJson& j) {
    SceneManager* manager = SceneManager::ExistingSceneManager();
    auto* home = manager ? dynamic_cast<HomeScene*>(manager->currentLayer) : nullptr;
    if (!home) return;
    auto shown = [](const engine::Node* n) { return n && n->isVisible() ? 1 : 0; };
    j.key("home");
    j.open('{');
    j.field("actionType", home->actionType);
    j.field("actionDone", home->actionDone ? 1 : 0);
    j.field("actionShown", shown(home->actionSprite));
    j.field("highlighted", home->highlightedStat);
    j.field("flushIndex", home->flushIndex);
    j.field("leaving", home->leaving ? 1 : 0);
    j.field("moreGamesOpen", home->moreGamesOpen ? 1 : 0);
    j.field("night", home->ShowsNight() ? 1 : 0);
    j.field("room", home->background ? home->background->pictureName().c_str() : "");
    j.field("date", home->dateLabel ? home->dateLabel->string().c_str() : "");
    j.field("gold", home->goldLabel ? home->goldLabel->string().c_str() : "");
    j.field("panelShown", shown(home->StatPanel()));
    j.field("menuShown", shown(home->MainMenu()));
    j.field("settingsOpen", home->SettingsOpen() ? 1 : 0);
    j.key("stats");  // stats[s - 1] is stat s
    j.open('[');
    for (int stat = 1; stat <= 8; ++stat) {
        engine::Label* label = home->StatLabel(stat);
        auto* arrow = label ? dynamic_cast<engine::Sprite*>(label->getChildByTag(HomeScene::kArrowTag)) : nullptr;
        char colour[16] = "";
        if (label)
            std::snprintf(colour, sizeof colour, "%d,%d,%d", label->color().r, label->color().g, label->color().b);
        j.open('{');
        j.field("text", label ? label->string().c_str() : "");
        j.field("color", colour);
        j.field("arrow", shown(arrow));
        j.field("arrowPicture", arrow ? arrow->pictureName().c_str() : "");
        j.close('}');
    }
    j.close(']');
    struct Named { const char* name; int tag; };
    const Named items[] = {{"play", HomeScene::kPlay},       {"dress", HomeScene::kDress},
                           {"sleep", HomeScene::kSleep},     {"phone", HomeScene::kPhone},
                           {"work", HomeScene::kWork},       {"shop", HomeScene::kShop},
                           {"freeGold", HomeScene::kFreeGold}, {"moreGames", HomeScene::kMoreGames},
                           {"album", HomeScene::kAlbum},     {"save", HomeScene::kSave},
                           {"load", HomeScene::kLoad},       {"title", HomeScene::kTitle},
                           {"tutorial", HomeScene::kTeach},  {"settings", HomeScene::kSettings}};
    j.key("menu");
    j.open('{');
    auto item = [&](const char* name, engine::MenuItem* it) {
        j.key(name);
        j.open('{');
        j.field("visible", shown(it));
        j.field("enabled", it && it->isEnabled() ? 1 : 0);
        j.close('}');
    };
    for (const Named& n : items) item(n.name, home->Item(n.tag));
    item("leave", home->leaveItem);
    j.close('}');
    DumpPhone(j, *home, shown, item);
    j.close('}');
}
