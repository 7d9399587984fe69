#pragma once
// The layer every scene derives from: sprites with the wide-screen picture convention, frame
// animations, screenshots, table views, purchase crediting, the paused flag and the platform
// hooks through which the game asks the host for advertising, analytics and the store.
#include <memory>
#include <string>
#include <vector>

#include "Action.h"
#include "Particles.h"
#include "RenderTexture.h"
#include "Scene.h"
#include "Sprite.h"
#include "TableView.h"

class DumpJson;
class GameTableView;

// What CreateTableView hangs on a table as its user data.
struct TableCellRecord {
    int cellCount = 0;
    engine::Size cellSize;
    std::vector<engine::Ptr<engine::Node>> cells;
};

class GameScene : public engine::Layer,
                  public engine::TableViewDataSource,
                  public engine::TableViewDelegate {
public:
    using Node = engine::Node;
    using Sprite = engine::Sprite;
    using Vec2 = engine::Vec2;
    using Size = engine::Size;

    GameScene();
    ~GameScene() override;

    bool init() override;
    void onEnterTransitionDidFinish() override;
    void keyBackClicked() override;
    void update(float dt) override;

    virtual void CleanData();

    // Gestures (no gesture source on this platform).
    virtual void SetGestureLongPress() {}
    virtual void SetGesturePan() {}
    virtual void RemoveGestureLongPress() {}
    virtual void RemoveGesturePan() {}
    virtual void HandleGestureSwipe() {}
    virtual void HandleGestureLongPress() {}
    virtual void SetPanStateBegan(Vec2 p) { panStart = p; }
    virtual void SetPanStateChanged(Vec2) {}
    virtual void SetPanStateEnded(Vec2) {}
    virtual void SetPanStateCancelled(Vec2) {}

    // Time.
    virtual int GetCurrentTime(bool inMilliseconds);
    virtual std::string GetSystemWeek();
    virtual std::string GetSystemTime();
    virtual std::string GetSystemTimeInfo();  // "%d %02d/%02d %02d:%02d"
    virtual int GetDays(int year, int month);
    virtual bool IsLeapYear(int year);

    // Sprites. Positions and sizes are design units; a null parent returns the node unattached.
    virtual engine::Ptr<Sprite> AddSprite(const char* file, Node* parent, int z, int tag, Vec2 pos);
    virtual engine::Ptr<Sprite> AddSprite(const char* sheet, const char* frameName, Node* parent, int z,
                                          int tag, Vec2 pos);
    virtual engine::Ptr<Sprite> AddSpriteEx(const char* file, int mode, Node* parent, int z, int tag, Vec2 pos);
    virtual engine::Ptr<Sprite> AddSpriteEx(const char* sheet, const char* frameName, int mode, Node* parent,
                                            int z, int tag, Vec2 pos);
    virtual engine::Ptr<engine::ParticleSystem> SetParticleSystem(const char* file, Node* parent, int z, int tag,
                                                                  Vec2 pos);
    // Makes the parts of a split wide-screen picture follow an opacity (kind 1) or an action
    // (kind 2); only on a 568-unit window.
    virtual void CopySpriteAction(Node* sprite, int kind, int value, engine::FiniteTimeAction* action);
    virtual bool IsPointIn(Node* node, Vec2 worldPoint);

    // Frame animations from frames "%s%d.png".
    virtual engine::Ptr<engine::Action> SetNormalAction(const char* sheet, const char* prefix, int kind, float delay);
    virtual engine::Ptr<engine::Action> SetNormalAction(const char* sheet, const char* prefix, int first, int last,
                                                        int kind, float delay);

    // Layout margins.
    virtual void ChangePos(Node* node, int side);
    virtual Vec2 ChangePos(Vec2 point, int side);

    // Screenshots, into the writable folder.
    virtual engine::Ptr<engine::RenderTexture> ScreenShot(int width, int height);
    virtual bool ScreenShot(engine::RenderTexture* texture, const char* name);
    virtual void ScreenShot(const char* name, int width, int height);
    virtual void ScreenShot(const char* name, int x, int y, int width, int height);
    virtual void ScreenShot();

    // Table views fed from an array of nodes.
    virtual GameTableView* CreateTableView(int kind, Size viewSize, Size cellSize, int cellCount,
                                           engine::ScrollDirection direction, engine::VerticalFillOrder fillOrder,
                                           const std::vector<engine::Ptr<Node>>* cells, Node* parent, int z,
                                           int tag, Vec2 position);
    Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(engine::TableView* table) override;
    void tableCellTouched(engine::TableView*, engine::TableViewCell*) override {}
    void scrollViewDidScroll(engine::ScrollView*) override {}
    void scrollViewDidZoom(engine::ScrollView*) override {}

    // Purchases reported by the host.
    virtual void BuyStore(int) {}
    virtual void RecordTransaction(bool success, const char* productId);
    virtual void RecordTransaction(bool success, int pack);
    virtual void IAPTableViewChange(int) {}

    // Platform hooks; the base forwards a few to the host and ignores the rest.
    virtual void ShowMixAd();
    virtual void ShowADEngine();
    virtual void HideADEngine();
    virtual void addADEngine() {}
    virtual void RemoveADEngine() {}
    virtual void SetADEnginePos(int) {}
    virtual void ShowWP();
    virtual void ShowYM();
    virtual void ShowYS();
    virtual void ShowDL();
    virtual void OpenMoreGame();
    virtual void CloseMoreGame() {}
    virtual void MobClick(const char* event);
    virtual void OpenFaceBook();
    virtual void FaceBookFailed() {}
    virtual void FaceBookSuccess() {}
    virtual void SendWeiXin(int n);
    virtual std::string TestFile(const char* name);
    virtual void WPGetScore(int) {}
    virtual void YMGetScore(int) {}
    virtual void YSGetScore(int) {}
    virtual void DLGetScore(int) {}
    virtual void SetADWall() {}
    virtual void SetADWall_LM() {}
    virtual void ADWallGetGold(int) {}
    virtual void AuthenticateLocalUser() {}
    virtual void showLeaderboard() {}
    virtual void showAchievements() {}
    virtual void submitScore(int) {}
    virtual void SetScore(int) {}
    virtual void SubAchievement(const char*) {}
    virtual void SetAchievement(const char*, float) {}
    virtual void ShowDmeng() {}
    virtual void addPlayHaven() {}
    virtual void ShowPlayHaven() {}
    virtual void ClearPlayHaven() {}
    virtual void ReceivePHShow() {}
    virtual void OpenTwitter() {}
    virtual void TwitterFailed() {}
    virtual void TwitterSuccess() {}
    virtual void SetLocalNotification(const char*, int) {}
    virtual void StartSina() {}
    virtual void StartSendSinaWeibo(const char*) {}
    virtual void StartSinaPhotoWeibo(const char*, const char*) {}
    virtual void SinaFailed() {}
    virtual void SinaSuccess() {}
    virtual void StartTX() {}
    virtual void StartTXWeibo(const char*) {}
    virtual void StartTXPhotoWeibo(const char*, const char*) {}
    virtual void TXFailed() {}
    virtual void TXSuccess() {}
    virtual void OpenStar() {}
    virtual void OpenURL(const char*) {}
    virtual void RestoreData() {}
    virtual void ClickEvent(const char*) {}
    virtual void TimeEventIn(const char*) {}
    virtual void TimeEventOut(const char*) {}
    virtual void SetAlert(const char*, const char*, const char*, const char*, int) {}
    virtual void SetAlert(const char*, const char*, int) {}
    virtual void ReceiveAlert(int) {}
    virtual void StopAlert() {}
    virtual void OPLogCenter(const char*) {}
    virtual void OPLogCenter(const char*, const char*) {}
    virtual void ShowGS() {}
    virtual void MessageCall(int) {}
    // The state dump: a scene whose state tests must see writes one object under its own key.
    virtual void DumpState(DumpJson&) const {}
    virtual void ScriptMessageCall(int) {}
    virtual void SetWait(bool) {}
    virtual void SetScriptAler(const char*) {}

    // The paused flag: set while an event window runs over the scene.
    virtual bool IsPause() { return paused != 0; }
    virtual void Pause() { paused = 1; }
    virtual void Resume() { paused = 0; }
    virtual void Back() {}

    std::vector<engine::Ptr<GameTableView>> tableViews;
    Size winSize;
    Vec2 panStart;
    uint8_t paused = 0;
    uint8_t transactionDone = 0;

private:
    engine::Ptr<Sprite> BuildWidePicture(const std::string& base, const std::string& given, int mode, bool frames,
                                         Node* parent, int z, int tag, Vec2 pos);
};
