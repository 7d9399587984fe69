/*
 * Paints the background of a picture, such as a classroom, a street or a beach, out of filled
 * distance shapes placed mostly by fractions of the picture's size. drawScenery puts the canvas,
 * size, colours, time and rain into one Scenery and hands it to the function for the chosen scene,
 * which builds the view in layers through shared helpers. What should shine after dark is queued
 * in Scenery::lights. Once the scene is done, a veil is laid over it in the evening or at night,
 * the queue is painted on top, and rain comes last.
 */
#include "SceneryArt.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace contentgen {

namespace {

// Splits a 0xRRGGBB value into channels of 0..1. 0x7cc4ee gives 124/255, 196/255 and 238/255,
// about 0.49, 0.77 and 0.93. Bits above the low 24 are ignored, so alpha comes only from the
// second argument.
Colorf rgb(uint32_t v, float a = 1) {
    return {((v >> 16) & 255) / 255.f, ((v >> 8) & 255) / 255.f, (v & 255) / 255.f, a};
}

// A fixed sequence in 0..1, so the same picture always gets the same stars and books.
float noise(int i) {
    // Hashes the index in unsigned arithmetic, where overflow wraps by definition. Keeping 24 bits
    // and dividing by 2^24 makes the result exact in a float and always below 1. The value depends
    // on the index alone, so callers add offsets, as in noise(i) and noise(i + 7), to vary several
    // traits of one item; changing an offset changes the picture.
    uint32_t x = uint32_t(i) * 2654435761u + 0x9e3779b9u;
    x ^= x >> 15;
    x *= 2246822519u;
    x ^= x >> 13;
    return (x & 0xffffff) / float(0x1000000);
}

// The paint ignores x and turns y into a share of the way from y0 to y1: with 0 and 100, y = 25
// gives 0.25. Outside that span the clamp holds the end colour. y0 and y1 must differ, since their
// distance is the divisor. Capture is by copy because the paint is used after this call returns.
Paint vertical(Colorf top, Colorf bottom, float y0, float y1) {
    return [=](float, float y) { return mix(top, bottom, std::clamp((y - y0) / (y1 - y0), 0.f, 1.f)); };
}

Sdf rect(float x0, float y0, float x1, float y1, float r = 0) { return sdf::box(x0, y0, x1, y1, r); }

// One of these is made per drawing and passed by reference to each scene function. drawScenery
// fills it by position, so the order of the fields has to match the initialiser there.
struct Scenery {
    Canvas& cv;
    float w, h;
    Colorf a, b;  // the picture's fill (walls, main tone) and second fill (floor, ground)
    TimeOfDay time;
    bool rain;
    std::vector<std::pair<Sdf, Paint>> lights;  // lit after dark: windows, lamps

    // Queues a shape instead of painting it, because the veil comes later and would darken it. The
    // queue outlives the function that called this, so a shape put in must not hold references to
    // that function's locals.
    void light(Sdf s, Colorf c) {
        lights.emplace_back(std::move(s), [c](float, float) { return c; });
    }
    // A soft round glow, strongest at its centre.
    void glow(float x, float y, float r, Colorf c) {
        lights.emplace_back(sdf::circle(x, y, r), [=](float px, float py) {
            // Falls from 1 at the centre to 0 at the rim, then is squared so the edge fades
            // softly: halfway out t is 0.5 and the alpha passed on is 0.25.
            float t = std::clamp(1 - std::hypot(px - x, py - y) / r, 0.f, 1.f);
            return c.withAlpha(t * t);
        });
    }
    Colorf skyTop() const {
        return time == TimeOfDay::Day ? rgb(0x7cc4ee) : time == TimeOfDay::Evening ? rgb(0x8a6ac8) : rgb(0x141a33);
    }
    // Rain is tested before the time of day, so house windows and river water, which mix in this
    // colour, turn grey along with the sky.
    Colorf skyLow() const {
        if (rain) return rgb(0xb8c2cc);
        return time == TimeOfDay::Day ? rgb(0xe4f3ff) : time == TimeOfDay::Evening ? rgb(0xffc58e) : rgb(0x3a3f7a);
    }
};

// The sky down to `horizon` inside a rectangle (the whole width for outdoor places, a window
// pane indoors), with the sun, the moon, clouds or stars.
void sky(Scenery& s, float x0, float y0, float x1, float y1, bool bodies) {
    Colorf top = s.skyTop(), low = s.skyLow();
    if (s.rain) top = rgb(0x8894a4);
    s.cv.fill(rect(x0, y0, x1, y1), vertical(top, low, y0, y1));
    float pw = x1 - x0, ph = y1 - y0;
    if (s.rain) {
        for (int i = 0; i < 4; ++i)
            s.cv.fill(sdf::ellipse(x0 + pw * (0.15f + 0.25f * i), y0 + ph * (0.15f + 0.1f * noise(i)),
                                   pw * 0.18f, ph * 0.12f),
                      rgb(0x9aa4b2, 0.8f));
        return;
    }
    if (s.time == TimeOfDay::Day) {
        for (int i = 0; i < 3; ++i) {
            float cx = x0 + pw * (0.2f + 0.3f * i + 0.08f * noise(i)), cy = y0 + ph * (0.2f + 0.25f * noise(i + 7));
            float r = std::min(pw, ph) * 0.07f + 4;
            Sdf cloud = sdf::unite(sdf::unite(sdf::circle(cx, cy, r), sdf::circle(cx + r * 1.1f, cy + r * 0.3f, r * 0.8f)),
                                   sdf::unite(sdf::circle(cx - r * 1.1f, cy + r * 0.35f, r * 0.7f),
                                              rect(cx - r * 1.6f, cy + r * 0.3f, cx + r * 1.7f, cy + r * 1.05f, r * 0.4f)));
            // Cut to the sky rectangle, since a cloud near the edge would otherwise spill over a
            // window's frame or wall.
            s.cv.fill(sdf::intersect(cloud, rect(x0, y0, x1, y1)), rgb(0xffffff, 0.85f));
        }
        if (bodies) s.cv.fill(sdf::circle(x0 + pw * 0.82f, y0 + ph * 0.22f, std::min(pw, ph) * 0.07f), rgb(0xfff6c8, 0.9f));
    } else if (s.time == TimeOfDay::Evening) {
        if (bodies) {
            float r = std::min(pw, ph) * 0.12f;
            // The centre lies 0.4 r above the horizon and the clip removes what hangs below it.
            // With r = 12 the centre is 4.8 px up, so 7.2 px of the disc are hidden and the sun
            // looks half set.
            s.cv.fill(sdf::intersect(sdf::circle(x0 + pw * 0.7f, y1 - r * 0.4f, r), rect(x0, y0, x1, y1)), rgb(0xffe0a0, 0.95f));
        }
        for (int i = 0; i < 3; ++i)
            s.cv.fill(sdf::intersect(sdf::ellipse(x0 + pw * (0.2f + 0.3f * i), y0 + ph * (0.3f + 0.2f * noise(i)),
                                                  pw * 0.16f, ph * 0.035f + 1), rect(x0, y0, x1, y1)),
                      rgb(0xf4a27a, 0.7f));
    } else {
        for (int i = 0; i < 40; ++i) {
            float x = x0 + pw * noise(i * 2), y = y0 + ph * noise(i * 2 + 1) * 0.85f;
            s.cv.fill(sdf::circle(x, y, 0.6f + noise(i + 99) * 1.1f), rgb(0xffffff, 0.5f + 0.5f * noise(i + 50)));
        }
        if (bodies) {
            float r = std::min(pw, ph) * 0.07f + 2, mx = x0 + pw * 0.8f, my = y0 + ph * 0.22f;
            s.cv.fill(sdf::circle(mx, my, r * 2.2f), rgb(0xffe9a8, 0.12f));
            s.cv.fill(sdf::subtract(sdf::circle(mx, my, r), sdf::circle(mx + r * 0.45f, my - r * 0.2f, r * 0.85f)),
                      rgb(0xfff4d0));
        }
    }
}

// A window in a wall: frame, sky behind the glass, cross bars, lit after dark.
void window(Scenery& s, float x0, float y0, float x1, float y1, Colorf frame) {
    // Bars and frame take 5 percent of the pane's width but at least 2 px, so a small window keeps
    // visible bars: 100 px wide gives 5, 20 px wide gives 2 instead of 1.
    float t = std::max(2.f, (x1 - x0) * 0.05f);
    s.cv.fill(rect(x0 - t, y0 - t, x1 + t, y1 + t, 2), frame);
    // The frame was filled as one solid rectangle, so the sky has to cover its middle, and the
    // bars and the slanted glint go over the sky. Passing false leaves out the sun and moon, which
    // would otherwise repeat in each window.
    sky(s, x0, y0, x1, y1, false);
    s.cv.fill(rect((x0 + x1) / 2 - t / 2, y0, (x0 + x1) / 2 + t / 2, y1), frame);
    s.cv.fill(rect(x0, (y0 + y1) / 2 - t / 2, x1, (y0 + y1) / 2 + t / 2), frame);
    s.cv.fill(sdf::polygon({{x0 + (x1 - x0) * 0.1f, y1}, {x0 + (x1 - x0) * 0.3f, y0}, {x0 + (x1 - x0) * 0.42f, y0},
                            {x0 + (x1 - x0) * 0.22f, y1}}),
              rgb(0xffffff, 0.18f));
}

void floorBoards(Scenery& s, float top) {
    s.cv.fill(rect(0, top, s.w, s.h), vertical(s.b, darker(s.b, 0.25f), top, s.h));
    // The lines lie at squares of i, so the boards widen towards the viewer: on a floor 36 px deep
    // they come at 1, 4, 9, 16 and 25 px.
    for (int i = 1; i < 6; ++i) {
        float y = top + (s.h - top) * (i * i) / 36.f;
        s.cv.fill(rect(0, y, s.w, y + 1), darker(s.b, 0.3f).withAlpha(0.5f));
    }
}

// A flat-roofed building or a house with a pitched roof, windows in rows.
void building(Scenery& s, float x0, float x1, float top, float base, Colorf wall, bool pitched, int seed) {
    s.cv.fill(rect(x0, top, x1, base), vertical(wall, darker(wall, 0.15f), top, base));
    if (pitched) {
        // The roof overhangs each wall by 8 percent of the width and rises 35 percent of it: a
        // house 100 px wide gets 8 px eaves and a ridge 35 px up. Its lower edge sits 1 px inside
        // the wall so no gap shows.
        float o = (x1 - x0) * 0.08f;
        s.cv.fill(sdf::polygon({{x0 - o, top + 1}, {(x0 + x1) / 2, top - (x1 - x0) * 0.35f}, {x1 + o, top + 1}}),
                  mix(rgb(0x8d5a3b), rgb(0xd2527f), noise(seed)));
    }
    // Window size follows the width, but is at least 5 px. A wall 100 by 100 px gives ww = 16,
    // then int(3.125) = 3 columns and int(2.84) = 2 rows; max keeps the counts at one or more on a
    // tiny wall.
    float ww = std::max(5.f, (x1 - x0) * 0.16f);
    int cols = std::max(1, int((x1 - x0) / (ww * 2)));
    int rows = std::max(1, int((base - top) / (ww * 2.2f)));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            float wx = x0 + (x1 - x0) * (c + 0.5f) / cols - ww / 2, wy = top + ww * 0.8f + r * ww * 2.2f;
            if (wy + ww > base - 2) continue;
            Sdf pane = rect(wx, wy, wx + ww, wy + ww * 1.2f, 1);
            s.cv.fill(pane, mix(s.skyLow(), rgb(0x5a6a8a), 0.35f));
            // The same seed picks the same lit windows on each run, roughly two thirds of them.
            // There are at most 3 columns, so r * 7 + c is different for each window of a
            // building.
            if (noise(seed * 31 + r * 7 + c) > 0.35f) s.light(pane, rgb(0xffd98a, 0.95f));
        }
}

void tree(Scenery& s, float x, float base, float size, Colorf crown) {
    s.cv.fill(rect(x - size * 0.09f, base - size * 1.1f, x + size * 0.09f, base), rgb(0x7a4e30));
    Sdf c = sdf::unite(sdf::unite(sdf::circle(x, base - size * 1.35f, size * 0.5f),
                                  sdf::circle(x - size * 0.38f, base - size * 1.05f, size * 0.38f)),
                       sdf::circle(x + size * 0.4f, base - size * 1.08f, size * 0.4f));
    // The gradient spans the crown itself, whose top is 1.85 sizes above the ground (1.35 plus the
    // radius 0.5). For size 60 it runs from 111 px up down to 42 px.
    s.cv.fill(c, vertical(lighter(crown, 0.2f), darker(crown, 0.2f), base - size * 1.85f, base - size * 0.7f));
}

void lamp(Scenery& s, float x, float base, float height) {
    s.cv.fill(rect(x - 1.5f, base - height, x + 1.5f, base), rgb(0x3a3a48));
    Sdf head = sdf::ellipse(x, base - height, 6, 4);
    s.cv.fill(head, rgb(0xf0f0e0));
    // The glow is queued before the head because the queue is painted in order, and the bright
    // head should lie on top. By day neither is painted and the pale head filled above is what
    // shows.
    s.glow(x, base - height + 2, 30, rgb(0xffe0a0, 0.5f));
    s.light(head, rgb(0xfff0b0));
}

void classroom(Scenery& s) {
    float fl = s.h * 0.7f;
    s.cv.fill(rect(0, 0, s.w, fl), vertical(s.a, mix(s.a, s.b, 0.3f), 0, fl));
    for (int i = 0; i < 2; ++i) window(s, s.w * (0.05f + i * 0.2f), s.h * 0.12f, s.w * (0.2f + i * 0.2f), s.h * 0.5f, rgb(0xf4f0e8));
    // Blackboard with chalk writing and a ledge.
    float bx0 = s.w * 0.5f, bx1 = s.w * 0.94f, by0 = s.h * 0.14f, by1 = s.h * 0.46f;
    s.cv.fill(rect(bx0 - 5, by0 - 5, bx1 + 5, by1 + 5, 2), rgb(0x8d5a3b));
    s.cv.fill(rect(bx0, by0, bx1, by1), vertical(rgb(0x2f5a44), rgb(0x23473a), by0, by1));
    for (int i = 0; i < 3; ++i) {
        float y = by0 + (by1 - by0) * (0.25f + i * 0.22f);
        s.cv.fill(sdf::capsule(bx0 + 14, y, bx0 + 14 + (bx1 - bx0) * (0.35f + 0.4f * noise(i)), y, 1), rgb(0xf4f4ec, 0.75f));
    }
    s.cv.fill(rect(bx0 - 2, by1 + 5, bx1 + 2, by1 + 9), rgb(0x6b4428));
    s.cv.fill(sdf::circle(s.w * 0.45f, s.h * 0.08f, 9), rgb(0xffffff));  // clock
    s.cv.fill(sdf::outline(sdf::circle(s.w * 0.45f, s.h * 0.08f, 9), 2), rgb(0x5e3420));
    floorBoards(s, fl);
    // Two rows of desks in front, the nearer row larger.
    for (int row = 0; row < 2; ++row) {
        // Row 0 stands at the back, 15 percent down the floor, and is painted first so the front
        // row can overlap it. In a picture 400 px wide its desks are 60 px wide against 80 px in
        // front.
        float y = fl + (s.h - fl) * (row ? 0.55f : 0.15f), dw = s.w * (row ? 0.2f : 0.15f), dh = dw * 0.22f;
        for (int i = 0; i < 4; ++i) {
            float x = s.w * (0.14f + i * 0.24f) + (row ? -s.w * 0.04f : 0);
            s.cv.fill(rect(x - dw * 0.42f, y + dh, x - dw * 0.36f, y + dh * 3.5f), rgb(0x7a8088));
            s.cv.fill(rect(x + dw * 0.36f, y + dh, x + dw * 0.42f, y + dh * 3.5f), rgb(0x7a8088));
            s.cv.fill(sdf::polygon({{x - dw * 0.4f, y}, {x + dw * 0.4f, y}, {x + dw * 0.5f, y + dh}, {x - dw * 0.5f, y + dh}}),
                      rgb(0xd8a870));
            s.cv.fill(rect(x - dw * 0.5f, y + dh, x + dw * 0.5f, y + dh * 1.4f), rgb(0xa87848));
        }
    }
}

void library(Scenery& s) {
    float fl = s.h * 0.76f;
    s.cv.fill(rect(0, 0, s.w, fl), vertical(s.a, mix(s.a, s.b, 0.4f), 0, fl));
    window(s, s.w * 0.4f, s.h * 0.06f, s.w * 0.6f, s.h * 0.3f, rgb(0xf4ecd8));
    const uint32_t spines[] = {0xd2527f, 0x3f6fd8, 0x6aa84f, 0xe6b422, 0x7e57c2, 0xf0826a, 0x26a69a, 0x8d5a3b};
    for (int side = 0; side < 2; ++side) {
        float x0 = side ? s.w * 0.66f : s.w * 0.03f, x1 = side ? s.w * 0.97f : s.w * 0.34f;
        s.cv.fill(rect(x0 - 4, s.h * 0.08f, x1 + 4, fl), rgb(0x6b4428));
        for (int shelf = 0; shelf < 4; ++shelf) {
            // Each opening is a quarter of the case less 8 px. In a case 200 px high the first
            // runs from 4 to 46 px and the next starts at 54. The back panel begins 2 px higher,
            // which leaves 6 px of wood between shelves.
            float y1 = s.h * 0.08f + (fl - s.h * 0.08f) * (shelf + 1) / 4 - 4, y0 = y1 - (fl - s.h * 0.08f) / 4 + 8;
            s.cv.fill(rect(x0, y0 - 2, x1, y1), rgb(0x4a2e1a));
            float x = x0 + 2;
            // Books of varying width are laid side by side until 4 px or less remain. Each step
            // moves x by at least 6 px, so the loop ends, and the last book, cut at x1 - 2, is
            // still more than 2 px wide.
            for (int k = 0; x < x1 - 4; ++k) {
                int n = side * 1000 + shelf * 100 + k;
                float bw = 5 + 5 * noise(n), top = y0 + (y1 - y0) * 0.25f * noise(n + 7);
                // noise stays below 1, so the index runs from 0 to 7; the 8 has to follow the
                // length of spines if colours are added or removed.
                s.cv.fill(rect(x, top, std::min(x + bw, x1 - 2), y1, 1), rgb(spines[int(noise(n + 3) * 8) % 8]));
                x += bw + 1;
            }
        }
    }
    floorBoards(s, fl);
    s.cv.fill(rect(s.w * 0.36f, fl + 12, s.w * 0.64f, fl + 24, 3), rgb(0xb07a4a));  // reading table
    s.cv.fill(rect(s.w * 0.38f, fl + 24, s.w * 0.4f, s.h, 1), rgb(0x7a4e30));
    s.cv.fill(rect(s.w * 0.6f, fl + 24, s.w * 0.62f, s.h, 1), rgb(0x7a4e30));
}

// Each caller first paints what stands on the horizon, and this covers whatever of it reaches
// below that line.
void outdoorGround(Scenery& s, float horizon, Colorf ground) {
    s.cv.fill(rect(0, horizon, s.w, s.h), vertical(ground, darker(ground, 0.2f), horizon, s.h));
}

void gate(Scenery& s) {
    float hz = s.h * 0.62f;
    sky(s, 0, 0, s.w, hz, true);
    building(s, s.w * 0.2f, s.w * 0.8f, s.h * 0.22f, hz, rgb(0xfff4e4), false, 3);
    s.cv.fill(sdf::circle(s.w * 0.5f, s.h * 0.17f, 12), rgb(0xffffff));
    s.cv.fill(sdf::outline(sdf::circle(s.w * 0.5f, s.h * 0.17f, 12), 2.5f), rgb(0x5e3420));
    outdoorGround(s, hz, mix(s.b, rgb(0xd8c8b0), 0.6f));
    s.cv.fill(rect(0, hz - 24, s.w * 0.34f, hz + 4), rgb(0xd8d0c8));
    s.cv.fill(rect(s.w * 0.66f, hz - 24, s.w, hz + 4), rgb(0xd8d0c8));
    for (float x : {s.w * 0.32f, s.w * 0.68f}) s.cv.fill(rect(x - 10, hz - 60, x + 10, hz + 8, 2), rgb(0xb0a898));
    for (int i = 0; i < 4; ++i) tree(s, s.w * (i < 2 ? 0.05f + i * 0.14f : 0.81f + (i - 2) * 0.14f), hz + 10, 46, s.a);
    // Petals on the ground and in the air.
    for (int i = 0; i < 30; ++i)
        s.cv.fill(sdf::ellipse(s.w * noise(i + 300), s.h * (0.3f + 0.7f * noise(i + 400)), 2.2f, 1.4f), rgb(0xffc0d4, 0.9f));
}

void street(Scenery& s, bool shops) {
    float hz = s.h * 0.6f;
    sky(s, 0, 0, s.w, hz, true);
    if (shops) {
        const uint32_t awnings[] = {0xd2527f, 0x3f6fd8, 0xe6b422, 0x26a69a, 0xf0826a};
        for (int i = 0; i < 5; ++i) {
            float x0 = s.w * i / 5 + 3, x1 = s.w * (i + 1) / 5 - 3, top = s.h * (0.16f + 0.08f * noise(i + 20));
            building(s, x0, x1, top, hz, mix(s.a, rgb(0xfff4e4), 0.5f), false, i + 40);
            Colorf c = rgb(awnings[i]);
            float ay = hz - s.h * 0.17f;
            for (int k = 0; k < 6; ++k)
                s.cv.fill(sdf::polygon({{x0 + (x1 - x0) * k / 6, ay}, {x0 + (x1 - x0) * (k + 1) / 6, ay},
                                        {x0 + (x1 - x0) * (k + 1) / 6, ay + 12}, {x0 + (x1 - x0) * k / 6, ay + 12}}),
                          k % 2 ? rgb(0xffffff) : c);
            Sdf glass = rect(x0 + 6, ay + 16, x1 - 6, hz);
            s.cv.fill(glass, rgb(0xfff0d0, 0.8f));
            // building() has already queued its own windows, so the shop glass, queued after them,
            // covers those behind it when both are lit.
            s.light(glass, rgb(0xffd98a, 0.85f));
            s.cv.fill(rect(x0 + 10, top + 6, x1 - 10, top + 20, 3), lighter(c, 0.6f));
        }
    } else {
        for (int i = 0; i < 4; ++i) {
            float x0 = s.w * (0.02f + i * 0.25f), x1 = x0 + s.w * 0.2f;
            building(s, x0, x1, hz - s.h * (0.16f + 0.1f * noise(i + 5)), hz, mix(s.a, rgb(0xfff4e4), 0.4f + 0.3f * noise(i)), true, i + 10);
        }
        for (float x : {s.w * 0.22f, s.w * 0.74f}) {  // utility poles and their wire
            s.cv.fill(rect(x - 2.5f, s.h * 0.12f, x + 2.5f, hz + 30), rgb(0x6a6058));
            s.cv.fill(rect(x - 12, s.h * 0.16f, x + 12, s.h * 0.16f + 3), rgb(0x6a6058));
        }
        s.cv.fill(sdf::capsule(0, s.h * 0.2f, s.w * 0.22f, s.h * 0.165f, 0.6f), rgb(0x403830));
        s.cv.fill(sdf::capsule(s.w * 0.22f, s.h * 0.165f, s.w * 0.74f, s.h * 0.2f, 0.6f), rgb(0x403830));
        s.cv.fill(sdf::capsule(s.w * 0.74f, s.h * 0.2f, s.w, s.h * 0.165f, 0.6f), rgb(0x403830));
    }
    outdoorGround(s, hz, rgb(0xb8b0a8));
    // The road narrowing into the distance, with its centre line.
    s.cv.fill(sdf::polygon({{s.w * 0.42f, hz}, {s.w * 0.58f, hz}, {s.w * 0.95f, s.h}, {s.w * 0.05f, s.h}}), rgb(0x7a7680));
    for (int i = 0; i < 5; ++i) {
        // Squaring t bunches the dashes near the horizon and stretches them towards the viewer. On
        // a road 200 px deep the first runs from 0.5 to 4.5 px and the last from 144.5 to 180.5;
        // the half width 1 + 3t grows in step.
        float t0 = i / 5.f + 0.05f, t1 = t0 + 0.1f;
        float y0 = hz + (s.h - hz) * t0 * t0, y1 = hz + (s.h - hz) * t1 * t1;
        s.cv.fill(sdf::polygon({{s.w * 0.5f - 1 - 3 * t0, y0}, {s.w * 0.5f + 1 + 3 * t0, y0},
                                {s.w * 0.5f + 1 + 3 * t1, y1}, {s.w * 0.5f - 1 - 3 * t1, y1}}), rgb(0xf4f0e0));
    }
    lamp(s, s.w * 0.12f, s.h * 0.94f, s.h * 0.5f);
    lamp(s, s.w * 0.88f, s.h * 0.94f, s.h * 0.5f);
}

void park(Scenery& s) {
    float hz = s.h * 0.55f;
    sky(s, 0, 0, s.w, hz, true);
    // Only the top of each hill shows, because the ground painted afterwards covers the rest. In a
    // picture 300 px high this one rises 36 px from a centre 10 px below the horizon, so 26 px
    // stay visible.
    s.cv.fill(sdf::ellipse(s.w * 0.25f, hz + 10, s.w * 0.4f, s.h * 0.12f), mix(s.b, rgb(0x8fd3f4), 0.3f));
    s.cv.fill(sdf::ellipse(s.w * 0.8f, hz + 14, s.w * 0.35f, s.h * 0.1f), mix(s.b, rgb(0x8fd3f4), 0.2f));
    outdoorGround(s, hz, mix(s.a, rgb(0x8cc070), 0.5f));
    s.cv.fill(sdf::polygon({{s.w * 0.47f, hz}, {s.w * 0.53f, hz}, {s.w * 0.8f, s.h}, {s.w * 0.3f, s.h}}), rgb(0xe8d8b8));
    const float xs[] = {0.06f, 0.2f, 0.78f, 0.93f, 0.36f, 0.64f};
    // The order of xs matters: the first four are large trees set 50 px below the horizon, the
    // last two small ones only 12 px below it, so they look farther away.
    for (int i = 0; i < 6; ++i) tree(s, s.w * xs[i], hz + (i < 4 ? 50 : 12), i < 4 ? 60 : 34, s.b);
    // A bench by the path.
    float bx = s.w * 0.14f, by = s.h * 0.86f;
    s.cv.fill(rect(bx, by - 22, bx + 70, by - 16, 2), rgb(0xa87040));
    s.cv.fill(rect(bx, by - 12, bx + 70, by - 7, 2), rgb(0xa87040));
    s.cv.fill(rect(bx + 6, by - 7, bx + 10, by + 6), rgb(0x4a4048));
    s.cv.fill(rect(bx + 60, by - 7, bx + 64, by + 6), rgb(0x4a4048));
    lamp(s, s.w * 0.86f, s.h * 0.9f, s.h * 0.42f);
    for (int i = 0; i < 14; ++i)  // flowers
        s.cv.fill(sdf::circle(s.w * noise(i + 600), hz + (s.h - hz) * (0.3f + 0.7f * noise(i + 700)), 2.2f),
                  i % 2 ? rgb(0xffffff) : rgb(0xf7a8c4));
}

void cafe(Scenery& s) {
    float counter = s.h * 0.66f;
    s.cv.fill(rect(0, 0, s.w, s.h), vertical(s.a, mix(s.a, s.b, 0.5f), 0, s.h));
    window(s, s.w * 0.06f, s.h * 0.12f, s.w * 0.4f, s.h * 0.56f, rgb(0x6b4428));
    // Shelves of cups and jars behind the counter.
    for (int r = 0; r < 2; ++r) {
        float y = s.h * (0.26f + r * 0.18f);
        s.cv.fill(rect(s.w * 0.5f, y, s.w * 0.95f, y + 4), rgb(0x6b4428));
        for (int i = 0; i < 7; ++i) {
            float x = s.w * (0.53f + i * 0.06f);
            Colorf c = i % 3 == 0 ? rgb(0xffffff) : i % 3 == 1 ? rgb(0xf7a8c4) : rgb(0xa8e6cf);
            s.cv.fill(rect(x, y - 12 - 4 * noise(r * 10 + i), x + 11, y, 2), c);
        }
    }
    s.cv.fill(rect(0, counter, s.w, counter + 10), rgb(0xc89a6c));
    s.cv.fill(rect(0, counter + 10, s.w, s.h), vertical(s.b, darker(s.b, 0.3f), counter, s.h));
    for (int i = 0; i < 6; ++i)
        s.cv.fill(rect(s.w * i / 6 + 6, counter + 20, s.w * (i + 1) / 6 - 6, s.h - 8, 3), darker(s.b, 0.12f));
    for (int i = 0; i < 3; ++i) {  // pendant lamps
        float x = s.w * (0.3f + i * 0.2f);
        s.cv.fill(rect(x - 0.6f, 0, x + 0.6f, s.h * 0.14f), rgb(0x3a2a20));
        // The lambda is a half plane whose value is negative above the lamp's centre, as y grows
        // downwards. Negative means inside, so the intersection keeps the upper half of the circle
        // and makes a dome.
        Sdf shade = sdf::intersect(sdf::circle(x, s.h * 0.18f, 14), [&](float, float y) { return y - s.h * 0.18f; });
        s.cv.fill(shade, rgb(0x2f5230));
        s.cv.fill(sdf::ellipse(x, s.h * 0.19f, 36, 14), rgb(0xffe0a0, 0.35f));
        s.glow(x, s.h * 0.2f, 50, rgb(0xffd98a, 0.5f));
    }
    // A cup on the counter, steaming.
    float cx = s.w * 0.78f;
    s.cv.fill(rect(cx - 9, counter - 14, cx + 9, counter, 3), rgb(0xffffff));
    s.cv.fill(sdf::outline(sdf::circle(cx + 11, counter - 8, 4), 2), rgb(0xffffff));
    for (int i = 0; i < 2; ++i)
        s.cv.fill(sdf::capsule(cx - 3 + i * 6, counter - 20, cx - 1 + i * 6, counter - 32, 1.2f), rgb(0xffffff, 0.55f));
}

void room(Scenery& s) {
    float fl = s.h * 0.72f;
    s.cv.fill(rect(0, 0, s.w, fl), vertical(s.a, mix(s.a, s.b, 0.35f), 0, fl));
    float wx0 = s.w * 0.36f, wx1 = s.w * 0.64f, wy0 = s.h * 0.12f, wy1 = s.h * 0.46f;
    window(s, wx0, wy0, wx1, wy1, rgb(0xf8f0e0));
    // side is -1 or 1 and mirrors one set of offsets. On the left, the top runs from 30 px outside
    // the pane to 2 px inside it, while the hem stays 8 px clear of the glass, so the curtain
    // looks drawn back.
    for (float side : {-1.f, 1.f}) {  // curtains
        float x = side < 0 ? wx0 - 4 : wx1 + 4, x2 = x + side * 26;
        s.cv.fill(sdf::polygon({{x - side * 6, wy0 - 10}, {x2, wy0 - 10}, {x2 + side * 4, wy1 + 22}, {x + side * 4, wy1 + 22}}),
                  vertical(rgb(0xf7a8c4), rgb(0xd2527f), wy0, wy1));
    }
    s.cv.fill(rect(wx0 - 34, wy0 - 14, wx1 + 34, wy0 - 9, 2), rgb(0x8d5a3b));
    floorBoards(s, fl);
    // The bed on the right: frame, blanket, pillow.
    float bx = s.w * 0.68f;
    s.cv.fill(rect(bx, fl - 60, bx + 10, fl + 30, 3), rgb(0xa87040));
    // Frame and blanket run 6 px past the right edge of the picture, so their rounded corners
    // there fall outside and the bed seems to go on.
    s.cv.fill(rect(bx, fl - 10, s.w + 6, fl + 30, 4), rgb(0xa87040));
    s.cv.fill(rect(bx + 8, fl - 26, s.w + 6, fl + 4, 6), vertical(rgb(0xc9b6e4), rgb(0x7e57c2), fl - 26, fl + 4));
    s.cv.fill(rect(bx + 16, fl - 38, bx + 70, fl - 20, 8), rgb(0xffffff));
    // The desk on the left with its lamp and a stack of books.
    float dx = s.w * 0.04f;
    s.cv.fill(rect(dx, fl - 30, dx + 120, fl - 22, 2), rgb(0xb07a4a));
    s.cv.fill(rect(dx + 4, fl - 22, dx + 10, fl + 30), rgb(0x7a4e30));
    s.cv.fill(rect(dx + 110, fl - 22, dx + 116, fl + 30), rgb(0x7a4e30));
    s.cv.fill(rect(dx + 20, fl - 42, dx + 50, fl - 36), rgb(0x3f6fd8));
    s.cv.fill(rect(dx + 22, fl - 36, dx + 48, fl - 30), rgb(0xe6b422));
    s.cv.fill(sdf::capsule(dx + 90, fl - 30, dx + 84, fl - 60, 1.5f), rgb(0x5a5a66));
    Sdf shade = sdf::polygon({{dx + 74, fl - 56}, {dx + 96, fl - 56}, {dx + 90, fl - 70}, {dx + 80, fl - 70}});
    s.cv.fill(shade, rgb(0xfff4dc));
    s.glow(dx + 85, fl - 50, 60, rgb(0xffd98a, 0.55f));
    s.light(shade, rgb(0xffe9a8));
    // A poster on the wall.
    s.cv.fill(rect(s.w * 0.14f, s.h * 0.14f, s.w * 0.26f, s.h * 0.38f, 2), rgb(0xfff4dc));
    s.cv.fill(sdf::circle(s.w * 0.2f, s.h * 0.24f, 12), rgb(0xf7a8c4));
}

void station(Scenery& s) {
    float hz = s.h * 0.58f;
    sky(s, 0, 0, s.w, hz, true);
    for (int i = 0; i < 6; ++i) building(s, s.w * i / 6 + 6, s.w * (i + 1) / 6 - 6, hz - s.h * (0.1f + 0.15f * noise(i + 70)), hz, rgb(0xc8c8d2), false, i + 80);
    outdoorGround(s, hz, rgb(0x8a8290));
    for (float y : {hz + 12, hz + 26}) s.cv.fill(rect(0, y, s.w, y + 3), rgb(0xc8c8d2));  // rails
    // The sleepers go over the rails at 0.7 opacity, so the rails still show through. They end at
    // hz + 32, which leaves 8 px before the platform at hz + 40.
    for (int i = 0; i < 24; ++i) s.cv.fill(rect(i * s.w / 24, hz + 8, i * s.w / 24 + 6, hz + 32), rgb(0x5e4a3a, 0.7f));
    float pl = hz + 40;
    s.cv.fill(rect(0, pl, s.w, s.h), vertical(mix(s.b, rgb(0xc8c8d2), 0.5f), mix(s.b, rgb(0x8a8a96), 0.5f), pl, s.h));
    s.cv.fill(rect(0, pl + 6, s.w, pl + 11), rgb(0xf7e06b));  // the tactile strip
    s.cv.fill(rect(0, 0, s.w, s.h * 0.08f), rgb(0x5a5a66));  // canopy
    for (float x : {s.w * 0.1f, s.w * 0.9f}) s.cv.fill(rect(x - 5, s.h * 0.08f, x + 5, pl + 4), rgb(0x6a6a76));
    float sx = s.w * 0.36f;
    s.cv.fill(rect(sx, s.h * 0.12f, sx + s.w * 0.28f, s.h * 0.24f, 3), rgb(0xffffff));
    s.cv.fill(rect(sx + 4, s.h * 0.2f, sx + s.w * 0.28f - 4, s.h * 0.22f), rgb(0x26a69a));
    s.light(rect(sx, s.h * 0.12f, sx + s.w * 0.28f, s.h * 0.24f, 3), rgb(0xffffff, 0.7f));
    lamp(s, s.w * 0.25f, pl + 4, s.h * 0.3f);
}

void beach(Scenery& s) {
    float hz = s.h * 0.48f;
    sky(s, 0, 0, s.w, hz, true);
    float shore = s.h * 0.7f;
    s.cv.fill(rect(0, hz, s.w, shore), vertical(mix(s.a, rgb(0x3f6fd8), 0.5f), mix(s.a, rgb(0x8fd3f4), 0.5f), hz, shore));
    for (int i = 0; i < 12; ++i) {
        float y = hz + (shore - hz) * noise(i + 800), x = s.w * noise(i + 900);
        s.cv.fill(sdf::capsule(x, y, x + 18 + 20 * noise(i), y, 0.8f), rgb(0xffffff, 0.5f));
    }
    // Sand and ellipse are joined into one shape to give the shoreline a curve: it rises 8 px at
    // the middle and about 4 px at the sides. The gradient is clamped above shore, so the bulge
    // has the plain top colour.
    s.cv.fill(sdf::unite(rect(0, shore, s.w, s.h), sdf::ellipse(s.w * 0.5f, shore, s.w * 0.6f, 8)),
              vertical(s.b, darker(s.b, 0.15f), shore, s.h));
    float px = s.w * 0.78f, py = s.h * 0.62f;  // a parasol
    s.cv.fill(rect(px - 1.5f, py, px + 1.5f, s.h * 0.92f), rgb(0x6a6058));
    s.cv.fill(sdf::intersect(sdf::circle(px, py + 10, 44), [=](float, float y) { return y - py; }),
              [=](float x, float) { return int((x - px + 100) / 14) % 2 ? rgb(0xffffff) : rgb(0xd2527f); });
    for (int i = 0; i < 4; ++i)
        s.cv.fill(sdf::circle(s.w * (0.15f + 0.1f * i), s.h * (0.85f + 0.08f * noise(i + 5)), 2.5f), rgb(0xfff4dc));
}

void riverbank(Scenery& s) {
    float hz = s.h * 0.5f;
    sky(s, 0, 0, s.w, hz, true);
    for (int i = 0; i < 8; ++i)  // the far bank's town
        s.cv.fill(rect(s.w * i / 8, hz - s.h * (0.04f + 0.08f * noise(i + 33)), s.w * (i + 1) / 8 - 2, hz),
                  mix(s.b, rgb(0x3a3f7a), 0.5f));
    s.cv.fill(rect(0, hz, s.w, s.h * 0.68f), vertical(mix(s.skyLow(), s.a, 0.3f), mix(s.b, rgb(0x3f6fd8), 0.4f), hz, s.h * 0.68f));
    for (int i = 0; i < 10; ++i) {
        float y = hz + s.h * 0.18f * noise(i + 500), x = s.w * (0.55f + 0.3f * noise(i + 510));
        s.cv.fill(sdf::capsule(x - 12, y, x + 12, y, 0.8f), rgb(0xffe0a0, 0.6f));
    }
    // A bridge far off on the left.
    s.cv.fill(rect(0, hz - 12, s.w * 0.35f, hz - 8), rgb(0x5e4a5a));
    for (int i = 0; i < 3; ++i) s.cv.fill(rect(s.w * (0.04f + i * 0.12f), hz - 8, s.w * (0.04f + i * 0.12f) + 4, hz + 6), rgb(0x5e4a5a));
    // The grassy slope in front.
    s.cv.fill(sdf::polygon({{0, s.h * 0.66f}, {s.w, s.h * 0.74f}, {s.w, s.h}, {0, s.h}}),
              vertical(mix(rgb(0x6aa84f), s.b, 0.4f), darker(mix(rgb(0x6aa84f), s.b, 0.4f), 0.3f), s.h * 0.66f, s.h));
    s.cv.fill(sdf::capsule(-4, s.h * 0.665f, s.w + 4, s.h * 0.745f, 3), rgb(0xe8d8b8));
    for (int i = 0; i < 20; ++i) {
        float x = s.w * noise(i + 40), y = s.h * (0.78f + 0.2f * noise(i + 41));
        s.cv.fill(sdf::capsule(x, y, x + 2, y - 8, 0.8f), darker(rgb(0x6aa84f), 0.2f));
    }
}

void town(Scenery& s) {
    // A flat view from above, with no sky, so evening and night reach it only through the veil in
    // drawScenery. The river goes in before the roads so that they cross over it.
    s.cv.fill(rect(0, 0, s.w, s.h), vertical(s.a, s.b, 0, s.h));
    s.cv.fill(sdf::polygon({{0, s.h * 0.7f}, {s.w * 0.4f, s.h * 0.62f}, {s.w, s.h * 0.8f}, {s.w, s.h * 0.9f},
                            {s.w * 0.4f, s.h * 0.72f}, {0, s.h * 0.8f}}), rgb(0x8fd3f4));  // river
    Colorf road = rgb(0xfff4dc);
    for (float y : {s.h * 0.3f, s.h * 0.55f}) s.cv.fill(sdf::capsule(-5, y, s.w + 5, y + 8, 5), road);
    for (float x : {s.w * 0.25f, s.w * 0.5f, s.w * 0.75f}) s.cv.fill(sdf::capsule(x, -5, x - 10, s.h + 5, 5), road);
    for (int i = 0; i < 24; ++i) {
        float x = s.w * noise(i + 60), y = s.h * noise(i + 61);
        s.cv.fill(rect(x, y, x + 10 + 10 * noise(i + 62), y + 8 + 6 * noise(i + 63), 2),
                  mix(rgb(0xfffaf0), rgb(0xd2527f), 0.2f * noise(i + 64)).withAlpha(0.7f));
    }
    for (int i = 0; i < 20; ++i)
        s.cv.fill(sdf::circle(s.w * noise(i + 160), s.h * noise(i + 161), 5), darker(s.b, 0.15f));
}

void hall(Scenery& s) {
    s.cv.fill(rect(0, 0, s.w, s.h), vertical(s.a, s.b, 0, s.h));
    float stage = s.h * 0.74f;
    for (float side : {0.f, 1.f}) {  // drapes
        for (int i = 0; i < 4; ++i) {
            // Folds are 16 px wide and are laid inwards from each edge, 64 px a side. The right
            // side subtracts one more fold width because x is a fold's left edge: the first begins
            // at s.w - 16.
            float x = side ? s.w - i * 16 - 16 : i * 16;
            s.cv.fill(rect(x, 0, x + 16, stage, 6), vertical(rgb(0xd2527f), rgb(0xa3305f), 0, stage));
        }
    }
    s.cv.fill(rect(0, 0, s.w, s.h * 0.08f), rgb(0xa3305f));
    for (int i = 0; i < 3; ++i) {
        float x = s.w * (0.3f + i * 0.2f);
        s.cv.fill(sdf::polygon({{x - 6, 0}, {x + 6, 0}, {x + 60, stage}, {x - 60, stage}}), rgb(0xfffaf0, 0.14f));
    }
    s.cv.fill(rect(0, stage, s.w, s.h), vertical(rgb(0xc89a6c), rgb(0x8d5a3b), stage, s.h));
    for (int i = 0; i < 24; ++i)
        s.cv.fill(sdf::circle(s.w * noise(i + 90), s.h * 0.7f * noise(i + 91), 1.5f + noise(i + 92) * 2),
                  rgb(0xffe9a8, 0.8f));
}

void playroom(Scenery& s) {
    float fl = s.h * 0.64f;
    s.cv.fill(rect(0, 0, s.w, fl), vertical(s.a, mix(s.a, s.b, 0.4f), 0, fl));
    for (int i = 0; i < 12; ++i)  // wallpaper dots
        for (int j = 0; j < 5; ++j)
            s.cv.fill(sdf::circle(s.w * (i + 0.5f * (j % 2)) / 12, fl * (j + 0.5f) / 5, 2.5f), darker(s.a, 0.08f));
    floorBoards(s, fl);
    s.cv.fill(sdf::ellipse(s.w * 0.5f, s.h * 0.82f, s.w * 0.36f, s.h * 0.12f), rgb(0xf7a8c4, 0.6f));  // rug
}

void track(Scenery& s) {
    float hz = s.h * 0.42f;
    sky(s, 0, 0, s.w, hz, true);
    // Stands along the far side, the crowd a scatter of colours.
    for (int row = 0; row < 4; ++row) {
        float y = hz - s.h * 0.16f + row * s.h * 0.04f;
        s.cv.fill(rect(s.w * 0.08f, y, s.w * 0.92f, y + s.h * 0.04f), row % 2 ? rgb(0xc8c8d2) : rgb(0xb0b0bc));
        // Just over half the places are filled. Rows start 50 indices apart, more than the 30
        // places in each, so no row repeats another's pattern.
        for (int i = 0; i < 30; ++i)
            if (noise(row * 50 + i) > 0.45f)
                s.cv.fill(sdf::circle(s.w * (0.1f + 0.8f * i / 30), y + s.h * 0.015f, 2.2f),
                          mix(rgb(0xd2527f), rgb(0x3f6fd8), noise(row * 50 + i + 7)));
    }
    s.cv.fill(rect(0, hz, s.w, s.h), vertical(mix(s.a, rgb(0x8cc070), 0.5f), darker(mix(s.a, rgb(0x8cc070), 0.5f), 0.2f), hz, s.h));
    // The running track: a wide ring seen from the side, with its lane lines.
    float cx = s.w * 0.5f, cy = s.h * 0.72f, rx = s.w * 0.62f, ry = s.h * 0.26f;
    Sdf ring = sdf::subtract(sdf::ellipse(cx, cy, rx, ry), sdf::ellipse(cx, cy, rx * 0.8f, ry * 0.62f));
    s.cv.fill(ring, rgb(0xc8604a));
    for (int k = 1; k < 4; ++k) {
        // Splits the band into four lanes. It goes from 1 to 0.8 across and from 1 to 0.62 down,
        // so a quarter is 0.05 and 0.095; k = 2 gives 0.9 and 0.81. New ring proportions need new
        // steps here.
        float t = 1 - k * 0.05f, u = 1 - k * 0.095f;
        s.cv.fill(sdf::outline(sdf::ellipse(cx, cy, rx * t, ry * u), 1), rgb(0xffffff, 0.8f));
    }
    s.cv.fill(rect(s.w * 0.62f, cy + ry * 0.62f - 2, s.w * 0.63f, cy + ry), rgb(0xffffff));  // the finish line
}

void amusement(Scenery& s) {
    float hz = s.h * 0.7f;
    sky(s, 0, 0, s.w, hz, true);
    // The big wheel: rim, spokes and gondolas in the palette's colours.
    float cx = s.w * 0.7f, cy = s.h * 0.38f, r = s.h * 0.28f;
    s.cv.fill(sdf::polygon({{cx, cy}, {cx - r * 0.5f, hz}, {cx - r * 0.4f, hz}}), rgb(0x8a8a96));
    s.cv.fill(sdf::polygon({{cx, cy}, {cx + r * 0.5f, hz}, {cx + r * 0.4f, hz}}), rgb(0x8a8a96));
    s.cv.fill(sdf::outline(sdf::circle(cx, cy, r), 3), rgb(0xf4f0f8));
    const uint32_t cars[] = {0xd2527f, 0xe6b422, 0x3f6fd8, 0x26a69a, 0x7e57c2, 0xf0826a};
    for (int i = 0; i < 12; ++i) {
        // A twelfth of a full turn in radians, so the twelve gondolas go once round the rim.
        float a = i * 0.5235988f;
        float x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        s.cv.fill(sdf::capsule(cx, cy, x, y, 0.7f), rgb(0xf4f0f8, 0.8f));
        // The gondola hangs from its rim point, from y to y + 10, and isn't turned with the wheel,
        // so it stays upright at each position.
        Sdf car = rect(x - 6, y, x + 6, y + 10, 3);
        s.cv.fill(car, rgb(cars[i % 6]));
        s.light(car, rgb(0xffe9a8, 0.8f));
    }
    s.cv.fill(sdf::circle(cx, cy, 5), rgb(0xf4f0f8));
    // A striped tent and a string of balloons on the left.
    float tx = s.w * 0.22f;
    s.cv.fill(rect(tx - 50, hz - 40, tx + 50, hz), [=](float x, float) {
        // Stripes are 12 px wide. Adding 100 keeps the value positive across the tent, which
        // reaches 50 px either way; int() cuts towards zero, so without it the two stripes beside
        // the middle would merge into one of double width.
        return int((x - tx + 100) / 12) % 2 ? rgb(0xffffff) : mix(s.a, rgb(0xd2527f), 0.5f);
    });
    s.cv.fill(sdf::polygon({{tx - 58, hz - 38}, {tx, hz - 90}, {tx + 58, hz - 38}}), mix(s.a, rgb(0xd2527f), 0.6f));
    s.cv.fill(rect(tx - 1, hz - 104, tx + 1, hz - 88), rgb(0x5a5a66));
    s.cv.fill(sdf::polygon({{tx + 1, hz - 104}, {tx + 14, hz - 99}, {tx + 1, hz - 94}}), rgb(0xe6b422));
    for (int i = 0; i < 5; ++i) {
        float bx = s.w * (0.4f + 0.03f * i), by = s.h * (0.3f + 0.05f * noise(i + 3));
        s.cv.fill(sdf::capsule(bx, by + 8, s.w * 0.45f, hz - 10, 0.4f), rgb(0x5a5a66, 0.6f));
        s.cv.fill(sdf::ellipse(bx, by, 6, 8), rgb(cars[(i + 2) % 6]));
    }
    outdoorGround(s, hz, mix(s.b, rgb(0xe8d8b8), 0.5f));
    for (int i = 0; i < 10; ++i) lamp(s, s.w * (0.05f + i * 0.1f), s.h * 0.98f, s.h * 0.16f);
}

void festival(Scenery& s) {
    riverbank(s);
    // Fireworks over the water, then a string of paper lanterns.
    const uint32_t sparks[] = {0xf7a8c4, 0xffe9a8, 0x8fd3f4};
    for (int b = 0; b < 3; ++b) {
        float bx = s.w * (0.25f + 0.3f * b), by = s.h * (0.16f + 0.08f * noise(b + 11)), br = s.h * (0.1f + 0.04f * b);
        for (int i = 0; i < 16; ++i) {
            // Sixteen steps make a full turn, and adding b, in radians, turns each burst
            // differently. The rays exist only in the light queue, so by day there are no
            // fireworks.
            float a = i * 0.3926991f + b;
            s.light(sdf::capsule(bx + br * 0.3f * std::cos(a), by + br * 0.3f * std::sin(a), bx + br * std::cos(a),
                                 by + br * std::sin(a), 1), rgb(sparks[b], 0.9f));
        }
    }
    float y0 = s.h * 0.56f;
    // A parabola for the hanging wire: 4t(1 - t) is 0 at both ends and 1 in the middle. At a
    // quarter of the width it is 0.75, so the wire hangs 6 percent of the height below y0 there
    // and 8 percent at its lowest.
    auto sag = [&](float x) { float t = x / s.w; return y0 + s.h * 0.08f * 4 * t * (1 - t); };
    for (int i = 0; i < 48; ++i) {
        float xa = s.w * i / 48, xb = s.w * (i + 1) / 48;
        s.cv.fill(sdf::capsule(xa, sag(xa), xb, sag(xb), 0.6f), rgb(0x3a2a20));
    }
    for (int i = 0; i < 9; ++i) {
        // The lantern is 8 px from centre to top, so adding 9 hangs it 1 px under the wire; taking
        // y from sag keeps them together if the curve changes.
        float x = s.w * (0.06f + i * 0.11f), y = sag(x) + 9;
        Sdf lantern = sdf::ellipse(x, y, 6, 8);
        s.cv.fill(lantern, i % 2 ? rgb(0xd93a4a) : rgb(0xf08a24));
        s.light(lantern, i % 2 ? rgb(0xff7060) : rgb(0xffb050));
        s.glow(x, y, 18, rgb(0xffb050, 0.5f));
    }
}

void gallery(Scenery& s) {
    float fl = s.h * 0.74f;
    s.cv.fill(rect(0, 0, s.w, fl), vertical(s.a, mix(s.a, s.b, 0.25f), 0, fl));
    s.cv.fill(rect(0, fl - 6, s.w, fl), darker(s.a, 0.15f));  // skirting
    floorBoards(s, fl);
    // Three framed pictures, each lit from above: hills, a sea, a flower.
    const float xs[] = {0.2f, 0.5f, 0.8f};
    for (int i = 0; i < 3; ++i) {
        float cx = s.w * xs[i], fw = s.w * (i == 1 ? 0.2f : 0.14f), fh = s.h * (i == 1 ? 0.3f : 0.24f);
        float x0 = cx - fw / 2, y0 = s.h * 0.36f - fh / 2, x1 = cx + fw / 2, y1 = y0 + fh;
        // The light cone goes on before the frame, so it brightens the wall around the picture
        // without washing out the picture.
        s.cv.fill(sdf::polygon({{cx - 8, 0}, {cx + 8, 0}, {x1 + 16, y1 + 12}, {x0 - 16, y1 + 12}}), rgb(0xfffaf0, 0.25f));
        s.cv.fill(rect(x0 - 6, y0 - 6, x1 + 6, y1 + 6, 1), rgb(0xc89a6c));
        s.cv.fill(rect(x0, y0, x1, y1), vertical(rgb(0x8fd3f4), rgb(0xfff4dc), y0, y1));
        Sdf inside = rect(x0, y0, x1, y1);
        if (i == 0)
            s.cv.fill(sdf::intersect(inside, sdf::ellipse(cx - fw * 0.2f, y1, fw * 0.6f, fh * 0.4f)), rgb(0x6aa84f));
        else if (i == 1)
            s.cv.fill(sdf::intersect(inside, rect(x0, y0 + fh * 0.55f, x1, y1)), rgb(0x3f6fd8));
        else
            s.cv.fill(sdf::circle(cx, y0 + fh * 0.45f, fw * 0.18f), rgb(0xf7a8c4));
        s.cv.fill(sdf::inner(rect(x0 - 6, y0 - 6, x1 + 6, y1 + 6, 1), 1.5f), rgb(0x8d5a3b));
    }
    s.cv.fill(rect(s.w * 0.38f, fl + 18, s.w * 0.62f, fl + 26, 2), rgb(0x5e3420));  // a bench
    for (float x : {s.w * 0.4f, s.w * 0.6f}) s.cv.fill(rect(x - 2, fl + 26, x + 2, fl + 40), rgb(0x3a2a20));
}

}  // namespace

// Order matters here: scene, veil, queued lights, rain. Shapes are placed by spec.width and
// spec.height and not by the canvas's own size, so the two should agree.
void drawScenery(Canvas& cv, const PictureSpec& spec) {
    Scenery s{cv, float(spec.width), float(spec.height), Colorf::from(spec.fill), Colorf::from(spec.fill2),
              spec.place.time, spec.place.rain, {}};
    // Makes both colours opaque whatever the spec holds, so backgrounds filled with them hide what
    // was on the canvas before.
    s.a.a = s.b.a = 1;
    switch (spec.place.scene) {
    // Returns before the veil and the rain, so a picture without a scene is left untouched.
    case Scene::None: return;
    case Scene::Classroom: classroom(s); break;
    case Scene::Library: library(s); break;
    case Scene::Gate: gate(s); break;
    case Scene::Street: street(s, false); break;
    case Scene::Shopping: street(s, true); break;
    case Scene::Park: park(s); break;
    case Scene::Cafe: cafe(s); break;
    case Scene::Room: room(s); break;
    case Scene::Station: station(s); break;
    case Scene::Beach: beach(s); break;
    case Scene::Riverbank: riverbank(s); break;
    case Scene::Town: town(s); break;
    case Scene::Hall: hall(s); break;
    case Scene::Playroom: playroom(s); break;
    case Scene::Track: track(s); break;
    case Scene::Amusement: amusement(s); break;
    case Scene::Festival: festival(s); break;
    case Scene::Gallery: gallery(s); break;
    }
    // Dusk and night fall over everything; what glows is drawn after.
    if (s.time != TimeOfDay::Day) {
        // Night lays dark blue over the scene at half opacity, evening a warm tone at 0.16. The
        // queue follows because a lamp painted earlier would be dulled like everything else.
        Colorf veil = s.time == TimeOfDay::Night ? rgb(0x1c1d4a, 0.5f) : rgb(0xf08a6a, 0.16f);
        cv.fill(rect(0, 0, s.w, s.h), veil);
        for (const auto& [shape, paint] : s.lights) cv.fill(shape, paint);
    }
    if (s.rain) {
        // Rain greys the picture at any time of day and after the lights, so they are muted too.
        cv.fill(rect(0, 0, s.w, s.h), rgb(0x4a5668, 0.25f));
        for (int i = 0; i < 90; ++i) {
            // The three noise ranges start 1000 apart and use 90 values each, so they don't
            // overlap. A streak that falls 10 px drifts 3 px to the left.
            float x = s.w * noise(i + 1000), y = s.h * noise(i + 2000), len = 10 + 8 * noise(i + 3000);
            cv.fill(sdf::capsule(x, y, x - len * 0.3f, y + len, 0.5f), rgb(0xe8f0ff, 0.45f));
        }
    }
}

}  // namespace contentgen
