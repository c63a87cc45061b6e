#include "engine/render/MipChain.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>

namespace engine {

MipChain::MipChain(int edge) {
    int size = 1;
    while (size * 2 <= edge) size *= 2;
    for (;;) {
        edges_.push_back(size);
        auto* texels = static_cast<std::uint8_t*>(std::calloc(static_cast<std::size_t>(size) * size, 4));
        if (!texels) throw std::bad_alloc();
        levels_.emplace_back(texels);
        if (size == 1) break;
        size /= 2;
    }
}

void MipChain::makeResident() {
    for (std::size_t level = 0; level < levels_.size(); ++level) {
        const std::size_t edge = static_cast<std::size_t>(edges_[level]);
        std::memset(levels_[level].get(), 0, edge * edge * 4);
    }
}

namespace {

// The rounded mean of four RGBA texels, every channel at once: the even and
// the odd bytes summed in 16-bit lanes (4 x 255 + 2 fits), then halved twice.
inline std::uint32_t meanOfFour(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    constexpr std::uint32_t kLow = 0x00FF00FFu;
    const std::uint32_t even = (a & kLow) + (b & kLow) + (c & kLow) + (d & kLow) + 0x00020002u;
    const std::uint32_t odd = ((a >> 8) & kLow) + ((b >> 8) & kLow) + ((c >> 8) & kLow) + ((d >> 8) & kLow) + 0x00020002u;
    return ((even >> 2) & kLow) | (((odd >> 2) & kLow) << 8);
}

}  // namespace

void MipChain::downsample(int level, const Region& region) {
    const int edge = edges_[static_cast<std::size_t>(level)];
    const int above = edges_[static_cast<std::size_t>(level - 1)];
    const std::uint8_t* src = levels_[static_cast<std::size_t>(level - 1)].get();
    std::uint8_t* dst = levels_[static_cast<std::size_t>(level)].get();
    const std::size_t srcStride = static_cast<std::size_t>(above) * 4;
    for (int y = region.y; y < region.y + region.h; ++y) {
        const std::uint8_t* row0 = src + static_cast<std::size_t>(2 * y) * srcStride;
        const std::uint8_t* row1 = row0 + srcStride;
        std::uint8_t* out = dst + (static_cast<std::size_t>(y) * edge + region.x) * 4;
        for (int x = region.x; x < region.x + region.w; ++x) {
            const std::size_t i = static_cast<std::size_t>(2 * x) * 4;
            std::uint32_t t[4];
            std::memcpy(&t[0], row0 + i, 4);
            std::memcpy(&t[1], row0 + i + 4, 4);
            std::memcpy(&t[2], row1 + i, 4);
            std::memcpy(&t[3], row1 + i + 4, 4);
            const std::uint32_t mean = meanOfFour(t[0], t[1], t[2], t[3]);
            std::memcpy(out, &mean, 4);
            out += 4;
        }
    }
}

void MipChain::downsampleRows(int level, const Region& region) {
    // A big region (a fresh page's levels) in bands of rows on a few
    // threads: every texel of a level depends only on the level above.
    const long long texels = static_cast<long long>(region.w) * region.h;
    const unsigned cores = std::thread::hardware_concurrency();
    const int bands = static_cast<int>(std::min<long long>({static_cast<long long>(cores), kMaxThreads,
                                                            texels / kTexelsPerThread, region.h}));
    if (bands <= 1) {
        downsample(level, region);
        return;
    }
    std::vector<std::thread> helpers;
    helpers.reserve(static_cast<std::size_t>(bands - 1));
    const int rows = (region.h + bands - 1) / bands;
    for (int b = 1; b < bands; ++b) {
        const int y0 = region.y + b * rows;
        const int y1 = std::min(region.y + region.h, y0 + rows);
        if (y0 >= y1) break;
        const Region band{region.x, y0, region.w, y1 - y0};
        try {
            helpers.emplace_back([this, level, band] { downsample(level, band); });
        } catch (const std::system_error&) {
            // No thread to be had: this one does the band.
            downsample(level, band);
        }
    }
    downsample(level, Region{region.x, region.y, region.w, std::min(rows, region.h)});
    for (std::thread& helper : helpers) helper.join();
}

void MipChain::rebuild() {
    for (int level = 1; level < getLevelCount(); ++level) {
        const int edge = edges_[static_cast<std::size_t>(level)];
        downsampleRows(level, Region{0, 0, edge, edge});
    }
}

MipChain::Region MipChain::clipped(const Region& changed) const {
    const int edge = edges_[0];
    Region r;
    r.x = std::max(0, changed.x);
    r.y = std::max(0, changed.y);
    r.w = std::min(edge, changed.x + changed.w) - r.x;
    r.h = std::min(edge, changed.y + changed.h) - r.y;
    return r;
}

void MipChain::clear(const Region& changed) {
    Region r = clipped(changed);
    if (r.empty()) return;
    for (int level = 0; level < getLevelCount(); ++level) {
        if (level > 0) {
            const int x0 = r.x / 2, y0 = r.y / 2;
            const int x1 = (r.x + r.w + 1) / 2, y1 = (r.y + r.h + 1) / 2;
            r = Region{x0, y0, x1 - x0, y1 - y0};
        }
        const int levelEdge = edges_[static_cast<std::size_t>(level)];
        std::uint8_t* texels = levels_[static_cast<std::size_t>(level)].get();
        if (r.x == 0 && r.w == levelEdge) {
            std::memset(texels + static_cast<std::size_t>(r.y) * levelEdge * 4, 0,
                        static_cast<std::size_t>(r.h) * levelEdge * 4);
            continue;
        }
        for (int y = r.y; y < r.y + r.h; ++y) {
            std::memset(texels + (static_cast<std::size_t>(y) * levelEdge + r.x) * 4, 0,
                        static_cast<std::size_t>(r.w) * 4);
        }
    }
}

std::vector<MipChain::Region> MipChain::update(const Region& changed) {
    std::vector<Region> regions;
    Region r = clipped(changed);
    if (r.empty()) return regions;
    regions.push_back(r);
    for (int level = 1; level < getLevelCount(); ++level) {
        // Every texel of this level that any changed texel above feeds.
        const int x0 = r.x / 2, y0 = r.y / 2;
        const int x1 = (r.x + r.w + 1) / 2, y1 = (r.y + r.h + 1) / 2;
        r = Region{x0, y0, x1 - x0, y1 - y0};
        downsampleRows(level, r);
        regions.push_back(r);
    }
    return regions;
}

void MipChain::copyRegion(int level, const Region& region, std::vector<std::uint8_t>& out) const {
    const int edge = edges_[static_cast<std::size_t>(level)];
    const std::uint8_t* src = levels_[static_cast<std::size_t>(level)].get();
    const std::size_t rowBytes = static_cast<std::size_t>(region.w) * 4;
    out.resize(rowBytes * static_cast<std::size_t>(region.h));
    for (int y = 0; y < region.h; ++y) {
        std::memcpy(out.data() + rowBytes * static_cast<std::size_t>(y),
                    src + (static_cast<std::size_t>(region.y + y) * edge + region.x) * 4, rowBytes);
    }
}

}  // namespace engine
