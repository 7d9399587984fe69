#include "Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "Texture.h"

namespace engine {

namespace {

// Rounding both edges (not origin + size) keeps neighbouring quads free of seams.
SDL_Rect pixelRect(float x0, float y0, float x1, float y1) {
    int l = int(std::lround(std::min(x0, x1))), r = int(std::lround(std::max(x0, x1)));
    int t = int(std::lround(std::min(y0, y1))), b = int(std::lround(std::max(y0, y1)));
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

}  // namespace

RenderContext::RenderContext(SDL_Renderer* r, const Affine& toPixels) : r_(r) {
    stack_.push_back(toPixels);
}

void RenderContext::push(const Affine& nodeToParent) { stack_.push_back(stack_.back() * nodeToParent); }

void RenderContext::pop() {
    if (stack_.size() > 1) stack_.pop_back();
}

void RenderContext::drawTexture(Texture* tex, const Rect& texRect, const Rect& dst, Color3B color,
                                uint8_t opacity, bool flipX, bool flipY) {
    if (!r_ || !tex || opacity == 0 || texRect.size.width <= 0 || texRect.size.height <= 0) return;
    SDL_Texture* t = tex->sdlTexture(r_);
    if (!t) return;
    const Affine& m = transform();
    // Texture rows run downwards, node space upwards: the texture's top-left corner sits at
    // the rectangle's top-left (minX, maxY).
    Vec2 topLeft = m.apply({dst.minX(), dst.maxY()}), topRight = m.apply({dst.maxX(), dst.maxY()});
    Vec2 bottomLeft = m.apply({dst.minX(), dst.minY()}), bottomRight = m.apply({dst.maxX(), dst.minY()});
    SDL_Rect src = pixelRect(texRect.minX(), texRect.minY(), texRect.maxX(), texRect.maxY());
    auto flags = [](bool fx, bool fy) {
        return SDL_RendererFlip((fx ? SDL_FLIP_HORIZONTAL : 0) | (fy ? SDL_FLIP_VERTICAL : 0));
    };

    if (axisAligned(m)) {  // the common case, and the fastest blit
        bool fx = flipX != (topLeft.x > bottomRight.x);
        bool fy = flipY != (topLeft.y > bottomRight.y);
        SDL_Rect out = pixelRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
        if (out.w <= 0 || out.h <= 0) return;
        SDL_SetTextureColorMod(t, color.r, color.g, color.b);
        SDL_SetTextureAlphaMod(t, opacity);
        if (!fx && !fy) SDL_RenderCopy(r_, t, &src, &out);
        else SDL_RenderCopyEx(r_, t, &src, &out, 0, nullptr, flags(fx, fy));
        return;
    }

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
    if (axisAligned(m)) {
        Vec2 p0 = m.apply(dst.origin), p1 = m.apply({dst.maxX(), dst.maxY()});
        SDL_Rect out = pixelRect(p0.x, p0.y, p1.x, p1.y);
        if (out.w <= 0 || out.h <= 0) return;
        SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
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

}  // namespace engine
