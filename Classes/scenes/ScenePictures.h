#pragma once
// Pictures of the life-simulation scenes: a frame of the scene's sheets (loaded again when the
// frame cache was purged), else a loose file; and a stand-in when neither exists, so that what
// hangs on a missing picture still works.
#include <span>

#include "Sprite.h"

engine::Ptr<engine::Sprite> ScenePicture(const char* name, std::span<const char* const> sheets);

// The picture (or an empty sprite) added to the parent at the position with the anchor.
engine::Sprite* AttachScenePicture(const char* name, std::span<const char* const> sheets, engine::Node* parent,
                                   int z, int tag, engine::Vec2 pos, engine::Vec2 anchor);
