/*
 * Paints one PictureSpec onto a new Canvas. renderPicture gathers the spec, canvas, text painter
 * and colours into a Ctx and hands it to the draw function for the shape. Those functions lay
 * fills from back to front, so the order of calls decides what covers what. Text goes through
 * label, or straight to the painter on scenery, and either way Ctx::check turns a poor fit into a
 * warning. Measures follow the picture's width, height or shorter side, often with a lower limit
 * so that small pictures keep visible borders.
 */
#include "PictureRenderer.h"

#include <algorithm>
#include <cmath>

#include "CharacterArt.h"
#include "Contrast.h"
#include "SceneryArt.h"

namespace contentgen {

namespace {

// Holds references to the caller's objects, so it must not outlive the renderPicture call that
// builds it. warnings may be null.
struct Ctx {
    const PictureSpec& spec;
    Canvas& canvas;
    TextPainter& text;
    float w, h, s;  // width, height, shorter side
    Colorf fill, fill2, ink;
    std::vector<std::string>* warnings;

    // Silent without a warnings list or a label. A label that does not fit is reported as such and
    // not also as too small. The lines are joined with bars, as the manifest writes them.
    void check(LabelFit fit) {
        if (!warnings || spec.label.empty()) return;
        std::string text;
        for (const std::string& l : spec.label) text += (text.empty() ? "" : "|") + l;
        if (!fit.fits)
            warnings->push_back(spec.name + ": label '" + text + "' does not fit its picture");
        else if (fit.size < kSmallestReadableLabel)
            warnings->push_back(spec.name + ": label '" + text + "' is only " + std::to_string(fit.size) +
                                " px high");
    }
};

// Captures by value, so the paint can be kept after the call. Above y0 it is pure top, below y1
// pure bottom; from 0 to 40, y = 10 is a quarter of the way. y0 and y1 must differ.
Paint vertical(Colorf top, Colorf bottom, float y0, float y1) {
    return [=](float, float y) { return mix(top, bottom, std::clamp((y - y0) / (y1 - y0), 0.f, 1.f)); };
}

// An outline in a shade of the picture's own colours, opposite to the ink, keeps labels
// readable on any fill without looking grey.
Colorf haloFor(const Ctx& c, Colorf ink) {
    return relativeLuminance(ink) > 0.4f ? darker(c.fill2, 0.55f).withAlpha(0.85f)
                                         : lighter(c.fill, 0.75f).withAlpha(0.85f);
}

// `grounds` are the colours the text lies on; the ink is made to read on all of them.
void label(Ctx& c, TextBox box, int maxSize, const std::vector<Colorf>& grounds, bool halo = true) {
    // A box under 6 pixels either way is skipped before check runs, so it brings no warning.
    if (c.spec.label.empty() || box.w < 6 || box.h < 6) return;
    TextStyle st;
    // The ink is settled first, because the halo is chosen to oppose the adjusted ink and not the
    // one in the spec.
    st.ink = readableInk(c.ink, grounds);
    st.outline = halo ? haloFor(c, st.ink) : Colorf{0, 0, 0, 0};
    st.maxSize = maxSize;
    c.check(c.text.draw(c.canvas, c.spec.label, box, st));
}

void drawRect(Ctx& c) {
    Sdf body = sdf::box(0, 0, c.w, c.h, 0);
    c.canvas.fill(body, vertical(c.fill, c.fill2, 0, c.h));
    float border = std::max(1.f, c.s / 24);
    c.canvas.fill(sdf::inner(body, border), darker(c.fill2, 0.35f));
    // Tiny markers (arrows, badges) give their glyph all the room inside the border.
    float pad = border + (c.s < 16 ? 0.f : std::max(1.f, c.s * 0.06f));
    // The grounds are taken at 20% and 80% of the gradient, near where the text lies. Below a
    // shorter side of 24 pixels the halo is dropped.
    label(c, {pad, pad, c.w - 2 * pad, c.h - 2 * pad}, int(c.h * 0.8f),
          {mix(c.fill, c.fill2, 0.2f), mix(c.fill, c.fill2, 0.8f)}, c.s >= 24);
}

void drawButton(Ctx& c, bool pressed) {
    float r = std::min(c.h * 0.4f, 14.f);
    float drop = pressed ? std::max(1.f, c.h / 20) : 0;
    float lip = std::max(1.f, c.h / 14);  // the darker base that makes it look raised
    // The base starts lip pixels lower than the raised face and ends lip pixels below it, which
    // leaves a dark strip at the bottom. Pressing moves the face down by drop and covers part of
    // that strip: at height 56, lip is 4 and drop 2.8, so 1.2 pixels stay visible.
    Sdf base = sdf::box(0.5f, 0.5f + lip, c.w - 0.5f, c.h - 0.5f, r);
    Sdf face = sdf::box(0.5f, 0.5f + drop, c.w - 0.5f, c.h - 0.5f - lip + drop, r);
    c.canvas.fill(base, darker(c.fill2, 0.4f));
    Colorf top = pressed ? darker(c.fill, 0.18f) : lighter(c.fill, 0.3f);
    Colorf bottom = pressed ? darker(c.fill2, 0.1f) : c.fill2;
    c.canvas.fill(face, vertical(top, bottom, drop, c.h - lip + drop));
    if (!pressed) {
        Sdf gloss = sdf::box(r * 0.6f, 2 + drop, c.w - r * 0.6f, c.h * 0.45f, r * 0.7f);
        c.canvas.fill(gloss, Colorf{1, 1, 1, 0.22f});
    }
    c.canvas.fill(sdf::inner(face, std::max(1.f, c.h / 24)), darker(c.fill2, 0.45f));
    float padX = std::max(2.f, r * 0.6f), padY = std::max(1.f, c.h * 0.14f);
    // The box moves down by drop too, so the text travels with the face.
    label(c, {padX, padY + drop, c.w - 2 * padX, c.h - lip - 2 * padY}, int(c.h * 0.6f),
          {mix(top, bottom, 0.25f), mix(top, bottom, 0.75f)});
}

void drawPanel(Ctx& c) {
    float r = std::min(c.s * 0.12f, 16.f);
    float bw = std::max(2.f, c.s / 40);
    Sdf body = sdf::box(0.5f, 0.5f, c.w - 0.5f, c.h - 0.5f, r);
    c.canvas.fill(body, vertical(c.fill, mix(c.fill, c.fill2, 0.35f), 0, c.h));
    c.canvas.fill(sdf::inner(body, bw), c.fill2);
    Sdf seam = sdf::outline(sdf::grow(body, -(bw + 4)), 1);
    c.canvas.fill(seam, c.ink.withAlpha(0.35f));
    float pad = std::min(bw + 8, bw + c.h * 0.15f);  // thin strips keep room for their text
    // A 200 by 40 panel has a border of 2 and takes the smaller of 10 and 8, so the text box
    // starts 8 pixels in.
    label(c, {pad, pad, c.w - 2 * pad, c.h - 2 * pad}, std::min(28, int(c.h * 0.5f)),
          {c.fill, mix(c.fill, c.fill2, 0.35f)});
}

void drawCircle(Ctx& c) {
    float cx = c.w / 2, cy = c.h / 2, r = c.s / 2 - 0.5f;
    Sdf disc = sdf::circle(cx, cy, r);
    // Light from the upper left.
    c.canvas.fill(disc, [&](float x, float y) {
        // The distance is measured from a point 0.35 r left of and above the centre. The far lower
        // right rim is about 1.5 r away, so it reaches some 93% of the way to fill2.
        float d = std::hypot(x - (cx - r * 0.35f), y - (cy - r * 0.35f)) / (r * 1.6f);
        return mix(lighter(c.fill, 0.25f), c.fill2, std::clamp(d, 0.f, 1.f));
    });
    c.canvas.fill(sdf::inner(disc, std::max(1.f, c.s / 20)), darker(c.fill2, 0.35f));
    // A square inside a circle can have sides up to about 1.41 r, so 1.3 r keeps the text box
    // within the disc.
    float box = r * 1.3f;
    label(c, {cx - box / 2, cy - box / 2, box, box}, int(box),
          {lighter(c.fill, 0.2f), mix(lighter(c.fill, 0.25f), c.fill2, 0.6f)}, c.s >= 24);
}

void drawCharacter(Ctx& c) {
    // The art decides where the name goes and returns that box. Without a label no plate is drawn
    // either.
    TextBox tag = drawCharacterArt(c.canvas, c.spec);
    if (c.spec.label.empty()) return;
    // A small plate in her palest colour carries the name.
    Colorf plate = lighter(c.fill, 0.8f).withAlpha(0.92f);
    c.canvas.fill(sdf::box(tag.x, tag.y, tag.x + tag.w, tag.y + tag.h, tag.h / 3), plate);
    c.canvas.fill(sdf::inner(sdf::box(tag.x, tag.y, tag.x + tag.w, tag.y + tag.h, tag.h / 3), 1), c.fill2);
    // The side insets keep the name off the plate's rounded ends. The plate is the only ground, so
    // the text needs no halo.
    label(c, {tag.x + tag.h / 4, tag.y + 1, tag.w - tag.h / 2, tag.h - 2}, int(tag.h), {plate}, false);
}

void drawLeaf(Ctx& c) {
    float cx = c.w / 2, cy = c.h / 2;
    // At a shorter side of 100, half is 62 and thick 24, so R = (3844 + 576) / 48 = 92.08 and k =
    // 68.08. The leaf's tip then lies hypot(62, 68.08) = 92.08 from both circle centres, exactly
    // on both edges.
    float half = c.s * 0.62f, thick = c.s * 0.24f;  // half length along the diagonal, half width
    // The lens where two circles overlap; k and R chosen so it spans 2*half by 2*thick.
    float R = (half * half + thick * thick) / (2 * thick), k = R - thick;
    // Turns the axes by 45 degrees: u runs along the leaf from upper left to lower right, v across
    // it.
    const float cs = std::cos(0.785398f), sn = std::sin(0.785398f);
    auto local = [=](float x, float y) {
        float dx = x - cx, dy = y - cy;
        return std::pair<float, float>{dx * cs + dy * sn, -dx * sn + dy * cs};
    };
    // The larger of two circle distances is negative only inside both circles, which is their
    // overlap.
    Sdf lens = [=](float x, float y) {
        auto [u, v] = local(x, y);
        return std::max(std::hypot(u, v - k) - R, std::hypot(u, v + k) - R);
    };
    c.canvas.fill(lens, [=](float x, float y) {
        float u = local(x, y).first;
        return mix(lighter(c.fill, 0.15f), c.fill2, std::clamp((u + half) / (2 * half), 0.f, 1.f));
    });
    // A thin strip along v = 0 covering 80% of the leaf's length; intersecting it with the lens
    // keeps it inside the outline.
    Sdf rib = [=](float x, float y) {
        auto [u, v] = local(x, y);
        return std::max(std::abs(v) - std::max(0.5f, c.s * 0.03f), std::abs(u) - half * 0.8f);
    };
    c.canvas.fill(sdf::intersect(rib, lens), c.ink.withAlpha(0.55f));
    c.canvas.fill(sdf::inner(lens, std::max(0.8f, c.s / 24)), darker(c.fill2, 0.3f));
}

void drawHeart(Ctx& c) {
    float cx = c.w / 2, cy = c.h / 2 + c.s * 0.02f, s = c.s * 0.98f;
    float r = s * 0.25f, lx = cx - s * 0.2f, rx = cx + s * 0.2f, ly = cy - s * 0.14f;
    float px = cx, py = cy + s * 0.45f;
    // The sides run from the tip tangent to each lobe, so the outline has no kinks.
    auto tangent = [&](float ccx, float side) {
        // At the lobe's centre, the angle between the direction to the tip and the tangent point
        // has cosine r / d, here about 66 degrees. side chooses the turn: 1 gives the outer point
        // of the left lobe, -1 that of the right. The tip must lie outside the lobe, or acos has
        // no answer.
        float dx = px - ccx, dy = py - ly, d = std::hypot(dx, dy);
        float a = std::atan2(dy, dx) + side * std::acos(r / d);
        return std::pair<float, float>{ccx + r * std::cos(a), ly + r * std::sin(a)};
    };
    Sdf left = sdf::circle(lx, ly, r);
    Sdf right = sdf::circle(rx, ly, r);
    // The corners go round in order: both lobe centres, right tangent point, tip, left tangent
    // point. Another order would make the outline cross itself.
    Sdf tip = sdf::polygon({{lx, ly}, {rx, ly}, tangent(rx, -1), {px, py}, tangent(lx, 1)});
    Sdf heart = sdf::unite(sdf::unite(left, right), tip);
    c.canvas.fill(heart, vertical(lighter(c.fill, 0.2f), c.fill2, cy - s * 0.4f, cy + s * 0.45f));
    c.canvas.fill(sdf::inner(heart, std::max(1.f, c.s / 24)), darker(c.fill2, 0.35f));
    float box = s * 0.5f;
    label(c, {cx - box / 2, cy - s * 0.3f, box, box * 0.9f}, int(box),
          {lighter(c.fill, 0.2f), mix(lighter(c.fill, 0.2f), c.fill2, 0.5f)}, c.s >= 24);
}

void drawStar(Ctx& c) {
    // Centring a little low balances the star: its top point is 0.45 s above the picture's middle
    // and its lower points about 0.44 s below.
    float cx = c.w / 2, cy = c.h / 2 + c.s * 0.04f, ro = c.s * 0.49f, ri = c.s * 0.2f;
    std::vector<std::pair<float, float>> pts;
    for (int i = 0; i < 10; ++i) {
        // Starts straight up and turns 36 degrees a step, with even steps on the outer radius and
        // odd ones on the inner, which makes five points.
        float a = -1.5707963f + i * 0.6283185f;
        float r = (i % 2) ? ri : ro;
        pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    Sdf star = sdf::polygon(std::move(pts));
    c.canvas.fill(star, vertical(lighter(c.fill, 0.25f), c.fill2, cy - ro, cy + ro));
    c.canvas.fill(sdf::inner(star, std::max(1.f, c.s / 24)), darker(c.fill2, 0.35f));
    float box = ri * 1.6f;
    label(c, {cx - box / 2, cy - box / 2, box, box}, int(box),
          {lighter(c.fill, 0.2f), mix(lighter(c.fill, 0.25f), c.fill2, 0.55f)}, c.s >= 24);
}

void drawBackground(Ctx& c) {
    if (c.spec.place.scene != Scene::None) {
        drawScenery(c.canvas, c.spec);
        if (c.spec.label.empty()) return;
        // The place's name on a small plate in the lower left corner.
        std::vector<std::string> first{c.spec.label.front()};
        TextStyle probe;
        probe.maxSize = std::max(10, int(c.h * 0.06f));
        float bh = c.h * 0.1f, pad = bh * 0.4f;
        TextBox fit{0, 0, c.w * 0.5f, bh - 4};
        // The text is measured before the plate is drawn, so the plate can be as wide as the
        // widest line. Lines after the first are measured at half size, but not under 6.
        int size = c.text.fitSize(c.spec.label, fit, probe);
        float tw = 0;
        for (size_t i = 0; i < c.spec.label.size(); ++i)
            tw = std::max(tw, float(c.text.textWidth(c.spec.label[i], i ? std::max(6, size / 2) : size)));
        float pw = tw + 2 * pad, m = c.h * 0.03f;
        Plate at = c.spec.place.plate;
        bool left = at == Plate::TopLeft || at == Plate::BottomLeft;
        bool bottom = at == Plate::BottomLeft || at == Plate::BottomRight;
        // Top centres the plate; the other places keep it m pixels from the nearest side. At
        // height 720 the plate is 72 high and m is 21.6.
        float x0 = at == Plate::Top ? (c.w - pw) / 2 : left ? m : c.w - m - pw;
        float y0 = bottom ? c.h - m - bh : m, x1 = x0 + pw, y1 = y0 + bh;
        Sdf plate = sdf::box(x0, y0, x1, y1, bh * 0.3f);
        Colorf ground = mix(c.fill2, Colorf{0.11f, 0.09f, 0.22f, 1}, 0.6f).withAlpha(0.82f);
        c.canvas.fill(plate, ground);
        c.canvas.fill(sdf::inner(plate, 1.5f), c.fill.withAlpha(0.8f));
        TextStyle st;
        st.ink = readableInk(Colorf{1, 1, 1, 1}, {ground});
        st.outline = {0, 0, 0, 0};
        // Capping at the measured size keeps the drawn text from outgrowing the plate made for it.
        st.maxSize = size;
        c.check(c.text.draw(c.canvas, c.spec.label, {x0 + pad, y0 + 2, x1 - x0 - 2 * pad, bh - 4}, st));
        return;
    }
    // Reached only when no scene is set. The bands follow x + y: at a shorter side of 720 each is
    // 60 wide, so (30, 20) lies in band 0 and is lightened, while (50, 20) lies in band 1 and is
    // not.
    c.canvas.fill(sdf::box(0, 0, c.w, c.h, 0), [&](float x, float y) {
        Colorf base = mix(c.fill, c.fill2, y / c.h);
        // Soft diagonal stripes so a screenshot shows where the picture's edges are.
        bool stripe = int(std::floor((x + y) / std::max(8.f, c.s / 12))) % 2 == 0;
        return stripe ? lighter(base, 0.06f) : base;
    });
    float inset = std::max(3.f, c.s / 40), bw = std::max(2.f, c.s / 100);
    Sdf frame = sdf::box(inset, inset, c.w - inset, c.h - inset, inset * 1.5f);
    c.canvas.fill(sdf::outline(frame, bw), c.ink.withAlpha(0.7f));
    Sdf frame2 = sdf::grow(frame, -bw * 2.5f);
    c.canvas.fill(sdf::outline(frame2, std::max(1.f, bw / 2)), c.ink.withAlpha(0.35f));
    // Four insets clear both frame lines: at a shorter side of 720 the lines lie about 18 and 36
    // pixels in, and the text starts at 72.
    float pad = inset * 4;
    label(c, {pad, pad, c.w - 2 * pad, c.h - 2 * pad}, int(c.h * 0.32f),
          {mix(c.fill, c.fill2, 0.3f), mix(c.fill, c.fill2, 0.7f)});
}

}  // namespace

// The canvas is sized from the spec, so width and height should be positive, as the manifest
// parser demands. A null warnings pointer turns reporting off.
Canvas renderPicture(const PictureSpec& spec, TextPainter& text, std::vector<std::string>* warnings) {
    Canvas canvas(spec.width, spec.height);
    float w = float(spec.width), h = float(spec.height);
    Ctx c{spec, canvas, text, w, h, std::min(w, h), Colorf::from(spec.fill),
          Colorf::from(spec.fill2), Colorf::from(spec.ink), warnings};
    // A new Shape needs a case here, or its canvas is returned with nothing painted on it.
    switch (spec.shape) {
    case Shape::Rect: drawRect(c); break;
    case Shape::Button: drawButton(c, false); break;
    case Shape::Pressed: drawButton(c, true); break;
    case Shape::Panel: drawPanel(c); break;
    case Shape::Circle: drawCircle(c); break;
    case Shape::Character: drawCharacter(c); break;
    case Shape::Leaf: drawLeaf(c); break;
    case Shape::Heart: drawHeart(c); break;
    case Shape::Star: drawStar(c); break;
    case Shape::Background: drawBackground(c); break;
    }
    return canvas;
}

}  // namespace contentgen
