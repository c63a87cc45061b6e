#pragma once

#include <memory>
#include <vector>

namespace engine {

// Where the rectangles of one atlas page go: the bookkeeping only, no GL.
//
// The page is width x height texels, counted in cells of `granularity`
// texels (a power of two): every rectangle handed out starts on a multiple
// of it and its size is rounded up to one, so that its mip-level texels up
// to log2(granularity) belong to it alone. New rectangles come first from
// space freed earlier (best fit, the rest of the freed space split off and
// kept), then from fresh space packed by stb_rect_pack's skyline packer.
// When the page is empty again it starts over. repack() places a set of
// rectangles in an empty page at once (compaction), without changing this
// packer unless all of them fit.
class AtlasPacker {
public:
    struct Rect {
        int x = 0, y = 0, w = 0, h = 0;  // texels
        int area() const { return w * h; }
    };

    // Width and height are rounded down to multiples of the granularity.
    AtlasPacker(int width, int height, int granularity);
    ~AtlasPacker();
    AtlasPacker(const AtlasPacker&) = delete;
    AtlasPacker& operator=(const AtlasPacker&) = delete;

    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    int getGranularity() const { return granularity_; }

    // The size a w x h request takes: rounded up to the granularity.
    Rect roundedSize(int w, int h) const;
    // False when no room is left for it (the packer is unchanged then).
    bool insert(int w, int h, Rect& placed);
    // Gives a rectangle from insert() back.
    void remove(const Rect& placed);

    // Places every size (w, h) of `sizes` in an empty page. True, with the
    // places in `placed` (in the order of `sizes`), when all fit; the packer
    // then holds exactly those. False leaves the packer as it was.
    bool repack(const std::vector<Rect>& sizes, std::vector<Rect>& placed);

    // Texels held by live rectangles, and in freed space not yet reused.
    long long getUsedArea() const { return usedArea_; }
    long long getFreedArea() const;
    int getLiveCount() const { return liveCount_; }
    std::size_t getFreeRectCount() const { return freeRects_.size(); }

private:
    struct Skyline;
    void reset();
    bool takeFreed(const Rect& size, Rect& placed);

    int width_;
    int height_;
    int granularity_;
    std::unique_ptr<Skyline> skyline_;
    std::vector<Rect> freeRects_;  // freed, in texels
    long long usedArea_ = 0;
    int liveCount_ = 0;
};

}  // namespace engine
