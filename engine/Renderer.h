#pragma once
// The draw pass over SDL2: nodes draw textured quads and rectangles in design points under a
// current world transform; the context maps them to frame pixels of its target.
#include <vector>

#include "Types.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace engine {

class Texture;

class RenderContext {
public:
    // `toPixels` maps design points (y up) to target pixels (y down).
    RenderContext(SDL_Renderer* r, const Affine& toPixels);
    SDL_Renderer* sdl() const { return r_; }

    const Affine& transform() const { return stack_.back(); }  // node -> target pixels
    void push(const Affine& nodeToParent);                     // multiplies onto the top
    void pop();

    // A texture rectangle (texture pixels) drawn over the node-space rectangle `dst`.
    void drawTexture(Texture* tex, const Rect& texRect, const Rect& dst, Color3B color,
                     uint8_t opacity, bool flipX = false, bool flipY = false);
    void fillRect(const Rect& dst, Color4B color);  // node-space rectangle
    // Clip to a node-space rectangle (axis-aligned after transform); nested clips intersect.
    void pushClip(const Rect& r);
    void popClip();

private:
    SDL_Renderer* r_;
    std::vector<Affine> stack_;
    std::vector<Rect> clips_;  // in target pixels
};

}  // namespace engine
