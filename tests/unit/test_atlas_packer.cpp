// The atlas page's bookkeeping: places on the granularity, inside the page,
// never overlapping, freed space reused, a compaction that fits or changes
// nothing.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/render/AtlasPacker.h"

using engine::AtlasPacker;
using Rect = engine::AtlasPacker::Rect;

namespace {

// The comparisons are strict, so rectangles that only share an edge do not count as overlapping:
// with a.x 0, a.w 32 and b.x 32, the test 32 < 0 + 32 is false.
bool overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Every rectangle on the grid, inside the page, and apart from every other.
::testing::AssertionResult wellPlaced(const AtlasPacker& packer, const std::vector<Rect>& rects) {
    const int g = packer.getGranularity();
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const Rect& r = rects[i];
        if (r.x % g || r.y % g || r.w % g || r.h % g)
            return ::testing::AssertionFailure() << "rectangle " << i << " is off the grid";
        if (r.x < 0 || r.y < 0 || r.x + r.w > packer.getWidth() || r.y + r.h > packer.getHeight())
            return ::testing::AssertionFailure() << "rectangle " << i << " leaves the page";
        // Comparing only with earlier rectangles checks each pair once and never a rectangle with
        // itself.
        for (std::size_t j = 0; j < i; ++j) {
            if (overlap(r, rects[j]))
                return ::testing::AssertionFailure() << "rectangles " << j << " and " << i << " overlap";
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST(AtlasPackerTest, PlacesOnTheGridInsideThePageWithoutOverlapUntilFull) {
    AtlasPacker packer(256, 256, 16);
    // The fixed seed makes the sequence of sizes repeat from run to run with the same standard
    // library.
    std::mt19937 random(3);
    std::uniform_int_distribution<int> side(1, 70);
    std::vector<Rect> placed;
    Rect r;
    int refused = 0;
    for (int i = 0; i < 200; ++i) {
        const int w = side(random), h = side(random);
        if (!packer.insert(w, h, r)) {
            // A refusal does not end the loop, because a smaller picture may still fit later.
            ++refused;
            continue;
        }
        EXPECT_GE(r.w, w);
        EXPECT_GE(r.h, h);
        // Rounding up to the granularity adds less than one step: a width of 17 becomes 32, which
        // is below 17 + 16, and 16 stays 16.
        EXPECT_LT(r.w, w + 16);
        placed.push_back(r);
    }
    EXPECT_GT(refused, 0) << "200 pictures of up to 70 x 70 cannot fit 256 x 256";
    EXPECT_TRUE(wellPlaced(packer, placed));
    long long area = 0;
    for (const Rect& p : placed) area += p.area();
    // The sum runs over the rectangles handed out, so the used area counts the rounded sides and
    // not the sizes asked for.
    EXPECT_EQ(packer.getUsedArea(), area);
    EXPECT_EQ(packer.getLiveCount(), static_cast<int>(placed.size()));
    EXPECT_FALSE(packer.insert(257, 16, r)) << "wider than the page";
}

TEST(AtlasPackerTest, FreedSpaceIsReusedAndAnEmptiedPageStartsOver) {
    AtlasPacker packer(64, 64, 16);
    std::vector<Rect> placed(4);
    for (Rect& r : placed) ASSERT_TRUE(packer.insert(32, 32, r));
    Rect extra;
    EXPECT_FALSE(packer.insert(16, 16, extra)) << "four 32 x 32 fill 64 x 64";

    // A freed 32 x 32 takes four 16 x 16 pictures, split from it.
    packer.remove(placed[1]);
    EXPECT_EQ(packer.getFreedArea(), 32 * 32);
    std::vector<Rect> all = {placed[0], placed[2], placed[3]};
    for (int i = 0; i < 4; ++i) {
        // A 10 x 10 picture takes a 16 x 16 cell, so four of them use up the freed 32 x 32.
        ASSERT_TRUE(packer.insert(10, 10, extra)) << i;
        EXPECT_TRUE(overlap(extra, placed[1])) << "inside the freed place";
        all.push_back(extra);
    }
    EXPECT_TRUE(wellPlaced(packer, all));
    EXPECT_FALSE(packer.insert(16, 16, extra));

    // The list holds the three rectangles that stayed and the four new ones; placed[1] is left out
    // because it was already removed.
    for (const Rect& r : all) packer.remove(r);
    EXPECT_EQ(packer.getLiveCount(), 0);
    EXPECT_EQ(packer.getFreedArea(), 0) << "an empty page starts over";
    // Seven separate pieces were freed, yet one picture of the full page fits, which needs the
    // page to be whole again.
    EXPECT_TRUE(packer.insert(64, 64, extra));
}

TEST(AtlasPackerTest, RepackPlacesAllOrChangesNothing) {
    AtlasPacker packer(128, 128, 16);
    Rect r;
    ASSERT_TRUE(packer.insert(100, 20, r));
    const long long before = packer.getUsedArea();

    // 9 of 48 x 48 cannot share 128 x 128 (only 2 x 2 fit).
    std::vector<Rect> tooMany(9, Rect{0, 0, 48, 48});
    std::vector<Rect> placed;
    EXPECT_FALSE(packer.repack(tooMany, placed));
    EXPECT_EQ(packer.getUsedArea(), before);
    EXPECT_EQ(packer.getLiveCount(), 1);

    // Rounded to the grid these are at least 64 x 32, 32 x 96, 64 x 64 and 16 x 16, or 9472 of the
    // 16384 units of area.
    const std::vector<Rect> sizes = {{0, 0, 60, 30}, {0, 0, 20, 90}, {0, 0, 64, 64}, {0, 0, 5, 5}};
    ASSERT_TRUE(packer.repack(sizes, placed));
    ASSERT_EQ(placed.size(), sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        EXPECT_GE(placed[i].w, sizes[i].w) << "in the order given";
        EXPECT_GE(placed[i].h, sizes[i].h);
    }
    EXPECT_TRUE(wellPlaced(packer, placed));
    // Four and not five: a successful repack replaces what was on the page, including the first
    // 100 x 20.
    EXPECT_EQ(packer.getLiveCount(), 4);
    // The packer now holds exactly those: what is left still packs around them.
    std::vector<Rect> all = placed;
    while (packer.insert(16, 16, r)) all.push_back(r);
    // The loop ran until the first refusal, so a place wrongly believed free would show up here as
    // an overlap.
    EXPECT_TRUE(wellPlaced(packer, all));
}
