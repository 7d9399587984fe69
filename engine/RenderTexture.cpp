#include "RenderTexture.h"

#include <SDL.h>

#include "Director.h"
#include "FileUtils.h"
#include "Headless.h"
#include "Log.h"
#include "PngEncoder.h"
#include "Renderer.h"
#include "View.h"

namespace engine {

namespace {

// Render state that drawing into a texture changes and must hand back unchanged.
struct SavedState {
    explicit SavedState(SDL_Renderer* r) : r_(r), target_(SDL_GetRenderTarget(r)) {
        SDL_RenderGetViewport(r, &viewport_);
        clipOn_ = SDL_RenderIsClipEnabled(r);
        SDL_RenderGetClipRect(r, &clip_);
        SDL_GetRenderDrawColor(r, &cr_, &cg_, &cb_, &ca_);
        SDL_GetRenderDrawBlendMode(r, &blend_);
    }
    ~SavedState() {
        SDL_SetRenderTarget(r_, target_);
        // SDL keeps the window's own viewport and clip; another texture's it does not.
        if (target_) {
            SDL_RenderSetViewport(r_, &viewport_);
            SDL_RenderSetClipRect(r_, clipOn_ ? &clip_ : nullptr);
        }
        SDL_SetRenderDrawColor(r_, cr_, cg_, cb_, ca_);
        SDL_SetRenderDrawBlendMode(r_, blend_);
    }
    SDL_Renderer* r_;
    SDL_Texture* target_;
    SDL_Rect viewport_, clip_;
    SDL_bool clipOn_;
    Uint8 cr_, cg_, cb_, ca_;
    SDL_BlendMode blend_;
};

// Maps the design rectangle `area` (y up) onto a w × h pixel target (y down).
Affine areaToPixels(const Rect& area, int w, int h) {
    float sx = area.size.width > 0 ? w / area.size.width : 1;
    float sy = area.size.height > 0 ? h / area.size.height : 1;
    return Affine{sx, 0, 0, -sy, -area.minX() * sx, h + area.minY() * sy};
}

void drawNode(SDL_Renderer* r, Node* node, const Rect& area, int w, int h) {
    RenderContext ctx(r, areaToPixels(area, w, h));
    // visit() adds the node's own transform; the rest of the way to the world comes first.
    if (Node* p = node->parent()) ctx.push(p->nodeToWorldTransform());
    node->visit(ctx);
}

// The target texture of `tex` on `r`, made when missing; with `keep` it starts from the
// picture the texture holds now.
SDL_Texture* targetFor(Texture* tex, SDL_Renderer* r, bool keep) {
    if (tex->isRenderTarget() && tex->sdlRenderer() == r) return tex->sdlTexture(r);
    Size px = tex->pixelSize();
    SDL_Texture* target =
        SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, int(px.width), int(px.height));
    if (!target) return nullptr;
    if (keep) {
        SDL_Texture* old = SDL_CreateTextureFromSurface(r, tex->surface());
        if (old) {
            SavedState saved(r);
            SDL_SetTextureBlendMode(old, SDL_BLENDMODE_NONE);
            SDL_SetRenderTarget(r, target);
            SDL_RenderCopy(r, old, nullptr, nullptr);
            SDL_DestroyTexture(old);
        }
    }
    tex->setSdlTarget(target, r);
    return target;
}

}  // namespace

RenderTexture::RenderTexture(int widthPx, int heightPx) {
    tex_ = Texture::createEmpty(widthPx, heightPx);
    if (!tex_) log("RenderTexture: cannot make a %dx%d picture", widthPx, heightPx);
}

void RenderTexture::render(Node* node, const Rect& area, bool keep) {
    if (!tex_ || !node) return;
    Size px = tex_->pixelSize();
    int w = int(px.width), h = int(px.height);
    SDL_Renderer* r = Director::get().renderer();
    SDL_Texture* target = r ? targetFor(tex_, r, keep) : nullptr;
    if (target) {
        SavedState saved(r);
        SDL_SetRenderTarget(r, target);
        if (!keep) {
            SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
            SDL_RenderClear(r);
        }
        drawNode(r, node, area, w, h);
        tex_->syncFromTarget();
        return;
    }
    // No renderer to borrow (tools, tests without a frame): draw straight into the picture.
    SDL_Surface* s = tex_->surface();
    if (!keep) SDL_FillRect(s, nullptr, 0);
    SDL_Renderer* sw = SDL_CreateSoftwareRenderer(s);
    if (!sw) {
        log("RenderTexture: no renderer: %s", SDL_GetError());
        return;
    }
    drawNode(sw, node, area, w, h);
    SDL_RenderFlush(sw);
    releaseTexturesOf(sw);
    SDL_DestroyRenderer(sw);
    tex_->releaseSdlTexture();  // the picture changed under any copy made before
}

bool RenderTexture::saveToPng(const std::string& path) const { return savePng(tex_, path); }

bool encodePng(const Texture* texture, std::string& out) {
    out.clear();
    if (!texture || !texture->surface()) return false;
    const bool ok = encodePngSurface(texture->surface(), out);
    if (!ok) log("PNG: cannot encode a picture");
    return ok;
}

bool savePng(const Texture* texture, const std::string& path) {
    std::string png;
    if (path.empty() || !encodePng(texture, png)) return false;
    return FileUtils::writeFileAtomic(path, png.data(), png.size());
}

Ptr<Texture> captureScreen() {
    SDL_Renderer* r = Director::get().renderer();
    if (!r) return nullptr;
    Size frame = View::get().frameSize();
    Ptr<Texture> shot = Texture::createEmpty(int(frame.width), int(frame.height));
    if (!shot) return nullptr;
    SDL_Texture* target = targetFor(shot, r, false);
    if (!target) {
        log("captureScreen: no render target: %s", SDL_GetError());
        return nullptr;
    }
    SavedState saved(r);
    SDL_SetRenderTarget(r, target);
    Director::get().drawScene();
    shot->syncFromTarget();
    return shot;
}

}  // namespace engine
