// Mip levels kept in memory: the box filter, and a changed rectangle carried
// down to every level exactly as a full rebuild would.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "engine/render/MipChain.h"

using engine::MipChain;

TEST(MipChainTest, LevelsHalveDownToOneTexelWithTheRoundedMean) {
    // The edge is cut to the largest power of two that fits, so 100 gives 64. The levels are then
    // 64, 32, 16, 8, 4, 2 and 1, which makes seven, with the single texel at index 6.
    MipChain chain(100);  // rounded down to 64
    ASSERT_EQ(chain.getEdge(), 64);
    ASSERT_EQ(chain.getLevelCount(), 7);
    EXPECT_EQ(chain.getEdge(6), 1);
    // Stripes of 0 and 255 average to 128 (rounded) in every level below.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            for (int c = 0; c < 4; ++c) chain.data()[(y * 64 + x) * 4 + c] = x % 2 ? 255 : 0;
    chain.rebuild();
    // Each 2x2 block of the base holds two 0s and two 255s, so the mean is 510 / 4 = 127.5.
    // Rounding gives 128 where truncation would give 127. Level 1 is then uniform, and later
    // levels stay at 128.
    for (int level = 1; level < chain.getLevelCount(); ++level) EXPECT_EQ(chain.data(level)[0], 128) << level;
}

TEST(MipChainTest, AnUpdateOfARectangleMatchesAFullRebuild) {
    std::mt19937 random(9);
    std::uniform_int_distribution<int> byte(0, 255);
    MipChain updated(128), rebuilt(128);
    for (int i = 0; i < 128 * 128 * 4; ++i)
        updated.data()[i] = rebuilt.data()[i] = static_cast<std::uint8_t>(byte(random));
    // A full build has to come first, because update() carries just the changed rectangle down and
    // relies on the rest of each level being right already.
    updated.rebuild();
    struct Case {
        MipChain::Region r;
    } cases[] = {{{16, 32, 48, 16}}, {{3, 5, 7, 9}}, {{120, 120, 20, 20}}, {{0, 0, 1, 1}}};
    for (const Case& c : cases) {
        // The third case overhangs the image: 120 + 20 = 140 is cut to 128, so 8x8 texels are
        // written while update() still receives the unclipped rectangle.
        for (int y = c.r.y; y < std::min(128, c.r.y + c.r.h); ++y)
            for (int x = c.r.x; x < std::min(128, c.r.x + c.r.w); ++x)
                for (int k = 0; k < 4; ++k) {
                    const auto v = static_cast<std::uint8_t>(byte(random));
                    updated.data()[(y * 128 + x) * 4 + k] = rebuilt.data()[(y * 128 + x) * 4 + k] = v;
                }
        const auto regions = updated.update(c.r);
        // An edge of 128 has eight levels, and update() returns one region for each, with the
        // full-size level at index 0.
        ASSERT_EQ(regions.size(), 8u);
        EXPECT_LE(regions[0].x + regions[0].w, 128) << "clipped to the image";
        rebuilt.rebuild();
        for (int level = 1; level < 8; ++level) {
            const int edge = updated.getEdge(level);
            EXPECT_EQ(std::vector<std::uint8_t>(updated.data(level), updated.data(level) + edge * edge * 4),
                      std::vector<std::uint8_t>(rebuilt.data(level), rebuilt.data(level) + edge * edge * 4))
                << "level " << level << " after " << c.r.x << ", " << c.r.y;
        }
    }
    // Packed rows of a region.
    std::vector<std::uint8_t> packed;
    updated.copyRegion(1, {2, 3, 4, 2}, packed);
    ASSERT_EQ(packed.size(), 4u * 2 * 4);
    // Packed rows are 4 texels * 4 bytes = 16 bytes apart, while level 1 keeps its own stride of
    // 64 texels.
    EXPECT_EQ(packed[4 * 4], updated.data(1)[(4 * 64 + 2) * 4]) << "second row starts at (2, 4)";
    EXPECT_TRUE(updated.update({200, 200, 5, 5}).empty()) << "outside";
}

TEST(MipChainTest, EveryChannelOfEveryTexelIsTheRoundedMeanOfTheFourAbove) {
    // Random bytes, extremes included: channels must not carry into each other.
    std::mt19937 random(3);
    std::uniform_int_distribution<int> byte(0, 255);
    MipChain chain(32);
    for (int i = 0; i < 32 * 32 * 4; ++i) {
        const int pick = i % 7;
        chain.data()[i] = static_cast<std::uint8_t>(pick == 0 ? 255 : pick == 1 ? 0 : byte(random));
    }
    chain.rebuild();
    for (int level = 1; level < chain.getLevelCount(); ++level) {
        const int edge = chain.getEdge(level);
        const int above = chain.getEdge(level - 1);
        const std::uint8_t* a = chain.data(level - 1);
        for (int y = 0; y < edge; ++y) {
            for (int x = 0; x < edge; ++x) {
                for (int c = 0; c < 4; ++c) {
                    const int sum = a[((2 * y) * above + 2 * x) * 4 + c] + a[((2 * y) * above + 2 * x + 1) * 4 + c] +
                                    a[((2 * y + 1) * above + 2 * x) * 4 + c] +
                                    a[((2 * y + 1) * above + 2 * x + 1) * 4 + c];
                    ASSERT_EQ(chain.data(level)[(y * edge + x) * 4 + c], (sum + 2) / 4)
                        << "level " << level << " texel " << x << ", " << y << " channel " << c;
                }
            }
        }
    }
}

TEST(MipChainTest, APageSizedRebuildSharedAmongThreadsMatchesTheMeanOfEveryFourTexels) {
    std::mt19937 random(5);
    std::uniform_int_distribution<int> byte(0, 255);
    MipChain chain(1024);
    for (int i = 0; i < 1024 * 1024 * 4; ++i) chain.data()[i] = static_cast<std::uint8_t>(byte(random));
    chain.rebuild();
    // Every row of level 1 (the level split into bands), every channel.
    const std::uint8_t* a = chain.data(0);
    const std::uint8_t* b = chain.data(1);
    int wrong = 0;
    for (int y = 0; y < 512; ++y) {
        for (int x = 0; x < 512; ++x) {
            for (int c = 0; c < 4; ++c) {
                const int sum = a[((2 * y) * 1024 + 2 * x) * 4 + c] + a[((2 * y) * 1024 + 2 * x + 1) * 4 + c] +
                                a[((2 * y + 1) * 1024 + 2 * x) * 4 + c] + a[((2 * y + 1) * 1024 + 2 * x + 1) * 4 + c];
                if (b[(y * 512 + x) * 4 + c] != (sum + 2) / 4) ++wrong;
            }
        }
    }
    EXPECT_EQ(wrong, 0);
    // An update of the whole image gives the same levels.
    MipChain again(1024);
    std::copy(chain.data(0), chain.data(0) + 1024 * 1024 * 4, again.data(0));
    again.update({0, 0, 1024, 1024});
    for (int level = 1; level < chain.getLevelCount(); ++level) {
        const int edge = chain.getEdge(level);
        EXPECT_TRUE(std::equal(chain.data(level), chain.data(level) + edge * edge * 4, again.data(level))) << level;
    }
}

TEST(MipChainTest, ClearingWhatUpdatesReachedLeavesEveryLevelTransparent) {
    // Pictures written into level 0 within `touched` and carried down: a
    // clear of `touched` leaves the chain as a fresh one, whatever the
    // rectangles' parity.
    struct Case {
        MipChain::Region touched;
        std::vector<MipChain::Region> pictures;
    } cases[] = {
        {{0, 0, 128, 128}, {{0, 0, 128, 128}}},
        {{16, 32, 80, 48}, {{16, 32, 40, 20}, {60, 50, 36, 30}}},
        {{3, 5, 61, 99}, {{3, 5, 7, 9}, {40, 70, 24, 34}}},
        {{100, 0, 28, 128}, {{100, 0, 28, 128}}},
    };
    std::mt19937 random(3);
    std::uniform_int_distribution<int> byte(1, 255);
    for (const Case& c : cases) {
        MipChain chain(128);
        for (const MipChain::Region& r : c.pictures) {
            for (int y = r.y; y < r.y + r.h; ++y)
                for (int x = r.x; x < r.x + r.w; ++x)
                    for (int k = 0; k < 4; ++k) chain.data()[(y * 128 + x) * 4 + k] = static_cast<std::uint8_t>(byte(random));
            chain.update(r);
        }
        chain.clear(c.touched);
        for (int level = 0; level < chain.getLevelCount(); ++level) {
            const int edge = chain.getEdge(level);
            const std::uint8_t* texels = chain.data(level);
            EXPECT_TRUE(std::all_of(texels, texels + edge * edge * 4, [](std::uint8_t v) { return v == 0; }))
                << "touched at " << c.touched.x << ", " << c.touched.y << ", level " << level;
        }
    }
}
