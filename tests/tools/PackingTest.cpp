/*
 * Checks that the packer places every rectangle inside the atlas and keeps the padding between any
 * two of them. The sizes go in as PackRect entries, packShelves writes the positions back into the
 * same vector, and its result carries the atlas size or an error. One helper checks the layout
 * rules for both fixed and random sets, while the other tests pin down exact positions, failure
 * and the empty set.
 */
#include <gtest/gtest.h>

#include <random>

#include "ShelfPacker.h"

using namespace contentgen;

namespace {
// Every rectangle inside the atlas, and no two closer than the padding.
void expectValid(const std::vector<PackRect>& rects, const PackResult& r, int padding) {
    // A failed ASSERT leaves only this helper, so the calling test carries on with its next case.
    ASSERT_TRUE(r.ok) << r.error;
    for (size_t i = 0; i < rects.size(); ++i) {
        const PackRect& a = rects[i];
        EXPECT_GE(a.x, 0);
        EXPECT_GE(a.y, 0);
        EXPECT_LE(a.x + a.w, r.width) << "rect " << i;
        EXPECT_LE(a.y + a.h, r.height) << "rect " << i;
        for (size_t j = i + 1; j < rects.size(); ++j) {
            const PackRect& b = rects[j];
            // A gap along one axis is enough. With padding 1, a 10 px rectangle at x = 0 allows
            // its right-hand neighbour to start at 11 but not at 10.
            bool apart = a.x + a.w + padding <= b.x || b.x + b.w + padding <= a.x ||
                         a.y + a.h + padding <= b.y || b.y + b.h + padding <= a.y;
            EXPECT_TRUE(apart) << "rects " << i << " and " << j << " are closer than " << padding;
        }
    }
}
}  // namespace

TEST(ShelfPacker, MixedSizesFitWithoutOverlapOrTouching) {
    struct Case { const char* what; std::vector<std::pair<int, int>> sizes; };
    const Case cases[] = {
        {"one", {{32, 32}}},
        {"equal squares", std::vector<std::pair<int, int>>(9, {32, 32})},
        {"buttons and digits", {{96, 40}, {96, 40}, {32, 32}, {32, 32}, {32, 32}, {32, 32}, {32, 32}}},
        {"one very wide", {{1000, 4}, {10, 10}, {10, 10}}},
        {"thin strips", {{1, 50}, {50, 1}, {1, 1}, {2, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<PackRect> rects;
        for (auto [w, h] : c.sizes) rects.push_back({w, h});
        PackResult r = packShelves(rects, 1);
        expectValid(rects, r, 1);
    }
}

TEST(ShelfPacker, RandomSetsStayValid) {
    // The fixed seed makes every run pack the same sets, so a failing round can be repeated.
    std::mt19937 rng(42);
    for (int round = 0; round < 30; ++round) {
        std::vector<PackRect> rects;
        int n = 1 + int(rng() % 40);
        for (int i = 0; i < n; ++i) rects.push_back({1 + int(rng() % 120), 1 + int(rng() % 120)});
        PackResult r = packShelves(rects, 1);
        SCOPED_TRACE(round);
        expectValid(rects, r, 1);
        // Not wasteful: the atlas holds the pictures in at most four times their area.
        long long area = 0;
        for (const PackRect& p : rects) area += (long long)p.w * p.h;
        // The constant part, 65536 pixels, gives small sets room: a single 1x1 picture could not
        // meet a limit based on its area alone.
        EXPECT_LE((long long)r.width * r.height, 4 * area + 4 * 128 * 128);
    }
}

TEST(ShelfPacker, PaddingIsExactlyTheGapBetweenNeighbours) {
    // Four 10 px squares in a 32 px wide atlas: three on the first shelf, one on the next.
    std::vector<PackRect> rects(4, PackRect{10, 10});
    PackResult r = packShelves(rects, 1);
    ASSERT_TRUE(r.ok);
    // Padding is counted between pictures but not after the last one: 10 + 1 + 10 + 1 + 10 is
    // exactly 32, and the two shelves need 10 + 1 + 10 = 21.
    EXPECT_EQ(r.width, 32);
    EXPECT_EQ(r.height, 21);
    const int want[4][2] = {{0, 0}, {11, 0}, {22, 0}, {0, 11}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(rects[i].x, want[i][0]) << i;
        EXPECT_EQ(rects[i].y, want[i][1]) << i;
    }
}

TEST(ShelfPacker, TooBigForOneAtlasIsAnError) {
    // The first set fails because one side is a single pixel too long, the second because forty
    // large squares are too much together.
    std::vector<PackRect> wide{{kMaxAtlasSide + 1, 4}};
    EXPECT_FALSE(packShelves(wide, 1).ok);
    std::vector<PackRect> many(40, PackRect{2048, 2048});
    PackResult r = packShelves(many, 1);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());
}

TEST(ShelfPacker, EmptySetIsAnEmptyAtlas) {
    std::vector<PackRect> none;
    PackResult r = packShelves(none, 1);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.width, 0);
}
