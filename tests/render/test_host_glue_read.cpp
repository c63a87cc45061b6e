// Frames read back through the host glue's own surface: any rectangle of it,
// top row first, as 0xAARRGGBB; GL fills the caller's buffer and the rows are
// turned and converted in place, so odd and even heights, single rows and
// single pixels all have to come out right. A refused read leaves the
// caller's buffer as it was.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/platform/HostGlue.h"
#include "tests/render/HeadlessGL.h"

using engine::HostGlue;

namespace {

constexpr int kWide = 6;
constexpr int kHigh = 5;
constexpr std::uint32_t kUntouched = 0x5A5A5A5Au;

// Every pixel its own colour, each channel (alpha too) different, from its
// column and its GL row (0 at the bottom).
struct Bytes {
    int r, g, b, a;
};
Bytes bytesAt(int x, int glRow) {
    return {20 + 7 * x + 40 * glRow, 200 - 9 * x - 30 * glRow, 1 + 3 * x + 50 * glRow, 255 - 11 * x - 20 * glRow};
}

// What the read must give for the view pixel (x, y), y counted from the top.
std::uint32_t expectedArgb(int x, int y) {
    const Bytes c = bytesAt(x, kHigh - 1 - y);
    return (static_cast<std::uint32_t>(c.a) << 24) | (static_cast<std::uint32_t>(c.r) << 16) |
           (static_cast<std::uint32_t>(c.g) << 8) | static_cast<std::uint32_t>(c.b);
}

void paintEveryPixel() {
    glEnable(GL_SCISSOR_TEST);
    for (int glRow = 0; glRow < kHigh; ++glRow) {
        for (int x = 0; x < kWide; ++x) {
            const Bytes c = bytesAt(x, glRow);
            glScissor(x, glRow, 1, 1);
            glClearColor(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
            glClear(GL_COLOR_BUFFER_BIT);
        }
    }
    glDisable(GL_SCISSOR_TEST);
}

}  // namespace

TEST(HostGlueReadTest, RectanglesComeTopRowFirstAsArgbAndRefusedReadsLeaveTheBufferAlone) {
    ASSERT_TRUE(HostGlue::createSurface(kWide, kHigh));
    paintEveryPixel();

    struct Rect {
        int x, y, width, height;
    };
    const Rect reads[] = {
        {0, 0, kWide, kHigh},  // the whole frame, odd height: the middle row stays where it is
        {1, 1, 4, 3},          // odd height inside
        {2, 0, 3, 2},          // even height at the top edge
        {0, 3, kWide, 2},      // even height at the bottom edge
        {0, 2, kWide, 1},      // one row
        {kWide - 1, kHigh - 1, 1, 1},  // the bottom right pixel
        {0, 0, 1, 1},                  // the top left pixel
    };
    for (const Rect& r : reads) {
        std::vector<std::uint32_t> argb(static_cast<size_t>(r.width) * r.height, kUntouched);
        ASSERT_TRUE(HostGlue::readFrame(r.x, r.y, r.width, r.height, argb.data()))
            << r.x << "," << r.y << " " << r.width << " x " << r.height;
        int wrong = 0;
        for (int y = 0; y < r.height; ++y) {
            for (int x = 0; x < r.width; ++x) {
                const std::uint32_t got = argb[static_cast<size_t>(y) * r.width + x];
                const std::uint32_t want = expectedArgb(r.x + x, r.y + y);
                if (got != want && wrong++ < 3) {
                    ADD_FAILURE() << "pixel " << x << "," << y << " of the read at " << r.x << "," << r.y << " ("
                                  << r.width << " x " << r.height << "): " << std::hex << got << " instead of " << want;
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    }

    const Rect refused[] = {
        {-1, 0, 2, 2}, {kWide - 1, 0, 2, 1}, {0, kHigh - 1, 1, 2}, {0, -1, 1, 1}, {0, 0, 0, 1}, {0, 0, 1, -1},
    };
    for (const Rect& r : refused) {
        std::vector<std::uint32_t> argb(4, kUntouched);
        EXPECT_FALSE(HostGlue::canReadFrame(r.x, r.y, r.width, r.height));
        EXPECT_FALSE(HostGlue::readFrame(r.x, r.y, r.width, r.height, argb.data()))
            << r.x << "," << r.y << " " << r.width << " x " << r.height;
        EXPECT_EQ(argb, std::vector<std::uint32_t>(4, kUntouched)) << "a refused read wrote into the buffer";
    }
    EXPECT_FALSE(HostGlue::readFrame(0, 0, 1, 1, nullptr));

    HostGlue::destroySurface();
    std::uint32_t one = kUntouched;
    EXPECT_FALSE(HostGlue::canReadFrame(0, 0, 1, 1));
    EXPECT_FALSE(HostGlue::readFrame(0, 0, 1, 1, &one));
    EXPECT_EQ(one, kUntouched);
    // The other render tests draw on the shared surface.
    ASSERT_NE(render_test::sharedSurface(), nullptr);
    EXPECT_TRUE(render_test::sharedSurface()->makeCurrent());
}
