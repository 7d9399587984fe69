/*
 * Shows the title on a plain backdrop and, if HasWayOn allows it, leaves through LeaveOnce on a
 * tap or when the timer from init fires, whichever comes first.
 */
#include "PlaceholderScene.h"

#include "GameData.h"
#include "Label.h"
#include "Scene.h"

bool PlaceholderScene::init() {
    if (!GameScene::init()) return false;
    auto backdrop = engine::LayerColor::create({40, 48, 72, 255}, winSize);
    addChild(backdrop, 0, 1);
    auto label = engine::Label::create(title_, GameData::SharedGameData()->fontName, 28);
    label->setPosition(winSize.width / 2, winSize.height / 2);
    addChild(label, 1, 2);
    if (HasWayOn()) scheduleOnce("leave", [this](float) { LeaveOnce(); }, kLeaveAfter);
    return true;
}

void PlaceholderScene::onTouchesEnded(const std::vector<engine::Touch*>&) { LeaveOnce(); }

bool PlaceholderScene::LeaveOnce() {
    if (left_ || !HasWayOn()) return false;
    // Set before Leave runs, so a call made from inside it returns false.
    left_ = true;
    unschedule("leave");
    Leave();
    return true;
}
