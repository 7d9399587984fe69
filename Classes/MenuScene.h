#pragma once
// The title: the title picture with falling leaves and a blinking prompt; the first touch slides
// up the button bar (new game, continue, new playthrough, chapter select).
#include "GameMenu.h"
#include "GameScene.h"
#include "Label.h"

class MenuScene : public GameScene {
public:
    MenuScene();
    ~MenuScene() override;
    bool init() override;
    bool onTouchBegan(engine::Touch* touch) override;
    void registerWithTouchDispatcher() override;
    void MessageCall(int id) override;
    void ReceiveAlert(int) override {}
    void ReceivePHShow() override {}

    void GodMode();
    void TurnGame();
    void NewGame();
    void LoadGame();

    engine::Sprite* background = nullptr;
    engine::Sprite* touchPrompt = nullptr;
    engine::Sprite* buttonBar = nullptr;
    GameMenu* buttonMenu = nullptr;

    // The buttons' x as fractions of the window width; 0 = hidden. Order: chapter select, new
    // playthrough, new game, continue.
    struct Layout { float godMode, turnGame, newGame, loadGame; };
    static Layout ButtonLayout(bool carryOver, bool menuFlag);

private:
    bool promptBlinking_ = false;
};
