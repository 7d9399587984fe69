#pragma once
// Textures: a picture in memory (an SDL surface) and, lazily, its copy for the current SDL
// renderer. The cache shares textures by resource name.
#include <map>
#include <string>

#include "Ref.h"
#include "Types.h"

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;

namespace engine {

class Texture : public Ref {
public:
    explicit Texture(SDL_Surface* surface);  // takes ownership (RGBA32)
    ~Texture() override;
    static Ptr<Texture> fromFile(const std::string& path);  // null and one log line if unreadable
    Size pixelSize() const;                  // texture pixels
    Size contentSize() const;                // pixels / content scale factor = design points
    SDL_Surface* surface() const { return surface_; }
    SDL_Texture* sdlTexture(SDL_Renderer* r);  // created on first use for r
    void setSdlTarget(SDL_Texture* t, SDL_Renderer* r);  // a render target owned by this texture
    // Copies the target's pixels back into the surface (after rendering into it).
    void syncFromTarget();
    bool saveToPng(const std::string& path) const;

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Texture* tex_ = nullptr;
    SDL_Renderer* texRenderer_ = nullptr;
    bool dirty_ = false;
};

class TextureCache {
public:
    static TextureCache& get();
    void reset();  // drop everything
    // Looked up through FileUtils; null and one log line when missing.
    Texture* addImage(const std::string& name);
    Texture* textureForKey(const std::string& name) const;
    void removeTexture(Texture* t);
    void removeTextureForKey(const std::string& name);
    void removeUnusedTextures();  // those only the cache still holds
    void removeAllTextures();
    size_t count() const { return textures_.size(); }

private:
    std::map<std::string, Ptr<Texture>> textures_;
};

}  // namespace engine
