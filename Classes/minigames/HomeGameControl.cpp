/*
 * Builds one of three duels on a scene, plays it through button presses and timed callbacks, and
 * ends it in GameOver, which stores the result, changes the portrait and opens the closing window.
 * InitHomeGame has to come first: it clears the last visit and fills the container that the
 * lookups search by tag. Timed callbacks enter through static methods that forward to the one
 * shared object. _BeginGame sets busy, and each game clears it on its own path: after the last
 * swap, when the reel stops, or after the dice result. Update has work only in the hand game.
 */
#include "HomeGameControl.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "Director.h"
#include "GameData.h"
#include "GameEventWindow.h"
#include "GameMenu.h"
#include "GameScene.h"
#include "HomeGameScene.h"
#include "ScenePictures.h"
#include "SpriteFrame.h"
#include "View.h"

using engine::Ptr;
using engine::Vec2;

namespace {

constexpr const char* kSheets[] = {"GameUI.plist"};
std::unique_ptr<HomeGameControl> g_control;

Ptr<engine::Sprite> Picture(const char* name) {
    Ptr<engine::Sprite> s = ScenePicture(name, kSheets);
    // An empty sprite replaces a picture that can't be found, so callers can position and add the
    // result without a null check.
    return s ? s : engine::make<engine::Sprite>();
}

// The cache may have been purged since the scene was built.
engine::SpriteFrame* Frame(const char* name) {
    auto& cache = engine::SpriteFrameCache::get();
    if (!cache.spriteFrameByName(name))
        for (const char* sheet : kSheets) cache.addSpriteFramesWithFile(sheet);
    // Can still be null after the reload, so callers test it before changing a sprite.
    return cache.spriteFrameByName(name);
}

GameData* Data() { return GameData::SharedGameData(); }
float Pos(float v) { return Data()->CountDevicePos(v); }
Vec2 Pos(float x, float y) { return Data()->CountDevicePos(Vec2{x, y}); }
float OffX() { return static_cast<float>(Data()->GetIphone5Offx()); }

void SetEnabled(engine::Node* node, bool on) {
    if (auto* item = dynamic_cast<engine::MenuItem*>(node)) item->setEnabled(on);
}

engine::MenuItem* AddButton(GameMenu* menu, const char* normal, const char* pressed, engine::MenuItem::Handler h,
                            Vec2 pos, int tag) {
    Ptr<engine::Sprite> n = Picture(normal), s = Picture(pressed);
    return menu->SetMenuItemSprite(n, s, nullptr, std::move(h), pos, {0.5f, 0.5f}, tag);
}

}  // namespace

HomeGameControl* HomeGameControl::Share() {
    if (!g_control) g_control = std::make_unique<HomeGameControl>();
    return g_control.get();
}

// Unlike Share, this doesn't create the object, so it is null until the first Share and again
// after Destroy.
HomeGameControl* HomeGameControl::Existing() { return g_control.get(); }

void HomeGameControl::Destroy() { g_control.reset(); }

// The timer belongs to the scene and carries a plain function, not a pointer to this object; the
// static method looks the object up when it fires. With no scene the call is dropped, and the
// game's next step with it.
void HomeGameControl::Schedule(const char* key, void (*fn)(), float delay) {
    if (scene) scene->scheduleOnce(key, [fn](float) { fn(); }, delay);
}

// --- setting up ---

void HomeGameControl::InitHomeGame(GameScene* s, int type) {
    // Clean sets scene to null and moves any leftover container into retired_, so it has to run
    // before the new scene is stored and before retired_ is let go.
    Clean();
    retired_ = nullptr;
    winSize = engine::Director::get().winSize();
    scene = s;
    gameType = type;
    resultShown_ = false;
    playerHand = playerRoll = heroineRoll = 0;

    Ptr<engine::Sprite> bg = scene->AddSpriteEx("GameUI.plist", "GameScene_BG.png", 0, scene, 8, 2, {0, 0});
    if (!bg) {
        bg = engine::make<engine::Sprite>();
        scene->addChild(bg, 8, 2);
    }
    bg->setAnchorPoint({0, 0});
    Ptr<engine::Sprite> face = Picture("GameScene_Role1_1.png");
    face->setPosition(Pos(OffX() + 60), winSize.height - Pos(60.0f));
    bg->addChild(face, 1, 1);
    scene->ChangePos(face.get(), 2);
    portrait = face.get();

    container = engine::Node::create();
    scene->addChild(container, 9, 0);

    // A type other than cups or hands is built as the dice race, matching the default branch in
    // _BeginGame.
    switch (type) {
        case kCups: _InitChange(); break;
        case kHands: _InitMora(); break;
        default: _InitBigSmall(); break;
    }

    Ptr<GameMenu> menu = GameMenu::node(0);
    menu->setPosition(0, 0);
    container->addChild(menu, 1, kBackMenuTag);
    // The back button sits in a menu of its own, apart from the game's buttons. Its handler reads
    // scene when pressed, and does nothing if that isn't a HomeGameScene.
    engine::MenuItem* back = AddButton(menu, "GameScene_Back.png", "GameScene_Back1.png",
                                       [this](engine::MenuItem*) {
                                           if (auto* duel = dynamic_cast<HomeGameScene*>(scene)) duel->BackHome();
                                       },
                                       Pos(OffX() + 95, 30), kBackTag);
    scene->ChangePos(back, 1);
}

void HomeGameControl::_InitChange() {
    Ptr<engine::Label> label = engine::Label::create("3", "Verdana-Bold", Pos(50.0f));
    label->setPosition(winSize.width / 2, winSize.height / 2);
    label->setScale(0.4f);
    label->setColor({107, 58, 31});  // the playroom's ink: white vanishes on its pale wall
    label->setVisible(false);
    container->addChild(label, 20, kCountdownTag);
    countdownLabel = label.get();

    const float xs[3] = {150, 250, 350};
    for (int i = 0; i < 3; ++i) {
        Ptr<engine::Sprite> spot = Picture("Change_Frame.png");
        spot->setPosition(Pos(xs[i]) + OffX(), Pos(180.0f));
        container->addChild(spot, 10, kFirstSpot + i);
    }
    // k picks the cup and the spot together: k = 2 makes rightCup 102 and puts the ball on the
    // spot tagged 202. The tag travels with the cup through the swaps, so rightCup stays valid
    // wherever that cup ends up.
    const int k = Data()->GameRandom(1, 3);
    rightCup = 100 + k;
    Ptr<engine::Sprite> ball = Picture("BigSmall2.png");
    ball->setScale(0.5f);
    ball->setAnchorPoint({0.5f, 0.3f});
    ball->setPosition(container->getChildByTag(kFirstSpot + k - 1)->position());
    container->addChild(ball, 10, kBallTag);

    Ptr<GameMenu> menu = GameMenu::node(0);
    menu->setPosition(0, 0);
    container->addChild(menu, 11, kMenuTag);
    engine::MenuItem* begin = AddButton(menu, "GameScene_Begin.png", "GameScene_Begin1.png",
                                        [](engine::MenuItem*) { BeginGame(); }, Pos(400, 30), kBeginTag);
    scene->ChangePos(begin, 1);
    for (int i = 0; i < 3; ++i) {
        Ptr<engine::Sprite> n = Picture("Change_Cup.png"), s = Picture("Change_Cup.png");
        engine::MenuItem* cup = menu->SetMenuItemSprite(n, s, nullptr, [](engine::MenuItem* m) { SelectChange(m); },
                                                        container->getChildByTag(kFirstSpot + i)->position(),
                                                        {0.5f, 0.2f}, kFirstCup + i);
        // The cups stay hidden so the ball can be seen on its spot; the countdown shows them
        // later.
        cup->setVisible(false);
    }
    swapCount = 0;
    busy = 0;
}

void HomeGameControl::_InitMora() {
    reel = Dice_Base{};
    reel.faceCount = 3;
    reel.prefix = "Mora";
    Ptr<engine::Sprite> frame = Picture("Mora_Frame.png");
    frame->setPosition(Pos(160.0f) + OffX(), Pos(180.0f));
    container->addChild(frame, 5, kReelFrameTag);
    reel.frame = frame.get();
    // x and y mark the top centre of the reel's window inside the frame. The passing face hangs
    // from this point, and the next one grows up towards it.
    reel.x = Pos(36.0f);
    reel.y = Pos(81.0f);
    reel.startSpeed = Pos(4.0f);
    reel.slowBy = Pos(1.0f);
    reel.slowEvery = 2;
    InitDice(reel);

    Ptr<engine::Sprite> mine = Picture("Mora_Frame.png");
    mine->setPosition(winSize.width - Pos(160.0f) - OffX(), Pos(180.0f));
    mine->setVisible(false);
    // The same number, 201, also tags the first cup spot and the die. They don't clash because the
    // container is built anew for one game at a time.
    container->addChild(mine, 10, kPlayerFrameTag);

    Ptr<GameMenu> menu = GameMenu::node(0);
    menu->setPosition(0, 0);
    container->addChild(menu, 11, kMenuTag);
    AddButton(menu, "GameScene_Begin.png", "GameScene_Begin1.png", [](engine::MenuItem*) { BeginGame(); },
              {Pos(400.0f) - OffX(), Pos(30.0f)}, kBeginTag);
    const char* hands[3][2] = {{"Mora1_Button.png", "Mora1_Button1.png"},
                               {"Mora2_Button.png", "Mora2_Button1.png"},
                               {"Mora3_Button.png", "Mora3_Button1.png"}};
    for (int i = 0; i < 3; ++i) {
        engine::MenuItem* b = AddButton(menu, hands[i][0], hands[i][1], [](engine::MenuItem* m) { SelectMora(m); },
                                        Pos(240.0f + 80.0f * i, 100.0f), kFirstCup + i);
        b->setVisible(false);
    }
    busy = 0;
}

void HomeGameControl::_InitBigSmall() {
    Ptr<engine::Sprite> die = Picture("BigSmall1.png");
    die->setPosition(winSize.width / 2, winSize.height / 2);
    container->addChild(die, 1, kDieTag);
    dieSprite = die.get();
    // Kept in a member because the same roll animation runs twice, first for the player and then
    // for the heroine.
    dieAction = scene->SetNormalAction(nullptr, "BigSmall", 1, 0.05f);
    Ptr<GameMenu> menu = GameMenu::node(0);
    menu->setPosition(0, 0);
    container->addChild(menu, 11, kMenuTag);
    AddButton(menu, "GameScene_Begin.png", "GameScene_Begin1.png", [](engine::MenuItem*) { BeginGame(); },
              {Pos(400.0f) - OffX(), Pos(30.0f)}, kBeginTag);
    busy = 0;
}

// --- lookups ---

engine::Node* HomeGameControl::BackItem() const {
    engine::Node* menu = container ? container->getChildByTag(kBackMenuTag) : nullptr;
    return menu ? menu->getChildByTag(kBackTag) : nullptr;
}

engine::Node* HomeGameControl::GameMenuNode() const { return container ? container->getChildByTag(kMenuTag) : nullptr; }

engine::Node* HomeGameControl::MenuChild(int tag) const {
    engine::Node* menu = GameMenuNode();
    return menu ? menu->getChildByTag(tag) : nullptr;
}

// --- starting ---

void HomeGameControl::BeginGame() { Share()->_BeginGame(); }

void HomeGameControl::_BeginGame() {
    if (loading || !scene || !container) return;
    // While the scene is paused, a press goes to the window's text and starts no round.
    if (scene->IsPause()) {
        GameEventWindow::Share()->CompleteText();
        return;
    }
    if (busy) return;
    // Leaving by this button is blocked once a round starts. Nothing in this class enables it
    // again; the next InitHomeGame builds a new one.
    SetEnabled(BackItem(), false);
    switch (gameType) {
        case kCups:
            busy = 1;
            SetEnabled(MenuChild(kBeginTag), false);
            countdownLabel->setVisible(true);
            // _CountTime takes its place in the countdown from this text, so a new round has to
            // put "3" back; the last one left "1".
            countdownLabel->setString("3");
            AnimateCountdown();
            break;
        case kHands:
            busy = 1;
            BeginDice(reel);
            SetEnabled(MenuChild(kBeginTag), false);
            for (int i = 0; i < 3; ++i)
                if (engine::Node* b = MenuChild(kFirstCup + i)) b->setVisible(true);
            break;
        default:
            busy = 1;
            if (dieAction) dieSprite->runAction(dieAction);
            Data()->GamePlayEffect("DuelRoll.ogg", false);
            Schedule("duel.PlayerActionComplete", &HomeGameControl::PlayerActionComplete, 1.0f);
            SetEnabled(MenuChild(kBeginTag), false);
            break;
    }
}

// --- the cup game ---

void HomeGameControl::AnimateCountdown() {
    // The previous beat left the label at full size and faded out, so both values are reset before
    // the next one-second beat.
    countdownLabel->setScale(0.4f);
    countdownLabel->setOpacity(255);
    countdownLabel->runAction(engine::sequence(
        {engine::spawn({engine::scaleTo(1.0, 1.0f), engine::fadeOut(1.0)}), engine::callFunc([] { CountTime(); })}));
}

void HomeGameControl::CountTime() { Share()->_CountTime(); }

// Called at the end of each beat, with the label's text as the only state. The ball stays in view
// during "3" and "2", two seconds in all; the cups cover it for "1", and the end of that beat
// starts the first swap.
void HomeGameControl::_CountTime() {
    if (!countdownLabel) return;
    const std::string shown = countdownLabel->string();
    if (shown == "3") {
        countdownLabel->setString("2");
        AnimateCountdown();
    } else if (shown == "2") {
        countdownLabel->setString("1");
        if (engine::Node* ball = container->getChildByTag(kBallTag)) ball->setVisible(false);
        for (int i = 0; i < 3; ++i)
            if (engine::Node* cup = MenuChild(kFirstCup + i)) cup->setVisible(true);
        AnimateCountdown();
    } else if (shown == "1") {
        swapCount = 0;
        _ChangePos(nullptr);
    }
}

// Swaps speed up by 0.01 seconds each and level off at 0.2: the first takes 0.3, the sixth 0.25,
// and the eleventh and later ones 0.2.
double HomeGameControl::SwapSeconds(int swapsDone) { return std::max(0.3 - 0.01 * swapsDone, 0.2); }

void HomeGameControl::ChangePos(engine::Node* node) { Share()->_ChangePos(node); }

// Makes one swap, and is called again by both cups as they land. A null node starts the series.
void HomeGameControl::_ChangePos(engine::Node* node) {
    if (!container) return;
    if (node) {
        auto* partner = static_cast<engine::Node*>(node->userData());
        // Both cups of a pair report back, but only one may start the next swap. The one that
        // lands first finds its partner still moving and stops here; otherwise swapCount would
        // rise twice for one swap.
        if (partner && partner->numberOfRunningActions() > 0) return;
    }
    // After 20 swaps the cups rest, and clearing busy is what lets _SelectChange accept a pick.
    if (swapCount > kSwaps - 1) {
        busy = 0;
        return;
    }
    GameData* data = Data();
    const int a = data->GameRandom(101, 103);
    int b = data->GameRandom(101, 103);
    while (b == a) b = data->GameRandom(101, 103);
    engine::Node* cupA = MenuChild(a);
    engine::Node* cupB = MenuChild(b);
    if (!cupA || !cupB) return;
    // Each cup remembers its partner for the check above; the link is overwritten whenever the cup
    // is drawn again.
    cupA->setUserData(cupB);
    cupB->setUserData(cupA);
    const double d = SwapSeconds(swapCount);
    engine::Node* right = cupA->position().x > cupB->position().x ? cupA : cupB;
    engine::Node* left = right == cupA ? cupB : cupA;
    // Both places are read before either cup moves, so each lands exactly where the other stood
    // and the three positions don't drift.
    const Vec2 rightAt = right->position(), leftAt = left->position();
    auto after = [](engine::Node* n) { ChangePos(n); };
    // The opposite jump heights, -50 and 50, send the cups past each other on different sides.
    right->runAction(engine::sequence({engine::jumpTo(d, leftAt, -50.0f, 1), engine::callFuncN(after)}));
    left->runAction(engine::sequence({engine::jumpTo(d, rightAt, 50.0f, 1), engine::callFuncN(after)}));
    swapCount += 1;
}

void HomeGameControl::SelectChange(engine::Node* sender) { Share()->_SelectChange(sender); }

void HomeGameControl::_SelectChange(engine::Node* cup) {
    // busy is set through the countdown and the swaps, so a pick counts only once the cups are at
    // rest.
    if (busy || !cup || !container) return;
    engine::Node* ball = container->getChildByTag(kBallTag);
    // The ball was hidden and left behind while the cups moved, so it is brought to the right
    // cup's present place before being shown.
    if (engine::Node* right = MenuChild(rightCup); ball && right) ball->setPosition(right->position());
    if (ball) ball->setVisible(true);
    for (int i = 0; i < 3; ++i) {
        if (engine::Node* spot = container->getChildByTag(kFirstSpot + i)) spot->setVisible(true);
        if (engine::Node* c = MenuChild(kFirstCup + i)) c->setVisible(false);
    }
    SetEnabled(MenuChild(kBeginTag), true);
    // Tags are compared, not positions, because the swaps have moved the cups.
    GameOver(cup->tag() == rightCup);
}

// --- the hand game ---

void HomeGameControl::SelectMora(engine::Node* sender) { Share()->_SelectMora(sender); }

void HomeGameControl::_SelectMora(engine::Node* button) {
    // A choice counts only while the reel turns, and only once: stopStep is -1 until StopDice
    // stores a step count, which is 0 or more.
    if (!button || !container || reel.stopStep != -1 || !reel.rolling) return;
    playerHand = button->tag();
    for (int i = 0; i < 3; ++i)
        if (engine::Node* b = MenuChild(kFirstCup + i)) b->setVisible(false);
    StopDice(reel);
    engine::Node* mine = container->getChildByTag(kPlayerFrameTag);
    if (!mine) return;
    char name[32];
    // Button tags 101 to 103 become picture numbers 1 to 3.
    std::snprintf(name, sizeof name, "Mora%d_Show.png", playerHand - 100);
    Ptr<engine::Sprite> hand = Picture(name);
    hand->setAnchorPoint({0.5f, 0});
    hand->setPosition(Pos(36.0f), Pos(81.0f) - hand->contentSize().height);
    mine->addChild(hand, 1, 1);
    mine->setVisible(true);
}

// Faces count from 0 and button tags from 101, so the winning hand is the one before hers in the
// cycle: face 1 loses to 101, face 2 to 102, and face 0 wraps round to 103. Equal hands, such as
// face 0 against 101, count as a loss for the player.
bool HomeGameControl::HandWins(int playerHandTag, int heroineFace) {
    return playerHandTag == 100 + heroineFace || (heroineFace == 0 && playerHandTag == 103);
}

// Loads the faces into the frame and keeps each full texture rectangle, since DiceTick crops the
// sprites and needs the originals to restore them. Only the first face shows, hanging from the
// window's top; the others wait at its bottom edge.
void HomeGameControl::InitDice(Dice_Base& d) {
    CleanDice(d);
    if (!d.frame) return;
    for (int i = 1; i <= d.faceCount; ++i) {
        char name[48];
        std::snprintf(name, sizeof name, "%s%d_Show.png", d.prefix.c_str(), i);
        Ptr<engine::Sprite> face = Picture(name);
        d.frame->addChild(face, 1, 1);
        d.faces.push_back(face.get());
        d.fullRects.push_back(face->textureRect());
        if (i == 1) {
            face->setAnchorPoint({0.5f, 1});
            face->setPosition(d.x, d.y);
        } else {
            face->setAnchorPoint({0.5f, 0});
            face->setPosition(d.x, d.y - face->contentSize().height);
            face->setVisible(false);
        }
    }
    d.current = 0;
}

// current is left alone, so a new roll goes on from the face already showing.
void HomeGameControl::BeginDice(Dice_Base& d) {
    d.rolling = true;
    d.lastTick = 0;
    d.steps = 0;
    d.stopStep = -1;
    d.speed = d.startSpeed;
}

// The reel doesn't halt here. The stored step is the point from which DiceTick counts towards the
// first slowdown.
void HomeGameControl::StopDice(Dice_Base& d) { d.stopStep = d.steps; }

// Moves the reel by one step of its speed and ends the round when the speed runs out. With an
// interval of 0 it moves on every call.
void HomeGameControl::DiceTick(Dice_Base& d) {
    if (!d.rolling || d.faces.empty()) return;
    const int now = Data()->GetCurrentTime(true);
    if (d.lastTick == 0) d.lastTick = now;
    else if (now - d.lastTick < d.interval) return;
    else d.lastTick = now;

    const int n = static_cast<int>(d.faces.size());
    const int next = (d.current + 1) % n;
    engine::Sprite* top = d.faces[d.current];
    engine::Sprite* in = d.faces[next];
    const engine::Rect topFull = d.fullRects[d.current], inFull = d.fullRects[next];
    // Speeds are texture pixels; positions are points.
    const float scale = engine::View::get().contentScaleFactor() > 0 ? engine::View::get().contentScaleFactor() : 1.0f;

    engine::Rect r = top->textureRect();
    // Cropping from the top while the face hangs from its upper edge makes the picture seem to
    // slide up out of the window. With a height of 100 and a speed of 4, the face is gone on the
    // 25th move.
    r.origin.y += d.speed;
    r.size.height -= d.speed;
    engine::Rect q = in->isVisible() ? in->textureRect() : engine::Rect(inFull.origin.x, inFull.origin.y, inFull.size.width, 0);
    // The next face grows from height 0 upon its fixed lower edge. The cap keeps it from reaching
    // past its own picture on the sheet.
    q.size.height = std::min(q.size.height + d.speed, inFull.size.height);
    if (!in->isVisible()) {
        in->setAnchorPoint({0.5f, 0});
        in->setPosition(d.x, d.y - inFull.size.height / scale);
        in->setVisible(true);
    }
    if (r.size.height > 0) {
        top->setTextureRect(r);
        in->setTextureRect(q);
        return;
    }
    // The top face has passed; the next one now fills the window.
    top->setTextureRect(topFull);
    // The old face is hidden with its full rectangle restored, so its next turn can start again
    // from height 0.
    top->setVisible(false);
    in->setTextureRect(inFull);
    in->setAnchorPoint({0.5f, 1});
    in->setPosition(d.x, d.y);
    d.current = next;
    d.steps += 1;
    // Once a hand is chosen, the speed drops after every slowEvery faces. Starting at 4, losing 1
    // every 2 faces, it reaches 0 at the eighth face; chosen while face 0 passes, the reel ends on
    // face 2.
    if (d.stopStep == -1 || d.steps - d.stopStep < d.slowEvery) return;
    d.stopStep = d.steps;
    d.speed -= d.slowBy;
    if (d.speed > 0) return;
    d.rolling = false;
    GameOver(HandWins(playerHand, d.current));
    busy = 0;
}

// Drops only the pointers and rectangles; the sprites stay children of the frame.
void HomeGameControl::CleanDice(Dice_Base& d) {
    d.faces.clear();
    d.fullRects.clear();
    d.rolling = false;
}

// --- the dice race ---

void HomeGameControl::ShowDieFace(int face) {
    if (!dieSprite) return;
    char name[32];
    std::snprintf(name, sizeof name, "BigSmall%d.png", face);
    if (engine::SpriteFrame* f = Frame(name)) {
        dieSprite->setDisplayFrame(f);
        dieSprite->setPictureName(name);
    }
}

void HomeGameControl::PlayerActionComplete() { Share()->_PlayerActionComplete(); }

void HomeGameControl::_PlayerActionComplete() {
    if (!dieSprite) return;
    dieSprite->stopAllActions();
    // The roll is drawn here, after the animation has stopped, so the face it stopped on has no
    // bearing on the result.
    playerRoll = Data()->GameRandom(1, 6);
    ShowDieFace(playerRoll);
    char text[64];
    std::snprintf(text, sizeof text, "你掷出了%d点。", playerRoll);
    GameEventWindow::Share()->InitGameEventWindow(text, 100);
}

// Carries the dice race from window to window. Code 100 follows the player's roll and opens the
// taunt for that number, 102 follows the taunt and starts the heroine's roll, and 101 follows her
// roll and leads to the result.
void HomeGameControl::ScriptMessageCall(int code) {
    switch (code) {
        case 100: {
            GameEventWindow* window = GameEventWindow::Share();
            window->keepScriptCode = true;
            if (playerRoll >= 1 && playerRoll <= 6) window->InitGameEventWindow(taunts[playerRoll - 1], 102);
            break;
        }
        case 102: Schedule("duel.AIBeginAction", &HomeGameControl::AIBeginAction, 0.2f); break;
        case 101:
            if (!resultShown_) Schedule("duel.ShowBSResult", &HomeGameControl::ShowBSResult, 0.2f);
            break;
        default: break;
    }
}

void HomeGameControl::AIBeginAction() { Share()->_AIBeginAction(); }

void HomeGameControl::_AIBeginAction() {
    if (!dieSprite) return;
    if (dieAction) dieSprite->runAction(dieAction);
    Data()->GamePlayEffect("DuelRoll.ogg", false);
    Schedule("duel.AIActionComplete", &HomeGameControl::AIActionComplete, 1.0f);
}

void HomeGameControl::AIActionComplete() { Share()->_AIActionComplete(); }

void HomeGameControl::_AIActionComplete() {
    if (!dieSprite) return;
    dieSprite->stopAllActions();
    heroineRoll = Data()->GameRandom(1, 6);
    ShowDieFace(heroineRoll);
    char text[64];
    std::snprintf(text, sizeof text, "夕雾掷出了%d点。", heroineRoll);
    GameEventWindow::Share()->InitGameEventWindow(text, 101);
}

// The player has to roll higher; a draw such as 4 against 4 is a loss.
bool HomeGameControl::RollWins(int player, int heroine) { return heroine < player; }

void HomeGameControl::ShowBSResult() { Share()->_ShowBSResult(); }

void HomeGameControl::_ShowBSResult() {
    // Code 101 may arrive more than once. The flag lets a single result through per visit, and
    // only InitHomeGame resets it.
    if (resultShown_ || !container) return;
    resultShown_ = true;
    GameOver(RollWins(playerRoll, heroineRoll));
    busy = 0;
}

// --- the end ---

void HomeGameControl::GameOver(bool win) {
    GameData* data = Data();
    // Stored before the window opens, so the result is already in place when the window appears.
    data->miniGameResult = win ? 1 : 0;
    if (portrait) {
        const char* name = win ? "GameScene_Role1_3.png" : "GameScene_Role1_2.png";
        if (engine::SpriteFrame* f = Frame(name)) {
            portrait->setDisplayFrame(f);
            portrait->setPictureName(name);
        }
    }
    if (win) data->GamePlayEffect("DuelWin.ogg", false);
    GameEventWindow::Share()->InitGameEventWindow(win ? 29 : 30);
}

// Ends a visit, and may be called with nothing set up. The other node pointers don't own what they
// point to, so they are cleared along with the container; the delayed steps test them and return
// if one still fires.
void HomeGameControl::Clean() {
    if (container) {
        container->removeFromParent();
        // This second hold has to be taken before container is cleared, or the nodes could be
        // destroyed while one of their handlers is still running.
        retired_ = container;
        container = nullptr;
    }
    scene = nullptr;
    CleanDice(reel);
    reel.frame = nullptr;
    dieAction = nullptr;
    dieSprite = nullptr;
    countdownLabel = nullptr;
    portrait = nullptr;
    busy = 0;
}

void HomeGameControl::Update(float) {
    // Clean leaves gameType as it was, so the container is tested too.
    if (gameType == kHands && container) DiceTick(reel);
}
