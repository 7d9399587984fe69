#pragma once
// The school morning of a weekday: one of five lessons with its animation and stat vector, the
// lesson streak that earns willpower, the step-by-step stat display, then the afternoon, which
// holds the player at school when a message waits there and otherwise goes on to the map.
#include <vector>

#include "Action.h"
#include "DayLookups.h"
#include "GameScene.h"
#include "Label.h"
#include "Menu.h"
#include "Sprite.h"

class GameMenu;

class ClassScene : public GameScene {
public:
    // Tags of the main menu's items; a lesson's tag is also its stat vector.
    enum ItemTag {
        kLanguage = 1, kScience = 2, kArt = 3, kSport = 4, kMystery = 6,
        kSave = 101, kLoad = 102, kTitle = 104, kSettings = 110,
    };
    // Tags on the background.
    static constexpr int kPanelTag = day::kPanelTag, kFlowerTag = day::kFlowerTag, kMenuTag = day::kMenuTag,
                         kActionTag = 1;
    static constexpr int kTimeBoxTag = -3, kArrowTag = 1, kBoxLabelTag = 1;
    static constexpr float kStatTick = 0.5f, kMapPause = 1.0f;

    ClassScene();
    ~ClassScene() override;

    bool init() override;
    void onEnterTransitionDidFinish() override;
    void update(float dt) override;
    void onTouchesEnded(const std::vector<engine::Touch*>& touches) override;

    void InitUI();
    void InitAction();
    void _InitProperty(Node* panel, float x, float y, int stat);
    static int CountPropertyID(int position);

    void ShowSceneFirst();
    void ShowSceneSecond();
    void ShowSceneComplete();

    void ButtonAction(engine::MenuItem* item);
    void PlayAction(int type);
    void ActionComplete();
    void FlushPropertyShow();
    void _UTFlushProperty();
    void ChangeMap();
    void FlushTime();
    void OperateSet(engine::MenuItem* item);

    using GameScene::ReceiveAlert;
    void ReceiveAlert(int id, int button);

    GameMenu* MainMenu() const;
    Node* StatPanel() const;
    engine::MenuItem* Item(int tag) const;
    engine::Label* StatLabel(int stat) const;
    // The settings group is open while the title item shows.
    bool SettingsOpen() const;

    engine::Sprite* background = nullptr;
    engine::Sprite* actionSprite = nullptr;
    engine::Ptr<engine::Action> artAction, languageAction, scienceAction, sportAction, mysteryAction;
    int actionType = 0;
    bool actionDone = false;
    bool afternoonResumed = false;  // opened from a quick save of the afternoon
    float statSnapshot[20] = {};
    int flushIndex = 0;
    int highlightedStat = 0;
    engine::Label* dateLabel = nullptr;

private:
    // The first guards of every press; false when the press goes no further.
    bool PressAllowed();
    engine::MenuItem* AddMenuItem(GameMenu* menu, int tag, const char* normal, const char* selected, Vec2 position,
                                  int side, std::function<void(engine::MenuItem*)> press);
    void ResetStatLabel(int stat);
};
