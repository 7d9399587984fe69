#pragma once
// The 4 s animation that plays an activity at home or a lesson at school on the scene's action
// sprite, and the test both scenes make before a press: nothing may start while it shows.
#include <functional>

#include "Action.h"
#include "Node.h"
#include "Sprite.h"

namespace ActivityAnimation {

constexpr float kSeconds = 4.0f;
// The name under which the end of the animation is scheduled on the scene.
constexpr const char* kDoneKey = "ActionComplete";

// The animation runs or its sprite still shows.
bool Busy(const engine::Sprite* sprite);
// Stops whatever the sprite runs, shows it, runs the animation (if any) and calls `done` once,
// 4 s later, through the scene's scheduler.
void Play(engine::Node* scene, engine::Sprite* sprite, engine::Action* animation, std::function<void()> done);
// Unschedules the end, stops and hides the sprite.
void Stop(engine::Node* scene, engine::Sprite* sprite);

}  // namespace ActivityAnimation
