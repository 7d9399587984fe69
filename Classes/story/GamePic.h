#pragma once
// The stage behind the dialogue box: backgrounds, characters, place tips, and the timed stage
// actions (moves, fades, cross-fades, shakes, scaling) during which the dialogue waits.
#include <map>
#include <string>
#include <vector>

#include "Action.h"
#include "Node.h"
#include "Sprite.h"

class GameScene;

class GamePic {
public:
    static GamePic* Share();
    static void Destroy();  // tests
    static GamePic* Existing();  // null until the first Share()

    void InitGamePic(const char* sceneName, const char* roleName, GameScene* scene);
    void ChangeBG(const char* name);
    void PreChangeBG(const char* name);
    void ChangeRole(const char* names);
    void PreChangeRole(const char* names);
    void PlaceTip(const char* name);
    void PlayAction(const char* spec);
    void _RunAction(const char* target, const char* type, const char* parameters, bool last);
    void _PosChange(int kind, const char* names, const char* parameters, bool last);
    void _FadeOutChange(int kind, const char* names, const char* parameters, bool last);
    void _FadeInChange(int kind, const char* names, const char* parameters, bool last);
    void _FadeChange(int kind, const char* names, const char* parameters, bool last);
    void _Screenshake(const char* parameters, bool last);
    void _ScaleSprite(const char* names, const char* parameters, bool last);
    void CopySpriteAction(engine::Node* sprite, int mode, int opacity, engine::FiniteTimeAction* action);
    void ResumeDialogue();
    void Clean();
    // The scene is being destroyed: drop every pointer into its nodes (without touching them).
    void ForgetScene(GameScene* gone);

    // Completion callbacks run by the stage's call-back actions.
    static void ActionComplete(engine::Node* node);
    static void FadeInComplete(engine::Node* node);
    static void FadeOutComplete(engine::Node* node);
    static void FadeOutSceneComplete(engine::Node* node);
    static void FadeInSceneComplete(engine::Node* node);
    static void FadeOutRoleComplete(engine::Node* node);
    static void FadeInRoleComplete(engine::Node* node);
    static void TipComplete(engine::Node* node);
    void _ActionComplete(engine::Node* node);
    void _FadeInComplete(engine::Node* node);
    void _FadeOutComplete(engine::Node* node);
    void _FadeOutSceneComplete(engine::Node* node);
    void _FadeInSceneComplete(engine::Node* node);
    void _FadeOutRoleComplete(engine::Node* node);
    void _FadeInRoleComplete(engine::Node* node);
    void _TipComplete(engine::Node* node);

    // A picture on stage by name (its position part ignored): kind 2 backgrounds, 3 characters,
    // each list before the one of replaced pictures. Null when it is on neither.
    engine::Sprite* FindPicture(int kind, const std::string& name) const;
    // Whole seconds after the "t" of a fade's parameters.
    static double SecondsOf(const char* parameters);

    GameScene* scene = nullptr;
    engine::Node* stage = nullptr;
    std::map<std::string, engine::Ptr<engine::Sprite>> backgrounds, characters;
    std::map<std::string, engine::Ptr<engine::Sprite>> oldBackgrounds, oldCharacters;
    bool busy = false;
    engine::Ptr<engine::Node> resumeNode;  // held: the picture may leave the stage meanwhile
    std::vector<std::string> newBackgroundNames, newCharacterNames;  // each at most 127 bytes
    float backgroundFadeTime = 0, characterFadeTime = 0;

private:
    void ResumeIfLast(engine::Node* node);
    // The second half of a cross-fade, once the old pictures of `kind` have faded out.
    void FadeInNewPictures(int kind, engine::Node* fadedOut);
};
