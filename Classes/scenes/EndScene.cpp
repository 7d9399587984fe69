/*
 * Builds a centred title and an animated prompt, then waits for one of two triggers to leave. init
 * sets up both timers: one repeats ContinueAction to step the dots, the other calls BackMenu, as
 * does the end of a touch. BackMenu stops both timers, writes the save and asks the scene manager
 * for the menu, with backStarted letting this happen once.
 */
#include "EndScene.h"

#include <string>

#include "DumpJson.h"
#include "GameData.h"
#include "SceneManager.h"

const char* EndScene::TitleFor(int endingId) {
    switch (endingId) {
        case -10: return "Bad End";
        case -11: return "The End";
        case -12: return "True End";
        default: return "";
    }
}

bool EndScene::init() {
    if (!GameScene::init()) return false;
    GameData* data = GameData::SharedGameData();
    data->skipQuickPrompt = 1;
    backStarted = false;
    dotStep = 0;

    auto title = engine::Label::create(TitleFor(data->endingId), "Verdana-Bold", 40);
    title->setPosition(winSize.width * 0.5f, winSize.height * 0.5f);
    addChild(title, 1, 1);
    titleLabel = title.get();

    auto more = engine::Label::create("Continue...", "Verdana-Bold", 15);
    more->setAnchorPoint({0, 0});
    more->setPosition(winSize.width - 140, 10);
    addChild(more, 1, 2);
    ChangePos(more.get(), 1);
    continueLabel = more.get();
    // Measured before ShowDots shortens the text, so this is the width with all three dots. For a
    // width of 100, VisibleWidth gives 84, 90, 96 and 102 as dotStep goes from 0 to 3.
    continueWidth = static_cast<int>(continueLabel->contentSize().width);
    ShowDots();

    schedule("continue", [this](float) { ContinueAction(); }, kDotSeconds);
    schedule("back", [this](float) { BackMenu(); }, kBackSeconds);
    HideADEngine();
    return true;
}

void EndScene::onEnterTransitionDidFinish() {
    GameScene::onEnterTransitionDidFinish();
    RemoveGesturePan();
    RemoveGestureLongPress();
}

// Our labels cannot be cut to a width, so the dots that would show are the text itself; the
// widths stay in step for whoever measures.
void EndScene::ShowDots() {
    if (!continueLabel) return;
    continueLabel->setString("Continue" + std::string(static_cast<size_t>(dotStep), '.'));
}

void EndScene::ContinueAction() {
    // Cycles 0, 1, 2, 3 and back to 0, so a full round takes four ticks, or 2.4 seconds.
    dotStep = dotStep + 1 > 3 ? 0 : dotStep + 1;
    ShowDots();
}

void EndScene::BackMenu() {
    // A tap and the timer can both arrive here; the second call must not save or switch again.
    if (backStarted) return;
    backStarted = true;
    unschedule("back");
    unschedule("continue");
    GameData* data = GameData::SharedGameData();
    data->fadeNextSwitch = 1;
    data->fromEnding = 1;
    carryOverWritten = data->TurnSave();
    SceneManager::SharedSceneManager()->GoMenu();
}

void EndScene::onTouchesEnded(const std::vector<engine::Touch*>&) { BackMenu(); }

void EndScene::DumpState(DumpJson& j) const {
    j.key("ending");
    j.open('{');
    j.field("title", titleLabel ? titleLabel->string().c_str() : "");
    j.field("continue", continueLabel ? continueLabel->string().c_str() : "");
    j.field("dotStep", dotStep);
    j.field("visibleWidth", VisibleWidth());
    j.field("backStarted", backStarted ? 1 : 0);
    j.close('}');
}
