/*
 * Paints a character as layers of distance-function shapes, where later fills cover earlier ones,
 * so the order of calls decides what shows. drawCharacterArt chooses a standing figure or a
 * portrait card from the picture's proportions, puts the measurements into a Figure and passes it
 * to hairBack, torso and head in that order. In turn, head adds the face, the front hair and the
 * accessory. Most sizes are multiples of the head radius, so headR, headY and sc must be set
 * before the helpers run. The returned box is a strip near the bottom edge, for which nothing is
 * drawn here.
 */
#include "CharacterArt.h"

#include <algorithm>
#include <cmath>

namespace contentgen {

namespace {

const Colorf kSkin{1.f, 0.905f, 0.84f, 1};
const Colorf kSkinShade{0.94f, 0.76f, 0.70f, 1};
const Colorf kWhite{1, 1, 1, 1};

Paint vertical(Colorf top, Colorf bottom, float y0, float y1) {
    // The clamp holds the end colours beyond y0 and y1, which must differ. From 10 to 30, y = 15
    // gives a quarter of the way to bottom.
    return [=](float, float y) { return mix(top, bottom, std::clamp((y - y0) / (y1 - y0), 0.f, 1.f)); };
}

// Half planes for cutting other shapes with intersect. As y grows downward, below(y0) is negative,
// and so inside, where y is greater than y0.
Sdf below(float y0) { return [=](float, float y) { return y0 - y; }; }
Sdf above(float y0) { return [=](float, float y) { return y - y0; }; }

// An arc of a ring: the part of the circle's band below (down > 0) or above its centre.
Sdf arc(float cx, float cy, float r, float width, float cut, bool lower) {
    Sdf ring = sdf::outline(sdf::circle(cx, cy, r), width);
    // A larger cut moves the cutting line away from the centre and shortens the arc: with r 10 and
    // cut 6, the lower arc keeps only what lies more than 6 below the centre.
    return sdf::intersect(ring, lower ? below(cy + cut) : above(cy - cut));
}

// Holds references to the canvas and the look, so it must not outlive the arguments of
// drawCharacterArt. Positions are in pixels with y downward, so headY minus a length lies higher
// up.
struct Figure {
    Canvas& cv;
    const CharacterLook& look;
    Colorf fill, fill2, hair, hairDark, accent, line;
    float cx, headY, headR;
    float sc;  // line widths scale with the head
};

// Fills the hair that the skull is later drawn over. The circle of each style is wider than the
// skull's 0.95 r, which leaves a rim of hair around the head. A new style must assign back,
// because calling an empty std::function throws.
void hairBack(Figure& f, float bottom) {
    float r = f.headR;
    Sdf back;
    switch (f.look.hair) {
    case Hair::Long:
        // The polygon widens from 1.1 r beside the head to 1.35 r at bottom and ends in a point
        // 0.3 r lower. In a portrait bottom is the picture's height, so that point falls off the
        // canvas and is dropped by blend.
        back = sdf::unite(sdf::circle(f.cx, f.headY - r * 0.05f, r * 1.12f),
                          sdf::polygon({{f.cx - r * 1.1f, f.headY}, {f.cx + r * 1.1f, f.headY},
                                        {f.cx + r * 1.35f, bottom}, {f.cx, bottom + r * 0.3f},
                                        {f.cx - r * 1.35f, bottom}}));
        break;
    case Hair::Bob:
        back = sdf::unite(sdf::circle(f.cx, f.headY - r * 0.05f, r * 1.14f),
                          sdf::box(f.cx - r * 1.18f, f.headY, f.cx + r * 1.18f, f.headY + r * 1.0f, r * 0.45f));
        break;
    case Hair::Short:
        back = sdf::circle(f.cx, f.headY - r * 0.08f, r * 1.1f);
        break;
    case Hair::Bun:  // gathered up in a knot at the crown
        back = sdf::unite(sdf::circle(f.cx, f.headY - r * 0.06f, r * 1.1f),
                          sdf::circle(f.cx + r * 0.25f, f.headY - r * 1.2f, r * 0.5f));
        break;
    case Hair::Ponytail:
        // The lower capsule starts where the upper one ends, so their round ends hide the bend.
        // The min keeps the centre of the tip from going below bottom on a short figure.
        back = sdf::unite(sdf::circle(f.cx, f.headY - r * 0.06f, r * 1.1f),
                          sdf::unite(sdf::capsule(f.cx + r * 0.7f, f.headY - r * 0.7f, f.cx + r * 1.35f,
                                                  f.headY + r * 0.6f, r * 0.34f),
                                     sdf::capsule(f.cx + r * 1.35f, f.headY + r * 0.6f, f.cx + r * 1.15f,
                                                  std::min(bottom, f.headY + r * 2.6f), r * 0.24f)));
        break;
    case Hair::Twintails: {
        Sdf tails;
        for (float side : {-1.f, 1.f}) {
            Sdf t = sdf::unite(sdf::capsule(f.cx + side * r * 0.95f, f.headY - r * 0.55f,
                                            f.cx + side * r * 1.5f, f.headY + r * 0.8f, r * 0.32f),
                               sdf::capsule(f.cx + side * r * 1.5f, f.headY + r * 0.8f,
                                            f.cx + side * r * 1.3f, std::min(bottom, f.headY + r * 2.4f), r * 0.22f));
            // An empty std::function tests false, so the first side is taken alone and the second
            // is united with it.
            tails = tails ? sdf::unite(tails, t) : t;
        }
        back = sdf::unite(sdf::circle(f.cx, f.headY - r * 0.06f, r * 1.1f), tails);
        break;
    }
    }
    f.cv.fill(back, vertical(f.hair, f.hairDark, f.headY - r, bottom));
    // The line is a band inside the hair's edge, so outlining does not make the shape larger.
    f.cv.fill(sdf::inner(back, f.sc * 1.2f), darker(f.hairDark, 0.35f));
}

void hairFront(Figure& f) {
    float r = f.headR;
    // The fringe: a cap over the brow with a scalloped lower edge.
    float brow = f.headY - r * (f.look.hair == Hair::Short ? 0.3f : 0.22f);
    Sdf cap = sdf::intersect(sdf::circle(f.cx, f.headY - r * 0.04f, r * 1.07f), above(brow));
    // Five circles of radius 0.26 r stand 0.42 r apart, close enough to overlap, and hang up to
    // 0.24 r below the brow. Cutting them with the cap's circle keeps the outer ones from sticking
    // out at the temples.
    for (int i = -2; i <= 2; ++i)
        cap = sdf::unite(cap, sdf::intersect(sdf::circle(f.cx + i * r * 0.42f, brow - r * 0.02f, r * 0.26f),
                                             sdf::circle(f.cx, f.headY - r * 0.04f, r * 1.07f)));
    if (f.look.hair != Hair::Short) {
        // Side locks framing the face.
        for (float side : {-1.f, 1.f})
            cap = sdf::unite(cap, sdf::capsule(f.cx + side * r * 0.9f, f.headY - r * 0.3f,
                                               f.cx + side * r * 0.92f, f.headY + r * 0.75f, r * 0.16f));
    }
    // The gradient is at its full hair colour by the brow, so the scallops and side locks below it
    // are one flat tone.
    f.cv.fill(cap, vertical(lighter(f.hair, 0.12f), f.hair, f.headY - r, brow));
    f.cv.fill(sdf::inner(cap, f.sc * 1.1f), darker(f.hairDark, 0.35f));
    // A soft shine across the crown.
    f.cv.fill(arc(f.cx, f.headY - r * 0.05f, r * 0.75f, r * 0.1f, r * 0.45f, false),
              kWhite.withAlpha(0.28f));
}

void face(Figure& f) {
    // ey is the height of the eyes and ex their offset from the middle; accessory repeats both
    // factors to place the glasses.
    float r = f.headR, ey = f.headY + r * 0.14f, ex = r * 0.38f;
    // Eyes a deep shade of her hair, dark enough to read even under pale hair.
    Colorf eye = mix(darker(f.hair, 0.7f), Colorf{0.18f, 0.12f, 0.16f, 1}, 0.3f);
    Face fc = f.look.face;
    auto eyePair = [&](float rx, float ry) {
        for (float side : {-1.f, 1.f}) {
            float x = f.cx + side * ex;
            f.cv.fill(sdf::ellipse(x, ey, rx, ry), vertical(eye, mix(eye, f.hair, 0.6f), ey - ry, ey + ry));
            // The highlight is shifted to the left in both eyes rather than mirrored, as if lit
            // from one side. Its radius has a floor of 0.6 pixels so that it still shows on a
            // small head.
            f.cv.fill(sdf::circle(x - rx * 0.3f, ey - ry * 0.4f, std::max(0.6f, rx * 0.38f)), kWhite);
        }
    };
    auto brows = [&](float tilt) {  // tilt > 0: the inner ends up (sad), < 0 down (cross)
        for (float side : {-1.f, 1.f}) {
            float x = f.cx + side * ex, y = ey - r * 0.36f;
            // Multiplying by side makes the first end the inner one on both sides. With tilt 1 it
            // sits 0.08 r above y and the outer end 0.08 r below.
            f.cv.fill(sdf::capsule(x - side * r * 0.16f, y - tilt * r * 0.08f, x + side * r * 0.16f,
                                   y + tilt * r * 0.08f, std::max(0.5f, r * 0.035f)),
                      darker(f.hairDark, 0.2f));
        }
    };
    switch (fc) {
    case Face::Grin:  // closed, laughing eyes
        for (float side : {-1.f, 1.f})
            f.cv.fill(arc(f.cx + side * ex, ey + r * 0.06f, r * 0.13f, std::max(0.8f, r * 0.06f), 0, false), eye);
        break;
    case Face::Calm:  // half-lidded
        for (float side : {-1.f, 1.f}) {
            float x = f.cx + side * ex;
            // The cut removes the top of the ellipse just above its middle, and the capsule at the
            // same height draws the lid over the cut.
            f.cv.fill(sdf::intersect(sdf::ellipse(x, ey, r * 0.12f, r * 0.17f), below(ey - r * 0.02f)), eye);
            f.cv.fill(sdf::capsule(x - r * 0.14f, ey - r * 0.02f, x + r * 0.14f, ey - r * 0.02f,
                                   std::max(0.5f, r * 0.03f)), eye);
        }
        break;
    case Face::Surprised: eyePair(r * 0.14f, r * 0.2f); brows(0.2f); break;
    // Smile, Sad, Angry and Shy share these eyes; the brows added after the switch set Sad and
    // Angry apart.
    default: eyePair(r * 0.12f, r * 0.18f); break;
    }
    if (fc == Face::Sad) brows(1.f);
    if (fc == Face::Angry) brows(-1.2f);

    Colorf mouth{0.72f, 0.3f, 0.36f, 1};
    // The floor of 0.6 applies to heads with a radius below about 13 pixels. The capsule mouth
    // takes mw as a radius and the curved ones take 1.4 mw as a full width, so the straight mouth
    // is the thicker.
    float my = f.headY + r * 0.56f, mw = std::max(0.6f, r * 0.045f);
    switch (fc) {
    // The lower part of a ring turns its ends up for a smile; Sad and Angry use the upper part,
    // which turns them down.
    case Face::Smile: f.cv.fill(arc(f.cx, my - r * 0.12f, r * 0.16f, mw * 1.4f, r * 0.02f, true), mouth); break;
    case Face::Grin:
        // Half a disc with its flat side on top makes an open mouth.
        f.cv.fill(sdf::intersect(sdf::circle(f.cx, my - r * 0.06f, r * 0.16f), below(my - r * 0.06f)), mouth);
        break;
    case Face::Surprised: f.cv.fill(sdf::outline(sdf::ellipse(f.cx, my, r * 0.07f, r * 0.09f), mw * 1.4f), mouth); break;
    case Face::Sad:
    case Face::Angry: f.cv.fill(arc(f.cx, my + r * 0.1f, r * 0.14f, mw * 1.4f, r * 0.02f, false), mouth); break;
    case Face::Calm:
    case Face::Shy: f.cv.fill(sdf::capsule(f.cx - r * 0.08f, my, f.cx + r * 0.08f, my, mw), mouth); break;
    }
    // Cheeks: a touch of colour, a real blush when shy.
    float blush = fc == Face::Shy ? 0.55f : (fc == Face::Smile || fc == Face::Grin) ? 0.22f : 0;
    // blush is used directly as the alpha of the ellipses, and the faces that leave it at 0 get no
    // cheeks.
    if (blush > 0)
        for (float side : {-1.f, 1.f})
            f.cv.fill(sdf::ellipse(f.cx + side * r * 0.55f, ey + r * 0.3f, r * 0.17f, r * 0.09f),
                      Colorf{0.97f, 0.45f, 0.55f, blush});
}

void accessory(Figure& f) {
    // This must stay the same height as in face, or the glasses slide off the eyes.
    float r = f.headR, ey = f.headY + r * 0.14f;
    Colorf a = f.accent, edge = darker(f.accent, 0.4f);
    switch (f.look.accessory) {
    case Accessory::None: break;
    case Accessory::Ribbon: {
        float x = f.cx - r * 0.62f, y = f.headY - r * 0.86f, s = r * 0.42f;
        // The two triangles meet only in the point (x, y); the circle added next covers that joint
        // as the knot.
        Sdf bow = sdf::unite(sdf::polygon({{x, y}, {x - s, y - s * 0.7f}, {x - s * 0.9f, y + s * 0.6f}}),
                             sdf::polygon({{x, y}, {x + s, y - s * 0.7f}, {x + s * 0.9f, y + s * 0.6f}}));
        bow = sdf::unite(bow, sdf::circle(x, y, s * 0.28f));
        f.cv.fill(bow, vertical(lighter(a, 0.2f), a, y - s, y + s));
        f.cv.fill(sdf::inner(bow, f.sc), edge);
        break;
    }
    case Accessory::Glasses:
        // The lenses are centred on the eyes at 0.38 r and reach 0.24 r to either side, so their
        // inner edges lie 0.14 r from the middle, exactly where the bridge below ends.
        for (float side : {-1.f, 1.f})
            f.cv.fill(sdf::outline(sdf::box(f.cx + side * r * 0.38f - r * 0.24f, ey - r * 0.18f,
                                            f.cx + side * r * 0.38f + r * 0.24f, ey + r * 0.2f, r * 0.08f),
                                   std::max(0.8f, r * 0.06f)),
                      a);
        f.cv.fill(sdf::capsule(f.cx - r * 0.14f, ey - r * 0.04f, f.cx + r * 0.14f, ey - r * 0.04f,
                               std::max(0.4f, r * 0.03f)), a);
        break;
    case Accessory::Clip:
        for (int i = 0; i < 2; ++i) {
            float x = f.cx + r * (0.45f + i * 0.2f), y = f.headY - r * 0.42f;
            f.cv.fill(sdf::capsule(x - r * 0.1f, y - r * 0.14f, x + r * 0.06f, y + r * 0.1f,
                                   std::max(0.7f, r * 0.055f)), a);
        }
        break;
    case Accessory::Beret: {  // a soft flat cap tilted over one side, with its little stalk
        float y = f.headY - r * 0.78f;
        Sdf beret = sdf::unite(sdf::polygon({{f.cx - r * 1.25f, y + r * 0.18f}, {f.cx - r * 0.6f, y - r * 0.32f},
                                             {f.cx + r * 0.55f, y - r * 0.36f}, {f.cx + r * 1.1f, y + r * 0.02f},
                                             {f.cx + r * 0.85f, y + r * 0.26f}}),
                               sdf::capsule(f.cx, y - r * 0.34f, f.cx + r * 0.1f, y - r * 0.5f, r * 0.06f));
        // The stalk is part of the shape by now, so its radius grows as well, from 0.06 r to 0.12
        // r.
        beret = sdf::grow(beret, r * 0.06f);  // rounds the corners
        f.cv.fill(beret, vertical(lighter(a, 0.2f), a, y - r * 0.4f, y + r * 0.3f));
        f.cv.fill(sdf::inner(beret, f.sc), edge);
        break;
    }
    case Accessory::Headband: {
        // The ring runs from 0.935 r to 1.105 r around its centre, covering the edge of the front
        // hair, and the cut leaves only the part more than 0.35 r above the head's centre.
        Sdf band = sdf::intersect(sdf::outline(sdf::circle(f.cx, f.headY + r * 0.05f, r * 1.02f), r * 0.17f),
                                  above(f.headY - r * 0.35f));
        f.cv.fill(band, vertical(lighter(a, 0.25f), a, f.headY - r, f.headY));
        break;
    }
    }
}

void head(Figure& f) {
    float r = f.headR;
    // The neck is drawn after the torso and reaches 1.45 r down, past the shoulder line at 1.3 or
    // 1.35 r, so no gap opens at the collar. The skull drawn next hides its upper end.
    Sdf neck = sdf::box(f.cx - r * 0.26f, f.headY + r * 0.6f, f.cx + r * 0.26f, f.headY + r * 1.45f, r * 0.1f);
    f.cv.fill(neck, vertical(kSkinShade, kSkin, f.headY + r * 0.7f, f.headY + r * 1.4f));
    Sdf skull = sdf::unite(sdf::circle(f.cx, f.headY, r * 0.95f),
                           sdf::ellipse(f.cx, f.headY + r * 0.3f, r * 0.8f, r * 0.62f));
    f.cv.fill(skull, kSkin);
    f.cv.fill(sdf::inner(skull, f.sc), kSkinShade);
    // The face comes before the front hair so that the fringe and side locks lie over it, and the
    // accessory comes last to sit on top of the hair.
    face(f);
    hairFront(f);
    accessory(f);
}

// Shoulders and chest in the outfit with a sailor collar; `bottom` is where the top ends.
void torso(Figure& f, float top, float bottom, float halfTop, float halfBottom) {
    float r = f.headR;
    // The box is 1.4 r high with a corner radius of 0.7 r, so the shoulders are half circles. The
    // polygon starts 0.6 r down, inside the box, and slopes to halfBottom; bottom must lie lower
    // than that.
    Sdf body = sdf::unite(sdf::box(f.cx - halfTop, top, f.cx + halfTop, top + r * 1.4f, r * 0.7f),
                          sdf::polygon({{f.cx - halfTop, top + r * 0.6f}, {f.cx + halfTop, top + r * 0.6f},
                                        {f.cx + halfBottom, bottom}, {f.cx - halfBottom, bottom}}));
    f.cv.fill(body, vertical(f.fill, f.fill2, top, bottom));
    // Intersecting with the body trims the collar's corners where the shoulders round off.
    Sdf collar = sdf::intersect(body, sdf::polygon({{f.cx - halfTop * 0.95f, top}, {f.cx + halfTop * 0.95f, top},
                                                    {f.cx, top + r * 1.3f}}));
    f.cv.fill(collar, lighter(f.fill, 0.75f));
    // The skin triangle is narrower and less deep than the collar, which leaves the collar visible
    // as a border around the neckline.
    f.cv.fill(sdf::polygon({{f.cx - r * 0.28f, top}, {f.cx + r * 0.28f, top}, {f.cx, top + r * 0.6f}}), kSkin);
    // The neck bow of the uniform.
    float by = top + r * 0.95f, bs = r * 0.3f;
    Sdf bow = sdf::unite(sdf::polygon({{f.cx, by}, {f.cx - bs, by - bs * 0.6f}, {f.cx - bs, by + bs * 0.6f}}),
                         sdf::polygon({{f.cx, by}, {f.cx + bs, by - bs * 0.6f}, {f.cx + bs, by + bs * 0.6f}}));
    f.cv.fill(bow, darker(f.fill2, 0.25f));
    f.cv.fill(sdf::inner(body, f.sc * 1.2f), f.line);
}

}  // namespace

TextBox drawCharacterArt(Canvas& cv, const PictureSpec& spec) {
    float w = float(spec.width), h = float(spec.height);
    Colorf fill = Colorf::from(spec.fill), fill2 = Colorf::from(spec.fill2);
    Colorf hair = Colorf::from(spec.look.hairColor);
    // The values follow the order of Figure's fields: the last four are cx, headY, headR and sc,
    // and the two layouts below set the final three.
    Figure f{cv, spec.look, fill, fill2, hair, darker(hair, 0.35f), Colorf::from(spec.look.accent),
             darker(fill2, 0.45f), w / 2, 0, 0, 1};
    // A picture 100 wide counts as standing from a height of about 140.
    bool standing = h >= w * 1.4f;
    if (standing) {
        // For 200 by 400 this gives a head radius of 40, headY 62, shoulder 116, waist 212 and hem
        // 288.
        f.headR = std::min(w * 0.2f, h * 0.1f);
        f.headY = h * 0.04f + f.headR * 1.15f;
        f.sc = std::max(1.f, f.headR / 18);
        float r = f.headR, shoulder = f.headY + r * 1.35f, waist = shoulder + r * 2.4f;
        // The cap at 0.8 of the height keeps some leg in view below the skirt, and the feet stop 2
        // pixels above the lower edge.
        float hem = std::min(h * 0.8f, waist + r * 1.9f), foot = h - 2;
        // Legs and shoes, then the skirt over them.
        for (float side : {-1.f, 1.f}) {
            // The legs start 0.3 r above the hem, so the skirt drawn later covers their round
            // tops.
            f.cv.fill(sdf::capsule(f.cx + side * r * 0.38f, hem - r * 0.3f, f.cx + side * r * 0.36f,
                                   foot - r * 0.3f, r * 0.2f), kSkin);
            // The socks are 0.01 r thicker than the legs, so no skin shows along their sides.
            f.cv.fill(sdf::capsule(f.cx + side * r * 0.37f, (hem + foot) / 2, f.cx + side * r * 0.36f,
                                   foot - r * 0.3f, r * 0.21f), kWhite);  // socks
            f.cv.fill(sdf::ellipse(f.cx + side * r * 0.42f, foot - r * 0.2f, r * 0.3f, r * 0.17f),
                      Colorf{0.32f, 0.22f, 0.2f, 1});
        }
        // The skirt starts a pixel above the waist and the torso ends a pixel below it; the
        // overlap prevents a gap between them.
        Sdf skirt = sdf::polygon({{f.cx - r * 0.95f, waist - 1}, {f.cx + r * 0.95f, waist - 1},
                                  {f.cx + r * 1.55f, hem}, {f.cx - r * 1.55f, hem}});
        f.cv.fill(skirt, vertical(darker(fill2, 0.15f), darker(fill2, 0.35f), waist, hem));
        // The five lines fan out from 0.3 r apart at the waist to 0.5 r at the hem, following the
        // skirt's slope, and the intersection trims their round ends.
        for (int i = -2; i <= 2; ++i)  // pleats
            f.cv.fill(sdf::intersect(skirt, sdf::capsule(f.cx + i * r * 0.3f, waist, f.cx + i * r * 0.5f, hem, 0.5f)),
                      darker(fill2, 0.5f).withAlpha(0.6f));
        f.cv.fill(sdf::inner(skirt, f.sc), darker(fill2, 0.55f));
        // Long hair falls behind the body, so the back hair is drawn first.
        hairBack(f, waist - r * 0.2f);
        // Arms hang at her sides, hands showing under the sleeves.
        for (float side : {-1.f, 1.f}) {
            // The hand is drawn first so that the round end of the sleeve covers its upper part.
            f.cv.fill(sdf::circle(f.cx + side * r * 1.22f, waist + r * 0.55f, r * 0.2f), kSkin);
            Sdf arm = sdf::capsule(f.cx + side * r * 0.98f, shoulder + r * 0.35f, f.cx + side * r * 1.2f,
                                   waist + r * 0.3f, r * 0.25f);
            f.cv.fill(arm, vertical(f.fill, f.fill2, shoulder, waist));
            f.cv.fill(sdf::inner(arm, f.sc), f.line);
        }
        // The torso follows the arms and hides their inner edges and the hair behind the back.
        torso(f, shoulder, waist + 1, r * 0.98f, r * 0.85f);
        head(f);
        float tagH = std::max(14.f, h * 0.11f);
        // At 200 by 400 the strip is 44 high and the result is {20, 342, 160, 44}, centred with a
        // tenth of the width free on either side.
        return {w * 0.1f, h - tagH - h * 0.035f, w * 0.8f, tagH};
    }
    // A portrait on a rounded card in her colours.
    Sdf card = sdf::box(0.5f, 0.5f, w - 0.5f, h - 0.5f, std::min(w, h) * 0.12f);
    cv.fill(card, vertical(lighter(fill, 0.55f), lighter(fill, 0.1f), 0, h));
    // At 100 by 100 the head radius is 22, limited by the height, with its centre at 38 and the
    // shoulders at about 67.
    f.headR = std::min(w * 0.25f, h * 0.22f);
    f.headY = h * 0.38f;
    f.sc = std::max(0.8f, f.headR / 18);
    float shoulder = f.headY + f.headR * 1.3f;
    hairBack(f, h);
    // The body runs a pixel past the lower edge, so it looks cut off by the picture; blend drops
    // the part outside.
    torso(f, shoulder, h + 1, f.headR * 1.25f, f.headR * 1.6f);
    head(f);
    // The border comes last so that it runs over the hair and shoulders where they reach the
    // card's edge.
    cv.fill(sdf::inner(card, std::max(1.f, std::min(w, h) / 40)), darker(fill2, 0.35f));
    float tagH = std::max(12.f, h * 0.17f);
    // At 100 by 100 the strip is 17 high and starts at 79, leaving 4 pixels below it.
    return {w * 0.08f, h - tagH - h * 0.04f, w * 0.84f, tagH};
}

}  // namespace contentgen
