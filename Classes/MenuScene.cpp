/*
 * Init builds the whole title at once, with the button bar parked below the screen. The first
 * touch while the prompt blinks stops the prompt and slides the bar up; promptBlinking_ makes this
 * happen only once. Each button does nothing while GameSave reports that its data is showing. If a
 * quick save exists, init may also open message box 13, whose answer comes back through
 * MessageCall.
 */
#include "MenuScene.h"

#include <cstdio>

#include "Action.h"
#include "FileUtils.h"
#include "GameData.h"
#include "GameSave.h"
#include "SceneManager.h"
#include "SpriteFrame.h"
#include "Touch.h"
#include "View.h"

namespace {
constexpr const char* kSheets[] = {"Menu.plist", "Data.plist"};
constexpr const char* kMakerText = "流明工作室";
constexpr int kBlinkTimes = 100;
constexpr double kBlinkSeconds = 100, kBarSlideSeconds = 0.4;
enum ButtonTag { kGodModeTag = 1, kTurnGameTag = 2, kNewGameTag = 3, kLoadGameTag = 4 };
}  // namespace

MenuScene::Layout MenuScene::ButtonLayout(bool carryOver, bool menuFlag) {
    // The visible buttons are spread evenly for each combination. With only menuFlag set and a
    // window 960 wide, chapter select is at 240, new game at 480 and continue at 720, while new
    // playthrough is hidden.
    if (carryOver && menuFlag) return {1 / 8.f, 3 / 8.f, 5 / 8.f, 7 / 8.f};
    if (carryOver) return {0, 1 / 4.f, 1 / 2.f, 3 / 4.f};
    if (menuFlag) return {1 / 4.f, 0, 1 / 2.f, 3 / 4.f};
    return {0, 0, 1 / 3.f, 2 / 3.f};
}

MenuScene::MenuScene() {
    for (const char* sheet : kSheets) engine::SpriteFrameCache::get().addSpriteFramesWithFile(sheet);
}

MenuScene::~MenuScene() {
    for (const char* sheet : kSheets) engine::SpriteFrameCache::get().removeSpriteFramesFromFile(sheet);
}

bool MenuScene::init() {
    if (!GameScene::init()) return false;
    GameData* data = GameData::SharedGameData();
    data->onTitle = 1;

    engine::Ptr<engine::Sprite> bg = AddSpriteEx("MenuBG.png", 0, this, 1, 1, {0, 0});
    if (bg) bg->setAnchorPoint({0, 0});
    background = bg;

    engine::Ptr<engine::Sprite> bar = AddSpriteEx("Menu_ButtonFrame.png", 0, this, 2, 2, {0, 0});
    if (bar) {
        bar->setAnchorPoint({0, 0});
        // A bar 80 high starts at y = -80, just out of sight. onTouchBegan moves it by that same
        // height, which brings it to 0.
        bar->setPosition(0, -bar->contentSize().height);
        buttonBar = bar;
        engine::Ptr<GameMenu> menu = GameMenu::node(0);
        const bool carryOver = data->IsTurnData();
        const Layout at = ButtonLayout(carryOver, data->settings()->menuFlag != 0);
        const float y = data->CountDevicePos(30.0f);
        struct Button { float x; const char* normal; const char* pressed; void (MenuScene::*action)(); int tag; };
        const Button buttons[] = {
            {at.godMode, "Menu_Turn.png", "Menu_Turn1.png", &MenuScene::GodMode, kGodModeTag},
            {at.turnGame, "Menu_Turn.png", "Menu_Turn1.png", &MenuScene::TurnGame, kTurnGameTag},
            {at.newGame, "Menu_Begin.png", "Menu_Begin1.png", &MenuScene::NewGame, kNewGameTag},
            {at.loadGame, "Menu_Continue.png", "Menu_Continue1.png", &MenuScene::LoadGame, kLoadGameTag},
        };
        for (const Button& b : buttons) {
            // A fraction of 0 marks a hidden button, so no item is made for it.
            if (b.x == 0) continue;
            // The member pointer is copied so that the callback owns its value; the buttons array
            // is gone by the time a button is pressed.
            auto action = b.action;
            menu->SetMenuItemImage(b.normal, b.pressed, [this, action](engine::MenuItem*) { (this->*action)(); },
                                   {winSize.width * b.x, y}, {0.5f, 0.5f}, b.tag);
        }
        bar->addChild(menu, 2, 2);
        buttonMenu = menu;
    }

    GameSave::Share()->InitData(this);

    engine::Ptr<engine::Sprite> prompt = AddSprite("Menu_Click.png", this, 2, 2, {winSize.width / 2, winSize.height / 2});
    touchPrompt = prompt;
    // After an ending the bar is in place at once and the prompt is hidden. promptBlinking_ stays
    // false, so a later touch can't push the bar up a second time. The flag is cleared here and so
    // counts for one visit.
    if (data->fromEnding) {
        if (touchPrompt) touchPrompt->setVisible(false);
        if (buttonBar) buttonBar->setPosition(0, 0);
        data->fromEnding = 0;
    } else if (touchPrompt) {
        // 100 blinks in 100 seconds make one a second, repeated without end until onTouchBegan
        // stops them.
        touchPrompt->runAction(engine::repeatForever(engine::blink(kBlinkSeconds, kBlinkTimes)));
        promptBlinking_ = true;
    }

    const int version = data->settings()->version;
    char text[32];
    // The last two digits are the minor parts and the rest is the major one: 123 becomes "V 1.2.3"
    // and 1205 becomes "V 12.0.5".
    std::snprintf(text, sizeof text, "V %d.%d.%d", version / 100, (version / 10) % 10, version % 10);
    auto versionLabel = engine::Label::create(text, "Verdana", 14);
    versionLabel->setAnchorPoint({0, 1});
    versionLabel->setPosition(data->CountDevicePos(engine::Vec2{2, winSize.height - 2}));
    addChild(versionLabel, 101, 101);

    auto maker = engine::Label::create(kMakerText, "Verdana", 14);
    maker->setColor(engine::colors::black);
    maker->setAnchorPoint({0.5f, 0});
    maker->setPosition(data->CountDevicePos(engine::Vec2{winSize.width / 2, 2}));
    addChild(maker, 100, 100);

    if (background) {
        engine::Ptr<engine::ParticleSystem> leaves = SetParticleSystem(
            "MenuLeaf.plist", background, 1, 3, {winSize.width / 2, winSize.height + 20});
        if (leaves && engine::View::get().targetPlatform() == 5) leaves->setScale(2.0f);
    }

    data->GameStopMusic();
    data->GamePlayMusic("Music9.mp3", true);
    data->replayMode = 0;

    std::string quick = engine::FileUtils::get().writableFile(GameData::QuickFileName());
    if (!quick.empty() && engine::FileUtils::fileExists(quick)) {
        // skipQuickPrompt suppresses one prompt and is used up by it. It stays set if there is no
        // quick save to ask about.
        if (data->skipQuickPrompt) data->skipQuickPrompt = 0;
        else GameSave::Share()->SetMessageBox(13);
    }

    HideADEngine();
    const Data_Switch* s = data->switches();
    if (s->adInterval > 0 && s->adsOff == 0) ShowMixAd();
    return true;
}

// The title layer hears touches on the whole screen, but after the menus.
void MenuScene::registerWithTouchDispatcher() {
    engine::TouchDispatcher::get().addTargetedDelegate(this, 0, false);
}

bool MenuScene::onTouchBegan(engine::Touch*) {
    // Every path returns false, so the title reacts to the touch without claiming it.
    if (GameSave::Share()->IsShowData() || !promptBlinking_) return false;
    promptBlinking_ = false;
    if (touchPrompt) {
        // The blink has to stop before the prompt is hidden, since a running blink keeps switching
        // visibility and would show it again.
        touchPrompt->stopAllActions();
        touchPrompt->setVisible(false);
    }
    if (buttonBar) {
        GameData* data = GameData::SharedGameData();
        double seconds = data->CountDevicePos(static_cast<float>(kBarSlideSeconds));
        buttonBar->runAction(engine::moveBy(seconds, {0, buttonBar->contentSize().height}));
    }
    return false;
}

void MenuScene::GodMode() {
    if (GameSave::Share()->IsShowData()) return;
    SceneManager::SharedSceneManager()->GoGod();
}

void MenuScene::TurnGame() {
    if (GameSave::Share()->IsShowData()) return;
    GameData::SharedGameData()->TurnLoad();
    GameSave::Share()->SetMessageBox(6);
}

void MenuScene::NewGame() {
    if (GameSave::Share()->IsShowData()) return;
    GameData* data = GameData::SharedGameData();
    // Cleaning comes first so that it can't undo the starting values written below, and these are
    // in place before GoMain switches scenes.
    data->CleanData();
    data->fadeNextSwitch = 0;
    data->record()->chapter = 199;
    SceneManager::SharedSceneManager()->GoMain();
}

void MenuScene::LoadGame() {
    if (GameSave::Share()->IsShowData()) return;
    GameSave::Share()->LoadGame();
}

void MenuScene::MessageCall(int id) {
    // 13 is the quick save question asked in init. Other ids need no action here.
    if (id == 13) GameSave::Share()->QuickLoad();
}
