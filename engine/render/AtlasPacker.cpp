/*
 * Rectangles of an atlas page are placed in two stages: insert rounds the request up to whole
 * cells, tries the list of freed rectangles, and then asks stb's skyline for fresh space. The
 * skyline can't take space back, so remove puts rectangles on the free list until the page is
 * empty and reset starts it over. Used area and live count change along with each placement.
 * repack builds a second skyline and swaps it in only on success.
 */
#include "engine/render/AtlasPacker.h"

#include <algorithm>

// The one translation unit that holds stb_rect_pack's implementation.
#define STB_RECT_PACK_IMPLEMENTATION
#define STBRP_STATIC
#include <stb/stb_rect_pack.h>

namespace engine {

// stb's context and its node array, in cells of the granularity.
struct AtlasPacker::Skyline {
    stbrp_context context;
    // The context keeps a pointer to this array, so after stbrp_init_target it must not be resized
    // without a new init.
    std::vector<stbrp_node> nodes;
};

namespace {
int roundDown(int value, int step) {
    return value / step * step;
}
// With a step of 8, 13 becomes 20 / 8 * 8 = 16, and 16 stays 16.
int roundUp(int value, int step) {
    return (value + step - 1) / step * step;
}
}  // namespace

AtlasPacker::AtlasPacker(int width, int height, int granularity)
    : granularity_(granularity > 0 ? granularity : 1), skyline_(new Skyline()) {
    // A width of 1000 with granularity 16 gives 992. Negative sizes end as 0, and then every
    // insert is refused, as a request takes at least one cell.
    width_ = std::max(0, roundDown(width, granularity_));
    height_ = std::max(0, roundDown(height, granularity_));
    reset();
}

// Defined here because unique_ptr needs the complete Skyline type to delete it.
AtlasPacker::~AtlasPacker() = default;

void AtlasPacker::reset() {
    const int cellsWide = width_ / granularity_;
    const int cellsHigh = height_ / granularity_;
    // One node per column of cells lets stb place at single-cell precision; with fewer nodes it
    // would round widths up.
    skyline_->nodes.assign(static_cast<std::size_t>(std::max(1, cellsWide)), stbrp_node());
    stbrp_init_target(&skyline_->context, cellsWide, cellsHigh, skyline_->nodes.data(),
                      static_cast<int>(skyline_->nodes.size()));
    freeRects_.clear();
    usedArea_ = 0;
    liveCount_ = 0;
}

AtlasPacker::Rect AtlasPacker::roundedSize(int w, int h) const {
    Rect r;
    // Zero and negative sizes count as 1: with granularity 8, a 0 x 20 request takes 8 x 24.
    r.w = roundUp(std::max(1, w), granularity_);
    r.h = roundUp(std::max(1, h), granularity_);
    return r;
}

long long AtlasPacker::getFreedArea() const {
    long long area = 0;
    for (const Rect& r : freeRects_) area += r.area();
    return area;
}

bool AtlasPacker::takeFreed(const Rect& size, Rect& placed) {
    // Best fit: the smallest freed rectangle that holds it.
    std::size_t best = freeRects_.size();
    for (std::size_t i = 0; i < freeRects_.size(); ++i) {
        const Rect& f = freeRects_[i];
        if (f.w < size.w || f.h < size.h) continue;
        // The index freeRects_.size() stands for "none found yet". Of equal areas the first one is
        // kept.
        if (best == freeRects_.size() || f.area() < freeRects_[best].area()) best = i;
    }
    if (best == freeRects_.size()) return false;
    // A copy, because the erase below would invalidate a reference.
    const Rect f = freeRects_[best];
    freeRects_.erase(freeRects_.begin() + static_cast<std::ptrdiff_t>(best));
    placed = {f.x, f.y, size.w, size.h};
    // Split what is left along the longer leftover side, so the bigger piece
    // stays as large as possible.
    const int restW = f.w - size.w;
    const int restH = f.h - size.h;
    // Placing 16 x 16 in a freed 64 x 32 leaves 48 to the right and 16 below: the right piece gets
    // the full height, 48 x 32, and the lower one is 16 x 16. Pieces without area are not kept.
    if (restW >= restH) {
        if (restW > 0) freeRects_.push_back({f.x + size.w, f.y, restW, f.h});
        if (restH > 0) freeRects_.push_back({f.x, f.y + size.h, size.w, restH});
    } else {
        if (restH > 0) freeRects_.push_back({f.x, f.y + size.h, f.w, restH});
        if (restW > 0) freeRects_.push_back({f.x + size.w, f.y, restW, size.h});
    }
    return true;
}

bool AtlasPacker::insert(int w, int h, Rect& placed) {
    const Rect size = roundedSize(w, h);
    if (size.w > width_ || size.h > height_) return false;
    if (!takeFreed(size, placed)) {
        stbrp_rect r{};
        // The division is exact, as size is already a multiple of the granularity.
        r.w = size.w / granularity_;
        r.h = size.h / granularity_;
        stbrp_pack_rects(&skyline_->context, &r, 1);
        if (!r.was_packed) return false;
        placed = {r.x * granularity_, r.y * granularity_, size.w, size.h};
    }
    // Counts the rounded size, so remove() must be given the rectangle as insert() or repack()
    // returned it for the sum to come out right.
    usedArea_ += placed.area();
    ++liveCount_;
    return true;
}

void AtlasPacker::remove(const Rect& placed) {
    if (placed.w <= 0 || placed.h <= 0 || liveCount_ <= 0) return;
    usedArea_ -= placed.area();
    if (--liveCount_ == 0) {
        reset();
        return;
    }
    // Neighbouring freed rectangles are not merged: two of 16 x 16 side by side can't serve a 32 x
    // 16 request before a reset or repack.
    freeRects_.push_back(placed);
}

bool AtlasPacker::repack(const std::vector<Rect>& sizes, std::vector<Rect>& placed) {
    const int cellsWide = width_ / granularity_;
    const int cellsHigh = height_ / granularity_;
    // On the heap: stb's context points into itself and into its node array.
    std::unique_ptr<Skyline> trial(new Skyline());
    trial->nodes.assign(static_cast<std::size_t>(std::max(1, cellsWide)), stbrp_node());
    stbrp_init_target(&trial->context, cellsWide, cellsHigh, trial->nodes.data(),
                      static_cast<int>(trial->nodes.size()));
    std::vector<stbrp_rect> rects(sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const Rect size = roundedSize(sizes[i].w, sizes[i].h);
        // The id carries the index in sizes, so each place is written back to its own request.
        rects[i].id = static_cast<int>(i);
        rects[i].w = size.w / granularity_;
        rects[i].h = size.h / granularity_;
    }
    // stb sorts by height for a tight packing and restores the order after.
    if (!rects.empty() && !stbrp_pack_rects(&trial->context, rects.data(), static_cast<int>(rects.size())))
        return false;
    // Reached only when all fit, so a failed call leaves the caller's places untouched too.
    placed.assign(sizes.size(), Rect());
    long long area = 0;
    for (const stbrp_rect& r : rects) {
        placed[static_cast<std::size_t>(r.id)] = {r.x * granularity_, r.y * granularity_, r.w * granularity_,
                                                  r.h * granularity_};
        area += static_cast<long long>(r.w) * r.h * granularity_ * granularity_;
    }
    // Swapping the pointers leaves both contexts at their addresses; the old skyline is freed with
    // trial on return.
    skyline_.swap(trial);
    freeRects_.clear();
    usedArea_ = area;
    liveCount_ = static_cast<int>(sizes.size());
    if (liveCount_ == 0) reset();
    return true;
}

}  // namespace engine
