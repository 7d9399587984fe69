/*
 * Runs a shop with two pages, potions paid for in gold and cards for free gold, of which
 * ChangeShop shows one at a time. Buying takes two steps: BuyProperty notes the potion and opens a
 * message box through ShowBuy, and MessageCall takes the gold once the box is answered. Results
 * from the offer walls and the store go to the base class first, and the gold label is refreshed
 * afterwards. Panning acts on the page that PanPage picks from the visible switch button, and
 * PanEnded lets it glide to rest.
 */
#include "ShopScene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Action.h"
#include "DumpJson.h"
#include "GameData.h"
#include "GameMenu.h"
#include "GameSave.h"
#include "GameTableView.h"
#include "SceneManager.h"
#include "ScenePictures.h"
#include "SpriteFrame.h"
#include "StoreProducts.h"
#include "View.h"

using engine::Ptr;

namespace {

constexpr const char* kSheets[] = {"ShopUI.plist"};

// stat is the index into the record's property[0], amount is what gets added there, and price is
// in gold.
struct Potion { int stat; int amount; int price; };
// Row 0 is a filler, so that potion n sits at index n. Potion 1 adds 10 to stat 1 for 100 gold;
// potion 5 adds 10 to stat 3 for 1000.
constexpr Potion kCatalogue[ShopScene::kPotions + 1] = {
    {0, 0, 0},      {1, 10, 100},  {7, 10, 1000}, {8, 10, 1000}, {5, 10, 1000},
    {3, 10, 1000},  {2, 10, 1000}, {4, 10, 1000}, {6, 10, 1000},
};

// Analytics names of the store's packs 1..10.
constexpr const char* kPackEvents[] = {"home_shop_IAP1", "home_shop_IAP2", "home_shop_IAP3", "home_shop_IAP4",
                                       "home_shop_IAP5", "home_shop_IAP6", "home_shop_IAP7",
                                       "home_shop_IAPxinsheng", "home_shop_IAPaixin", "home_shop_IAPzhongji"};

Ptr<engine::Sprite> Picture(const char* name) { return ScenePicture(name, kSheets); }

// The blank's size matters because cards measure their button to place it and to hang pictures
// above it.
Ptr<engine::Sprite> PictureOrBlank(const char* name, engine::Size blank) {
    if (Ptr<engine::Sprite> s = Picture(name)) return s;
    Ptr<engine::Sprite> s = engine::make<engine::Sprite>();
    s->setContentSize(blank);
    return s;
}

// A card: its buy button at (140 - width, 25) in the cell, the pictures hung on the button.
struct Card {
    // This reference keeps the card alive until it goes into a page's list. The button is a plain
    // pointer into the same tree and lasts only as long as the cell does.
    Ptr<engine::Node> cell;
    engine::MenuItem* button = nullptr;
};

Card MakeCard(GameScene* scene, int tag, const std::function<void(engine::MenuItem*)>& press) {
    GameData* data = GameData::SharedGameData();
    Card card;
    card.cell = engine::make<engine::Node>();
    Ptr<GameMenu> menu = GameMenu::node(0);
    menu->setPosition(0, 0);
    Ptr<engine::Sprite> normal = PictureOrBlank("Shop_Buy.png", {60, 24});
    Ptr<engine::Sprite> pressed = Picture("Shop_Buy1.png");
    const float w = normal->contentSize().width;
    card.button = menu->SetMenuItemSprite(normal, pressed, nullptr, press,
                                          data->CountDevicePos(engine::Vec2{140, 25}) - engine::Vec2{w, 0},
                                          {0, 0}, tag);
    card.cell->addChild(menu, 1, 1);
    (void)scene;
    return card;
}

}  // namespace

ShopScene::ShopScene() {
    for (const char* sheet : kSheets) engine::SpriteFrameCache::get().addSpriteFramesWithFile(sheet);
}

ShopScene::~ShopScene() {
    for (const char* sheet : kSheets) engine::SpriteFrameCache::get().removeSpriteFramesFromFile(sheet);
}

bool ShopScene::init() {
    if (!GameScene::init()) return false;
    GameData* data = GameData::SharedGameData();
    // Purchases read these members and not the catalogue. Index 0 is left alone, since potions
    // count from 1.
    for (int n = 1; n <= kPotions; ++n) {
        propertyStat[n] = kCatalogue[n].stat;
        propertyAmount[n] = kCatalogue[n].amount;
        propertyPrice[n] = kCatalogue[n].price;
    }
    const float W = winSize.width;

    Ptr<engine::Sprite> bg = Picture("Shop_BG.png");
    // The gold box and the button menu hang on the background, so an empty sprite of window size
    // stands in for a missing picture.
    if (!bg) {
        bg = engine::make<engine::Sprite>();
        bg->setContentSize(winSize);
    }
    bg->setAnchorPoint({0, 0});
    bg->setPosition(0, 0);
    addChild(bg, 1, 1);
    background = bg.get();

    engine::Sprite* goldBox =
        AttachScenePicture("Shop_GoldBG.png", kSheets, background, 2, kGoldBoxTag, {W / 2 + 20, 25}, {0.5f, 0.5f});
    ChangePos(goldBox, 1);
    Ptr<engine::Label> gold = engine::Label::create("", data->fontName, 16);
    gold->setAnchorPoint({0, 0.5f});
    gold->setPosition(data->CountDevicePos(Vec2{35, 16}));
    goldBox->addChild(gold, 1, 1);
    goldLabel = gold.get();
    FlushGold();

    InitIap();
    InitProperty();

    Ptr<GameMenu> menu = GameMenu::node(0);
    menu->setPosition(0, 0);
    auto item = [&](const char* normal, const char* pressed, Vec2 at, int tag, GameMenu::Handler h) {
        engine::MenuItem* i = menu->SetMenuItemSprite(PictureOrBlank(normal, {80, 30}), Picture(pressed), nullptr,
                                                      std::move(h), at, {0.5f, 0.5f}, tag);
        ChangePos(i, 1);
        return i;
    };
    backItem = item("Shop_Back.png", "Shop_Back1.png", {W - 60, 25}, kBackTag, [this](engine::MenuItem*) { Back(); });
    potionSwitch = item("Shop_PropertyButton.png", "Shop_PropertyButton1.png", {60, 25}, kPotionSwitchTag,
                        [this](engine::MenuItem* i) { ChangeShow(i); });
    potionSwitch->setVisible(false);
    freeGoldSwitch = item("Shop_IapButton.png", "Shop_IapButton1.png", {60, 25}, kFreeGoldSwitchTag,
                          [this](engine::MenuItem* i) { ChangeShow(i); });
    background->addChild(menu, 2, kMenuTag);

    // In chapter -2 the music already playing goes on. Back uses the same test to choose the way
    // out.
    if (data->record()->chapter != -2) {
        data->GameStopMusic();
        data->GamePlayMusic("Music3.mp3", true);
    }
    // The shop opens on the free-gold page. This comes after the pages, tables and switches are
    // built, because it sets the visibility of each of them.
    ChangeShop(2);
    GameSave* save = GameSave::Share();
    save->Clean();
    save->InitMessageBox(this);
    HideADEngine();
    return true;
}

engine::Node* ShopScene::AddPage(bool visible) {
    Ptr<engine::Node> page = engine::make<engine::Node>();
    page->setPosition(0, 0);
    page->setVisible(visible);
    // Both pages carry the same tag, so the rest of the class reaches them through potionPage and
    // freeGoldPage.
    addChild(page, 1, kPageTag);
    return page.get();
}

// Both pages are one horizontal row of 140-wide cards across the window.
GameTableView* ShopScene::AddPageTable(engine::Node* page, const std::vector<Ptr<engine::Node>>& cards) {
    GameData* data = GameData::SharedGameData();
    // The table is aligned with the window's top edge. At a scale of 1 in a window 320 high it
    // starts at y = 50, which leaves room for the buttons below.
    float h = data->CountDevicePos(270.0f);
    if (engine::View::get().targetPlatform() == 5) h += 40;
    return CreateTableView(0, {winSize.width, h}, {data->CountDevicePos(140.0f), h}, int(cards.size()),
                           engine::ScrollDirection::Horizontal, engine::VerticalFillOrder::TopDown, &cards, page,
                           10, kTableTag, {0, winSize.height - h});
}

void ShopScene::InitProperty() {
    potionPage = AddPage(true);
    potionCards.clear();
    // The cards have to exist before the table is made, since the table takes its cell count from
    // the list.
    for (int n = 1; n <= kPotions; ++n) _InitProperty(n);
    potionTable = AddPageTable(potionPage, potionCards);
}

void ShopScene::_InitProperty(int n) {
    Card card = MakeCard(this, n, [this](engine::MenuItem* i) { BuyProperty(i); });
    engine::Node* button = card.button;
    const engine::Size s = button->contentSize();
    char name[64];
    // A missing picture is skipped and the button still works. Positions are relative to the
    // button, so heights above s.height lie over it in the card.
    auto hang = [&](const char* file, Vec2 at, int z) {
        if (Ptr<engine::Sprite> p = Picture(file)) {
            p->setPosition(at);
            button->addChild(p, z, 0);
        }
    };
    std::snprintf(name, sizeof name, "Shop_Property_Name%d.png", n);
    hang(name, {s.width / 2, s.height + 200}, 1);
    std::snprintf(name, sizeof name, "Shop_Property_Show%d.png", n);
    hang(name, {s.width / 2, s.height + 40}, 1);
    // The price shown is a picture chosen by number, separate from the catalogue. A changed price
    // needs a change here too.
    hang(n == 1 ? "Shop_Property_Price100.png" : "Shop_Property_Price1000.png", {s.width / 2, s.height + 14}, 1);
    std::snprintf(name, sizeof name, "Shop_Property%d.png", n);
    hang(name, {s.width / 2, s.height + 120 + 10}, 1);
    potionCards.push_back(card.cell);
}

void ShopScene::InitIap() {
    freeGoldPage = AddPage(false);
    Data_Switch* sw = GameData::SharedGameData()->switches();
    // Stays 1 only if no card gets made; the first card is enough to have it set back to 0 below.
    sw->openFreeGold = 1;
    wallCardNodes.clear();
    wallCards = 0;
    // The list ends at its first zero or after ten entries. Walls 2, 4, 0 make two cards, tagged 2
    // and 4.
    for (int i = 0; i < 10 && sw->offerWalls[i] != 0; ++i) _InitFreeIap(sw->offerWalls[i]);
    // Without cards there is no table, and freeGoldTable is not assigned here. ChangeShop
    // therefore tests it before use.
    if (wallCards == 0) return;
    sw->openFreeGold = 0;
    freeGoldTable = AddPageTable(freeGoldPage, wallCardNodes);
}

void ShopScene::_InitFreeIap(int n) {
    // The wall's number becomes the button's tag, which BuyFreeIAP uses to choose the wall to
    // open.
    Card card = MakeCard(this, n, [this](engine::MenuItem* i) { BuyFreeIAP(i); });
    engine::Node* button = card.button;
    const engine::Size s = button->contentSize();
    char name[64];
    std::snprintf(name, sizeof name, "Shop_FreeIap%d.png", n);
    if (Ptr<engine::Sprite> p = Picture(name)) {
        p->setPosition(s.width / 2, s.height / 2);
        button->addChild(p, 1, 0);
    }
    if (Ptr<engine::Sprite> p = Picture("Shop_FreeIapContent.png")) {
        // Half the width plus 10 puts the picture's left edge 10 inside the button: a picture 80
        // wide is centred at 50. It lies at z 0, under the wall's own picture.
        p->setPosition(p->contentSize().width / 2 + 10, 22);
        button->addChild(p, 0, 0);
    }
    wallCardNodes.push_back(card.cell);
    ++wallCards;
}

void ShopScene::ChangeShop(int which) {
    const bool potions = which == 1;
    // Page 1 is potions and page 2 free gold; any other number changes nothing.
    if (which != 1 && which != 2) return;
    page = which;
    if (potionPage) potionPage->setVisible(potions);
    if (freeGoldPage) freeGoldPage->setVisible(!potions);
    // Each switch is visible on the page it leads away from. PanPage relies on this to tell which
    // page is open.
    if (potionSwitch) potionSwitch->setVisible(!potions);
    if (freeGoldSwitch) freeGoldSwitch->setVisible(potions);
    if (freeGoldTable) freeGoldTable->setVisible(!potions);
    if (potionTable) potionTable->setVisible(potions);
}

void ShopScene::ChangeShow(engine::MenuItem* item) {
    if (!item || GameSave::Share()->IsShowData()) return;
    // Switch tags are 100 plus the page they lead to, so 101 opens the potions.
    ChangeShop(item->tag() - 100);
    MobClick("home_shop_switch");
}

void ShopScene::BuyProperty(engine::MenuItem* item) {
    // The tag becomes an index into the price and stat arrays, so it is checked against 1 to
    // kPotions before it is stored.
    if (!item || item->tag() < 1 || item->tag() > kPotions || GameSave::Share()->IsShowData()) return;
    selectedPotion = item->tag();
    ShowBuy();
    // The row stays locked while the box is open; MessageCall unlocks it.
    if (potionTable) potionTable->locked = 1;
}

void ShopScene::ShowBuy() {
    const float gold = GameData::SharedGameData()->record()->gold();
    // Gold equal to the price is enough: 1000 gold buys a potion for 1000 and brings up box 8,
    // while 999 brings up box 7.
    shortageShown = static_cast<float>(propertyPrice[selectedPotion]) > gold;
    GameSave::Share()->SetMessageBox(shortageShown ? 7 : 8);
}

void ShopScene::MessageCall(int id) {
    // Copied and cleared at once, so that a shortage counts for one answer only.
    const bool wasShortage = shortageShown;
    shortageShown = false;
    // Unlocked before the answer is examined, so a refusal frees the row as well.
    if (potionTable) potionTable->locked = 0;
    // Answer 14 counts only if the shortage box was the one open; otherwise it falls through and
    // buys nothing.
    if (id == 7 || (id == 14 && wasShortage)) {
        // The shortage box's OK: the way to earn gold.
        ChangeShop(2);
        return;
    }
    if (id != 8 || selectedPotion < 1 || selectedPotion > kPotions) return;
    const int n = selectedPotion;
    Data_Base* r = GameData::SharedGameData()->record();
    // ShowBuy has compared price and gold by now and asks with box 8 only when the gold suffices.
    // Potion 5 bought with 1500 gold leaves 500 and adds 10 to stat 3.
    r->gold() -= static_cast<float>(propertyPrice[n]);
    r->property[0][propertyStat[n]] += static_cast<float>(propertyAmount[n]);
    FlushGold();
    char name[64];
    std::snprintf(name, sizeof name, "home_shop_potion%d", n);
    MobClick(name);
    std::snprintf(name, sizeof name, "Shop_Property_Show%d.png", n);
    // A picture still rising from the previous purchase is removed first, so two never overlap
    // under the same tag.
    removeChildByTag(kResultTag);
    engine::Sprite* shown =
        AttachScenePicture(name, kSheets, this, 22, kResultTag, {winSize.width / 2, winSize.height / 2}, {0.5f, 0.5f});
    const float rise = GameData::SharedGameData()->CountDevicePos(50.0f);
    // The picture rises for one second and is then taken off by ShowPropertyResult.
    shown->runAction(engine::sequence({engine::moveBy(1.0, {0, rise}),
                                       engine::callFuncN([this](engine::Node* n) { ShowPropertyResult(n); })}));
    // Saved after both the gold and the stat have changed, so the save holds the whole purchase.
    GameSave::Share()->QuickSave();
}

void ShopScene::ShowPropertyResult(engine::Node* node) {
    if (node) node->removeFromParent(true);
}

void ShopScene::BuyFreeIAP(engine::MenuItem* item) {
    if (!item) return;
    const int tag = item->tag();
    // Tags outside 1 to 4 are dropped before the sound plays, so the default case below can only
    // mean 4.
    if (tag < 1 || tag > 4) return;
    GameData::SharedGameData()->GamePlayEffect("button.m4a", false);
    switch (tag) {
        case 1: ShowWP(); break;
        case 2: ShowYM(); break;
        case 3: ShowYS(); break;
        default: ShowDL(); break;
    }
}

void ShopScene::WPGetScore(int gold) {
    GameScene::WPGetScore(gold);
    // The base handles the score first and the label follows 0.4 seconds later. The four walls
    // share the key flushGold, which lets FlushGold cancel whichever refresh is still waiting.
    scheduleOnce("flushGold", [this](float) { FlushGold(); }, 0.4f);
}
void ShopScene::YMGetScore(int gold) {
    GameScene::YMGetScore(gold);
    scheduleOnce("flushGold", [this](float) { FlushGold(); }, 0.4f);
}
void ShopScene::YSGetScore(int gold) {
    GameScene::YSGetScore(gold);
    scheduleOnce("flushGold", [this](float) { FlushGold(); }, 0.4f);
}
void ShopScene::DLGetScore(int gold) {
    GameScene::DLGetScore(gold);
    scheduleOnce("flushGold", [this](float) { FlushGold(); }, 0.4f);
}

// Here the label is refreshed at once, with no delay and no call to the base.
void ShopScene::ADWallGetGold(int) { FlushGold(); }

void ShopScene::RecordTransaction(bool success, int pack) {
    GameScene::RecordTransaction(success, pack);
    // Only a success schedules a refresh, and it waits 0.8 seconds, twice as long as for the
    // walls.
    if (success) scheduleOnce("flushGold", [this](float) { FlushGold(); }, 0.8f);
}

void ShopScene::RecordTransaction(bool success, const char* productId) {
    // A null product id is looked up as an empty string.
    const int pack = StoreProducts::PackForProduct(productId ? productId : "");
    // Calls the base directly and not the overload above, so no delayed refresh is scheduled; the
    // label is updated right away below.
    GameScene::RecordTransaction(success, pack);
    if (!success) return;
    // Packs count from 1 and the names from 0: pack 3 reports kPackEvents[2]. The range test keeps
    // an unknown product from indexing outside the array.
    if (pack >= 1 && pack <= 10) MobClick(kPackEvents[pack - 1]);
    FlushGold();
}

void ShopScene::FlushGold() {
    // Any waiting refresh is dropped, since this call already shows the current gold. The cast
    // below cuts the fraction, so 1234.9 appears as 1234.
    unschedule("flushGold");
    if (!goldLabel) return;
    char text[32];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(GameData::SharedGameData()->record()->gold()));
    goldLabel->setString(text);
}

void ShopScene::Back() {
    GameSave* save = GameSave::Share();
    if (save->IsShowData()) return;
    if (GameData::SharedGameData()->record()->chapter == -2) {
        SceneManager::SharedSceneManager()->GoHome();
        return;
    }
    // Saving has to come first: the load that follows would otherwise bring back the state from
    // before the purchases.
    save->QuickSave();
    save->QuickLoad();
}

// --- pan response ---

bool ShopScene::PanPage(engine::Node*& pageNode, int& count) const {
    const bool potionsShown = freeGoldSwitch && freeGoldSwitch->isVisible();
    const bool freeShown = potionSwitch && potionSwitch->isVisible();
    // Exactly one switch must be visible. With both or neither showing, the open page is unclear
    // and the pan is ignored.
    if (potionsShown == freeShown) return false;
    pageNode = potionsShown ? potionPage : freeGoldPage;
    count = potionsShown ? 8 : 6;
    return pageNode != nullptr;
}

void ShopScene::SetPanStateBegan(Vec2 p) {
    if (GameSave::Share()->IsShowData()) return;
    GameScene::SetPanStateBegan(p);
    engine::Node* pageNode = nullptr;
    int count = 0;
    if (!PanPage(pageNode, count)) return;
    // Stops a page that is still gliding, so it does not move on its own while it is being
    // dragged.
    pageNode->stopAllActions();
    pageMoving = false;
}

// How far left a page of `count` cards may be dragged before its last card leaves the screen.
float ShopScene::PanLimit(int count) const {
    GameData* data = GameData::SharedGameData();
    // At a scale of 1 in a window 480 wide, eight cards give 80 + 980 - 400 = 660.
    return data->CountDevicePos(80.0f) + data->CountDevicePos(140.0f) * (count - 1) -
           (winSize.width - data->CountDevicePos(80.0f));
}

void ShopScene::SetPanStateChanged(Vec2 delta) {
    if (GameSave::Share()->IsShowData()) return;
    engine::Node* pageNode = nullptr;
    int count = 0;
    if (!PanPage(pageNode, count)) return;
    const float W = winSize.width;
    const float limit = PanLimit(count);
    // A drag may overshoot by one window width on either side. With a limit of 660 and a width of
    // 480, x stays between -1140 and 480.
    const float x = std::clamp(pageNode->position().x + delta.x, -limit - W, W);
    pageNode->setPosition(x, pageNode->position().y);
}

void ShopScene::SetPanStateEnded(Vec2 velocity) { PanEnded(velocity); }
void ShopScene::SetPanStateCancelled(Vec2 velocity) { PanEnded(velocity); }

void ShopScene::PanEnded(Vec2 v) {
    if (GameSave::Share()->IsShowData()) return;
    engine::Node* pageNode = nullptr;
    int count = 0;
    if (!PanPage(pageNode, count)) return;
    GameData* data = GameData::SharedGameData();
    const float limit = PanLimit(count);
    const float x = pageNode->position().x;
    // This is the speed divided by 1000, and it is multiplied by the velocity again below, so the
    // glide grows with the square of the speed. At 500 it is 0.5 and the page travels 250.
    const float d = std::fabs(v.x) / 20 * 0.02f;
    float target = 0;
    bool left = false;
    if (v.x >= 0) {
        // A page dragged past its start returns to 0, and a glide to the right stops there. From
        // -400 at a speed of 500 it comes to rest at -150.
        target = x > 0 ? 0 : std::min(x + d * v.x, 0.0f);
    } else {
        left = true;
        const float end = -data->CountDevicePos(140.0f) * count;
        target = x < end ? end : std::max(x + d * v.x, -limit);
    }
    // Dividing by a fixed 800 keeps the average speed the same for any distance; 160 takes 0.2
    // seconds.
    const float seconds = std::fabs(target - x) / 800;
    movingPage = pageNode;
    pageMoving = true;
    // The old glide is stopped first, or two moves would pull at the same node.
    pageNode->stopAllActions();
    pageNode->runAction(engine::sequence({engine::moveTo(seconds, {target, pageNode->position().y}),
                                          engine::callFunc([this, left] {
                                              // The direction is captured by value because
                                              // PanEnded has returned long before the glide ends.
                                              if (left) LeftMoveComplete();
                                              else RightMoveComplete();
                                          })}));
}

void ShopScene::onTouchesBegan(const std::vector<engine::Touch*>&) {
    // A touch halts the glide where it is. Stopping the actions also drops the completion call at
    // the end of the sequence, so the flag is cleared here.
    if (!pageMoving || !movingPage) return;
    movingPage->stopAllActions();
    pageMoving = false;
}

// --- lookups and the dump ---

engine::MenuItem* ShopScene::SwitchItem(int tag) const { return tag == kPotionSwitchTag ? potionSwitch : freeGoldSwitch; }

engine::MenuItem* ShopScene::BuyItem(int potion) const {
    if (potion < 1 || potion > static_cast<int>(potionCards.size())) return nullptr;
    // Potions count from 1 and the list from 0, so potion 3 is in card 2. MakeCard gave the menu
    // tag 1 and the button the potion's number.
    engine::Node* menu = potionCards[potion - 1]->getChildByTag(1);
    return menu ? dynamic_cast<engine::MenuItem*>(menu->getChildByTag(potion)) : nullptr;
}

void ShopScene::DumpState(DumpJson& j) const {
    auto shown = [](const engine::Node* n) { return n && n->isVisible() ? 1 : 0; };
    j.key("shop");
    j.open('{');
    j.field("page", page);
    j.field("gold", goldLabel ? goldLabel->string().c_str() : "");
    j.field("selectedPotion", selectedPotion);
    j.field("locked", potionTable ? potionTable->locked : 0);
    j.field("potionSwitch", shown(potionSwitch));
    j.field("freeGoldSwitch", shown(freeGoldSwitch));
    j.field("wallCards", wallCards);
    // Reports whether the table exists, not whether it is visible, unlike the two switches above.
    j.field("freeGoldTable", freeGoldTable ? 1 : 0);
    j.field("pageMoving", pageMoving ? 1 : 0);
    j.close('}');
}
