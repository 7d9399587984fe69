#pragma once
// Plays one story chapter: carries out each line's markers, types its text one character every
// 50 ms into the dialogue box, and goes on when the player taps. Also the game's calendar.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Label.h"
#include "ScriptLines.h"
#include "Sprite.h"

class GameScene;

class GameDialogue {
public:
    static GameDialogue* Share();
    static void Destroy();  // tests
    static GameDialogue* Existing();  // null until the first Share()

    void InitDialogue(const char* file, const char* prefix, GameScene* scene);
    void Update(float dt);  // the per-frame step
    void CompleteText();
    void GotoText(int n);
    void NextText();
    void IsVisible(bool visible);
    void Clean();
    // The scene is being destroyed: drop every pointer into its nodes (without touching them).
    void ForgetScene(GameScene* gone);
    void FlushData();
    void CheckFont();
    // A "~|" spec: the label of its size (made on first use) in its colour becomes the text's.
    void ApplyFont(const std::string& spec);
    void CountContent();
    void ShowCursor();

    void TimeChange(const char* value);
    bool IsLeap(int year);
    bool ToDate(int year, int month, int day);
    int DayInYear(int year, int month, int day);
    int DaysBetween2Date(int y1, int m1, int d1, int y2, int m2, int d2);

    // Leaves the story by a jump code (the "*|" item of a line).
    void Jump(int code);
    // The engine clock in milliseconds since shortly before the chapter was loaded: small
    // enough for a float to keep every millisecond.
    float NowMs() const;

    engine::Label* textLabel = nullptr;
    engine::Label* nameLabel = nullptr;
    engine::Sprite* frameSprite = nullptr;
    engine::Sprite* cursorSprite = nullptr;
    GameScene* scene = nullptr;
    std::map<std::string, engine::Label*> labelsBySize;
    ScriptLines lines;  // each at most 511 bytes
    int lineIndex = 0;
    std::string text;
    int revealPos = 1;
    float lastTick = 0;
    float charInterval = 50.0f;
    int eventId = -1, gotoLine = -1, jumpTarget = -1, choiceId = -1;
    bool choicePending = false;
    uint32_t clockOrigin = 0;  // engine milliseconds that NowMs() counts from

    // --- the authors' batch conversions (ScriptConversion.cpp) ---
    // They read plain files under the development folder "<base>kbx/" and write every key
    // through the store's write side into documents that must already exist.

    // The writable folder up to and including its third "/"; a path with fewer than three
    // keeps all of it, with a "/" added at the end when missing (an empty path stays empty, so
    // "kbx/" is then taken from the working folder).
    std::string GetCurrentFile();
    // Tagged text "<prefix><i>.txt" -> "<prefix><i>.xml", i = 0..599.
    void TextToXml(const char* prefix);
    // Chapter documents "<prefix><i>.xml" -> "New/Chapter<i>.xml", keeping only the chapter's keys.
    void XmlToXml(const char* prefix);
    // The script and data documents "<prefix><name>.xml" -> "Base64/<name>.xml", values as "z" + Base64.
    void ChangeBase64(const char* prefix);
    // A re-worded version "<folder>/Chapter<i>.txt" merged into each chapter that has one.
    void ChangeVersionAll(const char* folder);
    void ChangeVersion(const char* folder, const char* name);

    void _TextToXml(const char* key);
    void _ChangeBase64Text(const char* prefix, const char* name);
    void _Base64TextToXml(const char* name);
    void _ChangeVersion(const char* oldLine, const char* speaker, const char* text, const char* name, int index);
    void _ChangeVersionTxt(const char* folder, const char* oldLine, const char* speaker, const char* text,
                           const char* name, int index);
    // The old line's markers around the new speaker and text: header items, speaker, text,
    // bracketed items.
    static std::string RebuildVersionLine(const char* oldLine, const char* speaker, const char* text);
    // The documents ChangeBase64 takes, in its order: the data documents, then Chapter0..Chapter599.
    static std::vector<std::string> Base64Documents();

    // The folder that plays "<base>kbx/" (ending in "/"); when empty, GetCurrentFile() + "kbx/".
    std::string kbxFolder;
    std::string KbxFolder();
    std::string workText;  // the document being taken apart
    // workText is XML (not tagged text): values taken from it have their character
    // references resolved, as a document written by the store holds ">" as "&gt;".
    bool workTextIsXml = false;
};
