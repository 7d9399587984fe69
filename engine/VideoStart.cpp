#include "VideoStart.h"

#include <SDL.h>

#include <cstdlib>

namespace engine {

namespace {

// Sets `name` for this process unless the user's environment already says something.
void defaultEnv(const char* name, const char* value) {
    if (!std::getenv(name)) ::setenv(name, value, 0);
}

}  // namespace

int StartVideo() {
    // What SDL's X11 start-up spends its time on, for a game played with the mouse and two keys:
    // - the input method parses the whole compose table (half a megabyte of text) to offer
    //   dead-key sequences to text input, which the game never asks for;
    // - with no session bus in the environment, D-Bus tries to launch one (a fork and a walk
    //   of the PATH) for the input method and the screensaver, and finds none;
    // - XRandR is asked for every output's modes, which only a full-screen mode change needs.
    // A desktop with a session bus keeps it; the renderer, and a GPU's acceleration, are not
    // touched here.
    defaultEnv("XCOMPOSEFILE", "/dev/null");
    defaultEnv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    SDL_SetHint(SDL_HINT_VIDEO_X11_XRANDR, "0");
    // The screensaver may run while the player reads: a visual novel often sits still.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    return SDL_InitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace engine
