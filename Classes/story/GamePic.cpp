/*
 * Keeps a chapter's background and role sprites on a stage node and carries out the script's stage
 * actions: move, fade, cross-fade, shake and scale. Each kind of picture has a map for what is on
 * stage and a second one for pictures set aside, hidden, for a coming fade. PlayAction raises
 * busy, and a timed action marked last leaves its node in resumeNode; when that node's completion
 * callback arrives, ResumeDialogue ends the wait, brings back the dialogue box, starts prepared
 * music and removes the set-aside pictures. InitGamePic has to come first, as pictures need both
 * scene and stage.
 */
#include "GamePic.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "Director.h"
#include "GameData.h"
#include "GameDialogue.h"
#include "GameMusic.h"
#include "GameScene.h"
#include "Log.h"
#include "Saturate.h"
#include "ScriptText.h"
#include "StageActionParse.h"
#include "TextField.h"
#include "Texture.h"
#include "View.h"

using engine::Ptr;

namespace {

std::unique_ptr<GamePic> g_pic;

constexpr int kFadeFrameTag = 201;
constexpr int kTipTag = 13;
// More shakes than anyone could watch would only eat memory (two actions each).
constexpr int kMaxShakes = 1000;
constexpr size_t kRoleItemBytes = 31;

using SpriteMap = std::map<std::string, Ptr<engine::Sprite>>;

// "name(x_y)" -> "name"; the position part never takes part in a lookup.
std::string BaseName(const std::string& name) { return StageBaseName(name); }

// The integers between "(" and "_" and between "_" and ")".
engine::Vec2 NamePosition(const std::string& name) {
    // "12(100_-20)" gives {100, -20}. Without a "_" after the bracket the result is {0, 0};
    // without a ")" the y part runs to the end of the name.
    size_t open = name.find('(');
    size_t sep = name.find('_', open);
    size_t close = name.find(')', sep == std::string::npos ? open : sep);
    if (sep == std::string::npos) return {};
    std::string x = name.substr(open + 1, sep - open - 1);
    std::string y = name.substr(sep + 1, close == std::string::npos ? std::string::npos : close - sep - 1);
    return {float(std::atoi(x.c_str())), float(std::atoi(y.c_str()))};
}

// Takes the sprites off the stage as well as out of the map, unlike Clean, which only lets go of
// them.
void RemoveAll(SpriteMap& sprites) {
    for (auto& [name, sprite] : sprites)
        if (sprite) sprite->removeFromParent();
    sprites.clear();
}

void ReleaseUnusedTextures() { engine::TextureCache::get().removeUnusedTextures(); }

// Hides what is on stage now and keeps it aside for the coming action.
void SetAside(SpriteMap& current, SpriteMap& old) {
    for (auto& [name, sprite] : current) {
        if (!sprite) continue;
        sprite->setVisible(false);
        auto earlier = old.find(name);
        // The map entry is about to be overwritten, so an earlier sprite of the same name must
        // leave the stage now; afterwards this class could no longer find it.
        if (earlier != old.end() && earlier->second && earlier->second != sprite) earlier->second->removeFromParent();
        old[name] = sprite;
    }
    current.clear();
}

}  // namespace

GamePic* GamePic::Share() {
    if (!g_pic) g_pic = std::make_unique<GamePic>();
    return g_pic.get();
}

void GamePic::Destroy() { g_pic.reset(); }

GamePic* GamePic::Existing() { return g_pic.get(); }

void GamePic::InitGamePic(const char*, const char*, GameScene* newScene) {
    // Pointers into the previous scene go first, so a null newScene leaves the object empty rather
    // than tied to the old one.
    Clean();
    scene = newScene;
    if (!scene) return;
    Ptr<engine::Node> node = engine::Node::create();
    node->setAnchorPoint({0, 0});
    scene->addChild(node, 0);
    stage = node;
}

// --- pictures ---

void GamePic::ChangeBG(const char* nameText) {
    std::string name = nameText ? nameText : "";
    RemoveAll(backgrounds);
    ReleaseUnusedTextures();
    GameData* data = GameData::SharedGameData();
    // Recorded before the scene is checked, so an empty name, which just takes the background
    // away, reaches the record too.
    if (!data->restoring) CopyText(data->record()->backgroundPicture, name);
    if (name.empty() || !scene || !stage) return;

    std::string base = BaseName(name);
    Ptr<engine::Sprite> sprite = scene->AddSpriteEx(("Scene" + base + ".png").c_str(), 0, stage, 1, 0, {0, 0});
    if (!sprite) return;
    sprite->setAnchorPoint({0, 0});
    // The lengths differ only when the name carried a position part; otherwise the sprite stays
    // where AddSpriteEx put it.
    if (base.size() != name.size()) sprite->setPosition(NamePosition(name));
    sprite->setOpacity(255);
    sprite->setVisible(true);
    // Stored under the bare name, so that a later action finds "12(100_-20)" by "12" or with
    // another position.
    backgrounds[base] = sprite;
}

// SetAside empties the current map first. ChangeBG then finds nothing there to remove, and the old
// picture survives, hidden, in oldBackgrounds until a fade uses it or ResumeDialogue removes it.
void GamePic::PreChangeBG(const char* name) {
    SetAside(backgrounds, oldBackgrounds);
    ChangeBG(name);
}

void GamePic::ChangeRole(const char* namesText) {
    std::string names = namesText ? namesText : "";
    RemoveAll(characters);
    ReleaseUnusedTextures();
    GameData* data = GameData::SharedGameData();
    if (!data->restoring) CopyText(data->record()->rolePicture, names);
    if (!scene || !stage) return;

    for (const std::string& item : SplitStageNames(names, kRoleItemBytes)) {
        std::string base = BaseName(item);
        Ptr<engine::Sprite> sprite = scene->AddSprite(("Role" + base + ".png").c_str(), stage, 2, 0, {0, 0});
        if (!sprite) continue;
        // Anchored at the middle of the bottom edge, so a position in the script says where the
        // figure stands.
        sprite->setAnchorPoint({0.5f, 0});
        if (base.size() != item.size()) {
            engine::Vec2 p = NamePosition(item);
            sprite->setPosition(data->CountDevicePos(engine::Vec2{p.x + data->GetIphone5Offx(), p.y}));
        }
        sprite->setOpacity(255);
        sprite->setVisible(true);
        characters[base] = sprite;
    }
}

// Works as PreChangeBG does: the present characters move to oldCharacters before ChangeRole could
// remove them.
void GamePic::PreChangeRole(const char* names) {
    SetAside(characters, oldCharacters);
    ChangeRole(names);
}

void GamePic::PlaceTip(const char* name) {
    if (!scene) return;
    std::string file = std::string("PlaceTip") + (name ? name : "") + ".png";
    Ptr<engine::Sprite> tip = scene->AddSprite(file.c_str(), scene, 13, kTipTag, {0, 0});
    if (!tip) return;
    tip->setAnchorPoint({0, 1});
    tip->setPosition(0, engine::Director::get().winSize().height);
    // The tip hangs from the top left corner, waits 5 seconds, then slides up by its own height
    // until it is just off the screen, where TipComplete removes it. None of this touches busy or
    // resumeNode, so a tip never holds up the story.
    tip->runAction(engine::sequence({
        engine::delayTime(5),
        engine::moveBy(0.4, {0, tip->contentSize().height}),
        engine::callFuncN(&GamePic::TipComplete),
    }));
}

// --- actions ---

void GamePic::PlayAction(const char* specText) {
    // Raised before the list runs, because a last scale action already ends the wait inside the
    // loop; the check at the end then sees busy down and does not resume a second time.
    busy = true;
    // A node left from an earlier list must not count as this list's last action.
    resumeNode = nullptr;
    for (const StageAction& action : ParseStageActions(specText ? specText : "").actions)
        _RunAction(action.target.c_str(), action.type.c_str(), action.parameters.c_str(), action.last);
    // Nothing left that could end the wait: a broken or unrunnable last action, or one whose
    // picture was taken off the stage again while the list ran, must not freeze the story.
    if (busy && (!resumeNode || !resumeNode->parent())) ResumeDialogue();
}

void GamePic::_RunAction(const char* targetText, const char* typeText, const char* parameters, bool last) {
    const StageTarget target = ParseStageTarget(targetText ? targetText : "");
    if (!target.bracketsPaired) {
        engine::log("找不到ID标识符");
        return;
    }
    const int kind = target.kind;
    const std::string& names = target.names;
    // A type that is not a number or not listed does nothing. If it was the last action,
    // PlayAction finds no resumeNode and ends the wait itself.
    switch (std::atoi(typeText ? typeText : "")) {
        case 1: _PosChange(kind, names.c_str(), parameters, last); break;
        case 2: _FadeOutChange(kind, names.c_str(), parameters, last); break;
        case 3: _FadeInChange(kind, names.c_str(), parameters, last); break;
        case 4: _FadeChange(kind, names.c_str(), parameters, last); break;
        case 5: _Screenshake(parameters, last); break;
        case 6: _ScaleSprite(names.c_str(), parameters, last); break;
        default: break;
    }
}

// Kind 2 is a background and kind 3 a character; other kinds have no pictures and give null. What
// is on stage now wins over a set-aside picture of the same name.
engine::Sprite* GamePic::FindPicture(int kind, const std::string& name) const {
    const SpriteMap* now = kind == 2 ? &backgrounds : kind == 3 ? &characters : nullptr;
    const SpriteMap* old = kind == 2 ? &oldBackgrounds : kind == 3 ? &oldCharacters : nullptr;
    if (!now) return nullptr;
    std::string key = BaseName(name);
    auto it = now->find(key);
    if (it != now->end()) return it->second;
    it = old->find(key);
    return it != old->end() ? it->second.get() : nullptr;
}

void GamePic::_PosChange(int kind, const char* names, const char* parametersText, bool last) {
    // Kind 4 moves the whole stage node, and with it the pictures on it.
    engine::Node* node = kind == 4 ? stage : FindPicture(kind, names ? names : "");
    if (!node) return;
    const StageMove move = ParseStageMove(parametersText ? parametersText : "");
    if (!move.ok) return;
    const double s = move.speed, x = move.x, y = move.y;
    GameData* data = GameData::SharedGameData();
    // The speed goes through the same conversion as the target, so that distance and speed are in
    // the same units when divided.
    float speed = data->CountDevicePos(float(engine::saturate(s)));
    engine::Vec2 to{data->CountDevicePos(float(engine::saturate(x))),
                    data->CountDevicePos(float(engine::saturate(y))) + data->GetIpadOffy()};
    if (kind == 3) to.x += data->GetIphone5Offx();
    engine::Vec2 from = node->position();
    // From {0, 0} to {300, 400} the distance is 500; at a converted speed of 250 the move takes 2
    // seconds.
    double distance = std::hypot(double(to.x - from.x), double(to.y - from.y));
    // A speed of 0 is outside the scripts; arrive at once rather than never.
    double duration = speed > 0 ? distance / speed : 0;
    node->runAction(engine::sequence({engine::moveTo(duration, to), engine::callFuncN(&GamePic::ActionComplete)}));
    // Set only once the move is running. The early returns above leave resumeNode alone, so a move
    // that could not start does not keep the story waiting.
    if (last) resumeNode = node;
}

void GamePic::_FadeOutChange(int kind, const char* namesText, const char* parameters, bool last) {
    if (kind != 2 && kind != 3) return;
    std::string name = namesText ? namesText : "";
    engine::Sprite* sprite = FindPicture(kind, name);
    if (!sprite) {
        // Not on stage yet: bring it on and straight away set it aside, ready to fade.
        if (kind == 2) {
            // ChangeBG replaces the current background with this one, and PreChangeBG("") moves it
            // on to oldBackgrounds, where the second FindPicture finds it. The order also leaves
            // an empty name in the record, which fits a picture that is fading away.
            ChangeBG(name.c_str());
            PreChangeBG("");
        } else {
            ChangeRole(name.c_str());
            PreChangeRole("");
        }
        sprite = FindPicture(kind, name);
        if (!sprite) return;
    }
    double seconds = SecondsOf(parameters);
    // A set-aside picture is hidden, and fading its opacity alone would show nothing.
    sprite->setVisible(true);
    sprite->setOpacity(255);
    CopySpriteAction(sprite, 1, 255, nullptr);
    sprite->runAction(engine::sequence({engine::fadeOut(seconds), engine::callFuncN(&GamePic::FadeOutComplete)}));
    // The scene gets a fade of its own, since the one above already belongs to the sequence run on
    // this sprite.
    CopySpriteAction(sprite, 2, 0, engine::fadeOut(seconds));
    if (last) resumeNode = sprite;
}

// Unlike the fade-out, this does not bring a missing picture on stage: it has to be there or set
// aside already, or the action is skipped.
void GamePic::_FadeInChange(int kind, const char* names, const char* parameters, bool last) {
    if (kind != 2 && kind != 3) return;
    engine::Sprite* sprite = FindPicture(kind, names ? names : "");
    if (!sprite) return;
    double seconds = SecondsOf(parameters);
    sprite->setVisible(true);
    // Cleared before the fade starts, or the picture would flash up at full strength first.
    sprite->setOpacity(0);
    CopySpriteAction(sprite, 1, 0, nullptr);
    sprite->runAction(engine::sequence({engine::fadeIn(seconds), engine::callFuncN(&GamePic::FadeInComplete)}));
    CopySpriteAction(sprite, 2, 0, engine::fadeIn(seconds));
    if (last) resumeNode = sprite;
}

double GamePic::SecondsOf(const char* parametersText) {
    std::string parameters = parametersText ? parametersText : "";
    // Reads whole seconds after the first "t", or from the start when there is none: "t2" and "2"
    // both give 2, and empty text gives 0.
    size_t t = parameters.find('t');
    return std::atoi(parameters.c_str() + (t == std::string::npos ? 0 : t + 1));
}

void GamePic::_FadeChange(int kind, const char* namesText, const char* parametersText, bool last) {
    if (kind != 2 && kind != 3) return;
    StageCrossFade fade = ParseStageCrossFade(namesText ? namesText : "");
    if (!fade.ok) {
        engine::log("找不到切换标识符");
        return;
    }
    std::vector<std::string>& oldNames = fade.oldNames;
    std::vector<std::string>& newNames = fade.newNames;

    std::string parameters = parametersText ? parametersText : "";
    float seconds = 0;
    int frame = 1;
    // "t2_c1" gives 2 seconds and frame 1. A "t" counts only before the "_c", and without "_c"
    // frame stays 1, so the fade frame is shown by default.
    size_t c = parameters.find("_c");
    if (c != std::string::npos) {
        size_t t = parameters.find('t');
        seconds = float(std::atof(parameters.c_str() + (t != std::string::npos && t < c ? t + 1 : 0)));
        frame = std::atoi(parameters.c_str() + c + 2);
    } else {
        seconds = float(SecondsOf(parameters.c_str()));
    }

    // The old pictures, put on stage first when the script did not prepare them.
    std::vector<Ptr<engine::Sprite>> fadingOut;
    for (size_t i = 0; i < oldNames.size(); ++i) {
        engine::Sprite* sprite = FindPicture(kind, oldNames[i]);
        if (!sprite) {
            // Old and new names pair up by index. With old "3" and new "5", picture 3 is brought
            // on and set aside while 5 becomes the current one; an old name without a partner is
            // followed by an empty stage.
            const char* replacement = i < newNames.size() ? newNames[i].c_str() : "";
            if (kind == 2) {
                ChangeBG(oldNames[i].c_str());
                PreChangeBG(replacement);
            } else {
                ChangeRole(oldNames[i].c_str());
                PreChangeRole(replacement);
            }
            sprite = FindPicture(kind, oldNames[i]);
        }
        if (sprite) fadingOut.push_back(sprite);
    }
    // Checked before the new names and the time are stored: FadeInNewPictures reads them from the
    // fields when the fade-out completes, and without a sprite to fade that callback would never
    // come.
    if (fadingOut.empty()) return;

    (kind == 2 ? newBackgroundNames : newCharacterNames) = newNames;
    (kind == 2 ? backgroundFadeTime : characterFadeTime) = seconds;
    for (const Ptr<engine::Sprite>& sprite : fadingOut) {
        sprite->setVisible(true);
        sprite->setOpacity(255);
        CopySpriteAction(sprite, 1, 255, nullptr);
        engine::ActionPtr fade = engine::fadeOut(seconds);
        // The fades all last equally long, so the callback on the last sprite stands for the whole
        // group, and the fade-in starts once instead of once per picture.
        if (sprite == fadingOut.back()) {
            auto done = kind == 2 ? &GamePic::FadeOutSceneComplete : &GamePic::FadeOutRoleComplete;
            sprite->runAction(engine::sequence({fade, engine::callFuncN(done)}));
        } else {
            sprite->runAction(fade);
        }
        CopySpriteAction(sprite, 2, 0, engine::fadeOut(seconds));
    }
    // The wait rests on an old picture only for now; FadeInNewPictures passes it on to a new one.
    if (last) resumeNode = fadingOut.back();

    // New pictures already on stage stay transparent until the old ones are gone;
    // FadeInNewPictures makes them visible again.
    for (const std::string& name : newNames) {
        engine::Sprite* sprite = FindPicture(kind, name);
        if (!sprite) continue;
        sprite->setOpacity(0);
        CopySpriteAction(sprite, 1, 0, nullptr);
        if (kind == 2) sprite->setVisible(false);
    }

    // The tag check keeps overlapping cross-fades from adding a second frame, and ResumeDialogue
    // removes the frame by the same tag. At order -1 it lies behind the stage, which was added at
    // 0.
    if (frame == 1 && scene && !scene->getChildByTag(kFadeFrameTag)) {
        Ptr<engine::Sprite> fadeFrame = scene->AddSprite("MainFadeFrame.png", scene, -1, kFadeFrameTag, {0, 0});
        if (fadeFrame) {
            fadeFrame->setAnchorPoint({0, 0});
            fadeFrame->setVisible(true);
            engine::Size win = engine::Director::get().winSize();
            float scale = engine::View::get().targetPlatform() == 5 ? 15 : (win.width == 568 ? 12 : 10);
            fadeFrame->setScale(scale);
        }
    }
}

void GamePic::_Screenshake(const char* parametersText, bool last) {
    if (!stage) return;
    const StageShake shake = ParseStageShake(parametersText ? parametersText : "");
    if (!shake.ok) return;
    const double seconds = shake.seconds;
    const float distance = shake.distance;
    int count = shake.count;
    if (count > kMaxShakes) {
        engine::log("shake count %d cut to %d", count, kMaxShakes);
        count = kMaxShakes;
    }
    std::vector<engine::ActionPtr> steps;
    // Each shake goes out and back by the same distance, so the stage ends where it began. Three
    // shakes of 0.1 seconds make six moves and take 0.6 seconds; a count of 0 leaves only the
    // callback, which still ends the wait.
    for (int i = 0; i < count; ++i) {
        steps.push_back(engine::moveBy(seconds, {distance, 0}));
        steps.push_back(engine::moveBy(seconds, {-distance, 0}));
    }
    steps.push_back(engine::callFuncN(&GamePic::ActionComplete));
    stage->runAction(engine::sequence(std::move(steps)));
    if (last) resumeNode = stage;
}

void GamePic::_ScaleSprite(const char* names, const char* parametersText, bool last) {
    std::string parameters = parametersText ? parametersText : "";
    if (!parameters.empty()) {
        // Looks among the characters whatever kind the target named. The first character of the
        // parameters is skipped as a marker, so "s1.5" scales to 1.5.
        if (engine::Sprite* sprite = FindPicture(3, names ? names : ""))
            sprite->setScale(float(std::atof(parameters.c_str() + 1)));
    }
    // Scaling takes no time and has no callback, so a last one ends the wait here, even when there
    // was no picture to scale.
    if (last) ResumeDialogue();
}

void GamePic::CopySpriteAction(engine::Node* sprite, int mode, int opacity, engine::FiniteTimeAction* action) {
    if (scene) scene->CopySpriteAction(sprite, mode, opacity, action);
}

// The one place where a wait ends, reached from a completion callback, from a last scale action,
// or from PlayAction when nothing is left to wait for.
void GamePic::ResumeDialogue() {
    busy = false;
    // With this cleared, callbacks from actions still running no longer match and cannot resume
    // the dialogue again.
    resumeNode = nullptr;
    backgroundFadeTime = 0;
    GameDialogue::Share()->IsVisible(true);
    if (scene) scene->removeChildByTag(kFadeFrameTag);
    GameMusic::Share()->PlayPreLoad();
    // Only the set-aside pictures go; the current backgrounds and characters stay for the lines
    // that follow. Their textures can be released only after the sprites are gone.
    RemoveAll(oldBackgrounds);
    RemoveAll(oldCharacters);
    ReleaseUnusedTextures();
}

// Lets go of the sprites without removing them from their parents, so it suits a scene that is
// going away with its nodes. To empty a stage that stays in use, RemoveAll is needed.
void GamePic::Clean() {
    scene = nullptr;
    stage = nullptr;
    resumeNode = nullptr;
    busy = false;
    backgrounds.clear();
    characters.clear();
    oldBackgrounds.clear();
    oldCharacters.clear();
    newBackgroundNames.clear();
    newCharacterNames.clear();
    backgroundFadeTime = characterFadeTime = 0;
}

// --- completions ---

void GamePic::ActionComplete(engine::Node* node) { Share()->_ActionComplete(node); }
// These completions are plain static functions handed to callFuncN, which passes only the node, so
// they reach the instance through Share().
void GamePic::FadeInComplete(engine::Node* node) { Share()->_FadeInComplete(node); }
void GamePic::FadeOutComplete(engine::Node* node) { Share()->_FadeOutComplete(node); }
void GamePic::FadeOutSceneComplete(engine::Node* node) { Share()->_FadeOutSceneComplete(node); }
void GamePic::FadeInSceneComplete(engine::Node* node) { Share()->_FadeInSceneComplete(node); }
void GamePic::FadeOutRoleComplete(engine::Node* node) { Share()->_FadeOutRoleComplete(node); }
void GamePic::FadeInRoleComplete(engine::Node* node) { Share()->_FadeInRoleComplete(node); }
void GamePic::TipComplete(engine::Node* node) { Share()->_TipComplete(node); }

// Completions of other nodes are ignored, so actions that are not last may finish before or after
// the wait ends. The null check matters because resumeNode is null whenever nothing is awaited.
void GamePic::ResumeIfLast(engine::Node* node) {
    if (node && node == resumeNode) ResumeDialogue();
}

void GamePic::_ActionComplete(engine::Node* node) { ResumeIfLast(node); }
void GamePic::_FadeInComplete(engine::Node* node) { ResumeIfLast(node); }
void GamePic::_FadeOutComplete(engine::Node* node) { ResumeIfLast(node); }

// The second half of a cross-fade, started by the last old picture's callback with the names and
// time that _FadeChange stored.
void GamePic::FadeInNewPictures(int kind, engine::Node* fadedOut) {
    const std::vector<std::string>& names = kind == 2 ? newBackgroundNames : newCharacterNames;
    double seconds = kind == 2 ? backgroundFadeTime : characterFadeTime;
    std::vector<engine::Sprite*> fadingIn;
    // Names without a sprite are left out here, so that the last entry is a real picture whose
    // callback will arrive.
    for (const std::string& name : names)
        if (engine::Sprite* sprite = FindPicture(kind, name)) fadingIn.push_back(sprite);
    if (fadingIn.empty()) {
        // Nothing to fade in: the wait ends with the fade-out.
        ResumeIfLast(fadedOut);
        return;
    }
    for (engine::Sprite* sprite : fadingIn) {
        sprite->setVisible(true);
        sprite->setOpacity(0);
        CopySpriteAction(sprite, 1, 0, nullptr);
        engine::ActionPtr fade = engine::fadeIn(seconds);
        if (sprite == fadingIn.back()) {
            auto done = kind == 2 ? &GamePic::FadeInSceneComplete : &GamePic::FadeInRoleComplete;
            sprite->runAction(engine::sequence({fade, engine::callFuncN(done)}));
        } else {
            sprite->runAction(fade);
        }
        CopySpriteAction(sprite, 2, 0, engine::fadeIn(seconds));
    }
    // The wait moves to the last new picture only if the faded-out one held it. A cross-fade that
    // was not the last action therefore leaves another action's wait alone.
    if (fadedOut && resumeNode == fadedOut) resumeNode = fadingIn.back();
}

void GamePic::_FadeOutSceneComplete(engine::Node* node) { FadeInNewPictures(2, node); }
void GamePic::_FadeOutRoleComplete(engine::Node* node) { FadeInNewPictures(3, node); }

void GamePic::_FadeInSceneComplete(engine::Node* node) {
    backgroundFadeTime = 0;
    ResumeIfLast(node);
}

void GamePic::_FadeInRoleComplete(engine::Node* node) {
    characterFadeTime = 0;
    ResumeIfLast(node);
}

void GamePic::_TipComplete(engine::Node* node) {
    if (node) node->removeFromParent();
}

// A scene that is not the current one is ignored: if the next scene has already called
// InitGamePic, the old one's late goodbye must not wipe the new stage.
void GamePic::ForgetScene(GameScene* gone) {
    if (gone && scene == gone) Clean();
}
