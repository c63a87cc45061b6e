#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace engine {

// The mip levels of a square, power-of-two RGBA image kept in memory, rows
// top first: level 0 is the image, each next level half the edge, down to
// 1 x 1, each texel the rounded mean of the four below it (the same box
// filter the driver's glGenerateMipmap uses, so a picture looks the same
// whichever made its levels).
//
// A change to a rectangle of level 0 is carried down with update(): only the
// texels of each level that cover it are recomputed, so a small picture put
// into a big atlas page costs in proportion to its own size. Big regions (a
// whole page) are computed in bands of rows on up to four threads.
class MipChain {
public:
    struct Region {
        int x = 0, y = 0, w = 0, h = 0;  // texels of one level
        bool empty() const { return w <= 0 || h <= 0; }
    };

    // `edge` is rounded down to a power of two (at least 1); all texels
    // transparent black.
    explicit MipChain(int edge);

    int getEdge(int level = 0) const { return edges_[static_cast<std::size_t>(level)]; }
    int getLevelCount() const { return static_cast<int>(levels_.size()); }
    std::uint8_t* data(int level = 0) { return levels_[static_cast<std::size_t>(level)].get(); }
    const std::uint8_t* data(int level = 0) const { return levels_[static_cast<std::size_t>(level)].get(); }

    // Writes every texel of a chain still all transparent (as made), so
    // that its memory is resident before it is first used.
    void makeResident();
    // Recomputes every level from level 0.
    void rebuild();
    // Recomputes the texels of levels 1 and below that depend on `changed`
    // (level 0 texels, clipped to the image). regions[k] is what changed in
    // level k (regions[0] the clipped rectangle itself).
    std::vector<Region> update(const Region& changed);
    // Makes transparent again every texel of every level that an update of
    // `changed` would recompute: after updates within it, all of the chain.
    void clear(const Region& changed);

    // The texels of `region` of `level` packed row after row into `out`
    // (GLES 2 uploads no part of a row from a wider image).
    void copyRegion(int level, const Region& region, std::vector<std::uint8_t>& out) const;

private:
    // Regions of at least two bands of this many texels are shared among
    // up to kMaxThreads threads.
    static constexpr long long kTexelsPerThread = 128 * 1024;
    static constexpr long long kMaxThreads = 4;
    Region clipped(const Region& changed) const;       // to level 0
    void downsample(int level, const Region& region);  // level from level - 1
    void downsampleRows(int level, const Region& region);

    std::vector<int> edges_;
    struct Free {
        void operator()(std::uint8_t* p) const { std::free(p); }
    };
    // Zeroed by calloc: a page-sized level costs no clearing pass, its
    // memory comes zeroed from the system as it is first touched.
    std::vector<std::unique_ptr<std::uint8_t, Free>> levels_;
};

}  // namespace engine
