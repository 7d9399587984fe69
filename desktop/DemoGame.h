#pragma once
// A tiny game made of engine parts only: two logo pictures fade in and out, then a title with
// one "开始" (start) item. It lets the runner run, and be tested, without the real game.
#include "GameHooks.h"

namespace runner {

GameHooks demoGameHooks();

}  // namespace runner
