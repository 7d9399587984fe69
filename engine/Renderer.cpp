#include "Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "Saturate.h"
#include "SoftwareBlit.h"
#include "Texture.h"

namespace engine {

namespace {

// Pixels this far out lie off any target; held there, an edge, the size between two edges and
// SDL's own sums of position and size all stay inside an int.
constexpr float kPixelLimit = float(1 << 29);

int pixel(float v) { return saturateRound(std::clamp(v, -kPixelLimit, kPixelLimit)); }

// Rounding both edges (not origin + size) keeps neighbouring quads free of seams.
SDL_Rect pixelRect(float x0, float y0, float x1, float y1) {
    int l = pixel(std::min(x0, x1)), r = pixel(std::max(x0, x1));
    int t = pixel(std::min(y0, y1)), b = pixel(std::max(y0, y1));
    return {l, t, r - l, b - t};
}

bool axisAligned(const Affine& t) { return t.b == 0 && t.c == 0; }

SDL_Vertex vertex(Vec2 p, SDL_Color c, float u, float v) {
    SDL_Vertex out;
    out.position = {p.x, p.y};
    out.color = c;
    out.tex_coord = {u, v};
    return out;
}

// Where SDL lets a draw land, in output pixels: the viewport, narrowed by the clip (which SDL
// keeps relative to the viewport) and the output. Draws are given relative to the viewport.
struct Landing {
    SDL_Rect area{0, 0, 0, 0};
    int ox = 0, oy = 0;     // the viewport's origin
    bool unscaled = false;  // only then are draw and output pixels the same
};

Landing landing(SDL_Renderer* r) {
    Landing l;
    float sx = 1, sy = 1;
    SDL_RenderGetScale(r, &sx, &sy);
    l.unscaled = sx == 1 && sy == 1;
    if (!l.unscaled) return l;
    SDL_Rect vp, out{0, 0, 0, 0};
    SDL_RenderGetViewport(r, &vp);
    SDL_GetRendererOutputSize(r, &out.w, &out.h);
    l.ox = vp.x;
    l.oy = vp.y;
    if (!SDL_IntersectRect(&vp, &out, &l.area)) l.area = {0, 0, 0, 0};
    if (SDL_RenderIsClipEnabled(r)) {
        SDL_Rect c;
        SDL_RenderGetClipRect(r, &c);
        c.x += vp.x;
        c.y += vp.y;
        if (!SDL_IntersectRect(&l.area, &c, &l.area)) l.area = {0, 0, 0, 0};
    }
    return l;
}

// False only when SDL would certainly draw none of `r` (viewport pixels), which `margin` widens
// for turned and skewed shapes whose edge pixels SDL may round outwards.
bool mayShow(const Landing& l, float x0, float y0, float x1, float y1, float margin = 0) {
    if (!l.unscaled) return true;
    if (l.area.w <= 0 || l.area.h <= 0) return false;
    return x1 + l.ox + margin > l.area.x && x0 + l.ox - margin < l.area.x + l.area.w &&
           y1 + l.oy + margin > l.area.y && y0 + l.oy - margin < l.area.y + l.area.h;
}

// A draw rectangle in viewport pixels cut to what shows; false when nothing does.
bool landOn(const Landing& l, const SDL_Rect& r, SDL_Rect& out) {
    SDL_Rect moved{r.x + l.ox, r.y + l.oy, r.w, r.h};
    return SDL_IntersectRect(&moved, &l.area, &out) == SDL_TRUE;
}

constexpr float kShapeMargin = 2;  // pixels SDL may add around turned or skewed shapes

// How SDL cuts a stretched blit to the clip: in floating point, scaling each cut across, then
// rounding both rectangles. Copying it exactly keeps the sampled pixels SDL's.
bool cutStretch(const SDL_Rect& src, const SDL_Rect& dst, const SDL_Rect& clip, SDL_Rect& outSrc, SDL_Rect& outDst,
                int picW, int picH) {
    const double sw = double(dst.w) / src.w, sh = double(dst.h) / src.h;
    double sx0 = src.x, sy0 = src.y, sx1 = sx0 + src.w, sy1 = sy0 + src.h;
    double dx0 = dst.x - clip.x, dy0 = dst.y - clip.y, dx1 = dx0 + dst.w, dy1 = dy0 + dst.h;
    if (dx0 < 0) sx0 -= dx0 / sw, dx0 = 0;
    if (dx1 > clip.w) sx1 -= (dx1 - clip.w) / sw, dx1 = clip.w;
    if (dy0 < 0) sy0 -= dy0 / sh, dy0 = 0;
    if (dy1 > clip.h) sy1 -= (dy1 - clip.h) / sh, dy1 = clip.h;
    dx0 += clip.x, dx1 += clip.x, dy0 += clip.y, dy1 += clip.y;
    SDL_Rect s{int(std::round(sx0)), int(std::round(sy0)), int(std::round(sx1 - sx0)), int(std::round(sy1 - sy0))};
    SDL_Rect d{int(std::round(dx0)), int(std::round(dy0)), int(std::round(dx1 - dx0)), int(std::round(dy1 - dy0))};
    const SDL_Rect pic{0, 0, picW, picH};
    SDL_IntersectRect(&pic, &s, &outSrc);
    SDL_IntersectRect(&clip, &d, &outDst);
    return outDst.w > 0 && outDst.h > 0 && outSrc.w > 0 && outSrc.h > 0;
}

// Copies and fills into an engine-owned output surface (SoftwareOutputs) done here, exactly as
// SDL would do them; false when SDL must draw it.
bool copyDirect(SDL_Renderer* r, const Landing& l, Texture* tex, const SDL_Rect& src, const SDL_Rect& out,
                Color4B mod, bool blend) {
    SDL_Surface* frame = SoftwareOutputs::get().surfaceOf(r);
    const SDL_Surface* pic = tex->surface();
    // A render target's pixels live in SDL in another format, where SDL blends differently.
    if (!frame || !pic || SDL_GetRenderTarget(r) || tex->isRenderTarget() ||
        pic->format->format != SDL_PIXELFORMAT_RGBA32 || !l.unscaled)
        return false;
    // SDL cuts a source reaching outside the picture and stretches the rest; that stays SDL's.
    if (src.x < 0 || src.y < 0 || src.x + src.w > pic->w || src.y + src.h > pic->h) return false;
    const SDL_Rect moved{out.x + l.ox, out.y + l.oy, out.w, out.h};
    if (src.w == out.w && src.h == out.h) {
        SDL_Rect shown;
        if (SDL_IntersectRect(&moved, &l.area, &shown)) {
            SDL_RenderFlush(r);  // whatever SDL still holds goes below
            const int dx = shown.x - moved.x, dy = shown.y - moved.y;
            blit::copy(pic, {src.x + dx, src.y + dy, shown.w, shown.h}, frame, {shown.x, shown.y, shown.w, shown.h},
                       mod, blend);
        }
        return true;
    }
    // A stretch reaching outside the frame goes through a scratch picture in SDL: left to SDL.
    if (moved.x < 0 || moved.y < 0 || moved.x + moved.w > frame->w || moved.y + moved.h > frame->h) return false;
    SDL_Rect cutSrc, cutDst;
    if (cutStretch(src, moved, l.area, cutSrc, cutDst, pic->w, pic->h)) {
        SDL_RenderFlush(r);
        blit::stretch(pic, {cutSrc.x, cutSrc.y, cutSrc.w, cutSrc.h}, frame, {cutDst.x, cutDst.y, cutDst.w, cutDst.h},
                      mod, blend);
    }
    return true;
}

bool fillDirect(SDL_Renderer* r, const Landing& l, const SDL_Rect& out, Color4B color) {
    SDL_Surface* frame = SoftwareOutputs::get().surfaceOf(r);
    if (!frame || SDL_GetRenderTarget(r)) return false;
    if (!l.unscaled) return false;
    SDL_Rect shown;
    if (landOn(l, out, shown)) {
        SDL_RenderFlush(r);
        blit::fill(frame, {shown.x, shown.y, shown.w, shown.h}, color, color.a < 255);
    }
    return true;
}

}  // namespace

RenderContext::RenderContext(SDL_Renderer* r, const Affine& toPixels) : r_(r) {
    // Into the sink: frames nobody will read, so there is nothing to draw.
    if (SDL_Texture* target = r_ ? SDL_GetRenderTarget(r_) : nullptr) {
        SoftwareOutputs::Output* o = SoftwareOutputs::get().find(r_);
        if (o && o->sink == target) {
            o->skipped = true;
            r_ = nullptr;
        }
    }
    stack_.push_back(toPixels);
}

// Cuts a stretched copy down to the part that lands on the target, with the matching part of
// the source; false when nothing lands.
static bool clipToTarget(SDL_Renderer* r, SDL_Rect& src, SDL_Rect& out, bool fx, bool fy) {
    int tw = 0, th = 0;
    if (SDL_GetRendererOutputSize(r, &tw, &th) != 0) return true;
    const int x0 = std::max(out.x, 0), y0 = std::max(out.y, 0);
    const int x1 = std::min<long long>(static_cast<long long>(out.x) + out.w, tw);
    const int y1 = std::min<long long>(static_cast<long long>(out.y) + out.h, th);
    if (x1 <= x0 || y1 <= y0) return false;
    // Copies up to a few times the target pass unchanged: SDL's own rounding stays exact there.
    if (out.w <= 4 * tw && out.h <= 4 * th) return true;
    const double sx = double(src.w) / out.w, sy = double(src.h) / out.h;
    // Offsets into the destination, measured from the side the source starts at.
    const double left = fx ? (out.x + out.w) - x1 : x0 - out.x;
    const double top = fy ? (out.y + out.h) - y1 : y0 - out.y;
    SDL_Rect s{src.x + int(left * sx), src.y + int(top * sy), std::max(1, int(std::ceil((x1 - x0) * sx))),
               std::max(1, int(std::ceil((y1 - y0) * sy)))};
    s.w = std::min(s.w, src.x + src.w - s.x);
    s.h = std::min(s.h, src.y + src.h - s.y);
    if (s.w <= 0 || s.h <= 0) return false;
    src = s;
    out = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

void RenderContext::clear(Color4B color) {
    if (!r_) return;
    SDL_Surface* frame = SoftwareOutputs::get().surfaceOf(r_);
    if (frame && !SDL_GetRenderTarget(r_)) {
        SDL_RenderFlush(r_);
        blit::fill(frame, {0, 0, frame->w, frame->h}, color, false);
        return;
    }
    SDL_SetRenderDrawColor(r_, color.r, color.g, color.b, color.a);
    SDL_RenderClear(r_);
}

void RenderContext::push(const Affine& nodeToParent) { stack_.push_back(stack_.back() * nodeToParent); }

void RenderContext::pop() {
    if (stack_.size() > 1) stack_.pop_back();
}

void RenderContext::drawTexture(Texture* tex, const Rect& texRect, const Rect& dst, Color3B color,
                                uint8_t opacity, bool flipX, bool flipY) {
    if (!r_ || !tex || opacity == 0 || texRect.size.width <= 0 || texRect.size.height <= 0) return;
    const Affine& m = transform();
    // Texture rows run downwards, node space upwards: the texture's top-left corner sits at
    // the rectangle's top-left (minX, maxY).
    Vec2 topLeft = m.apply({dst.minX(), dst.maxY()}), topRight = m.apply({dst.maxX(), dst.maxY()});
    Vec2 bottomLeft = m.apply({dst.minX(), dst.minY()}), bottomRight = m.apply({dst.maxX(), dst.minY()});
    SDL_Rect src = pixelRect(texRect.minX(), texRect.minY(), texRect.maxX(), texRect.maxY());
    auto flags = [](bool fx, bool fy) {
        return SDL_RendererFlip((fx ? SDL_FLIP_HORIZONTAL : 0) | (fy ? SDL_FLIP_VERTICAL : 0));
    };
    const Landing where = landing(r_);

    if (axisAligned(m)) {  // the common case, and the fastest blit
        bool fx = flipX != (topLeft.x > bottomRight.x);
        bool fy = flipY != (topLeft.y > bottomRight.y);
        SDL_Rect out = pixelRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
        if (out.w <= 0 || out.h <= 0) return;
        if (!mayShow(where, float(out.x), float(out.y), float(out.x + out.w), float(out.y + out.h))) return;
        // The renderer's copy is made even when drawn without it, so that a picture SDL cannot
        // take fails (and says so) as it always did.
        SDL_Texture* t = tex->sdlTexture(r_);
        if (!t) return;
        // Over an opaque picture, blending at full opacity changes nothing but the cost. Smooth
        // scaling reads a little past the rectangle, so then the whole picture must be opaque.
        SDL_ScaleMode scaling = SDL_ScaleModeNearest;
        SDL_GetTextureScaleMode(t, &scaling);
        const Size px = tex->pixelSize();
        const SDL_Rect judged = scaling == SDL_ScaleModeNearest ? src : SDL_Rect{0, 0, int(px.width), int(px.height)};
        const bool opaque = opacity == 255 && tex->isOpaque(judged.x, judged.y, judged.w, judged.h);
        if (!fx && !fy && copyDirect(r_, where, tex, src, out, {color.r, color.g, color.b, opacity}, !opaque)) return;
        SDL_SetTextureBlendMode(t, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(t, color.r, color.g, color.b);
        SDL_SetTextureAlphaMod(t, opacity);
        // SDL stretches into a buffer the size of the whole destination: hand it only the part
        // that lands on the target, or a hugely scaled sprite asks for gigabytes.
        if (!clipToTarget(r_, src, out, fx, fy)) return;
        if (!fx && !fy) SDL_RenderCopy(r_, t, &src, &out);
        else SDL_RenderCopyEx(r_, t, &src, &out, 0, nullptr, flags(fx, fy));
        return;
    }

    const float x0 = std::min({topLeft.x, topRight.x, bottomLeft.x, bottomRight.x});
    const float x1 = std::max({topLeft.x, topRight.x, bottomLeft.x, bottomRight.x});
    const float y0 = std::min({topLeft.y, topRight.y, bottomLeft.y, bottomRight.y});
    const float y1 = std::max({topLeft.y, topRight.y, bottomLeft.y, bottomRight.y});
    if (!mayShow(where, x0, y0, x1, y1, kShapeMargin)) return;
    SDL_Texture* t = tex->sdlTexture(r_);
    if (!t) return;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);

    Vec2 xAxis = topRight - topLeft, yAxis = bottomLeft - topLeft;  // the texture's, on screen
    float w = xAxis.length(), h = yAxis.length();
    if (w <= 0 || h <= 0) return;
    if (std::fabs(xAxis.x * yAxis.x + xAxis.y * yAxis.y) <= 1e-4f * w * h) {
        // Turned (perhaps mirrored) but still a rectangle: SDL rotates it, which the software
        // renderer does far faster than it fills triangles.
        bool mirrored = xAxis.x * yAxis.y - xAxis.y * yAxis.x < 0;
        Vec2 centre = topLeft + (xAxis + yAxis) * 0.5f;
        SDL_FRect out{centre.x - w / 2, centre.y - h / 2, w, h};
        double degrees = std::atan2(xAxis.y, xAxis.x) * 180.0 / 3.14159265358979323846;
        SDL_SetTextureColorMod(t, color.r, color.g, color.b);
        SDL_SetTextureAlphaMod(t, opacity);
        SDL_RenderCopyExF(r_, t, &src, &out, degrees, nullptr, flags(flipX, flipY != mirrored));
        return;
    }

    // Skewed: two textured triangles; vertex colours carry tint and opacity.
    Size px = tex->pixelSize();
    float u0 = texRect.minX() / px.width, u1 = texRect.maxX() / px.width;
    float v0 = texRect.minY() / px.height, v1 = texRect.maxY() / px.height;
    if (flipX) std::swap(u0, u1);
    if (flipY) std::swap(v0, v1);
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_SetTextureAlphaMod(t, 255);
    SDL_Color c{color.r, color.g, color.b, opacity};
    SDL_Vertex v[4] = {
        vertex(topLeft, c, u0, v0),
        vertex(topRight, c, u1, v0),
        vertex(bottomRight, c, u1, v1),
        vertex(bottomLeft, c, u0, v1),
    };
    static const int kQuad[6] = {0, 1, 2, 2, 3, 0};
    SDL_RenderGeometry(r_, t, v, 4, kQuad, 6);
}

void RenderContext::fillRect(const Rect& dst, Color4B color) {
    if (!r_ || color.a == 0) return;
    const Affine& m = transform();
    const Landing where = landing(r_);
    if (axisAligned(m)) {
        Vec2 p0 = m.apply(dst.origin), p1 = m.apply({dst.maxX(), dst.maxY()});
        SDL_Rect out = pixelRect(p0.x, p0.y, p1.x, p1.y);
        if (out.w <= 0 || out.h <= 0) return;
        if (!mayShow(where, float(out.x), float(out.y), float(out.x + out.w), float(out.y + out.h))) return;
        if (fillDirect(r_, where, out, color)) return;
        // An opaque colour blends into itself: replacing gives the same pixels, much faster.
        SDL_SetRenderDrawBlendMode(r_, color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(r_, color.r, color.g, color.b, color.a);
        SDL_RenderFillRect(r_, &out);
        return;
    }
    SDL_Color c{color.r, color.g, color.b, color.a};
    SDL_Vertex v[4] = {
        vertex(m.apply({dst.minX(), dst.maxY()}), c, 0, 0),
        vertex(m.apply({dst.maxX(), dst.maxY()}), c, 0, 0),
        vertex(m.apply({dst.maxX(), dst.minY()}), c, 0, 0),
        vertex(m.apply({dst.minX(), dst.minY()}), c, 0, 0),
    };
    float x0 = v[0].position.x, x1 = x0, y0 = v[0].position.y, y1 = y0;
    for (const SDL_Vertex& p : v) {
        x0 = std::min(x0, p.position.x), x1 = std::max(x1, p.position.x);
        y0 = std::min(y0, p.position.y), y1 = std::max(y1, p.position.y);
    }
    if (!mayShow(where, x0, y0, x1, y1, kShapeMargin)) return;
    static const int kQuad[6] = {0, 1, 2, 2, 3, 0};
    SDL_RenderGeometry(r_, nullptr, v, 4, kQuad, 6);
}

void RenderContext::pushClip(const Rect& r) {
    const Affine& m = transform();
    Vec2 a = m.apply(r.origin), b = m.apply({r.maxX(), r.maxY()});
    Vec2 c = m.apply({r.minX(), r.maxY()}), d = m.apply({r.maxX(), r.minY()});
    float x0 = std::min({a.x, b.x, c.x, d.x}), x1 = std::max({a.x, b.x, c.x, d.x});
    float y0 = std::min({a.y, b.y, c.y, d.y}), y1 = std::max({a.y, b.y, c.y, d.y});
    SDL_Rect px = pixelRect(x0, y0, x1, y1);
    Rect clip(float(px.x), float(px.y), float(px.w), float(px.h));
    if (!clips_.empty()) {
        const Rect& outer = clips_.back();
        float l = std::max(clip.minX(), outer.minX()), t = std::max(clip.minY(), outer.minY());
        float rr = std::min(clip.maxX(), outer.maxX()), bb = std::min(clip.maxY(), outer.maxY());
        clip = Rect(l, t, std::max(0.f, rr - l), std::max(0.f, bb - t));
    }
    clips_.push_back(clip);
    if (!r_) return;
    SDL_Rect sdl{int(clip.minX()), int(clip.minY()), int(clip.size.width), int(clip.size.height)};
    SDL_RenderSetClipRect(r_, &sdl);
}

void RenderContext::popClip() {
    if (clips_.empty()) return;
    clips_.pop_back();
    if (!r_) return;
    if (clips_.empty()) {
        SDL_RenderSetClipRect(r_, nullptr);
        return;
    }
    const Rect& c = clips_.back();
    SDL_Rect sdl{int(c.minX()), int(c.minY()), int(c.size.width), int(c.size.height)};
    SDL_RenderSetClipRect(r_, &sdl);
}

// --- outputs ---

SoftwareOutputs& SoftwareOutputs::get() {
    static SoftwareOutputs outputs;
    return outputs;
}

void SoftwareOutputs::reset() { outputs_.clear(); }

void SoftwareOutputs::add(SDL_Renderer* r, SDL_Surface* surface) {
    if (!r || !surface || surface->format->format != SDL_PIXELFORMAT_RGBA32) return;
    remove(r);
    outputs_.push_back({r, surface, nullptr, false});
}

void SoftwareOutputs::remove(SDL_Renderer* r) {
    std::erase_if(outputs_, [r](const Output& o) { return o.renderer == r; });
}

void SoftwareOutputs::setSink(SDL_Renderer* r, SDL_Texture* sink) {
    if (Output* o = find(r)) {
        o->sink = sink;
        o->skipped = false;
    }
}

bool SoftwareOutputs::takeSkipped(SDL_Renderer* r) {
    Output* o = find(r);
    if (!o || !o->skipped) return false;
    o->skipped = false;
    return true;
}

SoftwareOutputs::Output* SoftwareOutputs::find(SDL_Renderer* r) {
    for (Output& o : outputs_)
        if (o.renderer == r) return &o;
    return nullptr;
}

const SoftwareOutputs::Output* SoftwareOutputs::find(SDL_Renderer* r) const {
    for (const Output& o : outputs_)
        if (o.renderer == r) return &o;
    return nullptr;
}

SDL_Surface* SoftwareOutputs::surfaceOf(SDL_Renderer* r) const {
    const Output* o = find(r);
    return o ? o->surface : nullptr;
}

SDL_Texture* SoftwareOutputs::sinkOf(SDL_Renderer* r) const {
    const Output* o = find(r);
    return o ? o->sink : nullptr;
}

}  // namespace engine
