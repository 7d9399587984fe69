/*
 * Answers lumenGameHooks with the demo's hooks, so a program links this or the full game's
 * definition.
 */
#include "DemoGame.h"
#include "GameEntry.h"

runner::GameHooks lumenGameHooks() { return runner::demoGameHooks(); }
