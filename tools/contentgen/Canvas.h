#pragma once
// An RGBA picture being drawn: premultiplied float pixels, shapes filled by coverage of a
// signed distance, converted to 8-bit straight alpha at the end.
#include <cstdint>
#include <functional>
#include <vector>

#include "ManifestText.h"

namespace contentgen {

struct Colorf {
    float r = 0, g = 0, b = 0, a = 1;  // straight alpha, 0..1
    static Colorf from(Rgba c) { return {c.r / 255.f, c.g / 255.f, c.b / 255.f, c.a / 255.f}; }
    Colorf withAlpha(float k) const { return {r, g, b, a * k}; }
};

Colorf mix(Colorf a, Colorf b, float t);
Colorf lighter(Colorf c, float t);  // towards white
Colorf darker(Colorf c, float t);   // towards black

// Distance to a shape's edge in pixels, negative inside.
using Sdf = std::function<float(float x, float y)>;
using Paint = std::function<Colorf(float x, float y)>;

class Canvas {
public:
    Canvas() = default;
    Canvas(int w, int h);
    int width() const { return w_; }
    int height() const { return h_; }

    // Source-over blend of one pixel; coverage scales the colour's alpha.
    void blend(int x, int y, Colorf c, float coverage = 1);
    // Fills where the distance is negative, anti-aliased over one pixel.
    void fill(const Sdf& sdf, const Paint& paint);
    void fill(const Sdf& sdf, Colorf c);
    // Copies another canvas's pixels in, replacing what is under them.
    void copyFrom(const Canvas& src, int x, int y);
    // 8-bit RGBA rows, top row first, alpha not premultiplied.
    std::vector<uint8_t> rgba8() const;
    Colorf pixel(int x, int y) const;  // straight alpha

private:
    int w_ = 0, h_ = 0;
    std::vector<float> px_;  // premultiplied r, g, b, a
};

// Distance functions for the shapes. Each changes by at most one pixel a pixel (a lower bound
// of the true distance is fine), which lets Canvas::fill skip empty tiles.
namespace sdf {
Sdf circle(float cx, float cy, float r);
Sdf box(float x0, float y0, float x1, float y1, float radius);  // rounded corners
Sdf polygon(std::vector<std::pair<float, float>> points);       // any simple polygon
Sdf ellipse(float cx, float cy, float rx, float ry);
Sdf capsule(float ax, float ay, float bx, float by, float r);  // a thick rounded segment
Sdf unite(Sdf a, Sdf b);
Sdf intersect(Sdf a, Sdf b);
Sdf subtract(Sdf a, Sdf b);            // a without b
Sdf grow(Sdf a, float by);             // outward by `by` pixels (negative shrinks)
Sdf outline(Sdf a, float width);       // a band of that width centred on the edge
Sdf inner(Sdf a, float width);         // a band of that width just inside the edge
}  // namespace sdf

}  // namespace contentgen
