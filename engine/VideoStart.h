#pragma once
// Bringing up SDL's video subsystem: the one place that decides how it starts.

namespace engine {
// SDL_InitSubSystem(SDL_INIT_VIDEO) with the start-up choices of this engine; 0 on success.
int StartVideo();
}  // namespace engine
