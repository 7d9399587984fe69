/*
 * Shows a sprite for a fixed time and then calls back; Busy stays true until the sprite is stopped
 * and hidden.
 */
#include "ActivityAnimation.h"

namespace ActivityAnimation {

bool Busy(const engine::Sprite* sprite) {
    return sprite && (sprite->numberOfRunningActions() > 0 || sprite->isVisible());
}

void Play(engine::Node* scene, engine::Sprite* sprite, engine::Action* animation, std::function<void()> done) {
    if (sprite) {
        sprite->stopAllActions();
        sprite->setVisible(true);
        if (animation) sprite->runAction(animation);
    }
    // The scene times the end, so done is called even without a sprite or an animation.
    scene->scheduleOnce(kDoneKey, [done = std::move(done)](float) { if (done) done(); }, kSeconds);
}

void Stop(engine::Node* scene, engine::Sprite* sprite) {
    scene->unschedule(kDoneKey);
    if (!sprite) return;
    sprite->stopAllActions();
    sprite->setVisible(false);
}

}  // namespace ActivityAnimation
