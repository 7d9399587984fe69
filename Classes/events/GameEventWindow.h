#pragma once
// The text box of the life-simulation scenes: messages, event files, the tutorial, phone calls,
// vote texts and script messages, typed out page by page over a paused scene, then routed on.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Label.h"
#include "Sprite.h"

class GameScene;

class GameEventWindow {
public:
    static GameEventWindow* Share();
    static void Destroy();  // tests
    static GameEventWindow* Existing();  // null until the first Share()

    void InitGameEventWindow(GameScene* scene);
    void InitGameEventWindow(const char* file, const char* prefix);
    int InitGameEventWindow(int m);
    int InitGameEventWindow(const char* text, int code);
    void InitGameEventWindow();
    void Update(float dt);  // the per-frame typing step
    void CompleteText();
    void NextText();
    void CountContent();
    void ShowCursor();
    void IsVisible(bool v);
    void ScenePause();
    void SceneResume();
    void Clean();
    // The scene is being destroyed: drop every pointer into its nodes (without touching them).
    void ForgetScene(GameScene* gone);

    // The day's checks: arrival messages, phone calls and appointments, place hints, date limits.
    bool CheckMessageEvent(const char* key);
    bool _OnlyCheckMessageEvent(const char* key);
    int CheckPhoneEvent(const char* key, int girl, int place);
    void InitPhoneEventWindow(int line, int girl, int place);
    int CheckEventPlace(int girl);
    int _CheckEvent(const char* list);
    int _CheckDate(const char* list);
    int _CheckDate(const char* list, int);
    // Opens vote window n (kind 5), or the window a date of this week in "VoteLimit" names
    // instead (never for the Monday results 9 and 10): 1 shown, -2 its tied event is not a
    // target, -1 no such window or no page.
    int InitGameVoteWindow(int n);
    // Replaces every occurrence of `from`, scanning again from the start after each one.
    void ChangeChar(std::string& text, const char* from, const char* to);

    std::string text;
    int lineIndex = 0;
    int revealPos = 1;
    std::vector<std::string> fileLines;
    int nextChapter = -1;
    int nextEvent = -1;
    engine::Sprite* frameSprite = nullptr;
    engine::Label* textLabel = nullptr;
    engine::Label* nameLabel = nullptr;
    engine::Sprite* cursorSprite = nullptr;
    float lastTick = 0;
    float typeInterval = 50.0f;
    GameScene* scene = nullptr;
    // The data files are read once; an author's reload drops them and reads them again.
    void ReloadDataFiles() {
        messageControl.clear();
        messages.clear();
        teachLines.clear();
        phoneControl.clear();
        phoneLines.clear();
        voteLimit.clear();
        voteLines.clear();
        voteTypes.clear();
        LoadDataFiles();
    }
    std::map<std::string, std::string> messageControl;
    std::vector<std::string> messages;  // each at most 767 bytes
    std::vector<std::string> pages;
    std::vector<std::string> teachLines;
    std::vector<std::string> phoneLines;  // each at most 2047 bytes
    std::map<std::string, std::string> phoneControl;
    int mode = 0;
    int lastLineStart = 0;
    std::string voteLimit;
    std::vector<std::string> voteLines, voteTypes;
    int nextVote = -1;
    int voteNumber = 0;
    static constexpr const char* heroineNames[5] = {"苇原夕雾", "高槻芽衣", "冬木葵音", "柏木遥", "神代诗织"};
    int scriptCode = 0;
    bool keepScriptCode = false;

private:
    void LoadDataFiles();
    void Open(int kind);
    void ShowPage(const std::string& page);
    bool PageComplete() const { return revealPos > static_cast<int>(text.size()); }
    void SetLabelText(const std::string& s);
    void HideAndResume();
    void Route(int v);
    void CloseWithEvent();
    void CloseWithVote();
    void Close();
    float Now();  // milliseconds since the window first read the clock (never 0)

    bool clockStarted_ = false;
    uint32_t clockBase_ = 0;
};
