#include "SoftwareBlit.h"

#include <SDL.h>

#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine::blit {

namespace {

// x / 255 for every x a product of two bytes can be, in 16 bits (so loops vectorise).
constexpr uint16_t div255(uint16_t x) { return uint16_t((x + 1 + (x >> 8)) >> 8); }

constexpr bool div255Exact() {
    for (unsigned x = 0; x <= 255 * 255; ++x)
        if (div255(uint16_t(x)) != x / 255) return false;
    return true;
}
static_assert(div255Exact());

constexpr uint16_t mul(uint16_t a, uint16_t b) { return uint16_t(a * b); }  // bytes: no overflow

uint8_t* row(SDL_Surface* s, int x, int y) { return static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4; }
const uint8_t* row(const SDL_Surface* s, int x, int y) {
    return static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
}

// The loops below are branch-free so that the compiler can run them many pixels at a time.

// SDL's own loop for an untinted, unfaded blend between two surfaces of one format: opaque and
// clear pixels exact, the rest with two shifts by 8 (not a division by 255).
void blendPlain(const uint8_t* __restrict s, uint8_t* __restrict d, int w) {
    for (int i = 0; i < w * 4; i += 4) {
        const uint16_t a = s[i + 3], ia = uint16_t(255 - a);
        // Masks, not branches: all ones where the pixel is taken whole or left alone.
        const uint16_t take = uint16_t(-(a == 255)), keep = uint16_t(-(a == 0)), mix = uint16_t(~(take | keep));
        for (int c = 0; c < 4; ++c) {
            const uint16_t from = c == 3 ? 255 : s[i + c];  // alpha mixes as if over full
            const uint16_t mixed = uint16_t((mul(from, a) >> 8) + (mul(d[i + c], ia) >> 8));
            d[i + c] = uint8_t((s[i + c] & take) | (d[i + c] & keep) | (mixed & mix));
        }
    }
}

// SDL's generic blend with tint and opacity: modulate, premultiply, then over, all by 255.
// Premultiplying by 255 changes nothing, and a clear pixel leaves what is below exactly, so
// neither needs a branch.
void blendModulated(const uint8_t* __restrict s, uint8_t* __restrict d, int w, Color4B m) {
    const uint16_t mod[3] = {m.r, m.g, m.b};
    for (int i = 0; i < w * 4; i += 4) {
        const uint16_t a = div255(mul(s[i + 3], m.a)), ia = uint16_t(255 - a);
        for (int c = 0; c < 3; ++c)
            d[i + c] = uint8_t(div255(mul(div255(mul(s[i + c], mod[c])), a)) + div255(mul(ia, d[i + c])));
        d[i + 3] = uint8_t(a + div255(mul(ia, d[i + 3])));
    }
}

void replaceModulated(const uint8_t* __restrict s, uint8_t* __restrict d, int w, Color4B m) {
    const uint16_t mod[4] = {m.r, m.g, m.b, m.a};
    for (int i = 0; i < w * 4; i += 4)
        for (int c = 0; c < 4; ++c) d[i + c] = uint8_t(div255(mul(s[i + c], mod[c])));
}

#if defined(__SSE2__)
// The same sums on two pixels at a time, one 16-bit lane per channel; the scalar loops finish
// each row. Every lane stays below 65536, as in div255.
__m128i div255x8(__m128i x) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)), 8);
}

__m128i alphaOf(__m128i px) {  // each pixel's alpha in all four of its lanes
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(px, 0xFF), 0xFF);
}

__m128i alphaLanes() { return _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0); }

__m128i blendPlain2(__m128i s, __m128i d) {
    const __m128i full = _mm_set1_epi16(255), a = alphaOf(s), ia = _mm_sub_epi16(full, a);
    const __m128i from = _mm_or_si128(_mm_andnot_si128(alphaLanes(), s), _mm_and_si128(alphaLanes(), full));
    const __m128i mixed =
        _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(from, a), 8), _mm_srli_epi16(_mm_mullo_epi16(d, ia), 8));
    const __m128i take = _mm_cmpeq_epi16(a, full), keep = _mm_cmpeq_epi16(a, _mm_setzero_si128());
    const __m128i chosen = _mm_or_si128(_mm_and_si128(take, s), _mm_and_si128(keep, d));
    return _mm_or_si128(chosen, _mm_andnot_si128(_mm_or_si128(take, keep), mixed));
}

__m128i blendModulated2(__m128i s, __m128i d, __m128i mod) {
    const __m128i full = _mm_set1_epi16(255);
    const __m128i t = div255x8(_mm_mullo_epi16(s, mod));  // tinted, alpha faded
    const __m128i a = alphaOf(t);
    const __m128i premul = _mm_or_si128(_mm_andnot_si128(alphaLanes(), a), _mm_and_si128(alphaLanes(), full));
    const __m128i over = div255x8(_mm_mullo_epi16(_mm_sub_epi16(full, a), d));
    return _mm_add_epi16(div255x8(_mm_mullo_epi16(t, premul)), over);
}

// Four pixels a step; returns how many were done. Four clear pixels leave what is below as it
// is in either blend, so they are skipped (most of a line of text is clear).
template <class Op>
int fourAtATime(const uint8_t* s, uint8_t* d, int w, Op op) {
    const __m128i zero = _mm_setzero_si128();
    constexpr int kAlphaBytes = 0x8888;
    int i = 0;
    for (; i + 4 <= w; i += 4) {
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i * 4));
        if ((_mm_movemask_epi8(_mm_cmpeq_epi8(sv, zero)) & kAlphaBytes) == kAlphaBytes) continue;
        const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i * 4));
        const __m128i lo = op(_mm_unpacklo_epi8(sv, zero), _mm_unpacklo_epi8(dv, zero));
        const __m128i hi = op(_mm_unpackhi_epi8(sv, zero), _mm_unpackhi_epi8(dv, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i * 4), _mm_packus_epi16(lo, hi));
    }
    return i;
}
#endif

// One row of a copy, as SDL would do it for the flags the draw gives it.
class RowCopy {
public:
    // `exact`: blend by 255 even when untinted and unfaded, as SDL's stretching blit does.
    RowCopy(Color4B mod, bool blend, bool exact) : mod_(mod) {
        const bool plain = mod.r == 255 && mod.g == 255 && mod.b == 255 && mod.a == 255;
        kind_ = !blend ? (plain ? Kind::Copy : Kind::Replace) : plain && !exact ? Kind::BlendPlain : Kind::Blend;
#if defined(__SSE2__)
        modLanes_ = _mm_set_epi16(mod.a, mod.b, mod.g, mod.r, mod.a, mod.b, mod.g, mod.r);
#endif
    }

    void operator()(const uint8_t* s, uint8_t* d, int w) const {
        int done = 0;
        switch (kind_) {
        case Kind::Copy: std::memcpy(d, s, size_t(w) * 4); return;
        case Kind::Replace: replaceModulated(s, d, w, mod_); return;
        case Kind::BlendPlain:
#if defined(__SSE2__)
            done = fourAtATime(s, d, w, blendPlain2);
#endif
            blendPlain(s + done * 4, d + done * 4, w - done);
            return;
        case Kind::Blend:
#if defined(__SSE2__)
            done = fourAtATime(s, d, w, [this](__m128i sv, __m128i dv) { return blendModulated2(sv, dv, modLanes_); });
#endif
            blendModulated(s + done * 4, d + done * 4, w - done, mod_);
            return;
        }
    }

private:
    enum class Kind { Copy, Replace, BlendPlain, Blend };
    Kind kind_;
    Color4B mod_;
#if defined(__SSE2__)
    __m128i modLanes_;
#endif
};

}  // namespace

void copy(const SDL_Surface* from, Span src, SDL_Surface* to, Span dst, Color4B mod, bool blend) {
    const RowCopy op(mod, blend, false);
    for (int y = 0; y < dst.h; ++y) op(row(from, src.x, src.y + y), row(to, dst.x, dst.y + y), dst.w);
}

void stretch(const SDL_Surface* from, Span src, SDL_Surface* to, Span dst, Color4B mod, bool blend) {
    if (src.w <= 0 || src.h <= 0 || dst.w <= 0 || dst.h <= 0) return;
    const RowCopy op(mod, blend, true);
    // 16.16 fixed point from the middle of the first pixel, as SDL steps.
    const uint64_t incx = (uint64_t(src.w) << 16) / uint64_t(dst.w), incy = (uint64_t(src.h) << 16) / uint64_t(dst.h);
    std::vector<uint8_t> line(size_t(dst.w) * 4);
    uint64_t posy = incy / 2;
    long sampled = -1;  // the source row `line` holds
    for (int y = 0; y < dst.h; ++y, posy += incy) {
        const long sy = long(posy >> 16);
        if (sy != sampled) {
            const uint8_t* s = row(from, src.x, src.y + int(sy));
            uint64_t posx = incx / 2;
            for (int x = 0; x < dst.w; ++x, posx += incx) std::memcpy(&line[size_t(x) * 4], s + (posx >> 16) * 4, 4);
            sampled = sy;
        }
        op(line.data(), row(to, dst.x, dst.y + y), dst.w);
    }
}

void fill(SDL_Surface* to, Span area, Color4B c, bool blend) {
    if (!blend || c.a == 255) {
        const uint8_t px[4] = {c.r, c.g, c.b, c.a};
        for (int y = 0; y < area.h; ++y) {
            uint8_t* d = row(to, area.x, area.y + y);
            for (int i = 0; i < area.w; ++i) std::memcpy(d + i * 4, px, 4);
        }
        return;
    }
    // SDL premultiplies the colour once, then scales what is below by the rest.
    const uint16_t ia = uint16_t(255 - c.a);
    const uint16_t add[4] = {div255(mul(c.r, c.a)), div255(mul(c.g, c.a)), div255(mul(c.b, c.a)), c.a};
    for (int y = 0; y < area.h; ++y) {
        uint8_t* __restrict d = row(to, area.x, area.y + y);
        for (int i = 0; i < area.w * 4; i += 4)
            for (int c = 0; c < 4; ++c) d[i + c] = uint8_t(div255(mul(ia, d[i + c])) + add[c]);
    }
}

}  // namespace engine::blit
