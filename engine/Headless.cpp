#include "Headless.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "Director.h"
#include "Log.h"
#include "PngEncoder.h"
#include "Renderer.h"
#include "Texture.h"

namespace engine {

bool initMediaLibraries() {
    // Pictures are read and written by our own PNG code; only the font library needs a start.
    if (!TTF_WasInit() && TTF_Init() != 0) {
        log("media: SDL_ttf failed to start: %s", TTF_GetError());
        return false;
    }
    return true;
}

HeadlessFrame::HeadlessFrame(int widthPx, int heightPx) {
    initMediaLibraries();
    if (widthPx <= 0 || heightPx <= 0) {
        log("HeadlessFrame: bad size %dx%d", widthPx, heightPx);
        return;
    }
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, widthPx, heightPx, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface_) {
        log("HeadlessFrame: no surface: %s", SDL_GetError());
        return;
    }
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        log("HeadlessFrame: no software renderer: %s", SDL_GetError());
        return;
    }
    SoftwareOutputs::get().add(renderer_, surface_);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
}

HeadlessFrame::~HeadlessFrame() {
    if (renderer_) {
        dropSink();
        SoftwareOutputs::get().remove(renderer_);
        // Textures made for this renderer die with it; nobody may keep using them.
        releaseTexturesOf(renderer_);
        if (Director::get().renderer() == renderer_) Director::get().setRenderer(nullptr);
        SDL_DestroyRenderer(renderer_);
    }
    if (surface_) SDL_FreeSurface(surface_);
}

void HeadlessFrame::setOnDemand(bool on) {
    if (!renderer_ || on == onDemand()) return;
    if (!on) {
        dropSink();
        return;
    }
    sink_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, 1, 1);
    if (!sink_) {
        log("HeadlessFrame: no sink target, drawing every frame: %s", SDL_GetError());
        return;
    }
    SoftwareOutputs::get().add(renderer_, surface_);  // again, in case it was reset
    SoftwareOutputs::get().setSink(renderer_, sink_);
    SDL_SetRenderTarget(renderer_, sink_);
    drawn_ = false;
}

void HeadlessFrame::dropSink() {
    if (!sink_) return;
    if (SDL_GetRenderTarget(renderer_) == sink_) SDL_SetRenderTarget(renderer_, nullptr);
    SoftwareOutputs::get().setSink(renderer_, nullptr);
    SDL_DestroyTexture(sink_);
    sink_ = nullptr;
}

void HeadlessFrame::draw() { drawFrame(); }

void HeadlessFrame::drawFrame() const {
    if (!renderer_ || Director::get().renderer() != renderer_) return;
    const bool fromSink = sink_ && SDL_GetRenderTarget(renderer_) == sink_;
    if (fromSink) SDL_SetRenderTarget(renderer_, nullptr);  // SDL brings the frame's clip back
    Director::get().drawScene();
    SDL_RenderFlush(renderer_);
    if (fromSink) SDL_SetRenderTarget(renderer_, sink_);
    SoftwareOutputs::get().takeSkipped(renderer_);
    drawn_ = true;
    drawnAt_ = Director::get().frameCount();
}

void HeadlessFrame::refresh() const {
    if (!onDemand()) return;
    const bool skipped = SoftwareOutputs::get().takeSkipped(renderer_);
    if (drawn_ && !skipped && drawnAt_ == Director::get().frameCount()) return;
    drawFrame();  // reading the frame is what makes it worth drawing
}

Color4B HeadlessFrame::pixel(int x, int y) const {
    if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return {0, 0, 0, 0};
    refresh();
    // The renderer batches its work; the surface is only current after a flush.
    if (renderer_) SDL_RenderFlush(renderer_);
    const auto* row = static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch;
    const uint8_t* p = row + x * 4;  // RGBA32 is byte order R, G, B, A
    return {p[0], p[1], p[2], p[3]};
}

bool HeadlessFrame::saveToPng(const std::string& path) const {
    if (!surface_ || path.empty()) return false;
    refresh();
    if (renderer_) SDL_RenderFlush(renderer_);
    std::string png;
    if (!encodePngSurface(surface_, png)) {
        log("HeadlessFrame: cannot encode %s", path.c_str());
        return false;
    }
    return writeScreenshotFile(path, png);
}

bool HeadlessFrame::capture(std::vector<uint8_t>& rgba, int& width, int& height) const {
    if (!surface_) return false;
    refresh();
    if (renderer_) SDL_RenderFlush(renderer_);
    width = surface_->w;
    height = surface_->h;
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    rgba.resize(rowBytes * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        std::memcpy(rgba.data() + rowBytes * static_cast<size_t>(y),
                    static_cast<const uint8_t*>(surface_->pixels) + static_cast<size_t>(y) * surface_->pitch, rowBytes);
    return true;
}

bool writeScreenshotFile(const std::string& path, const std::string& png) {
    // A reader never sees half a picture. No fsync: a screenshot is not worth a disk flush, and
    // the frames of a run are cheap to make again.
    const std::string tmp = path + ".tmp-" + std::to_string(::getpid());
    FILE* f = std::fopen(tmp.c_str(), "wb");
    bool ok = f && std::fwrite(png.data(), 1, png.size(), f) == png.size();
    if (f && std::fclose(f) != 0) ok = false;
    if (ok && std::rename(tmp.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) {
        log("HeadlessFrame: cannot write %s: %s", path.c_str(), std::strerror(errno));
        std::remove(tmp.c_str());
    }
    return ok;
}

}  // namespace engine
