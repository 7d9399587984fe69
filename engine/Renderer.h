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
    // `toPixels` maps design points (y up) to target pixels (y down). On a renderer that is
    // drawing into its sink (SoftwareOutputs) the context draws nothing.
    RenderContext(SDL_Renderer* r, const Affine& toPixels);
    SDL_Renderer* sdl() const { return r_; }

    // The whole target in one colour, as SDL_RenderClear (clip and viewport do not apply). Into
    // an engine-owned output it is written directly: SDL's fill streams past the cache, so the
    // drawing that follows would read every pixel back from memory.
    void clear(Color4B color);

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

// Off-screen outputs the engine owns (HeadlessFrame registers its own). On such a renderer,
// while it draws into its output surface, the context writes plain copies and fills straight
// into that surface with SDL's own arithmetic (SoftwareBlit.h) rather than through SDL's
// generic blitters. An output may also have a sink: a render target that nobody reads, into
// which drawing is skipped altogether.
class SoftwareOutputs {
public:
    static SoftwareOutputs& get();
    void reset();  // forgets every output
    void add(SDL_Renderer* r, SDL_Surface* surface);  // an RGBA32 surface
    void remove(SDL_Renderer* r);
    void setSink(SDL_Renderer* r, SDL_Texture* sink);  // null: none
    SDL_Surface* surfaceOf(SDL_Renderer* r) const;     // null when not registered
    SDL_Texture* sinkOf(SDL_Renderer* r) const;
    // Whether a context was made on the sink (a frame was not drawn) since the last ask.
    bool takeSkipped(SDL_Renderer* r);

private:
    friend class RenderContext;
    struct Output {
        SDL_Renderer* renderer;
        SDL_Surface* surface;
        SDL_Texture* sink;
        bool skipped;
    };
    Output* find(SDL_Renderer* r);
    const Output* find(SDL_Renderer* r) const;
    std::vector<Output> outputs_;
};

}  // namespace engine
