#pragma once
// Where frames go: an off-screen frame (headless) or a window. The session drives either.
#include <memory>
#include <string>

#include "Director.h"
#include "Types.h"

struct SDL_Renderer;

namespace runner {

// What a window reports; frame pixels have their origin top-left.
class InputSink {
public:
    virtual ~InputSink() = default;
    enum class Phase { Began, Moved, Ended };
    virtual void touch(Phase phase, engine::Vec2 framePixel) = 0;
    virtual void keyBack() = 0;
    virtual void keyMenu() = 0;
    virtual void focus(bool active) = 0;  // false: lost focus or minimised
    virtual void resized(int widthPx, int heightPx) = 0;
    virtual void closeRequested() = 0;
};

class Display {
public:
    virtual ~Display() = default;
    virtual SDL_Renderer* renderer() const = 0;
    virtual void pollEvents(InputSink&) {}
    virtual void present() {}
    // The running scene drawn into what renderer() shows now, for a screenshot to read.
    virtual void drawScene() { engine::Director::get().drawScene(); }
    // A PNG of what the renderer holds now (the caller has just drawn the scene). It may still
    // be being written on return: finishScreenshots waits for every one taken so far.
    virtual bool saveScreenshot(const std::string& path, std::string& error) = 0;
    virtual bool finishScreenshots(std::string&) { return true; }
    // Headless: the engine's frame loop draws every frame, or (the default) the frame is drawn
    // only when read. A window always draws.
    virtual void setDrawEveryFrame(bool) {}
};

std::unique_ptr<Display> makeHeadlessDisplay(int widthPx, int heightPx, std::string& error);
std::unique_ptr<Display> makeWindowDisplay(int widthPx, int heightPx, std::string& error);

}  // namespace runner
