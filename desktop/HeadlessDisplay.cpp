#include <cstdint>
#include <utility>
#include <vector>

#include "Display.h"
#include "Headless.h"
#include "ScreenshotWriter.h"

namespace runner {

namespace {

// Nobody sees a headless frame until a screenshot is taken, so by default it is drawn only then.
class HeadlessDisplay : public Display {
public:
    HeadlessDisplay(int w, int h) : frame_(w, h) { frame_.setOnDemand(true); }
    bool ok() const { return frame_.ok(); }
    SDL_Renderer* renderer() const override { return frame_.renderer(); }
    void drawScene() override { frame_.draw(); }
    void setDrawEveryFrame(bool every) override { frame_.setOnDemand(!every); }
    // The frame is read now and encoded on the writer's thread while the run goes on.
    bool saveScreenshot(const std::string& path, std::string& error) override {
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        if (!frame_.capture(rgba, w, h)) {
            error = "cannot read the frame for " + path;
            return false;
        }
        writer_.write(path, std::move(rgba), w, h);
        return true;
    }
    bool finishScreenshots(std::string& error) override { return writer_.finish(error); }

private:
    engine::HeadlessFrame frame_;
    ScreenshotWriter writer_;  // after the frame: goes first, and finishes its shots
};

}  // namespace

std::unique_ptr<Display> makeHeadlessDisplay(int widthPx, int heightPx, std::string& error) {
    auto d = std::make_unique<HeadlessDisplay>(widthPx, heightPx);
    if (!d->ok()) {
        error = "cannot make an off-screen frame of " + std::to_string(widthPx) + "x" + std::to_string(heightPx);
        return nullptr;
    }
    return d;
}

}  // namespace runner
