#pragma once
// Runs one duel against the heroine on the mini-game scene: the cup game, the hand game (a reel
// of three hand signs that slows to a stop) or the dice race. The scene owns every node; this
// object only points into them and is set up again for every visit.
#include <string>
#include <vector>

#include "Action.h"
#include "Label.h"
#include "Sprite.h"

class GameScene;

class HomeGameControl {
public:
    enum Type { kCups = 0, kHands = 1, kDice = 2 };
    // Tags inside the container.
    static constexpr int kBackMenuTag = 10, kBackTag = 1, kMenuTag = 11, kBeginTag = 100, kFirstCup = 101,
                         kBallTag = 200, kFirstSpot = 201, kCountdownTag = 20, kReelFrameTag = 5,
                         kPlayerFrameTag = 201, kDieTag = 201;
    static constexpr int kSwaps = 20;

    // The hand game's reel: faces that slide up through a window, one step a frame.
    struct Dice_Base {
        std::string prefix = "Mora";
        int faceCount = 3;
        std::vector<engine::Sprite*> faces;
        std::vector<engine::Rect> fullRects;
        int current = 0;
        engine::Node* frame = nullptr;
        float x = 0, y = 0;
        bool rolling = false;
        int lastTick = 0;
        int steps = 0;
        float interval = 0;
        float startSpeed = 0, slowBy = 0;
        float speed = 0;
        int stopStep = -1;
        int slowEvery = 2;
    };

    static HomeGameControl* Share();
    static HomeGameControl* Existing();
    static void Destroy();  // tests

    void InitHomeGame(GameScene* scene, int type);
    void _InitChange();
    void _InitMora();
    void _InitBigSmall();

    static void BeginGame();
    void _BeginGame();
    static void CountTime();
    void _CountTime();
    static void ChangePos(engine::Node* node);
    void _ChangePos(engine::Node* node);
    static void SelectChange(engine::Node* sender);
    void _SelectChange(engine::Node* sender);
    static void SelectMora(engine::Node* sender);
    void _SelectMora(engine::Node* sender);

    void InitDice(Dice_Base& d);
    void BeginDice(Dice_Base& d);
    void StopDice(Dice_Base& d);
    void DiceTick(Dice_Base& d);
    void CleanDice(Dice_Base& d);

    static void PlayerActionComplete();
    void _PlayerActionComplete();
    static void AIBeginAction();
    void _AIBeginAction();
    static void AIActionComplete();
    void _AIActionComplete();
    static void ShowBSResult();
    void _ShowBSResult();
    void ScriptMessageCall(int code);

    void GameOver(bool win);
    void Clean();
    void Update(float dt);  // the per-frame step

    // The rules that decide a duel.
    static double SwapSeconds(int swapsDone);
    static bool HandWins(int playerHandTag, int heroineFace);
    static bool RollWins(int playerRoll, int heroineRoll);

    engine::Node* BackItem() const;
    engine::Node* GameMenuNode() const;
    engine::Node* MenuChild(int tag) const;

    engine::Size winSize;
    GameScene* scene = nullptr;
    int gameType = 0;
    engine::Sprite* portrait = nullptr;
    engine::Ptr<engine::Node> container;
    int swapCount = 0;
    uint8_t busy = 0;
    int rightCup = 0;
    engine::Label* countdownLabel = nullptr;
    Dice_Base reel;
    int playerHand = 0;
    engine::Ptr<engine::Action> dieAction;
    engine::Sprite* dieSprite = nullptr;
    int playerRoll = 0, heroineRoll = 0;
    static constexpr const char* taunts[6] = {
        "'|苇原夕雾'|哈哈！才掷出了1点，你惨啦！等着吃苦头吧！看我怎么打败你！",
        "'|苇原夕雾'|不过如此嘛，才2点，哈哈！你要小心了，是时候让我来大显身手了！",
        "'|苇原夕雾'|3点就想赢我？没那么容易！本姑娘可不是那么轻易就能打败的！我要掷了哦！",
        "'|苇原夕雾'|4点，很危险啊！不过我还是有机会的，嗯！加油！",
        "'|苇原夕雾'|哇哦！5点，看来是时候来次绝地大反击了！6点...6点...6点...",
        "'|苇原夕雾'|呜呜...俊介这是一点机会也不给人家嘛！不过我还是不会轻易就认输的！看我的！",
    };
    uint8_t loading = 0;

private:
    void AnimateCountdown();
    void ShowDieFace(int face);
    void Schedule(const char* key, void (*fn)(), float delay);
    // A container taken off the scene during one of its own buttons' presses stays alive until
    // the next visit.
    engine::Ptr<engine::Node> retired_;
    bool resultShown_ = false;
};
