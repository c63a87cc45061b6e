// The board's cell mapping, frame, zoom limits, the one zoom and the one pan,
// and rotation, on a small test board in a running scene.

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/actions/MoveTo.h"
#include "engine/actions/ScaleTo.h"
#include "engine/base/Array.h"
#include "generic/model/BrGenModelPosition.h"
#include "tests/unit/gui_board_test_support.h"

using board_test::BoardTest;
using board_test::TestGuiBoard;
using engine::Point;
using engine::Rect;
using engine::Size;

namespace {

class BoardGeometryTest : public BoardTest {};

struct CellCase {
    Point p;
    int row, col;
    bool onBoard;
    Point anchor, center;
};

TEST_F(BoardGeometryTest, CellMappingOfPointsOnAndOffTheBoard) {
    // 10 rows x 11 columns of 25 points: the board is 275 x 250.
    TestGuiBoard* board = show(10, 11, 25);
    ASSERT_NE(board, nullptr);
    const CellCase cases[] = {
        {{0, 0}, 9, 0, true, {0, 0}, {12, 12}},
        {{25, 0}, 9, 1, true, {25, 0}, {37, 12}},          // a border belongs to the cell on its right
        {{24.9f, 25}, 8, 0, true, {0, 25}, {12, 37}},      // ... and to the one above it
        {{-0.1f, 10}, 9, -1, false, {-25, 0}, {-12, 12}},  // trunc(-12.5) = -12
        {{10, 249.9f}, 0, 0, true, {0, 225}, {12, 237}},
        {{10, 250}, -1, 0, false, {0, 250}, {12, 262}},  // just above the top row
        {{274.9f, 249.9f}, 0, 10, true, {250, 225}, {262, 237}},
        {{275, 100}, 5, 11, false, {275, 100}, {287, 112}},
    };
    for (const CellCase& c : cases) {
        SCOPED_TRACE(TestGuiBoard::at(c.p));
        BrGenModelPosition* position = board->getCellPositionAt(c.p);
        EXPECT_EQ(position->getRow(), c.row);
        EXPECT_EQ(position->getCol(), c.col);
        EXPECT_EQ(board->getIsPointOnBoard(c.p), c.onBoard);
        EXPECT_EQ(board->getCellIndexAt(c.p), c.onBoard ? c.row * 11 + c.col : INT32_MIN);
        EXPECT_EQ(board->getCellAnchorAt(c.p), c.anchor);
        // With the odd size the centre is cut to whole points.
        EXPECT_EQ(board->getCellCenterAt(c.p), c.center);
    }
    // By position and index the centre is not cut: x = 12.5 for column 0.
    EXPECT_EQ(board->getCellCenterByPosition(BrGenModelPosition::create(3, 0)), Point(12.5f, 162.5f));
    EXPECT_EQ(board->getCellAnchorByPosition(BrGenModelPosition::create(0, 2)), Point(50, 225));
    EXPECT_EQ(board->getCellAnchorByIndex(3 * 11 + 4), Point(100, 150));
    EXPECT_EQ(board->getCellCenterByIndex(3 * 11 + 4), Point(112.5f, 162.5f));
    EXPECT_EQ(board->getCursorPositionAt(Point(30, 30))->getCol(), 1);
    // Far-off cells are computed in 64 bits, so nothing wraps.
    EXPECT_EQ(board->getCellAnchorByPosition(BrGenModelPosition::create(0, 200000000)).x, 5.0e9f);
    // An undefined point maps to no cell.
    EXPECT_FALSE(board->getIsPointOnBoard(Point(NAN, 10)));
}

TEST_F(BoardGeometryTest, FieldsAfterCreation) {
    TestGuiBoard* board = show(10, 11, 25);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->getCursorBounds(), Rect(12.5f, 12.5f, 250, 225));
    EXPECT_EQ(board->getCellsOrigin(), Point(0, 250));
    EXPECT_EQ(board->getBoardSize(), Size(275, 250));
    EXPECT_EQ(board->getBottomInset(), 0);
    board->setBottomInset(31);
    EXPECT_EQ(board->getBottomInset(), 31);
    // Density 2 without a host.
    EXPECT_FLOAT_EQ(board->getMoveTolerance(), 20);
    EXPECT_FLOAT_EQ(board->getTapTolerance(), 40);
    EXPECT_FLOAT_EQ(board->getTapMaxDuration(), 0.3f);
    EXPECT_FLOAT_EQ(board->getLongPressDelay(), 0.35f);
    EXPECT_FLOAT_EQ(board->getBoardMargin(), 20);
    EXPECT_FALSE(board->getIsDirectTouch());
    EXPECT_FALSE(board->getTapZoomEnabled());
    EXPECT_FALSE(board->getIsPanOnly());
    EXPECT_TRUE(board->getShowCursorTip());
    EXPECT_TRUE(board->getIsShowPlayTime());
    EXPECT_FALSE(board->getIsAutoPencilmarksModeOn());
    EXPECT_FALSE(board->getIsAssistantHintDisplayed());
    EXPECT_EQ(board->getModelBoard(), model());
    EXPECT_EQ(board->getAnchorPoint(), Point(0, 0));
    EXPECT_TRUE(board->isVisible());
    EXPECT_TRUE(board->isTouchEnabled());
    EXPECT_EQ(board->initializeCount, 1);
}

TEST_F(BoardGeometryTest, CreationHidesTheBoardUntilTheNextFrame) {
    board_test::StandInModelBoard::nextRows = 4;
    BrGenPuzzle* puzzle = openPuzzle();
    TestGuiBoard* board = TestGuiBoard::create(puzzle, 25);
    ASSERT_NE(board, nullptr);
    EXPECT_FALSE(board->isVisible());
    EXPECT_FALSE(board->isTouchEnabled());
    EXPECT_EQ(board->initializeCount, 0);
    board_ = board;
}

TEST_F(BoardGeometryTest, BoardFrameIsOnePointSmaller) {
    TestGuiBoard* board = show(10, 11, 25);
    board->setScale(2.0f);
    board->setPosition(Point(10, 20));
    EXPECT_EQ(board->getBoardFrame(), Rect(10, 20, 549, 499));
}

struct LimitCase {
    const char* name;
    float width, height;
    bool tablet;
    float factor, fit, min, max;
};

TEST_F(BoardGeometryTest, ZoomLimitsOfPhonesAndTablets) {
    TestGuiBoard* board = show(10, 11, 25);  // 275 x 250
    const LimitCase cases[] = {
        // factor = width / 320; fit = min((w - 40) / 275, (h - 40) / 250); min = min(fit, factor * 17 / 25).
        {"phone portrait", 320, 480, false, 1.0f, 280.0f / 275, 0.68f, 2.4f},
        {"phone landscape", 480, 320, false, 1.5f, 280.0f / 250, 1.02f, 3.6f},
        {"small phone", 240, 320, false, 0.75f, 200.0f / 275, 0.51f, 1.8f},
        // Tablet: factor = width / 1024 in landscape, / 768 otherwise; min cell 23, max 3.
        {"tablet portrait", 768, 1024, true, 1.0f, 728.0f / 275, 0.92f, 3.0f},
        {"tablet landscape", 1024, 768, true, 1.0f, 728.0f / 250, 0.92f, 3.0f},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.name);
        board->setDevice(2.0f, c.tablet);
        const Size w(c.width, c.height);
        EXPECT_FLOAT_EQ(board->getZoomFactorForWinSize(w), c.factor);
        EXPECT_FLOAT_EQ(board->getInitialZoomForWinSize(w), c.fit);
        EXPECT_FLOAT_EQ(board->getMinZoomForWinSize(w), std::min(c.fit, c.min));
        EXPECT_FLOAT_EQ(board->getMaxZoomForWinSize(w), c.max);
    }
}

TEST_F(BoardGeometryTest, CongratulationsBounds) {
    TestGuiBoard* board = show(10, 11, 25);
    struct Case {
        float width, height, density;
        bool tablet;
        Rect bounds;
    } cases[] = {
        // k = 1: side = min(1024 - 397, 768) - 112 = 515.
        {768, 1024, 2, false, Rect(126.5f, 254.5f, 515, 515)},
        // A tablet keeps at most 0.67 of the short side: 0.67 * 768 = 514.56.
        {768, 1280, 2, true, Rect(126.72f, 382.72f, 514.56f, 514.56f)},
        // k = 0.5: top 112, bottom 86.5, m 28; side = min(480 - 198.5, 320) - 56 = 225.5;
        // y = min(480 - 112 - 28, (480 - 225.5) / 2) = 127.25.
        {320, 480, 1, false, Rect(47.25f, 127.25f, 225.5f, 225.5f)},
        // A short window leaves no room: the side keeps a positive minimum,
        // never a negative one (a mirrored picture).
        {320, 480, 2, false, Rect(159.5f, 200, 1, 1)},
        {1200, 300, 2, false, Rect(599.5f, 20, 1, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " density " << c.density);
        board->setDevice(c.density, c.tablet);
        const Rect r = board->getBoardCongratulationsBoundsForWinSize(Size(c.width, c.height));
        EXPECT_NEAR(r.origin.x, c.bounds.origin.x, 1e-3);
        EXPECT_NEAR(r.origin.y, c.bounds.origin.y, 1e-3);
        EXPECT_NEAR(r.size.width, c.bounds.size.width, 1e-3);
        EXPECT_NEAR(r.size.height, c.bounds.size.height, 1e-3);
    }
}

TEST_F(BoardGeometryTest, SolvedMinimumZoomFitsTheCongratulationsBoundsAndStaysPositive) {
    TestGuiBoard* board = show(10, 11, 25, /*solved=*/true);
    // 320 x 480 at density 2: the bounds are 1 x 1, so the zoom is tiny but positive.
    const float small = board->getMinZoomForWinSize(Size(320, 480));
    EXPECT_GT(small, 0.0f);
    EXPECT_FLOAT_EQ(small, 1.0f / 275);
    // 768 x 1024: min(0.5 * max for the current window (2.4), 515 / 275) = 1.2.
    EXPECT_FLOAT_EQ(board->getMinZoomForWinSize(Size(768, 1024)), 1.2f);
    setWindow(768, 1024);
    // Now the half of the maximum is 0.5 * 5.76 = 2.88; the bounds give 515 / 275.
    EXPECT_FLOAT_EQ(board->getMinZoomForWinSize(Size(768, 1024)), 515.0f / 275);
}

struct ZoomCase {
    const char* name;
    float startScale;
    bool startFit;
    float request;
    float expected;
    bool fitAfter;
};

TEST_F(BoardGeometryTest, ZoomClampsAndRefitsAFittedBoard) {
    TestGuiBoard* board = show(10, 11, 25);  // fit 1.01818, min 0.68, max 2.4
    const float fit = 280.0f / 275;
    const ZoomCase cases[] = {
        {"too large", 1.5f, false, 100.0f, 2.4f, false},
        {"zero", 1.5f, false, 0.0f, 0.68f, false},
        {"negative", 1.5f, false, -3.0f, 0.68f, false},
        {"inside", 1.0f, false, 1.7f, 1.7f, false},
        {"the current scale of a fitted board refits", 1.0f, true, 1.0f, fit, true},
        {"the current scale of another board stays", 1.0f, false, 1.0f, 1.0f, false},
        {"the fit itself", 2.0f, false, fit, fit, true},
        {"not a number keeps the scale", 1.3f, false, NAN, 1.3f, false},
    };
    for (const ZoomCase& c : cases) {
        SCOPED_TRACE(c.name);
        board->setScale(c.startScale);
        board->setFitZoom(c.startFit);
        EXPECT_FLOAT_EQ(board->zoom(c.request, Point(0, 0)), c.expected);
        EXPECT_FLOAT_EQ(board->getScale(), c.expected);
        EXPECT_EQ(board->getIsFitZoom(), c.fitAfter);
    }
}

TEST_F(BoardGeometryTest, MinimumAboveMaximumYieldsTheMaximum) {
    TestGuiBoard* board = show(10, 11, 25);
    board->setZoomTunables(0.5f, 17.0f);  // max 0.5 < min 0.68
    for (float request : {0.1f, 0.5f, 0.6f, 1.0f, 9.0f}) {
        EXPECT_FLOAT_EQ(board->zoom(request, Point(0, 0)), 0.5f) << request;
        // The fit (1.018) lies above the maximum: the board counts as fitted.
        EXPECT_TRUE(board->getIsFitZoom());
    }
}

TEST_F(BoardGeometryTest, ZoomKeepsTheCentrePointInPlace) {
    TestGuiBoard* board = show(10, 11, 25);
    board->setFitZoom(false);
    board->setScale(2.0f);
    board->setPosition(Point(-100, -30));
    // Board point (100, 100) shows at (100, 170); at 2.2 it stays there.
    board->zoom(2.2f, Point(100, 100));
    EXPECT_FLOAT_EQ(board->getScale(), 2.2f);
    EXPECT_NEAR(board->getPositionX(), -120, 1e-3);
    EXPECT_NEAR(board->getPositionY(), -50, 1e-3);
    // Zooming out the pan clamps: at 1.2 the board (330 x 300) can lie from
    // x = -30 to 20 and is asked to be at -120 + 100 = -20; it is shorter than
    // the window, so y goes to 480 - 300 - 20 = 160 whatever is asked (50).
    board->zoom(1.2f, Point(100, 100));
    EXPECT_NEAR(board->getPositionX(), -20, 1e-3);
    EXPECT_NEAR(board->getPositionY(), 160, 1e-3);
}

struct PanCase {
    const char* name;
    int rows, cols;
    float scale;
    Point request, expected;
};

TEST_F(BoardGeometryTest, PanClampsToTheMargins) {
    const PanCase cases[] = {
        // 275 x 250 at 2: x in [320 - 550 - 20, 20], y in [480 - 500 - 20, 20].
        {"wide, inside", 10, 11, 2.0f, {-100, -10}, {-100, -10}},
        {"wide, too far right", 10, 11, 2.0f, {300, 300}, {20, 20}},
        {"wide, too far left", 10, 11, 2.0f, {-999, -999}, {-250, -40}},
        // 100 x 50 at 1: centred sideways (mx = 110); the space above and below
        // exceeds it, so the top edge keeps 110 from the window's top.
        {"narrow and short", 2, 4, 1.0f, {-500, 0}, {110, 320}},
        {"narrow and short, asked high", 2, 4, 1.0f, {500, 500}, {110, 320}},
        // 275 x 250 at 1.018: mx = max(20, (320 - 280) / 2) = 20; vertical
        // room (480 - 254.5) / 2 > 20, so my = min(20, 112.7) = 20.
        {"fitted", 10, 11, 280.0f / 275, {0, 0}, {20, 205.45f}},
    };
    for (const PanCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        TestGuiBoard* board = show(c.rows, c.cols, 25);
        board->pan(c.request, nullptr, c.scale);
        EXPECT_NEAR(board->getPositionX(), c.expected.x, 0.01);
        EXPECT_NEAR(board->getPositionY(), c.expected.y, 0.01);
    }
}

TEST_F(BoardGeometryTest, SolvedPansGoToTheBoundsAndAnimateForHalfASecond) {
    setWindow(768, 1024);
    TestGuiBoard* board = show(10, 11, 25, /*solved=*/true);
    // Bounds (126.5, 254.5, 515, 515): centred, top on 769.5, whatever is asked.
    for (const Point& request : {Point(0, 0), Point(-500, 900), Point(300, 300)}) {
        board->pan(request, nullptr, 1.2f);
        EXPECT_NEAR(board->getPositionX(), 384 - 165, 1e-3);
        EXPECT_NEAR(board->getPositionY(), 769.5f - 300, 1e-3);
    }
    engine::Array* actions = engine::Array::create();
    // The solved minimum here is 515 / 275: the picture fills the bounds' width.
    const float z = board->zoom(0.0f, Point(0, 0), actions);
    EXPECT_FLOAT_EQ(z, 515.0f / 275);
    ASSERT_EQ(actions->count(), 2u);
    auto* scale = dynamic_cast<engine::ScaleTo*>(actions->objectAtIndex(0));
    auto* move = dynamic_cast<engine::MoveTo*>(actions->objectAtIndex(1));
    ASSERT_NE(scale, nullptr);
    ASSERT_NE(move, nullptr);
    EXPECT_FLOAT_EQ(scale->getDuration(), 0.5f);
    EXPECT_FLOAT_EQ(scale->getEndScaleX(), 515.0f / 275);
    EXPECT_FLOAT_EQ(move->getDuration(), 0.5f);
    EXPECT_NEAR(move->getEndPosition().x, 126.5f, 1e-3);
    EXPECT_NEAR(move->getEndPosition().y, 769.5f - 250 * 515.0f / 275, 1e-3);
}

TEST_F(BoardGeometryTest, UnsolvedAnimationsLastAFifthOfASecondAndChangeNothingYet) {
    TestGuiBoard* board = show(10, 11, 25);
    const float before = board->getScale();
    const Point where = board->getPosition();
    engine::Array* actions = engine::Array::create();
    board->zoom(2.0f, Point(0, 0), actions);
    ASSERT_EQ(actions->count(), 2u);
    EXPECT_FLOAT_EQ(static_cast<engine::ActionInterval*>(actions->objectAtIndex(0))->getDuration(), 0.2f);
    EXPECT_FLOAT_EQ(static_cast<engine::ActionInterval*>(actions->objectAtIndex(1))->getDuration(), 0.2f);
    EXPECT_FLOAT_EQ(board->getScale(), before);
    EXPECT_EQ(board->getPosition(), where);
}

TEST_F(BoardGeometryTest, RotationRefitsAFittedBoardAndClampsAnother) {
    TestGuiBoard* board = show(10, 11, 25);
    EXPECT_FLOAT_EQ(board->getScale(), 280.0f / 275);
    EXPECT_TRUE(board->getIsFitZoom());
    setWindow(480, 320);
    board->rotateBoardToOrientation();
    EXPECT_FLOAT_EQ(board->getScale(), 280.0f / 250);  // the new fit
    EXPECT_TRUE(board->getIsFitZoom());

    board->zoom(3.5f, Point(0, 0));  // max here is 3.6
    board->pan(Point(-400, -300), nullptr);
    EXPECT_FALSE(board->getIsFitZoom());
    setWindow(320, 480);
    board->rotateBoardToOrientation();
    EXPECT_FLOAT_EQ(board->getScale(), 2.4f);  // clamped to the new maximum
    // 660 x 600 in 320 x 480: x in [-360, 20], y in [-140, 20].
    EXPECT_NEAR(board->getPositionX(), -360, 1e-3);
    EXPECT_NEAR(board->getPositionY(), -140, 1e-3);
}

TEST_F(BoardGeometryTest, ZeroSizedBoardMakesNoInfiniteZoom) {
    TestGuiBoard* board = show(10, 11, 25);
    board->cellSize = 0;  // a board of width 0
    for (const Size& w : {Size(320, 480), Size(0, 0)}) {
        EXPECT_TRUE(std::isfinite(board->getInitialZoomForWinSize(w)));
        EXPECT_TRUE(std::isfinite(board->getMinZoomForWinSize(w)));
    }
    EXPECT_TRUE(std::isfinite(board->zoom(2.0f, Point(0, 0))));
    EXPECT_TRUE(std::isfinite(board->getPositionX()));
    EXPECT_TRUE(std::isfinite(board->getPositionY()));
    EXPECT_FALSE(board->getIsPointOnBoard(Point(3, 3)));
}

// Random windows and boards against the formulas, recomputed in doubles.
TEST_F(BoardGeometryTest, RandomWindowsAndBoardsFollowTheFormulas) {
    std::mt19937 random(12);
    std::uniform_real_distribution<float> side(150.0f, 2000.0f);
    std::uniform_int_distribution<int> cells(1, 40);
    std::uniform_int_distribution<int> cellSize(5, 60);
    std::uniform_real_distribution<float> anywhere(-3000.0f, 3000.0f);
    std::uniform_real_distribution<float> scales(-1.0f, 8.0f);
    for (int round = 0; round < 12; ++round) {
        TearDown();
        SetUp();
        const int rows = cells(random), cols = cells(random), s = cellSize(random);
        TestGuiBoard* board = show(rows, cols, s);
        ASSERT_NE(board, nullptr);
        for (int step = 0; step < 20; ++step) {
            const double W = side(random), H = side(random);
            const bool tablet = step % 3 == 0;
            board->setDevice(2.0f, tablet);
            const Size w(static_cast<float>(W), static_cast<float>(H));
            const double bw = cols * s, bh = rows * s;
            const double factor = W / (tablet ? (W > H ? 1024 : 768) : 320);
            const double fit = std::min((W - 40) / bw, (H - 40) / bh);
            const double hi = factor * (tablet ? 3.0 : 2.4);
            const double lo = std::min(fit, factor * (tablet ? 23 : 17) / s);
            SCOPED_TRACE(testing::Message() << rows << "x" << cols << " s " << s << " in " << W << "x" << H);
            EXPECT_NEAR(board->getInitialZoomForWinSize(w), fit, 1e-4 * std::fabs(fit) + 1e-5);
            EXPECT_NEAR(board->getMaxZoomForWinSize(w), hi, 1e-4 * hi);
            EXPECT_NEAR(board->getMinZoomForWinSize(w), lo, 1e-4 * std::fabs(lo) + 1e-5);

            board->setFitZoom(false);
            const float request = scales(random);
            const float z = board->zoom(request, Point(0, 0), nullptr, w);
            const double expected = lo > hi ? hi : std::min(hi, std::max<double>(lo, request));
            EXPECT_NEAR(z, expected, 1e-4 * expected + 1e-5);

            const Point ask(anywhere(random), anywhere(random));
            board->pan(ask, nullptr, z, w);
            const double sw = bw * z, sh = bh * z;
            const double mx = std::max(20.0, (W - sw) / 2);
            const double my = std::min(mx, std::max(20.0, (H - sh) / 2));
            const double x = std::max(W - sw - mx, std::min<double>(mx, ask.x));
            const double y = std::max(H - sh - my, std::min<double>(my, ask.y));
            EXPECT_NEAR(board->getPositionX(), x, 0.01 + 1e-5 * std::fabs(x));
            EXPECT_NEAR(board->getPositionY(), y, 0.01 + 1e-5 * std::fabs(y));
        }
    }
}

}  // namespace
