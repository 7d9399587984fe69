#pragma once
// Textures: a picture in memory (an SDL surface) and, lazily, its copy for the current SDL
// renderer. The cache shares textures by resource name.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Ref.h"
#include "Types.h"

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;

namespace engine {

class Texture : public Ref {
public:
    explicit Texture(SDL_Surface* surface);  // takes ownership (converted to RGBA32 if needed)
    ~Texture() override;
    static Ptr<Texture> fromFile(const std::string& path);  // null and one log line if unreadable
    static Ptr<Texture> createEmpty(int widthPx, int heightPx);  // transparent; null if w/h <= 0
    Size pixelSize() const;                  // texture pixels
    Size contentSize() const;                // pixels / content scale factor = design points
    // A picture from a file is decoded when its pixels are first asked for.
    SDL_Surface* surface() const {
        if (!surface_ && !file_.empty()) decode();
        return surface_;
    }
    SDL_Texture* sdlTexture(SDL_Renderer* r);  // created on first use for r
    void setSdlTarget(SDL_Texture* t, SDL_Renderer* r);  // a render target owned by this texture
    // Copies the target's pixels back into the surface (after rendering into it).
    void syncFromTarget();
    bool saveToPng(const std::string& path) const;

    // After editing surface() directly: the renderer's copy is made again on next use.
    void markDirty() {
        dirty_ = true;
        forgetOpacity();
    }
    // Whether every pixel of the rectangle (texture pixels) is fully opaque: then drawing it
    // at full opacity need not blend. Scanned once and remembered until the picture changes;
    // false for a rectangle reaching outside the picture.
    bool isOpaque(int x, int y, int w, int h);
    bool isRenderTarget() const { return isTarget_; }
    SDL_Renderer* sdlRenderer() const { return texRenderer_; }
    void releaseSdlTexture();  // keeps the surface

private:
    Texture(const std::string& file, int widthPx, int heightPx);  // decoded on first use
    void decode() const;
    void forgetOpacity();
    bool scanOpaque(int x, int y, int w, int h) const;

    mutable SDL_Surface* surface_ = nullptr;
    mutable std::string file_;  // until decoded: the PNG file and its size
    int fileW_ = 0, fileH_ = 0;
    SDL_Texture* tex_ = nullptr;
    SDL_Renderer* texRenderer_ = nullptr;
    bool dirty_ = false;
    bool isTarget_ = false;
    enum class Opacity : uint8_t { Unknown, Opaque, Mixed };
    Opacity opacity_ = Opacity::Unknown;  // of the whole picture
    struct RectOpacity {
        int x, y, w, h;
        bool opaque;
    };
    std::vector<RectOpacity> rectOpacity_;  // rectangles asked of a mixed picture (sheet frames)
};

// Drops every texture's copy made for `r`. Call it before destroying a renderer (HeadlessFrame
// does so itself); SDL frees those copies with the renderer.
void releaseTexturesOf(SDL_Renderer* r);

// A resource named inside another one (a sheet's picture): `name` in the folder of `of`.
std::string siblingResource(const std::string& of, const std::string& name);

class TextureCache {
public:
    static TextureCache& get();
    void reset();  // drop everything
    // Looked up through FileUtils; null and one log line when missing.
    Texture* addImage(const std::string& name);
    Texture* textureForKey(const std::string& name) const;
    // A picture made in memory, found later by `name` like a file (Sprite::create(name)).
    void addTexture(const std::string& name, Texture* t);
    void removeTexture(Texture* t);
    void removeTextureForKey(const std::string& name);
    void removeUnusedTextures();  // those only the cache still holds
    void removeAllTextures();
    size_t count() const { return textures_.size(); }

private:
    std::map<std::string, Ptr<Texture>> textures_;
};

}  // namespace engine
