/*
 * Gives rectangles their places in rows: a width is chosen from the padded area, an index list is
 * sorted by height, and the rows are filled left to right, with x and y written back into the
 * caller's list.
 */
#include "ShelfPacker.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace contentgen {

PackResult packShelves(std::vector<PackRect>& rects, int padding) {
    PackResult r;
    if (rects.empty()) {
        r.ok = true;
        return r;
    }
    long long area = 0;
    int widest = 0;
    for (const PackRect& p : rects) {
        area += (long long)(p.w + padding) * (p.h + padding);
        widest = std::max(widest, p.w);
    }
    if (widest > kMaxAtlasSide) {
        r.error = "a picture is wider than an atlas can be (" + std::to_string(kMaxAtlasSide) + " pixels)";
        return r;
    }
    // Two 10x10 rectangles with padding 1 count 242 pixels, so width doubles up to 16 (16 * 16 =
    // 256).
    int width = 1;
    while ((long long)width * width < area && width < kMaxAtlasSide) width *= 2;
    width = std::max(width, widest);

    // Tallest first keeps the shelves tight; ties keep manifest order so the result is stable.
    std::vector<size_t> order(rects.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (rects[a].h != rects[b].h) return rects[a].h > rects[b].h;
        return rects[a].w > rects[b].w;
    });

    int x = 0, y = 0, shelf = 0;
    for (size_t i : order) {
        PackRect& p = rects[i];
        // At width 16 the second 10x10 would end at 21, so it opens a shelf at y = 11. Testing x >
        // 0 keeps an empty shelf from being skipped.
        if (x > 0 && x + p.w > width) {
            y += shelf + padding;
            x = 0;
            shelf = 0;
        }
        p.x = x;
        p.y = y;
        x += p.w + padding;
        shelf = std::max(shelf, p.h);
    }
    r.width = width;
    r.height = y + shelf;
    if (r.height > kMaxAtlasSide) {
        r.error = "the pictures do not fit one " + std::to_string(kMaxAtlasSide) + " pixel atlas";
        return r;
    }
    r.ok = true;
    return r;
}

}  // namespace contentgen
