/*
 * Scores an ink against the grounds it is drawn on and looks for a replacement when it reads
 * badly. readableInk flattens see-through grounds to opaque ones, then rates every candidate by
 * its lowest contrast over them, so one poor ground is enough to turn a candidate down.
 */
#include "Contrast.h"

#include <algorithm>
#include <cmath>

namespace contentgen {

namespace {
float linear(float v) {
    return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}

// What a ground with alpha can look like: over white and over black.
std::vector<Colorf> opaqueGrounds(const std::vector<Colorf>& grounds) {
    std::vector<Colorf> out;
    for (Colorf g : grounds) {
        if (g.a >= 0.999f) {
            out.push_back(g);
            continue;
        }
        // A black ground at alpha 0.5 gives two entries here, black (0) and mid grey (0.5), and an
        // ink must suit both.
        for (float back : {0.f, 1.f})
            out.push_back({g.r * g.a + back * (1 - g.a), g.g * g.a + back * (1 - g.a),
                           g.b * g.a + back * (1 - g.a), 1});
    }
    return out;
}
}  // namespace

float relativeLuminance(Colorf c) {
    return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
}

float contrastRatio(Colorf a, Colorf b) {
    float la = relativeLuminance(a), lb = relativeLuminance(b);
    // The 0.05 terms keep the divisor above zero: white on black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

Colorf readableInk(Colorf ink, const std::vector<Colorf>& grounds, float want) {
    std::vector<Colorf> seen = opaqueGrounds(grounds);
    if (seen.empty()) return ink;
    auto worst = [&](Colorf c) {
        float m = 1e9f;
        for (Colorf g : seen) m = std::min(m, contrastRatio(c, g));
        return m;
    };
    Colorf best = ink;
    float bestScore = worst(ink);
    if (bestScore >= want) return ink;
    Colorf hue = seen.front();
    const Colorf black{0, 0, 0, ink.a}, white{1, 1, 1, ink.a};
    // t runs from 0.05 to 1 and the first candidate to reach want is returned, so a weaker shift
    // beats a stronger one and list order decides within a step.
    for (int step = 1; step <= 20; ++step) {
        float t = step / 20.f;
        // A shade of the ground's own colour first: deep rose on pink reads and still belongs.
        for (Colorf c : {darker(hue, t).withAlpha(ink.a), lighter(hue, t).withAlpha(ink.a),
                         mix(ink, black, t), mix(ink, white, t)}) {
            c.a = ink.a;
            float score = worst(c);
            if (score >= want) return c;
            if (score > bestScore) {
                best = c;
                bestScore = score;
            }
        }
    }
    return best;
}

}  // namespace contentgen
