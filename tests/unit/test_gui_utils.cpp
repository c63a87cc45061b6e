// The drawing toolbox's arithmetic: zoom rule, point clamps, colours,
// polygons for grid paths and groups, dotted points, rectangles. No GL.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/GLView.h"
#include "generic/gui/BrGenGuiDrawPrimitives.h"
#include "generic/gui/BrGenGuiUtils.h"
#include "tests/support/TestSupport.h"
#include "tests/unit/scene_test_support.h"

using engine::Color3B;
using engine::Color4F;
using engine::Point;
using engine::Rect;
using engine::Size;

namespace {

using Points = std::vector<Point>;

// Runs the toolbox's functions over tables of inputs and expected results, one local Case struct
// per test, each row checked in a loop. Polygon tests pass through two helpers: arrayOf turns a
// plain point list into an engine array, and samePoints compares what comes back with the expected
// list, in order. Colour tests compare whole colours or single channels, some against formulas
// worked out in the test itself. The fixture drains the autorelease pool after each test. The
// cached zoom factor has a fixture of its own, because it is read from a live view rather than
// from arguments.
engine::PointArray* arrayOf(const Points& points) {
    return engine::PointArray::createWithPoints(points.data(), points.size());
}

// Each point ends in a space, so samePoints can put its own words straight after the list without
// a separator.
std::string describe(const Points& points) {
    std::string text;
    for (const Point& p : points) text += "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ") ";
    return text;
}

::testing::AssertionResult samePoints(const engine::PointArray* actual, const Points& expected) {
    // A null result becomes a readable failure here; without this check the next line would
    // dereference it.
    if (!actual) return ::testing::AssertionFailure() << "null array";
    // The counts are compared before any point, and the loop runs on only while they agree, so no
    // index past the end of a shorter actual array is read.
    bool same = actual->count() == expected.size();
    // Points are matched position by position. A polygon with the right corners that starts at
    // another corner, or runs the other way round, fails.
    for (std::size_t i = 0; same && i < expected.size(); ++i) same = actual->getPointAtIndex(i) == expected[i];
    if (same) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << describe(actual->getPoints()) << "expected "
                                         << describe(expected);
}

// Base for the tests that need no view or scene, only the autorelease pool.
class GuiUtilsTest : public ::testing::Test {
protected:
    // Draining waits until the test body is over, so arrays returned by the functions under test
    // can be used throughout the body without a retain.
    void TearDown() override { engine::AutoreleasePool::getInstance().drain(); }
};

// Both phone rows equal width / 320: 360 gives 1.125 and 640 gives 2. Upright tablets divide the
// width by 768, so 800 gives about 1.04. The wide tablet row expects 1.25, which is 1280 / 1024
// and not 1280 / 768.
TEST_F(GuiUtilsTest, ZoomRuleFollowsDeviceKindAndOrientation) {
    struct Case {
        Size window;
        bool tablet;
        float expected;
    } cases[] = {
        {Size(360, 640), false, 360.0f / 320.0f},
        {Size(640, 360), false, 2.0f},
        {Size(1280, 800), true, 1.25f},
        {Size(800, 1280), true, 800.0f / 768.0f},
        {Size(1024, 1024), true, 1024.0f / 768.0f},  // square counts as portrait
    };
    // EXPECT rather than ASSERT lets the remaining rows run after a failure; the streamed window
    // size tells which row it was.
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(BrGenGuiUtils::zoomFactorForWindow(c.window, c.tablet), c.expected)
            << c.window.width << " x " << c.window.height << (c.tablet ? " tablet" : " phone");
    }
}

// getZoomFactor takes no window argument, so this test needs the scene fixture's view to set the
// size it sees.
class GuiZoomFactorTest : public scene_test::SceneTest {};

TEST_F(GuiZoomFactorTest, IsFixedByTheFirstWindowSeen) {
    testing_support::LogCapture log;  // the tablet question has no host here
    view_->setFrameSize(360, 640);
    view_->setDesignResolutionSize(360, 640, engine::ResolutionPolicy::NoBorder);
    // The first call settles the factor. If an earlier test in the same process has already asked,
    // its window decided the value, which is why the next check asks for a positive number and not
    // for 360 / 320.
    const float first = BrGenGuiUtils::getZoomFactor();
    EXPECT_GT(first, 0.0f);
    view_->setFrameSize(1280, 800);
    view_->setDesignResolutionSize(1280, 800, engine::ResolutionPolicy::NoBorder);
    // Compared exactly, since the stored value must come back. Worked out afresh, a 1280 x 800
    // window would give 4 by the phone rule or 1.25 by the tablet rule, neither of which is the
    // 1.125 of a 360-wide phone.
    EXPECT_EQ(BrGenGuiUtils::getZoomFactor(), first);
}

TEST_F(GuiUtilsTest, PointClamps) {
    const Rect r(10, 20, 100, 50);  // x 10..110, y 20..70, centre (60, 45)
    struct Case {
        Point p;
        // Each axis is clamped on its own: (0, 100) lies left of and above the rectangle and lands
        // on the corner (10, 70), while (200, -5) lands on (110, 20).
        Point bound;
        // All four edges belong to the rectangle, the far ones too: x = 110 is inside and x =
        // 110.001 is not.
        bool inside;
        // An inside point is pushed to a corner, each axis to the side of the centre it lies on.
        // (110, 33) goes to x 110 and, as 33 is below 45, to y 20. A point already outside comes
        // back unchanged.
        Point outBound;
    } cases[] = {
        {Point(50, 30), Point(50, 30), true, Point(10, 20)},
        {Point(100, 60), Point(100, 60), true, Point(110, 70)},
        {Point(60, 45), Point(60, 45), true, Point(110, 70)},  // the exact centre goes top right
        {Point(10, 70), Point(10, 70), true, Point(10, 70)},   // a corner is inside
        {Point(110, 33), Point(110, 33), true, Point(110, 20)},
        {Point(0, 100), Point(10, 70), false, Point(0, 100)},
        {Point(200, -5), Point(110, 20), false, Point(200, -5)},
        {Point(110.001f, 40), Point(110, 40), false, Point(110.001f, 40)},
    };
    for (const Case& c : cases) {
        // The braces build a one-point list, so the list printer serves for a single point as
        // well.
        SCOPED_TRACE(describe({c.p}));
        EXPECT_EQ(BrGenGuiUtils::boundPoint(c.p, r), c.bound);
        EXPECT_EQ(BrGenGuiUtils::isPointInRect(c.p, r), c.inside);
        EXPECT_EQ(BrGenGuiUtils::outBoundPoint(c.p, r), c.outBound);
    }
}

// Two measures are compared with two minimums. The colour difference is the sum of the channel
// differences: white against blue is 255 + 255 + 0 = 510.
TEST_F(GuiUtilsTest, ContrastOfPackedColours) {
    const unsigned white = 0xFFFFFF, black = 0x000000, yellow = 0xFFFF00, blue = 0x0000FF;
    struct Case {
        // Reaching a minimum exactly counts as enough: a brightness difference of 30 passes a
        // minimum of 30, and black against black passes when both minimums are 0.
        unsigned c1, c2, minBrightness, minColor;
        // 1 when both minimums are reached, 0 when just one is, -1 when neither is.
        int expected;
    } cases[] = {
        {white, black, 125, 500, 1},
        {white, yellow, 125, 500, -1},              // brightness difference 30, colour difference 255
        {white, blue, 125, 500, 1},                 // 226 and 510
        {white, yellow, 30, 500, 0},                // only the brightness reaches its minimum
        {white, yellow, 125, 255, 0},               // only the colour difference does
        {0xAB000000u | white, black, 125, 500, 1},  // the top byte is ignored
        {black, black, 0, 0, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BrGenGuiUtils::getContrastMatchForColor(c.c1, c.c2, c.minBrightness, c.minColor), c.expected)
            << std::hex << c.c1 << " vs " << c.c2;
    }
    // Against white, yellow scored -1 and blue 1 in the rows above, so blue is expected whether it
    // is passed second or third.
    EXPECT_EQ(BrGenGuiUtils::getBetterContrastForColor(white, yellow, blue), blue);
    EXPECT_EQ(BrGenGuiUtils::getBetterContrastForColor(white, blue, yellow), blue);
    EXPECT_EQ(BrGenGuiUtils::getBetterContrastForColor(white, black, blue), black);         // a wins when it matches
    // 0xFFFF01 is one unit of blue away from yellow: too close to win on contrast, yet different
    // enough for the result to show which argument was returned.
    EXPECT_EQ(BrGenGuiUtils::getBetterContrastForColor(white, yellow, 0xFFFF01u), yellow);  // a tie goes to a
}

TEST_F(GuiUtilsTest, OpacityAndBlendingEndsAreExact) {
    // Every channel value, so no rounding at the ends loses a unit.
    for (int v = 0; v < 256; ++v) {
        const auto c = static_cast<std::uint8_t>(v);
        // Red and blue climb while green falls, so one pass takes the channels through rising and
        // falling values together. The other colour mirrors red and green and keeps blue at 7.
        const Color3B colour(c, static_cast<std::uint8_t>(255 - v), c);
        const Color3B other(static_cast<std::uint8_t>(255 - v), c, 7);
        // ASSERT stops at the first bad value, which the message names, instead of reporting up to
        // 256 failures.
        ASSERT_EQ(BrGenGuiUtils::getColorWithOpacity(colour, 255), colour) << v;
        ASSERT_EQ(BrGenGuiUtils::getColorWithOpacity(colour, 0), Color3B::WHITE) << v;
        ASSERT_EQ(BrGenGuiUtils::getColorBlended(colour, other, 255), colour) << v;
        ASSERT_EQ(BrGenGuiUtils::getColorBlended(colour, other, 0), other) << v;
        // The amount runs the opposite way here: 0 keeps the first colour and 1 gives the second,
        // whereas a blend of 255 keeps the first and 0 gives the second.
        ASSERT_EQ(BrGenGuiUtils::getColorInterpolated(colour, other, 0.0f), colour) << v;
        ASSERT_EQ(BrGenGuiUtils::getColorInterpolated(colour, other, 1.0f), other) << v;
    }
}

TEST_F(GuiUtilsTest, ByteColourMixesAreTheExactFormulasTruncated) {
    // One channel over its whole byte range, against the formulas worked out
    // exactly: with t = n / 255 each mix is a fraction over 255; a float t
    // times a channel difference is exact in a double.
    const float ts[] = {0.1f, 0.3f, 0.7f, 0.9f, 1.0f / 3.0f, 0.5f, 0.99f, -0.25f, 1.5f};
    for (int c = 0; c < 256; ++c) {
        const auto byte = static_cast<std::uint8_t>(c);
        for (int n = 0; n < 256; ++n) {
            // Derives a varied partner colour without a third loop: c = 100 and n = 200 give 900 %
            // 256 = 132.
            const int other = (c * 7 + n) % 256;
            // Opacity is a mix with white, so the second term always uses 255. Integer division
            // supplies the truncation.
            ASSERT_EQ(BrGenGuiUtils::getColorWithOpacity(Color3B(byte, 0, 0), n).r, (c * n + 255 * (255 - n)) / 255)
                << c << " at opacity " << n;
            // With c = 100, n = 200 and the partner 132 this is (20000 + 7260) / 255 = 106.9, so
            // 106 is expected.
            ASSERT_EQ(BrGenGuiUtils::getColorBlended(Color3B(0, byte, 0), Color3B(0, other, 0), n).g,
                      (c * n + other * (255 - n)) / 255)
                << c << " over " << other << " by " << n;
        }
        for (const float t : ts) {
            for (const int other : {0, 1, 100, 254, 255}) {
                // The float is widened before multiplying, so the test uses the very value the
                // function received. 0.1f is not the same number as 0.1 in double.
                const double exact = c + static_cast<double>(t) * (other - c);
                // For 200 towards 255 at 1.5 the exact value is 282.5, truncated to 282 and
                // clamped to 255. For 0 towards 1 at -0.25 it is -0.25, which becomes 0.
                const int expected = static_cast<int>(std::clamp(std::trunc(exact), 0.0, 255.0));
                ASSERT_EQ(BrGenGuiUtils::getColorInterpolated(Color3B(0, 0, byte), Color3B(0, 0, other), t).b, expected)
                    << c << " to " << other << " at " << t;
            }
        }
    }
    // 255·190 / 255 exactly; the float evaluation gave 189.
    EXPECT_EQ(BrGenGuiUtils::getColorWithOpacity(Color3B(0, 0, 0), 65), Color3B(190, 190, 190));
}

TEST_F(GuiUtilsTest, ColourMixing) {
    const Color3B red(255, 0, 0), grey(128, 128, 128);
    // Out-of-range amounts are clamped.
    EXPECT_EQ(BrGenGuiUtils::getColorBlended(red, grey, 1000), red);
    // Amounts below zero act as 0 and those above 255 as 255, so here the second colour comes back
    // whole.
    EXPECT_EQ(BrGenGuiUtils::getColorBlended(red, grey, -3), grey);
    EXPECT_EQ(BrGenGuiUtils::getColorWithOpacity(red, 300), red);
    EXPECT_EQ(BrGenGuiUtils::getColorWithOpacity(red, -1), Color3B::WHITE);
    // c * 128 / 255 + 127, truncated.
    EXPECT_EQ(BrGenGuiUtils::getColorWithOpacity(Color3B(10, 100, 250), 128), Color3B(132, 177, 252));
    // Red is (10 * 64 + 200 * 191) / 255 = 152.3, green 100 * 64 / 255 = 25.1 and blue (16000 +
    // 9550) / 255 = 100.2, each truncated.
    EXPECT_EQ(BrGenGuiUtils::getColorBlended(Color3B(10, 100, 250), Color3B(200, 0, 50), 64), Color3B(152, 25, 100));
    // A quarter of the way: 0 + 25, 100 - 25 and 200 + 13.75, the last truncated to 213.
    EXPECT_EQ(BrGenGuiUtils::getColorInterpolated(Color3B(0, 100, 200), Color3B(100, 0, 255), 0.25f),
              Color3B(25, 75, 213));
    // t is not clamped, but channels stay bytes.
    EXPECT_EQ(BrGenGuiUtils::getColorInterpolated(Color3B(0, 100, 200), Color3B(255, 0, 255), 2.0f),
              Color3B(255, 0, 255));

    // The float overload mixes with white as well: 0.2 at half opacity is 0.1 + 0.5 = 0.6. An
    // opacity of 7 acts as 1, and NaN acts as 0 and gives white.
    struct FloatCase {
        float opacity;
        Color4F expected;
    } floats[] = {
        {0.0f, Color4F(1, 1, 1, 1)},          {1.0f, Color4F(0.2f, 0.4f, 0.6f, 1)},
        {0.5f, Color4F(0.6f, 0.7f, 0.8f, 1)}, {7.0f, Color4F(0.2f, 0.4f, 0.6f, 1)},
        {std::nanf(""), Color4F(1, 1, 1, 1)},
    };
    for (const FloatCase& c : floats) {
        // The input alpha of 0.3 must not show in the result, which is opaque in each row.
        const Color4F got = BrGenGuiUtils::getColorWithOpacity(Color4F(0.2f, 0.4f, 0.6f, 0.3f), c.opacity);
        EXPECT_FLOAT_EQ(got.r, c.expected.r) << c.opacity;
        EXPECT_FLOAT_EQ(got.g, c.expected.g) << c.opacity;
        EXPECT_FLOAT_EQ(got.b, c.expected.b) << c.opacity;
        EXPECT_EQ(got.a, 1.0f) << c.opacity;
    }

    // true moves the colour towards black: 0x80 halved is 0x40.
    EXPECT_EQ(BrGenGuiUtils::getGradientForColor(0x808080, 0.5f, true), 0x404040u);
    // false moves it towards white: 128 + 127 * 0.5 = 191.5, truncated to 191, or 0xBF.
    EXPECT_EQ(BrGenGuiUtils::getGradientForColor(0x808080, 0.5f, false), 0xBFBFBFu);
    EXPECT_EQ(BrGenGuiUtils::getGradientForColor(0xFF10FF20u, 0.0f, true), 0x10FF20u);  // top byte dropped
    // At amount 1 the colour itself no longer matters: the result is plain black here and plain
    // white below.
    EXPECT_EQ(BrGenGuiUtils::getGradientForColor(0x10FF20, 1.0f, true), 0u);
    EXPECT_EQ(BrGenGuiUtils::getGradientForColor(0x10FF20, 1.0f, false), 0xFFFFFFu);
}

TEST_F(GuiUtilsTest, BandAlongAPath) {
    struct Case {
        const char* name;
        Points path;
        // The full width of the band. Half of it lies on each side of the path and half sticks out
        // beyond each end, so width 2 around x 0..10 covers x -1..11.
        float width;
        // Two points per path point, the one left of the direction of travel first, in the order a
        // triangle strip needs. At a corner the pair sits on the mitre: right then up gives (9, 1)
        // inside and (11, -1) outside.
        Points strip;
        // The same points as the strip in another order: the first of each pair along the path,
        // then the second of each pair on the way back, which makes a closed walk round the band.
        Points outline;
    } cases[] = {
        {"two points",
         {Point(0, 0), Point(10, 0)},
         2,
         {Point(-1, 1), Point(-1, -1), Point(11, 1), Point(11, -1)},
         {Point(-1, 1), Point(11, 1), Point(11, -1), Point(-1, -1)}},
        {"one point",
         {Point(5, 5)},
         2,
         {Point(6, 6), Point(4, 6), Point(6, 4), Point(4, 4)},
         {Point(6, 6), Point(6, 4), Point(4, 4), Point(4, 6)}},
        {"right then up",
         {Point(0, 0), Point(10, 0), Point(10, 10)},
         2,
         {Point(-1, 1), Point(-1, -1), Point(9, 1), Point(11, -1), Point(9, 11), Point(11, 11)},
         {Point(-1, 1), Point(9, 1), Point(9, 11), Point(11, 11), Point(11, -1), Point(-1, -1)}},
        {"down then left",
         {Point(10, 10), Point(10, 0), Point(0, 0)},
         4,
         {Point(12, 12), Point(8, 12), Point(12, -2), Point(8, 2), Point(-2, -2), Point(-2, 2)},
         {Point(12, 12), Point(12, -2), Point(-2, -2), Point(-2, 2), Point(8, 2), Point(8, 12)}},
        {"left then down",
         {Point(20, 0), Point(10, 0), Point(10, -10)},
         2,
         {Point(21, -1), Point(21, 1), Point(11, -1), Point(9, 1), Point(11, -11), Point(9, -11)},
         {Point(21, -1), Point(11, -1), Point(11, -11), Point(9, -11), Point(9, 1), Point(21, 1)}},
        {"empty", {}, 2, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One array goes into both calls, so the first must leave the path unchanged for the
        // second to match.
        engine::PointArray* path = arrayOf(c.path);
        EXPECT_TRUE(samePoints(BrGenGuiUtils::getPolygonStripFromPath(path, c.width), c.strip));
        EXPECT_TRUE(samePoints(BrGenGuiUtils::getPolygonOutlineFromPath(path, c.width), c.outline));
    }
    // A null path is treated like an empty one. The result must be an empty array, because
    // samePoints fails on null.
    EXPECT_TRUE(samePoints(BrGenGuiUtils::getPolygonStripFromPath(nullptr, 2), {}));
}

TEST_F(GuiUtilsTest, OutlinesOfCellGroups) {
    struct Case {
        const char* name;
        // Each point is a cell's lower left corner, with y growing upwards, so the cell (0, 0) of
        // size 10 has its top edge at y = 10.
        Points cells;
        int cellSize;
        // Each outline starts at a top left corner and runs clockwise, holes included. Points
        // along a straight run are left out: two cells side by side go from (0, 10) straight to
        // (20, 10).
        std::vector<Points> outlines;
    } cases[] = {
        {"one cell", {Point(0, 0)}, 10, {{Point(0, 10), Point(10, 10), Point(10, 0), Point(0, 0)}}},
        {"two side by side",
         {Point(0, 0), Point(10, 0)},
         10,
         {{Point(0, 10), Point(20, 10), Point(20, 0), Point(0, 0)}}},
        {"an L",
         {Point(0, 0), Point(10, 0), Point(0, 10)},
         10,
         {{Point(0, 20), Point(10, 20), Point(10, 10), Point(20, 10), Point(20, 0), Point(0, 0)}}},
        {"a ring: outer boundary, then the hole",
         {Point(0, 0), Point(10, 0), Point(20, 0), Point(0, 10), Point(20, 10), Point(0, 20), Point(10, 20),
          Point(20, 20)},
         10,
         {{Point(0, 30), Point(30, 30), Point(30, 0), Point(0, 0)},
          {Point(10, 20), Point(20, 20), Point(20, 10), Point(10, 10)}}},
        {"two groups, the higher first",
         {Point(0, 0), Point(50, 30)},
         10,
         {{Point(50, 40), Point(60, 40), Point(60, 30), Point(50, 30)},
          {Point(0, 10), Point(10, 10), Point(10, 0), Point(0, 0)}}},
        {"a cell listed twice cancels", {Point(0, 0), Point(0, 0)}, 10, {}},
        {"empty", {}, 10, {}},
        {"no cell size", {Point(0, 0)}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::LogCapture log;
        engine::Array* outlines = BrGenGuiUtils::getPolygonsOutlineFromGroup(arrayOf(c.cells), c.cellSize);
        // Even a group without outlines must give an array. ASSERT, because the lines below
        // dereference it.
        ASSERT_NE(outlines, nullptr);
        ASSERT_EQ(outlines->count(), c.outlines.size());
        for (std::size_t i = 0; i < c.outlines.size(); ++i) {
            EXPECT_TRUE(samePoints(outlines->objectAtIndexAs<engine::PointArray>(i), c.outlines[i])) << i;
        }
        // The block variant answers with the first outline alone: a ring gives its outer boundary
        // without the hole, and two separate groups give the higher one.
        engine::PointArray* block = BrGenGuiUtils::getPolygonOutlineFromBlock(arrayOf(c.cells), c.cellSize);
        if (c.outlines.empty()) {
            // Here null means that there is no outline, unlike the group function, which returns
            // an empty array for the same cells.
            EXPECT_EQ(block, nullptr);
        } else {
            EXPECT_TRUE(samePoints(block, c.outlines[0]));
        }
    }
}

TEST_F(GuiUtilsTest, AnOutlineThatCannotCloseEndsTheTracing) {
    // -0.5 truncates to 0 but -0.5 + 10 to 9: the cell's right edge lies off
    // the grid its top edge leads to, so the trace has nowhere to go.
    testing_support::LogCapture log;
    engine::Array* outlines = BrGenGuiUtils::getPolygonsOutlineFromGroup(arrayOf({Point(-0.5f, 0)}), 10);
    // What was traced before the dead end is still returned, so a caller can receive an open run
    // of two points instead of a polygon. The warning checked below is the sign of it.
    ASSERT_EQ(outlines->count(), 1u);
    EXPECT_TRUE(samePoints(outlines->objectAtIndexAs<engine::PointArray>(0), {Point(0, 10), Point(10, 10)}));
    EXPECT_TRUE(log.contains("does not close", engine::kLogWarn)) << log.joined();
}

TEST_F(GuiUtilsTest, DottedLinePoints) {
    struct Case {
        Point from, to;
        unsigned count;
        // The line is cut into count equal parts with a dot in the middle of each: 10 / 5 = 2, so
        // the dots lie at 1, 3, 5, 7 and 9, and neither end carries one. A single dot is the
        // midpoint.
        Points expected;
    } cases[] = {
        {Point(0, 0), Point(10, 0), 5, {Point(1, 0), Point(3, 0), Point(5, 0), Point(7, 0), Point(9, 0)}},
        {Point(0, 10), Point(0, -10), 2, {Point(0, 5), Point(0, -5)}},
        {Point(2, 2), Point(6, 10), 1, {Point(4, 6)}},
        {Point(0, 0), Point(10, 0), 0, {}},  // nothing, rather than a division by zero
    };
    for (const Case& c : cases) {
        engine::PointArray* points = BrGenGuiUtils::getDottedLinePoints(c.from, c.to, c.count);
        EXPECT_TRUE(samePoints(points, c.expected)) << c.count;
        // Capacity may exceed the count but must not fall short of it.
        EXPECT_GE(points->capacity(), c.count);
    }
}

TEST_F(GuiUtilsTest, Rectangles) {
    // The inset is taken from both sides: the origin moves by (5, 10) and the size loses twice
    // that, so 100 - 10 = 90 and 50 - 20 = 30.
    EXPECT_EQ(rectInset(Rect(10, 20, 100, 50), 5, 10), Rect(15, 30, 90, 30));
    // A negative inset grows the rectangle: x moves from 10 to 5 and the width becomes 110.
    EXPECT_EQ(rectInset(Rect(10, 20, 100, 50), -5, 0), Rect(5, 20, 110, 50));
    EXPECT_EQ(rectStandardize(Rect(10, 20, 100, 50)), Rect(10, 20, 100, 50));
    // The engine's accessors take the origin as the minimum.
    EXPECT_EQ(rectStandardize(Rect(10, 20, -4, -6)), Rect(10, 20, -4, -6));

    struct Case {
        // The overlap runs from the larger origin to the smaller far edge on each axis. Rectangles
        // that merely touch keep their position with a zero width, (10, 0, 0, 5), whereas separate
        // ones give the all-zero rectangle.
        Rect a, b, expected;
    } cases[] = {
        {Rect(0, 0, 10, 10), Rect(5, 5, 10, 10), Rect(5, 5, 5, 5)},
        {Rect(0, 0, 10, 10), Rect(2, 3, 4, 5), Rect(2, 3, 4, 5)},
        {Rect(0, 0, 10, 10), Rect(10, 0, 5, 5), Rect(10, 0, 0, 5)},  // touching edges
        {Rect(0, 0, 10, 10), Rect(11, 0, 5, 5), Rect(0, 0, 0, 0)},
        {Rect(20, 20, 5, 5), Rect(0, 0, 10, 10), Rect(0, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rectIntersection(c.a, c.b), c.expected);
        // Swapping the arguments must not change the result.
        EXPECT_EQ(rectIntersection(c.b, c.a), c.expected);
    }
}

}  // namespace
