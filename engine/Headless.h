#pragma once
// An off-screen frame: an RGBA surface of the frame size with SDL's software renderer on it.
// Used by the headless runner and by tests.
#include <string>

#include "Types.h"

struct SDL_Surface;
struct SDL_Renderer;

namespace engine {

class HeadlessFrame {
public:
    HeadlessFrame(int widthPx, int heightPx);
    ~HeadlessFrame();
    HeadlessFrame(const HeadlessFrame&) = delete;
    HeadlessFrame& operator=(const HeadlessFrame&) = delete;
    bool ok() const { return renderer_ != nullptr; }
    SDL_Renderer* renderer() const { return renderer_; }
    SDL_Surface* surface() const { return surface_; }
    Color4B pixel(int x, int y) const;  // frame pixels, origin top-left
    bool saveToPng(const std::string& path) const;

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

// SDL_image and SDL_ttf, once per process; safe to call again.
bool initMediaLibraries();

}  // namespace engine
