#include "VideoStart.h"

#include <SDL.h>

namespace engine {

int StartVideo() { return SDL_InitSubSystem(SDL_INIT_VIDEO); }

}  // namespace engine
