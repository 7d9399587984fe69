#include "Display.h"
#include "Headless.h"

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
    bool saveScreenshot(const std::string& path, std::string& error) override {
        if (frame_.saveToPng(path)) return true;
        error = "cannot write " + path;
        return false;
    }

private:
    engine::HeadlessFrame frame_;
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
