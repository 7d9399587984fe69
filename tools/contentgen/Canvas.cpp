/*
 * Draws by evaluating distance functions at pixel centres: fill turns a distance into coverage,
 * asks the paint for a colour and hands both to blend, which keeps the buffer premultiplied. The
 * pixel and rgba8 methods divide the alpha out again on the way to the caller. The functions in
 * sdf return closures that hold their arguments by value, so combined shapes stay valid after the
 * operands they were built from are gone.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>

namespace contentgen {

Colorf mix(Colorf a, Colorf b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}
// The target colour takes c's own alpha, so only the colour moves: a channel of 0.5 lightened by
// 0.2 becomes 0.6.
Colorf lighter(Colorf c, float t) { return mix(c, {1, 1, 1, c.a}, t); }
Colorf darker(Colorf c, float t) { return mix(c, {0, 0, 0, c.a}, t); }

Canvas::Canvas(int w, int h) : w_(w), h_(h), px_(size_t(w) * size_t(h) * 4, 0.f) {}

void Canvas::blend(int x, int y, Colorf c, float coverage) {
    // Shapes may hang over the border, so pixels outside the canvas are dropped here.
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    float a = std::clamp(c.a * coverage, 0.f, 1.f);
    if (a <= 0) return;
    float* p = &px_[(size_t(y) * w_ + x) * 4];
    // White at alpha 0.5 over a clear pixel stores 0.5 in all four channels, which pixel() turns
    // back into white at alpha 0.5.
    p[0] = c.r * a + p[0] * (1 - a);
    p[1] = c.g * a + p[1] * (1 - a);
    p[2] = c.b * a + p[2] * (1 - a);
    p[3] = a + p[3] * (1 - a);
}

void Canvas::fill(const Sdf& sdf, const Paint& paint) {
    // Distances grow at most one pixel a pixel, so a tile whose centre lies further out than
    // its half diagonal (plus the half-pixel edge) has no covered pixel: the same pixels, fewer
    // calls.
    constexpr int kTile = 8;
    // This is 8 * 0.7072 + 0.5, about 6.16 pixels. A distance function that grew faster than one
    // per pixel would lose covered tiles here.
    const float reach = kTile * 0.7072f + 0.5f;
    for (int ty = 0; ty < h_; ty += kTile) {
        for (int tx = 0; tx < w_; tx += kTile) {
            if (sdf(tx + kTile / 2.f, ty + kTile / 2.f) > reach) continue;
            for (int y = ty; y < std::min(ty + kTile, h_); ++y) {
                for (int x = tx; x < std::min(tx + kTile, w_); ++x) {
                    float fx = x + 0.5f, fy = y + 0.5f;
                    // A pixel centre on the edge gets coverage 0.5; half a pixel further in it
                    // reaches 1, half a pixel further out 0.
                    float cover = std::clamp(0.5f - sdf(fx, fy), 0.f, 1.f);
                    if (cover > 0) blend(x, y, paint(fx, fy), cover);
                }
            }
        }
    }
}

void Canvas::fill(const Sdf& sdf, Colorf c) {
    fill(sdf, [c](float, float) { return c; });
}

// Both buffers are premultiplied, so the four floats move over unchanged. Rows and columns that
// land outside this canvas are skipped, so x and y may be negative.
void Canvas::copyFrom(const Canvas& src, int x, int y) {
    for (int sy = 0; sy < src.h_; ++sy) {
        int dy = y + sy;
        if (dy < 0 || dy >= h_) continue;
        for (int sx = 0; sx < src.w_; ++sx) {
            int dx = x + sx;
            if (dx < 0 || dx >= w_) continue;
            const float* s = &src.px_[(size_t(sy) * src.w_ + sx) * 4];
            std::copy(s, s + 4, &px_[(size_t(dy) * w_ + dx) * 4]);
        }
    }
}

Colorf Canvas::pixel(int x, int y) const {
    // Unlike blend, there is no range check: x and y must lie inside the canvas. Zero alpha
    // returns early because the division below needs a nonzero one.
    const float* p = &px_[(size_t(y) * w_ + x) * 4];
    if (p[3] <= 0) return {0, 0, 0, 0};
    return {p[0] / p[3], p[1] / p[3], p[2] / p[3], p[3]};
}

std::vector<uint8_t> Canvas::rgba8() const {
    std::vector<uint8_t> out(size_t(w_) * h_ * 4);
    auto byte = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
    for (int y = 0; y < h_; ++y) {
        for (int x = 0; x < w_; ++x) {
            Colorf c = pixel(x, y);
            uint8_t* o = &out[(size_t(y) * w_ + x) * 4];
            uint8_t a = byte(c.a);
            // Fully clear pixels carry no colour, so identical pictures give identical bytes.
            if (a == 0) { o[0] = o[1] = o[2] = o[3] = 0; continue; }
            o[0] = byte(c.r);
            o[1] = byte(c.g);
            o[2] = byte(c.b);
            o[3] = a;
        }
    }
    return out;
}

namespace sdf {

Sdf circle(float cx, float cy, float r) {
    return [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; };
}

Sdf box(float x0, float y0, float x1, float y1, float radius) {
    float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    // The radius is capped at half the shorter side. A 10 by 4 box with radius 3 gets r = 2, hx =
    // 3 and hy = 0, so its short ends become half circles.
    float r = std::min({radius, (x1 - x0) / 2, (y1 - y0) / 2});
    float hx = (x1 - x0) / 2 - r, hy = (y1 - y0) / 2 - r;
    return [=](float x, float y) {
        float qx = std::abs(x - cx) - hx, qy = std::abs(y - cy) - hy;
        float outside = std::hypot(std::max(qx, 0.f), std::max(qy, 0.f));
        return outside + std::min(std::max(qx, qy), 0.f) - r;
    };
}

// The size is the distance to the nearest edge and the sign comes from counting edge crossings to
// the right of the point, so the points may run either way round. With no points the loop is
// skipped and the result is 1e30, far outside.
Sdf polygon(std::vector<std::pair<float, float>> pts) {
    return [pts = std::move(pts)](float x, float y) {
        float best = 1e30f;
        bool inside = false;
        size_t n = pts.size();
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            auto [ax, ay] = pts[j];
            auto [bx, by] = pts[i];
            float ex = bx - ax, ey = by - ay, wx = x - ax, wy = y - ay;
            float len2 = ex * ex + ey * ey;
            float t = len2 > 0 ? std::clamp((wx * ex + wy * ey) / len2, 0.f, 1.f) : 0.f;
            best = std::min(best, std::hypot(wx - ex * t, wy - ey * t));
            // A horizontal edge fails the first test, so the division by ey is not reached with
            // zero.
            if ((ay > y) != (by > y) && x < ax + (y - ay) * ex / ey) inside = !inside;
        }
        return inside ? -best : best;
    };
}

Sdf ellipse(float cx, float cy, float rx, float ry) {
    // The circle's distance scaled by the shorter radius never overshoots the true one.
    float k = std::min(rx, ry);
    // With rx 4 and ry 2, a point 6 to the right of the centre gives (1.5 - 1) * 2 = 1 although
    // the edge is 2 away. The soft edge is therefore wider at the long ends. Both radii must be
    // nonzero.
    return [=](float x, float y) {
        float dx = (x - cx) / rx, dy = (y - cy) / ry;
        return (std::sqrt(dx * dx + dy * dy) - 1) * k;
    };
}

Sdf capsule(float ax, float ay, float bx, float by, float r) {
    return [=](float x, float y) {
        float ex = bx - ax, ey = by - ay, wx = x - ax, wy = y - ay;
        float len2 = ex * ex + ey * ey;
        // When both ends coincide t is 0 and the shape is a circle of radius r.
        float t = len2 > 0 ? std::clamp((wx * ex + wy * ey) / len2, 0.f, 1.f) : 0.f;
        return std::hypot(wx - ex * t, wy - ey * t) - r;
    };
}

Sdf unite(Sdf a, Sdf b) {
    return [=](float x, float y) { return std::min(a(x, y), b(x, y)); };
}
Sdf intersect(Sdf a, Sdf b) {
    return [=](float x, float y) { return std::max(a(x, y), b(x, y)); };
}
Sdf grow(Sdf a, float by) {
    return [=](float x, float y) { return a(x, y) - by; };
}
Sdf outline(Sdf a, float width) {
    return [=](float x, float y) { return std::abs(a(x, y)) - width / 2; };
}
Sdf subtract(Sdf a, Sdf b) {
    return [=](float x, float y) { return std::max(a(x, y), -b(x, y)); };
}
Sdf inner(Sdf a, float width) {
    // With width 2, a depth of 1 gives max(-1, -1) = -1, inside the band, while a depth of 3 gives
    // max(-3, 1) = 1, outside it.
    return [=](float x, float y) { float d = a(x, y); return std::max(d, -d - width); };
}

}  // namespace sdf
}  // namespace contentgen
