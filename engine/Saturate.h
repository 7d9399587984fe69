#pragma once
// Floating-point values made integers without leaving the integer's range. Scripts, saves and
// host calls can hold any float (1e10, gold past 2^31, inf, NaN), and a plain conversion of a
// value outside the range is undefined behaviour; here it stops at the nearest end instead.
#include <cmath>
#include <concepts>
#include <limits>

namespace engine {

// Truncates toward zero like a cast; NaN gives 0.
template <std::integral Int = int>
constexpr Int saturate(double v) {
    using Limits = std::numeric_limits<Int>;
    if (v != v) return 0;
    // Both ends are powers of two (or one less) that a double holds or rounds past: a value on
    // the near side of either comparison is inside the range.
    if (v <= double(Limits::min())) return Limits::min();
    if (v >= double(Limits::max())) return Limits::max();
    return static_cast<Int>(v);
}

// Rounded to the nearest integer, halves away from zero.
template <std::integral Int = int>
Int saturateRound(double v) {
    return saturate<Int>(std::round(v));
}

}  // namespace engine
