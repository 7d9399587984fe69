/*
 * Opens an SDL window with a renderer and turns its events into calls on an input sink.
 * makeWindowDisplay hands the object out only once open() has succeeded; a half-opened one is
 * destroyed, and its destructor releases just what had been set up. After that, callers draw
 * through renderer(), show the result with present() and collect input with pollEvents(). Mouse
 * positions are scaled from window units to renderer pixels on the way to the sink.
 */
#include <SDL.h>

#include <filesystem>
#include <string_view>

#include "Display.h"
#include "FileUtils.h"
#include "Log.h"
#include "PngEncoder.h"
#include "Session.h"
#include "Texture.h"
#include "VideoStart.h"

namespace runner {

namespace {

// Without a GPU, the accelerated renderer is GL emulated on the CPU: slower to bring up and no
// faster per frame than SDL's own software renderer. Asking the GL for its name would pay that
// start-up, so the signs looked at are the ones visible without it: no render device, or Mesa
// told to rasterise in software. A renderer named in SDL_RENDER_DRIVER is the user's choice.
bool acceleratedRendererIsEmulated() {
    // Only the variable's presence counts, so even an empty value makes open() try the accelerated
    // renderer first.
    if (SDL_getenv("SDL_RENDER_DRIVER")) return false;
    const char* always = SDL_getenv("LIBGL_ALWAYS_SOFTWARE");
    // An empty value or "0" counts as not set; "1" or "true" counts as software rendering.
    if (always && *always && std::string_view(always) != "0") return true;
    const char* gallium = SDL_getenv("GALLIUM_DRIVER");
    if (gallium && (std::string_view(gallium) == "llvmpipe" || std::string_view(gallium) == "softpipe")) return true;
    std::error_code ec;
    // With the error_code a missing folder gives an empty loop instead of an exception, and the
    // function then answers true. One name starting with "render" or "card", such as renderD128 or
    // card0, is enough for false.
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
        if (entry.path().filename().string().rfind("render", 0) == 0 ||
            entry.path().filename().string().rfind("card", 0) == 0)
            return false;
    return true;
}

class WindowDisplay : public Display {
public:
    // The order matters: the textures belong to the renderer and the renderer to the window, so
    // each goes before its owner. SDL_DestroyRenderer frees its remaining textures itself, which
    // would leave the engine's handles dangling. Each step is guarded because open() can return at
    // several points.
    ~WindowDisplay() override {
        if (renderer_) {
            engine::releaseTexturesOf(renderer_);
            SDL_DestroyRenderer(renderer_);
        }
        if (window_) SDL_DestroyWindow(window_);
        if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool open(int w, int h, std::string& error) {
        int failed;
        {
            // Video drivers that find no display say so on stderr; the reason follows below.
            engine::QuietStderr quiet;
            failed = engine::StartVideo();
        }
        if (failed != 0) {
            error = std::string("cannot open a window (") + SDL_GetError() + "); try --headless";
            return false;
        }
        // Set only after a successful start, so that the destructor doesn't quit a subsystem this
        // object never started.
        videoInit_ = true;
        // Without a display SDL falls back to an invisible window; nobody would see the game.
        const char* driver = SDL_GetCurrentVideoDriver();
        std::string name = driver ? driver : "";
        // A user who names such a driver in SDL_VIDEODRIVER gets it; only SDL's own fallback to
        // one is refused.
        if ((name == "offscreen" || name == "dummy") && !SDL_getenv("SDL_VIDEODRIVER")) {
            error = "no display to open a window on; try --headless";
            return false;
        }
        window_ = SDL_CreateWindow("Lumen", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                   SDL_WINDOW_RESIZABLE);
        if (!window_) {
            error = std::string("cannot open a window: ") + SDL_GetError();
            return false;
        }
        if (acceleratedRendererIsEmulated()) {
            // SDL would otherwise put the software renderer's window surface on a GL texture.
            SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
        } else {
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        }
        // Reached with no renderer in two cases: the accelerated one was skipped as emulated, or
        // creating it failed.
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, 0);  // any renderer will do
        if (!renderer_) {
            error = std::string("cannot make a renderer: ") + SDL_GetError();
            return false;
        }
        return true;
    }

    SDL_Renderer* renderer() const override { return renderer_; }

    void pollEvents(InputSink& sink) override {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
            case SDL_QUIT: sink.closeRequested(); break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT) {
                    // Remembers that the left button is held, so that motion without a press isn't
                    // reported as a touch.
                    down_ = true;
                    sink.touch(InputSink::Phase::Began, toFrame(e.button.x, e.button.y));
                }
                break;
            case SDL_MOUSEMOTION:
                if (down_) sink.touch(InputSink::Phase::Moved, toFrame(e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                // A release whose press was not seen here, for instance one made outside the
                // window, is dropped, so the sink gets no Ended without a Began.
                if (e.button.button == SDL_BUTTON_LEFT && down_) {
                    down_ = false;
                    sink.touch(InputSink::Phase::Ended, toFrame(e.button.x, e.button.y));
                }
                break;
            case SDL_KEYDOWN:
                // A held key sends repeated key-downs; without this, holding Esc would report Back
                // again and again.
                if (e.key.repeat) break;
                if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) sink.keyBack();
                else if (e.key.keysym.sym == SDLK_MENU || e.key.keysym.sym == SDLK_F1) sink.keyMenu();
                else if (auto* author = dynamic_cast<AuthorKeySink*>(&sink)) {
                    if (e.key.keysym.sym == SDLK_F5) author->keyReload();
                    else if (e.key.keysym.sym == SDLK_TAB) author->keyFastForward(true);
                }
                break;
            case SDL_KEYUP:
                if (e.key.keysym.sym != SDLK_TAB) break;
                // The cast goes sideways from one base of the sink to another and gives null for a
                // sink without author keys, for which Tab then does nothing.
                if (auto* author = dynamic_cast<AuthorKeySink*>(&sink)) author->keyFastForward(false);
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                // Minimising can also lose the focus, so the sink may get focus(false) twice in a
                // row and has to cope with that; the same goes for focus(true) below.
                case SDL_WINDOWEVENT_MINIMIZED: sink.focus(false); break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED: sink.focus(true); break;
                case SDL_WINDOWEVENT_SIZE_CHANGED: {
                    int w = 0, h = 0;
                    // The size is asked of the renderer because the event carries window units,
                    // while the sink expects pixels. A size with a zero side is not passed on.
                    SDL_GetRendererOutputSize(renderer_, &w, &h);
                    if (w > 0 && h > 0) sink.resized(w, h);
                    break;
                }
                default: break;
                }
                break;
            default: break;
            }
        }
    }

    void present() override { SDL_RenderPresent(renderer_); }

    bool saveScreenshot(const std::string& path, std::string& error) override {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        // The surface and the read below must name the same pixel format, since the pixels are
        // copied straight into the surface's memory.
        SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        if (!shot) {
            error = SDL_GetError();
            return false;
        }
        std::string png;
        // Reads the back buffer, whose contents SDL leaves undefined after a present. The chain
        // stops at the first step that fails, and the surface is freed either way.
        bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch) == 0 &&
                  engine::encodePngSurface(shot, png) &&
                  engine::FileUtils::writeFileAtomic(path, png.data(), png.size());
        if (!ok) error = "cannot write " + path + ": " + SDL_GetError();
        SDL_FreeSurface(shot);
        return ok;
    }

private:
    // Mouse positions come in window units; the frame is the renderer's output (differs on HiDPI).
    engine::Vec2 toFrame(int x, int y) const {
        int ww = 0, wh = 0, ow = 0, oh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        SDL_GetRendererOutputSize(renderer_, &ow, &oh);
        // A window of 960x640 units with an output of 1920x1280 pixels gives a scale of 2, so a
        // click at (100, 50) becomes (200, 100). A window side of 0 gives a scale of 1 instead of
        // a division by zero.
        float sx = ww > 0 ? static_cast<float>(ow) / ww : 1, sy = wh > 0 ? static_cast<float>(oh) / wh : 1;
        return {x * sx, y * sy};
    }

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool videoInit_ = false, down_ = false;
};

}  // namespace

std::unique_ptr<Display> makeWindowDisplay(int widthPx, int heightPx, std::string& error) {
    auto d = std::make_unique<WindowDisplay>();
    // Returning null destroys the half-opened display; the reason is already in `error`.
    if (!d->open(widthPx, heightPx, error)) return nullptr;
    return d;
}

}  // namespace runner
