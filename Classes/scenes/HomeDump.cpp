/*
 * Writes what the home scene shows, and the state behind it, as one nested JSON object. DumpHome
 * takes the scene manager's current layer, writes the scene's fields, stat labels and menu items,
 * and lets DumpPhone add the phone panel inside the same object. Nodes are reached through the
 * scene's own lookups, and a missing one is written as 0 or an empty string, so the named fields
 * stay the same. Each open needs its matching close for the nesting to hold.
 */
#include "DayDumpParts.h"
#include "GameMenu.h"
#include "HomeScene.h"
#include "SceneDumps.h"
#include "SceneManager.h"

namespace {

// The phone panel: where it stands, which cards and buttons a player sees, the star.
void DumpPhone(DumpJson& j, const HomeScene& home) {
    j.key("phone");
    j.open('{');
    j.field("open", DumpShown(home.phonePanel));
    j.field("mode", home.phoneMode);
    j.field("page", home.friendPage);
    j.field("highest", home.highestFriend);
    j.field("friend", home.selectedFriend);
    j.field("place", home.selectedPlace);
    j.field("title", home.phoneTitle ? home.phoneTitle->pictureName().c_str() : "");
    j.field("bookShown", DumpShown(home.PhoneBook()));
    DumpMenuItem(j, "up", home.PhoneMenuItem(HomeScene::kPhoneUpTag));
    DumpMenuItem(j, "down", home.PhoneMenuItem(HomeScene::kPhoneDownTag));
    DumpMenuItem(j, "back", home.PhoneMenuItem(HomeScene::kPhoneBackTag));
    // The share buttons are built only when their switches are on; without them these entries have
    // both values 0.
    DumpMenuItem(j, "sina", home.PhoneMenuItem(HomeScene::kSinaTag));
    DumpMenuItem(j, "weixinFriend", home.PhoneMenuItem(HomeScene::kWeixinFriendTag));
    DumpMenuItem(j, "weixinCircle", home.PhoneMenuItem(HomeScene::kWeixinCircleTag));
    j.key("cards");  // cards[i] is person i
    j.open('[');
    // PhoneCard returns null from nameCount on, which ends the loop. Hidden cards still have a
    // node, so locked persons and other pages are listed too, with shown at 0.
    for (int person = 0; engine::Node* card = home.PhoneCard(person); ++person) {
        j.open('{');
        j.field("shown", DumpShown(card));
        j.field("chat", DumpShown(home.PhoneCardButton(person, HomeScene::kChatTag)));
        // Person 0 has no date button, so this is 0 there.
        j.field("date", DumpShown(home.PhoneCardButton(person, HomeScene::kDateTag)));
        j.close('}');
    }
    j.close(']');
    j.field("placesShown", DumpShown(home.placesMenu));
    j.key("places");  // places[i] is the button tagged i + 1
    j.open('[');
    // Covers all the buttons that were built, not just the chosen person's places. With six
    // buttons and a person who has four places, the last two give visible 0 and keep their earlier
    // text.
    for (int i = 0; i < home.placeButtonCount; ++i) {
        engine::Node* button = home.placesMenu ? home.placesMenu->getChildByTag(i + 1) : nullptr;
        auto* label = button ? dynamic_cast<engine::Label*>(button->getChildByTag(HomeScene::kPlaceLabelTag)) : nullptr;
        j.open('{');
        j.field("text", label ? label->string().c_str() : "");
        j.field("visible", DumpShown(button));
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
    // The cast yields null for any other kind of layer, and then even the "home" key is left out.
    auto* home = manager ? dynamic_cast<HomeScene*>(manager->currentLayer) : nullptr;
    if (!home) return;
    j.key("home");
    j.open('{');
    j.field("actionType", home->actionType);
    j.field("actionDone", home->actionDone ? 1 : 0);
    j.field("actionShown", DumpShown(home->actionSprite));
    j.field("highlighted", home->highlightedStat);
    j.field("flushIndex", home->flushIndex);
    j.field("leaving", home->leaving ? 1 : 0);
    j.field("moreGamesOpen", home->moreGamesOpen ? 1 : 0);
    j.field("night", home->ShowsNight() ? 1 : 0);
    j.field("room", home->background ? home->background->pictureName().c_str() : "");
    j.field("date", home->dateLabel ? home->dateLabel->string().c_str() : "");
    j.field("gold", home->goldLabel ? home->goldLabel->string().c_str() : "");
    j.field("panelShown", DumpShown(home->StatPanel()));
    j.field("menuShown", DumpShown(home->MainMenu()));
    j.field("settingsOpen", home->SettingsOpen() ? 1 : 0);
    DumpStatLabels(j, *home);
    struct Named { const char* name; int tag; };
    // A button listed here is found by its tag in the main menu. The leave button is held by
    // pointer instead, so it is written separately after the loop.
    const Named items[] = {{"play", HomeScene::kPlay},       {"dress", HomeScene::kDress},
                           {"sleep", HomeScene::kSleep},     {"phone", HomeScene::kPhone},
                           {"work", HomeScene::kWork},       {"shop", HomeScene::kShop},
                           {"freeGold", HomeScene::kFreeGold}, {"moreGames", HomeScene::kMoreGames},
                           {"album", HomeScene::kAlbum},     {"save", HomeScene::kSave},
                           {"load", HomeScene::kLoad},       {"title", HomeScene::kTitle},
                           {"tutorial", HomeScene::kTeach},  {"settings", HomeScene::kSettings}};
    j.key("menu");
    j.open('{');
    for (const Named& n : items) DumpMenuItem(j, n.name, home->Item(n.tag));
    DumpMenuItem(j, "leave", home->leaveItem);
    j.close('}');
    DumpPhone(j, *home);
    j.close('}');
}
