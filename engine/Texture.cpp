/*
 * Keeps pictures as surfaces in memory and makes renderer copies of them on demand. A picture from
 * a file begins as a path and a size; the first use of its pixels goes through surface(), which
 * decodes it once. sdlTexture uploads the surface and reuses that copy until the renderer changes
 * or the surface is marked dirty. A render target flows the other way, reaching the surface only
 * through syncFromTarget. Live textures are listed so that a renderer's copies can be dropped
 * before it goes, and the cache shares textures by holding a reference under each name.
 */
#include "Texture.h"

#include <SDL.h>

#include <unordered_set>

#include "FileUtils.h"
#include "Headless.h"
#include "Log.h"
#include "PngDecoder.h"
#include "PngEncoder.h"
#include "View.h"

namespace engine {

namespace {

// Every texture that may hold a copy on some renderer, so a dying renderer can be swept.
// Never destroyed: cached textures are still released during static destruction.
std::unordered_set<Texture*>& liveTextures() {
    static auto* all = new std::unordered_set<Texture*>;
    return *all;
}

bool isSoftware(SDL_Renderer* r) {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

}  // namespace

// The surface passed in is freed once converted, even if the conversion fails; the texture then
// has no picture and reports an empty size.
Texture::Texture(SDL_Surface* surface) {
    if (surface && surface->format->format != SDL_PIXELFORMAT_RGBA32) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(surface);
        surface = converted;
    }
    surface_ = surface;
    liveTextures().insert(this);
}

Texture::~Texture() {
    releaseSdlTexture();
    liveTextures().erase(this);
    if (surface_) SDL_FreeSurface(surface_);
}

Texture::Texture(const std::string& file, int widthPx, int heightPx) : file_(file), fileW_(widthPx), fileH_(heightPx) {
    liveTextures().insert(this);
}

Ptr<Texture> Texture::fromFile(const std::string& path) {
    int w = 0, h = 0;
    std::string error;
    if (!pngFileSize(path, w, h, error)) {
        log("Texture: unreadable picture %s: %s", path.c_str(), error.c_str());
        return nullptr;
    }
    // Only the size has been read so far, enough for layout. Plain new is used because this
    // constructor is private.
    return Ptr<Texture>(new Texture(path, w, h));
}

void Texture::decode() const {
    std::string error;
    SDL_Surface* s = loadPngFile(file_, error);
    // pixelSize may already have given out the earlier size, so a picture of different dimensions
    // is refused.
    if (s && (s->w != fileW_ || s->h != fileH_)) {
        SDL_FreeSurface(s);
        s = nullptr;
        error = "the file changed since it was first read";
    }
    if (!s) {
        // The size was promised already: a transparent picture of it stands in.
        log("Texture: unreadable picture %s: %s", file_.c_str(), error.c_str());
        s = SDL_CreateRGBSurfaceWithFormat(0, fileW_, fileH_, 32, SDL_PIXELFORMAT_RGBA32);
        if (s) SDL_FillRect(s, nullptr, 0);
    }
    surface_ = s;
    // An empty path marks decoding as done, so a failure is not retried or logged on every later
    // use.
    file_.clear();
}

Ptr<Texture> Texture::createEmpty(int widthPx, int heightPx) {
    if (widthPx <= 0 || heightPx <= 0) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, widthPx, heightPx, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    SDL_FillRect(s, nullptr, 0);
    return make<Texture>(s);
}

Size Texture::pixelSize() const {
    if (!surface_ && !file_.empty()) return {float(fileW_), float(fileH_)};
    if (!surface_) return {};
    return {float(surface_->w), float(surface_->h)};
}

Size Texture::contentSize() const {
    Size px = pixelSize();
    // With a factor of 2, a picture 200 pixels wide measures 100 points. A factor of zero or less
    // counts as 1, which avoids dividing by zero.
    float f = View::get().contentScaleFactor();
    if (f <= 0) f = 1;
    return {px.width / f, px.height / f};
}

void Texture::forgetOpacity() {
    opacity_ = Opacity::Unknown;
    rectOpacity_.clear();
}

// Expects a decoded RGBA32 surface and a rectangle inside it. Rows are stepped by pitch because
// they may be padded beyond w * 4 bytes.
bool Texture::scanOpaque(int x, int y, int w, int h) const {
    for (int row = y; row < y + h; ++row) {
        const auto* p = static_cast<const uint8_t*>(surface_->pixels) + row * surface_->pitch + x * 4;
        for (int i = 0; i < w; ++i)
            if (p[i * 4 + 3] != 255) return false;  // RGBA32: alpha is the fourth byte
    }
    return true;
}

bool Texture::isOpaque(int x, int y, int w, int h) {
    surface();
    if (!surface_ || surface_->format->format != SDL_PIXELFORMAT_RGBA32) return false;
    if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > surface_->w || y + h > surface_->h) return false;
    // The whole picture is scanned first, since an opaque one answers for every rectangle inside
    // it. Mixed settles nothing for a part, so each exact rectangle is then scanned and remembered
    // separately.
    if (opacity_ == Opacity::Unknown)
        opacity_ = scanOpaque(0, 0, surface_->w, surface_->h) ? Opacity::Opaque : Opacity::Mixed;
    if (opacity_ == Opacity::Opaque) return true;
    for (const RectOpacity& r : rectOpacity_)
        if (r.x == x && r.y == y && r.w == w && r.h == h) return r.opaque;
    constexpr size_t kRemembered = 64;  // a sheet's frames; beyond that, start over
    if (rectOpacity_.size() >= kRemembered) rectOpacity_.clear();
    bool opaque = scanOpaque(x, y, w, h);
    rectOpacity_.push_back({x, y, w, h, opaque});
    return opaque;
}

// Also ends render target status, so the next sdlTexture call uploads the surface again. Drawing
// in a target that was not synced back is lost.
void Texture::releaseSdlTexture() {
    forgetOpacity();  // callers that drew into the surface release the copy made before
    if (tex_) SDL_DestroyTexture(tex_);
    tex_ = nullptr;
    texRenderer_ = nullptr;
    isTarget_ = false;
}

SDL_Texture* Texture::sdlTexture(SDL_Renderer* r) {
    surface();
    if (!surface_ || !r) return nullptr;
    // A target is reused even when dirty, because its pixels may be newer than the surface and an
    // upload would replace them.
    if (tex_ && texRenderer_ == r && (!dirty_ || isTarget_)) return tex_;
    releaseSdlTexture();
    tex_ = SDL_CreateTextureFromSurface(r, surface_);
    if (!tex_) {
        log("Texture: cannot upload a %dx%d picture: %s", surface_->w, surface_->h, SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(tex_, SDL_BLENDMODE_BLEND);
    // Smooth scaling on the GPU; the software renderer stays exact (and fast) with nearest.
    SDL_SetTextureScaleMode(tex_, isSoftware(r) ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    texRenderer_ = r;
    dirty_ = false;
    return tex_;
}

// Takes ownership of t and destroys the copy held before. Passing null just drops that copy.
void Texture::setSdlTarget(SDL_Texture* t, SDL_Renderer* r) {
    releaseSdlTexture();  // forgets the opacity too
    tex_ = t;
    texRenderer_ = t ? r : nullptr;
    isTarget_ = t != nullptr;
    dirty_ = false;
    if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
}

void Texture::syncFromTarget() {
    surface();
    if (!isTarget_ || !tex_ || !surface_) return;
    forgetOpacity();
    // SDL reads pixels from the current render target, so this texture is selected for the read
    // and the previous target restored, even if reading fails. The whole target is read, so the
    // surface must be at least as large.
    SDL_Texture* previous = SDL_GetRenderTarget(texRenderer_);
    if (previous != tex_) SDL_SetRenderTarget(texRenderer_, tex_);
    if (SDL_RenderReadPixels(texRenderer_, nullptr, SDL_PIXELFORMAT_RGBA32, surface_->pixels,
                             surface_->pitch) != 0) {
        log("Texture: cannot read back a render target: %s", SDL_GetError());
    }
    if (previous != tex_) SDL_SetRenderTarget(texRenderer_, previous);
}

// Encodes in memory first, so a failed encode leaves an existing file untouched. Drawing in a
// render target is included only after syncFromTarget.
bool Texture::saveToPng(const std::string& path) const {
    std::string png;
    if (!surface() || !encodePngSurface(surface_, png)) return false;
    return FileUtils::writeFileAtomic(path, png.data(), png.size());
}

void releaseTexturesOf(SDL_Renderer* r) {
    if (!r) return;
    for (Texture* t : liveTextures())
        if (t->sdlRenderer() == r) t->releaseSdlTexture();
}

// For example, "ui/menu.plist" and "menu.png" give "ui/menu.png"; without a slash, the name is
// returned alone.
std::string siblingResource(const std::string& of, const std::string& name) {
    size_t slash = of.find_last_of('/');
    if (slash == std::string::npos) return name;
    return of.substr(0, slash + 1) + name;
}

// --- cache ---

TextureCache& TextureCache::get() {
    static TextureCache cache;
    return cache;
}

void TextureCache::reset() { textures_.clear(); }

// The key is the name as given, not the resolved path, so two names for one file load two
// textures. Failures are not stored, so a later call tries again. The cache owns the result; a
// caller that must outlast its removal needs its own reference.
Texture* TextureCache::addImage(const std::string& name) {
    auto it = textures_.find(name);
    if (it != textures_.end()) return it->second;
    std::string path = FileUtils::get().fullPathFor(name);
    if (path.empty()) {
        log("TextureCache: missing picture %s", name.c_str());
        return nullptr;
    }
    Ptr<Texture> t = Texture::fromFile(path);
    if (!t) return nullptr;
    textures_[name] = t;
    return t;
}

Texture* TextureCache::textureForKey(const std::string& name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::addTexture(const std::string& name, Texture* t) {
    if (t) textures_[name] = t;
    else textures_.erase(name);
}

// Goes through the whole map because one texture may be stored under several names.
void TextureCache::removeTexture(Texture* t) {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.get() == t) it = textures_.erase(it);
        else ++it;
    }
}

void TextureCache::removeTextureForKey(const std::string& name) { textures_.erase(name); }

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A count of 1 is this map entry's own reference. A texture cached under two names counts
        // 2 and stays, even if nothing else uses it.
        if (it->second->referenceCount() == 1) it = textures_.erase(it);
        else ++it;
    }
}

void TextureCache::removeAllTextures() { textures_.clear(); }

}  // namespace engine
