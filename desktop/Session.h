#pragma once
// One run of the game: sets the engine up in the documented order, runs frames, feeds input,
// watches scene switches, and puts every engine singleton back when it ends so that another
// run in the same process starts clean.
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "Display.h"
#include "GameHooks.h"
#include "Options.h"
#include "Trace.h"

namespace engine {
class Application;
class Node;
}

namespace runner {

// The authors' keys a window reports besides those of the phone.
class AuthorKeySink {
public:
    virtual ~AuthorKeySink() = default;
    virtual void keyReload() = 0;                  // F5
    virtual void keyFastForward(bool held) = 0;    // Tab down / up
};

// Public bases: the window finds the author keys beside the input it reports.
class Session : public InputSink, public AuthorKeySink {
public:
    Session(const Options& options, const GameHooks& hooks);
    ~Session() override;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Engine set-up, then the game's launch. False with the reason when it cannot run.
    bool start(std::string& error);

    // One frame: window events, the engine's frame, presenting (and pacing, in a window).
    // Returns the seconds it stood for: 1/60 headless, the wall time in a window.
    double frame();
    double elapsedSeconds() const { return elapsed_; }
    unsigned long framesRun() const { return frames_; }
    // The game asked to quit, or the window was closed.
    bool ended() const;
    bool windowClosed() const { return closed_; }
    bool headless() const { return headless_; }

    // Input as a scenario gives it: delivered now; the caller lets a frame pass.
    void tap(engine::Vec2 designPoint);
    void keyBack() override;  // also what the window reports for Esc
    void keyMenu() override;
    // F5: the scripts are read again and the line on screen is replayed.
    void keyReload() override;
    // While held, each frame fast-forwards the story before the engine's frame.
    void keyFastForward(bool held) override { fastForward_ = held; }
    bool fastForwarding() const { return fastForward_; }
    void enterBackground();
    void enterForeground();
    bool hostCall(const std::vector<std::string>& args, std::string& error);

    std::string sceneClass();  // the running layer's class, "" before the first scene
    // Draws the scene and writes it as PNG (headless, the only drawing unless every frame is).
    // Headless, the file is written in the background: finishScreenshots waits for it.
    bool screenshot(const std::string& path, std::string& error);
    bool finishScreenshots(std::string& error) { return display_->finishScreenshots(error); }

    const Options& options() const { return options_; }
    const GameHooks& hooks() const { return hooks_; }

private:
    bool applyStartOptions(std::string& error);
    void touch(Phase phase, engine::Vec2 framePixel) override;
    void focus(bool active) override;
    void resized(int widthPx, int heightPx) override;
    void closeRequested() override { closed_ = true; }
    void watchScene();
    void teardown();

    Options options_;
    GameHooks hooks_;
    bool headless_;
    bool started_ = false, closed_ = false, inBackground_ = false, fastForward_ = false;
    Trace trace_;
    std::unique_ptr<Display> display_;
    std::unique_ptr<engine::Application> app_;
    double elapsed_ = 0;
    unsigned long frames_ = 0;
    uint64_t lastTick_ = 0;  // wall-clock frames: performance counter at the previous frame
    // Cache of the scene watch: what was looked at last time and the name it had.
    const void* seenScene_ = nullptr;
    const engine::Node* seenLayer_ = nullptr;
    const std::type_info* seenType_ = nullptr;
    std::string sceneName_;
};

}  // namespace runner
