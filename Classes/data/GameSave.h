#pragma once
// The save/load screen with its two slots and thumbnails, the shared numbered message box, quick
// load, and the photo function. Its nodes live in the current scene and go with it.
#include "GameMenu.h"
#include "Label.h"
#include "RenderTexture.h"
#include "Sprite.h"

class GameScene;

class GameSave {
public:
    static GameSave* Share();
    static void Destroy();  // tests
    static GameSave* Existing();  // null until the first Share()

    void InitMessageBox(GameScene* scene);
    void InitData(GameScene* scene);
    void Clean();
    // The scene is being destroyed: drop every pointer into its nodes (without touching them).
    void ForgetScene(GameScene* gone);
    void SetMessageBox(int id);
    void OpenBackMenuTip() { SetMessageBox(3); }
    bool IsShowData() const;
    void SaveGame();
    void LoadGame();
    void DataBack(engine::MenuItem* item);
    void DataOperate(engine::MenuItem* item);
    void CallMessage(engine::MenuItem* item);
    void QuickSave();
    void QuickLoad();
    void ScreenShot();
    void ScreenShotEnd();
    void IsScreenShot(bool flag);
    bool IsBeginScreenShot() const { return screenShotRunning != 0; }

    // Told when a save into a slot did not reach the disk (OK only).
    static constexpr int kSaveFailedMessage = 20;
    // The question texts; "" for ids that have none.
    static const char* QuestionText(int id);

    engine::Node* saveScreen = nullptr;
    engine::Ptr<engine::RenderTexture> pendingThumbnail;
    GameScene* scene = nullptr;
    engine::MenuItem* photoButton = nullptr;
    engine::Size winSize;
    int pendingSlot = 0;
    engine::Sprite* newMarker = nullptr;
    int messageId = 0;
    engine::Node* messageBox = nullptr;
    uint8_t screenShotRunning = 0;
    uint8_t messageBoxWasVisible = 0;
    engine::Sprite* cameraFrame = nullptr;

    GameSave();

    // After a record was loaded: open the scene its `chapter` names (a story chapter at the saved
    // line with the saved stage and music).
    void RouteLoaded(bool fromQuickSave);

private:
    // Whether the slot now holds the save; on failure the files, the settings and the screen
    // are as they were and the player is told.
    bool SaveSlot(int slot);
    void LoadSlot(int slot);
    void RefreshSlot(int slot);
    void OpenScreen(int mode);
    void SetOkOnly(bool okOnly);
    void ShowSceneInterface(bool visible);
    engine::Node* SlotFrame(int slot) const;
};
