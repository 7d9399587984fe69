#pragma once
// Copies and fills straight into an RGBA32 surface, with the very arithmetic SDL's software
// renderer uses for the same draw, so the pixels match SDL's to the bit. SDL falls back to a
// generic per-pixel converter as soon as a copy is tinted or faded, or a fill is see-through;
// these loops do the same sums an order of magnitude faster.
#include <cstdint>

#include "Types.h"

struct SDL_Surface;

namespace engine::blit {

struct Span {
    int x = 0, y = 0, w = 0, h = 0;
};

// `from` and `to` are RGBA32; `dst` lies inside `to` and has the size of `src`, which lies
// inside `from`. `mod` is the tint and opacity; `blend` false replaces (SDL_BLENDMODE_NONE).
void copy(const SDL_Surface* from, Span src, SDL_Surface* to, Span dst, Color4B mod, bool blend);

// SDL's nearest-pixel stretch of `src` over `dst`, both already cut as SDL cuts a scaled blit;
// a stretch blends by 255 even untinted and unfaded.
void stretch(const SDL_Surface* from, Span src, SDL_Surface* to, Span dst, Color4B mod, bool blend);

// `area` lies inside `to`.
void fill(SDL_Surface* to, Span area, Color4B color, bool blend);

}  // namespace engine::blit
