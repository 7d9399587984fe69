/*
 * Lets the player pick one of five girls, pay for a vote and see the result on a later visit. init
 * builds the screen and opens the window that fits the record; SelectRole and _BuyCote store the
 * pick and draw the winner. Text windows drive the rest: when one closes, Resume looks up its
 * number and pays, clears, opens the next or leaves. Back pops this pushed scene and hands the
 * shared text window and message box to the scene below.
 */
#include "VoteScene.h"

#include <cstdio>

#include "Director.h"
#include "DumpJson.h"
#include "GameData.h"
#include "GameEventWindow.h"
#include "GameMenu.h"
#include "GameSave.h"
#include "HomeDays.h"
#include "HomeScene.h"
#include "SceneManager.h"
#include "ScenePictures.h"
#include "SpriteFrame.h"

using engine::Ptr;

namespace {

constexpr const char* kSheets[] = {"VoteUI.plist", "HomeUI.plist"};

struct Place { float x, y, turn; };
constexpr Place kGirls[5] = {{157, 217, -14.2f}, {308, 214, 19.8f}, {90, 111, -21.2f},
                             {233, 100, -9.4f},  {385, 114, 19.7f}};
// The girl's own answer after a pick: girls 1 to 5 speak in windows 3, 6, 7, 5, 4.
constexpr int kPickWindow[5] = {3, 6, 7, 5, 4};

std::string Card(int girl) {
    char name[32];
    std::snprintf(name, sizeof name, "Vote_ID%d.png", girl);
    return name;
}

}  // namespace

// Loads the sheet before init needs its pictures; the destructor releases the same one.
// HomeUI.plist is handled by neither.
VoteScene::VoteScene() { engine::SpriteFrameCache::get().addSpriteFramesWithFile("VoteUI.plist"); }

VoteScene::~VoteScene() { engine::SpriteFrameCache::get().removeSpriteFramesFromFile("VoteUI.plist"); }

bool VoteScene::init() {
    if (!GameScene::init()) return false;
    GameData* data = GameData::SharedGameData();
    Data_Base* r = data->record();
    // Tells GameEventWindow::Route to leave through Back instead of calling GoHome, so it must be
    // set before a window can open.
    r->chapter = -101;
    const float W = winSize.width, H = winSize.height;

    engine::Sprite* bg = AttachScenePicture("Vote_BG.png", kSheets, this, 0, 1, {W / 2, H / 2}, {0.5f, 0.5f});
    if (bg->contentSize().width == 0) bg->setContentSize(winSize);
    // Cards, gold and buttons share this layer so the introduction can hide them in one call,
    // while the background and the text box sit on the scene itself.
    Ptr<engine::Node> layer = engine::make<engine::Node>();
    addChild(layer, 1, 2);
    voteLayer = layer.get();

    engine::Sprite* frame = AttachScenePicture("Home_GoldBG.png", kSheets, voteLayer, 3, 3,
                                               {W + data->CountDevicePos(25.0f), H - data->CountDevicePos(5.0f)},
                                               {1, 1});
    ChangePos(frame, 2);
    Ptr<engine::Label> gold = engine::Label::create("", data->fontName, data->CountDevicePos(16.0f));
    gold->setAnchorPoint({0, 0.5f});
    gold->setPosition(data->CountDevicePos(engine::Vec2{35, 16}));
    frame->addChild(gold, 1, 1);
    goldLabel = gold.get();
    FlushGold();

    Ptr<GameMenu> menu = GameMenu::node(0);
    menu->setPosition(0, 0);
    voteLayer->addChild(menu, 2, kMenuTag);
    for (int girl = 1; girl <= 5; ++girl) {
        const Place& p = kGirls[girl - 1];
        const engine::Vec2 at = data->CountDevicePos(engine::Vec2{p.x, p.y});
        char companion[40];
        std::snprintf(companion, sizeof companion, "Vote_Sprite_ID%d.png", girl);
        companions_[girl - 1] = AttachScenePicture(companion, kSheets, voteLayer, 1, 10 + girl, at, {0.5f, 0.5f});
        Ptr<engine::Sprite> card = ScenePicture(Card(girl).c_str(), kSheets);
        if (!card) card = engine::make<engine::Sprite>();
        // The tag is the girl's number, which SelectRole reads back; the back button uses 0,
        // outside 1 to 5.
        engine::MenuItem* item = menu->SetMenuItemSprite(card, nullptr, nullptr,
                                                         [this](engine::MenuItem* m) { SelectRole(m); }, at,
                                                         {0.5f, 0.5f}, girl);
        item->setRotation(p.turn);
        girlButtons[girl - 1] = item;
    }
    Ptr<engine::Sprite> back = ScenePicture("Vote_Back.png", kSheets);
    if (!back) back = engine::make<engine::Sprite>();
    Ptr<engine::Sprite> back1 = ScenePicture("Vote_Back1.png", kSheets);
    menu->SetMenuItemSprite(back, back1, nullptr, [this](engine::MenuItem*) { BackHome(); },
                            data->CountDevicePos(engine::Vec2{60, 30}), {0.5f, 0.5f}, 0);
    // Card 1 is a placeholder: the button stays hidden until SelectRole puts in the picked girl's
    // picture.
    Ptr<engine::Sprite> buy = ScenePicture(Card(1).c_str(), kSheets);
    if (!buy) buy = engine::make<engine::Sprite>();
    engine::MenuItem* buyItem = menu->SetMenuItemSprite(buy, nullptr, nullptr,
                                                        [this](engine::MenuItem*) { BuyVote(); }, {W / 2, H / 2},
                                                        {0.5f, 0.5f}, kBuyTag);
    buyItem->setVisible(false);

    // Both shared boxes must point at this scene before OpenWindow below pauses and draws through
    // them.
    GameEventWindow::Share()->InitGameEventWindow(this);
    GameSave::Share()->InitMessageBox(this);

    // On the first visit the layer stays hidden through window 1 and message box 11; MessageCall
    // then shows it.
    if (r->voteIntroduced == 0) {
        voteLayer->setVisible(false);
        OpenWindow(1);
        r->voteIntroduced = 1;
    } else if (r->votedGirl == 0 || r->voteWinner == 0) {
        OpenWindow(2);
    } else {
        // Two nonzero fields mean a paid vote awaits its result. On weekday 1 a right guess opens
        // 9 and a wrong one 10; on other days it is 12 and 11. Voted girl 3, winner 3 and weekday
        // 4 give window 12.
        const bool right = r->votedGirl == r->voteWinner;
        if (r->weekday == 1) OpenWindow(right ? 9 : 10);
        else OpenWindow(right ? 12 : 11);
    }
    HideADEngine();
    return true;
}

bool VoteScene::OpenWindow(int n) { return GameEventWindow::Share()->InitGameVoteWindow(n) == 1; }

void VoteScene::FlushGold() {
    if (goldLabel) goldLabel->setString(GoldText(GameData::SharedGameData()->record()->gold()));
}

void VoteScene::update(float dt) { GameEventWindow::Share()->Update(dt); }

void VoteScene::onTouchesEnded(const std::vector<engine::Touch*>&) { GameEventWindow::Share()->CompleteText(); }

// While a text window pauses the scene, a button press counts as a tap on the text and the button
// does nothing. Back tests this too, so its callers must resume first.
bool VoteScene::PressAllowed() {
    if (IsPause()) {
        GameEventWindow::Share()->CompleteText();
        return false;
    }
    return !GameSave::Share()->IsShowData();
}

void VoteScene::SelectRole(engine::MenuItem* sender) {
    if (!sender || !PressAllowed()) return;
    const int girl = sender->tag();
    if (girl < 1 || girl > 5) return;
    // Hides the picked card and its companion and shows the other four again, which also undoes an
    // earlier pick.
    for (int g = 1; g <= 5; ++g) {
        if (girlButtons[g - 1]) girlButtons[g - 1]->setVisible(g != girl);
        if (companions_[g - 1]) companions_[g - 1]->setVisible(g != girl);
    }
    if (engine::MenuItem* buy = BuyButton()) {
        auto* sprite = dynamic_cast<engine::MenuItemSprite*>(buy);
        auto* image = sprite ? dynamic_cast<engine::Sprite*>(sprite->normalImage()) : nullptr;
        Ptr<engine::Sprite> card = ScenePicture(Card(girl).c_str(), kSheets);
        if (image && card) {
            if (card->displayFrame()) image->setDisplayFrame(card->displayFrame());
            else if (card->texture()) {
                image->setTexture(card->texture());
                image->setTextureRect(card->textureRect());
            }
            image->setPictureName(Card(girl));
        }
        buy->setVisible(true);
    }
    picked = true;
    pickedGirl = girl;
    OpenWindow(kPickWindow[girl - 1]);
}

void VoteScene::BuyVote() {
    if (!PressAllowed()) return;
    _BuyCote();
}

void VoteScene::_BuyCote() {
    GameData* data = GameData::SharedGameData();
    Data_Base* r = data->record();
    // Exactly kPrice in gold is enough and leaves 0; with less, nothing is stored.
    if (r->gold() - kPrice < 0) {
        GameSave::Share()->SetMessageBox(7);
        return;
    }
    r->gold() -= kPrice;
    FlushGold();
    r->votedGirl = static_cast<uint8_t>(pickedGirl);
    // The winner is drawn at purchase, whichever girl was picked, and stays in the record for a
    // later init to compare with votedGirl.
    r->voteWinner = static_cast<uint8_t>(data->GameRandom(1, 5));
    r->lastVoteYear = r->year;
    r->lastVoteMonth = r->month;
    r->lastVoteDay = r->day;
    OpenWindow(8);
}

void VoteScene::BackHome() {
    if (!PressAllowed()) return;
    GameSave::Share()->SetMessageBox(10);
}

void VoteScene::Back() {
    if (!PressAllowed() || left) return;
    // Set before the pop so that a second call cannot pop the scene below as well.
    left = true;
    GameData* data = GameData::SharedGameData();
    engine::Director::get().popScene();
    SceneManager::SharedSceneManager()->RemovePushScene();
    // The shared boxes still point at this scene's nodes, so they must move to the scene below
    // once this one is popped.
    if (auto* home = dynamic_cast<GameScene*>(data->returnScene)) {
        GameEventWindow::Share()->InitGameEventWindow(home);
        GameSave::Share()->InitMessageBox(home);
    }
    data->record()->chapter = -2;
    if (auto* home = dynamic_cast<HomeScene*>(data->returnScene)) home->FlushGold();
}

// Forces the way out: closes the window and the box without their follow-ups, then calls Back.
// GameScene::Resume is named explicitly because this class's own Resume would act on voteNumber
// and could pay or open a window. The result tells whether Back went through.
bool VoteScene::LeaveOnce() {
    if (left) return false;
    GameEventWindow* window = GameEventWindow::Share();
    window->mode = 0;
    window->IsVisible(false);
    GameScene::Resume();
    if (engine::Node* box = GameSave::Share()->messageBox) box->setVisible(false);
    Back();
    return left;
}

// Zeroes let the next vote text draw a new theme and send init to window 2. Resume clears before
// it opens window 2, or the old theme would appear again.
void VoteScene::ClearVote() {
    Data_Base* r = GameData::SharedGameData()->record();
    r->voteTheme = 0;
    r->votedGirl = 0;
    r->voteWinner = 0;
}

// The window just closed decides what follows; it is forgotten so a later resume does not act
// on it again.
void VoteScene::Resume() {
    GameScene::Resume();
    GameEventWindow* window = GameEventWindow::Share();
    if (window->mode != 0 || left) return;
    const int closed = window->voteNumber;
    window->voteNumber = 0;
    Data_Base* r = GameData::SharedGameData()->record();
    switch (closed) {
        case 1: GameSave::Share()->SetMessageBox(11); break;
        case 9:
        case 12:
            // The vote is cleared together with the payout, so the next init cannot show the same
            // result and pay again.
            ClearVote();
            r->gold() += kPrize;
            FlushGold();
            if (closed == 9) OpenWindow(2);
            else Back();
            break;
        case 10:
            ClearVote();
            OpenWindow(2);
            break;
        case 11:
            ClearVote();
            Back();
            break;
        default: break;
    }
}

void VoteScene::MessageCall(int box) {
    switch (box) {
        case 11:
            if (voteLayer) voteLayer->setVisible(true);
            OpenWindow(2);
            break;
        case 10: Back(); break;
        case 14:  // not enough gold, acknowledged: earn some first
            // Back pops this scene first, so GoShop starts from the one below.
            Back();
            SceneManager::SharedSceneManager()->GoShop();
            break;
        default: break;
    }
}

GameMenu* VoteScene::VoteMenu() const {
    return voteLayer ? dynamic_cast<GameMenu*>(voteLayer->getChildByTag(kMenuTag)) : nullptr;
}

engine::MenuItem* VoteScene::BuyButton() const {
    GameMenu* menu = VoteMenu();
    return menu ? dynamic_cast<engine::MenuItem*>(menu->getChildByTag(kBuyTag)) : nullptr;
}

engine::Sprite* VoteScene::Companion(int girl) const { return girl >= 1 && girl <= 5 ? companions_[girl - 1] : nullptr; }

void VoteScene::DumpState(DumpJson& j) const {
    auto shown = [](const engine::Node* n) { return n && n->isVisible() ? 1 : 0; };
    // Existing avoids creating the window just for a dump; mode 5 is a vote window.
    const GameEventWindow* window = GameEventWindow::Existing();
    j.key("vote");
    j.open('{');
    j.field("window", window && window->mode == 5 ? window->voteNumber : 0);
    j.field("layerShown", shown(voteLayer));
    j.field("picked", picked ? 1 : 0);
    j.field("pickedGirl", pickedGirl);
    j.field("buyShown", shown(BuyButton()));
    j.field("gold", goldLabel ? goldLabel->string().c_str() : "");
    int girls[5];  // girls[g - 1]: 1 while girl g's card shows
    for (int g = 0; g < 5; ++g) girls[g] = shown(girlButtons[g]);
    j.array("girls", girls);
    j.close('}');
}
