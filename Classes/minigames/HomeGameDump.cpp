/*
 * Writes the duel into a JSON dump as one object named duel. The helpers above DumpState reduce a
 * node to a flag or a picture name, so that a missing node comes out as 0 or an empty string.
 * DumpState reads the shared control, the scene's paused flag and the stored result, and leaves
 * the object empty unless that control exists and belongs to this scene.
 */
#include "DumpJson.h"
#include "GameData.h"
#include "HomeGameControl.h"
#include "HomeGameScene.h"
#include "Label.h"
#include "Menu.h"

namespace {

int Shown(const engine::Node* n) { return n && n->isVisible() ? 1 : 0; }

int Enabled(const engine::Node* n) {
    // The cast gives null for a null node and for a node that is no menu item, so both count as
    // not enabled.
    auto* item = dynamic_cast<const engine::MenuItem*>(n);
    return item && item->isEnabled() ? 1 : 0;
}

const char* PictureOf(const engine::Node* n) {
    auto* s = dynamic_cast<const engine::Sprite*>(n);
    return s ? s->pictureName().c_str() : "";
}

}  // namespace

// The duel as a player sees it: which game, where it stands, the draws and the result.
void HomeGameScene::DumpState(DumpJson& j) const {
    const HomeGameControl* c = HomeGameControl::Existing();
    j.key("duel");
    j.open('{');
    if (c && c->scene == this) {
        j.field("gameType", c->gameType);
        j.field("loading", c->loading);
        j.field("busy", c->busy);
        j.field("paused", paused);
        j.field("result", GameData::SharedGameData()->miniGameResult);
        j.field("portrait", PictureOf(c->portrait));
        j.field("backEnabled", Enabled(c->BackItem()));
        j.field("beginEnabled", Enabled(c->MenuChild(HomeGameControl::kBeginTag)));
        j.field("rightCup", c->rightCup);
        j.field("swapCount", c->swapCount);
        j.field("countdown", c->countdownLabel && c->countdownLabel->isVisible() ? c->countdownLabel->string().c_str() : "");
        j.field("ballShown", Shown(c->container ? c->container->getChildByTag(HomeGameControl::kBallTag) : nullptr));
        j.key("cups");  // cups[i] is the cup tagged 101 + i (in the cup game)
        j.open('[');
        // The game type is part of the loop condition, so the other games write an empty array. In
        // the cup game there are three entries, and a missing cup is written as x 0 and shown 0,
        // which keeps the index tied to the tag.
        for (int i = 0; c->gameType == HomeGameControl::kCups && i < 3; ++i) {
            const engine::Node* cup = c->MenuChild(HomeGameControl::kFirstCup + i);
            j.open('{');
            j.field("x", cup ? cup->position().x : 0.0f);
            j.field("shown", Shown(cup));
            j.close('}');
        }
        j.close(']');
        j.field("reelCurrent", c->reel.current);
        j.field("reelRolling", c->reel.rolling ? 1 : 0);
        j.field("reelSteps", c->reel.steps);
        j.field("reelSpeed", c->reel.speed);
        j.field("playerHand", c->playerHand);
        j.field("die", PictureOf(c->dieSprite));
        j.field("playerRoll", c->playerRoll);
        j.field("heroineRoll", c->heroineRoll);
    }
    j.close('}');
}
