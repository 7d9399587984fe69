#pragma once
// The game library's front door for the runner.
#include "GameHooks.h"

runner::GameHooks lumenGameHooks();
