/*
 * Fits stacked lines of text into a box and blends them into a canvas through SDL_ttf. A draw
 * searches for the largest first-line size by measuring, stacks the lines by their measured
 * heights and then paints them one by one. Measuring and painting share one font handle and both
 * change its size and outline, so each sets what it needs before use. Without a font, measuring
 * gives zeros and drawing returns a default fit.
 */
#include "TextPainter.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

namespace contentgen {

TextPainter::TextPainter(const std::string& fontPath) {
    if (TTF_Init() != 0) {
        error_ = std::string("cannot start the font renderer: ") + TTF_GetError();
        return;
    }
    ttfStarted_ = true;
    font_ = TTF_OpenFontIndex(fontPath.c_str(), 16, 0);
    if (!font_) error_ = "cannot open font " + fontPath + ": " + TTF_GetError();
}

TextPainter::~TextPainter() {
    if (font_) TTF_CloseFont(font_);
    if (ttfStarted_) TTF_Quit();  // counted, so other users of SDL_ttf keep theirs
}

TextPainter::Measured TextPainter::measure(const std::string& text, int size) {
    Measured m;
    if (!font_) return m;
    TTF_SetFontOutline(font_, 0);
    TTF_SetFontSize(font_, size);
    TTF_SizeUTF8(font_, text.c_str(), &m.w, &m.h);
    return m;
}

// With a scale of 0.5, a first line of 40 px gives later lines of 20 px; a first line of 10 px
// would give 5, which is raised to 6.
int TextPainter::lineSize(size_t index, int first, const TextStyle& style) const {
    if (index == 0) return first;
    return std::max(6, int(std::lround(first * style.subScale)));
}

bool TextPainter::fits(const std::vector<std::string>& lines, const TextBox& box, const TextStyle& style,
                       int size) {
    int total = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        Measured m = measure(lines[i], lineSize(i, size, style));
        if (m.w > box.w) return false;
        total += m.h;
    }
    return total <= box.h;
}

int TextPainter::fitSize(const std::vector<std::string>& lines, const TextBox& box,
                         const TextStyle& style) {
    int lo = 6, hi = std::max(6, style.maxSize);
    if (fits(lines, box, style, hi)) return hi;
    // Binary search: hi is known not to fit. From 6 and 64 the first probe is 35; if that fits,
    // the next is 49. A result of 6 may still be too large for the box.
    while (hi - lo > 1) {  // fits(lo) is assumed: below 6 px nothing reads anyway
        int mid = (lo + hi) / 2;
        (fits(lines, box, style, mid) ? lo : hi) = mid;
    }
    return lo;
}

void TextPainter::drawLine(Canvas& canvas, const std::string& text, int size, float cx,
                           float top, const TextStyle& style) {
    const SDL_Color white{255, 255, 255, 255};
    Measured m = measure(text, size);
    int x0 = int(std::lround(cx - m.w / 2.f)), y0 = int(std::lround(top));

    auto stamp = [&](int outline, Colorf colour) {
        TTF_SetFontSize(font_, size);
        TTF_SetFontOutline(font_, outline);
        SDL_Surface* s = TTF_RenderUTF8_Blended(font_, text.c_str(), white);
        if (!s) return;
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(s);
        if (!rgba) return;
        SDL_LockSurface(rgba);
        for (int y = 0; y < rgba->h; ++y) {
            const uint8_t* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
            for (int x = 0; x < rgba->w; ++x) {
                uint8_t a = row[x * 4 + 3];
                // An outlined glyph surface is larger by the outline width on every side, so
                // shifting by that width keeps the outline centred on the ink.
                if (a) canvas.blend(x0 - outline + x, y0 - outline + y, colour, a / 255.f);
            }
        }
        SDL_UnlockSurface(rgba);
        SDL_FreeSurface(rgba);
    };
    // Painted before the ink, which then covers its inner part. A 42 px line gets an outline of 3
    // px, and sizes under 28 get 1.
    if (style.outline.a > 0) stamp(std::max(1, size / 14), style.outline);
    stamp(0, style.ink);
    TTF_SetFontOutline(font_, 0);
}

LabelFit TextPainter::draw(Canvas& canvas, const std::vector<std::string>& lines, const TextBox& box,
                           const TextStyle& style) {
    if (!font_ || lines.empty()) return {};
    int first = fitSize(lines, box, style);
    // Checked again because fitSize also returns 6 when nothing fits.
    LabelFit fit{first, fits(lines, box, style, first)};
    std::vector<Measured> sizes;
    int total = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        sizes.push_back(measure(lines[i], lineSize(i, first, style)));
        total += sizes.back().h;
    }
    // Text taller than the box gives a negative offset and so sticks out equally above and below.
    float top = box.y + (box.h - total) / 2.f;
    for (size_t i = 0; i < lines.size(); ++i) {
        drawLine(canvas, lines[i], lineSize(i, first, style), box.x + box.w / 2.f, top, style);
        top += sizes[i].h;
    }
    return fit;
}

}  // namespace contentgen
