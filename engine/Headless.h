#pragma once
// An off-screen frame: an RGBA surface of the frame size with SDL's software renderer on it.
// Used by the headless runner and by tests.
#include <cstdint>
#include <string>
#include <vector>

#include "Types.h"

struct SDL_Surface;
struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class HeadlessFrame {
public:
    HeadlessFrame(int widthPx, int heightPx);
    ~HeadlessFrame();
    HeadlessFrame(const HeadlessFrame&) = delete;
    HeadlessFrame& operator=(const HeadlessFrame&) = delete;
    bool ok() const { return renderer_ != nullptr; }
    SDL_Renderer* renderer() const { return renderer_; }
    SDL_Surface* surface() const { return surface_; }  // as last drawn
    Color4B pixel(int x, int y) const;  // frame pixels, origin top-left
    bool saveToPng(const std::string& path) const;
    // The frame's pixels as rows of width * 4 bytes, R, G, B, A (drawn first, as for pixel()).
    bool capture(std::vector<uint8_t>& rgba, int& width, int& height) const;

    // On demand, what the director draws each frame goes nowhere (into a 1×1 sink target, which
    // contexts skip) and the frame is drawn when it is read instead: pixel() and saveToPng()
    // first draw the director's running scene if the director has run a frame since the frame
    // was last drawn. Turned off, the director draws every frame again from its next one. Drawing changes no state, so only the cost differs. Render textures and
    // screen captures set their own targets and draw as always.
    void setOnDemand(bool on);
    bool onDemand() const { return sink_ != nullptr; }
    // Draws the director's running scene into the frame now, in either mode (nothing when the
    // director draws elsewhere).
    void draw();

private:
    void drawFrame() const;
    void refresh() const;  // on demand: draws when a frame went to the sink since
    void dropSink();

    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* sink_ = nullptr;
    // What the frame holds: drawn at all, and at which of the director's frames.
    mutable bool drawn_ = false;
    mutable unsigned long drawnAt_ = 0;
};

// Writes an encoded screenshot whole or not at all (through a temporary file and a rename; no
// disk flush, as a frame is cheap to make again). Logs and returns false on failure.
bool writeScreenshotFile(const std::string& path, const std::string& png);

// SDL_ttf, once per process; safe to call again.
bool initMediaLibraries();

}  // namespace engine
