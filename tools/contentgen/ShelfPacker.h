#pragma once
// Shelf packing of a sheet's pictures into one atlas: tallest first, rows left to right,
// `padding` pixels of clear space between neighbours.
#include <string>
#include <vector>

namespace contentgen {

struct PackRect {
    int w = 0, h = 0;  // in
    int x = 0, y = 0;  // out: top-left in the atlas
};

struct PackResult {
    int width = 0, height = 0;
    bool ok = false;
    std::string error;
};

constexpr int kMaxAtlasSide = 4096;

// Places every rectangle; the atlas is as wide as the widest rectangle or the square root of
// the total area rounded up to a power of two, whichever is more, and as tall as it needs.
PackResult packShelves(std::vector<PackRect>& rects, int padding = 1);

}  // namespace contentgen
