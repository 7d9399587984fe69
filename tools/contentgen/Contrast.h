#pragma once
// How well text reads on its ground: the luminance contrast ratio (1 to 21) of two colours,
// and the smallest change to an ink that makes it read.
#include <vector>

#include "Canvas.h"

namespace contentgen {

constexpr float kReadableContrast = 4.5f;

float relativeLuminance(Colorf c);
float contrastRatio(Colorf a, Colorf b);
// The ink as it is when it reaches `want` on every ground; otherwise the nearest shade that
// does (towards black or white, or a deep or pale shade of the first ground), or failing that
// the best one found. Grounds with alpha are judged over both white and black.
Colorf readableInk(Colorf ink, const std::vector<Colorf>& grounds, float want = kReadableContrast);

}  // namespace contentgen
