// The board's touch recognition as tables of timed touch events on the
// manual clock: taps, long presses, drags, pans, pinches, the second and
// third finger, cancels, closing and the cursor tip.

#include <algorithm>
#include <initializer_list>

#include "engine/actions/ScaleTo.h"
#include "engine/core/Touch.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "tests/unit/gui_board_test_support.h"

using board_test::BoardTest;
using board_test::TestGuiBoard;
using engine::Point;
using Calls = std::vector<std::string>;

namespace {

// One step of a script: advance the clock by dt and run a frame, then do
// the event ('d' down, 'm' move, 'u' up, 'c' cancel, 'w' only wait) with
// touch id at the view point (x, y).
struct Ev {
    double dt;
    char kind;
    int id;
    float x, y;
};

struct ScriptCase {
    const char* name;
    std::vector<Ev> script;
    Calls expected;
};

class BoardGesturesTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        // Near 0 the clock keeps sub-microsecond steps exact enough to test 0.30 s.
        clock_.clock().set(1.0e6);
        // Cases replayed in one test start from the default view.
        engine::FileUtils::getInstance().removeFile(guiPath());
    }

    // The board at scale 2 with its lower-left corner at (-100, -20): board
    // point b shows at view (2 b.x - 100, 500 - 2 b.y); so view (120, 280) is
    // board (110, 110), in cell (5, 4) whose cut centre is (112, 112). The
    // cursor is at (137.5, 137.5). Tolerances: tap 25 (half a cell at scale
    // 2, under 40), tap candidate 17.5 (0.7 cell, under moveTolerance 20).
    TestGuiBoard* prepare(bool direct, bool solved = false) {
        TestGuiBoard* board = show(10, 11, 25, solved);
        if (!board) return nullptr;
        board->setShowCursorTip(false);
        board->setIsDirectTouch(direct);
        if (!solved) {
            board->setFitZoom(false);
            board->zoom(2.0f, Point(0, 0));
            board->pan(Point(-100, -20), nullptr);
        }
        board->take();
        return board;
    }

    void play(const std::vector<Ev>& script) {
        for (const Ev& e : script) {
            if (e.dt > 0) frame(e.dt);
            switch (e.kind) {
                case 'd':
                    down(e.id, e.x, e.y);
                    break;
                case 'm':
                    move(e.id, e.x, e.y);
                    break;
                case 'u':
                    up(e.id, e.x, e.y);
                    break;
                case 'c':
                    cancel(e.id, e.x, e.y);
                    break;
                default:
                    break;
            }
        }
    }

    // Each case on a fresh board (direct or cursor mode): its calls.
    void runCases(bool direct, const std::vector<ScriptCase>& cases) {
        for (const ScriptCase& c : cases) {
            SCOPED_TRACE(c.name);
            TearDown();
            SetUp();
            TestGuiBoard* board = prepare(direct);
            ASSERT_NE(board, nullptr);
            board->pressResult = true;
            play(c.script);
            EXPECT_EQ(board->take(), c.expected);
        }
    }

    // Only the names of the calls ("tap 1,2" -> "tap").
    static Calls names(const Calls& calls) {
        Calls out;
        for (const std::string& c : calls) out.push_back(c.substr(0, c.find(' ')));
        return out;
    }
    static int count(const Calls& calls, const std::string& name) {
        const Calls n = names(calls);
        return static_cast<int>(std::count(n.begin(), n.end(), name));
    }
};

TEST_F(BoardGesturesTest, TapsAndLongPressesInDirectMode) {
    const Calls tap = {"begin 110,110", "detectedTap 110,110", "tap 110,110", "end 112,112"};
    const std::vector<ScriptCase> cases = {
        {"lifted at 0.30 s is a tap", {{0, 'd', 1, 120, 280}, {0.30, 'u', 1, 120, 280}}, tap},
        {"lifted at 0.31 s is not",
         {{0, 'd', 1, 120, 280}, {0.31, 'u', 1, 120, 280}},
         {"begin 110,110", "end 137.5,137.5"}},
        // The first move (12) is absorbed into the slack: 12 more stays under 25 - 12.
        {"within the tolerance less the slack",
         {{0, 'd', 1, 120, 280}, {0.05, 'm', 1, 132, 280}, {0.05, 'm', 1, 144, 280}, {0.05, 'u', 1, 144, 280}},
         tap},
        {"beyond it",
         {{0, 'd', 1, 120, 280}, {0.05, 'm', 1, 132, 280}, {0.05, 'm', 1, 146, 280}, {0.05, 'u', 1, 146, 280}},
         {"begin 110,110", "end 150.5,137.5"}},
        {"a system cancel within the limits is a tap", {{0, 'd', 1, 120, 280}, {0.1, 'c', 1, 120, 280}}, tap},
        {"held 0.35 s is a long press",
         {{0, 'd', 1, 120, 280}, {0.35, 'w', 0, 0, 0}, {0.05, 'u', 1, 120, 280}},
         {"begin 110,110", "detectedPress 110,110", "press 110,110", "end 112,112"}},
        {"lifted at 0.34 s is neither",
         {{0, 'd', 1, 120, 280}, {0.34, 'u', 1, 120, 280}},
         {"begin 110,110", "end 137.5,137.5"}},
        {"moving more than moveTolerance cancels the long press",
         {{0, 'd', 1, 120, 280}, {0.1, 'm', 1, 141, 280}, {0.5, 'u', 1, 141, 280}},
         {"begin 110,110", "end 148,137.5"}},
        {"moving 20 keeps it",
         {{0, 'd', 1, 120, 280}, {0.1, 'm', 1, 140, 280}, {0.3, 'w', 0, 0, 0}, {0.1, 'u', 1, 140, 280}},
         {"begin 110,110", "detectedPress 110,110", "press 110,110", "end 112,112"}},
    };
    runCases(true, cases);
}

TEST_F(BoardGesturesTest, LongPressOffTheBoardOnlyReportsTheDetection) {
    TestGuiBoard* board = prepare(true);
    board->pan(Point(20, -20), nullptr);  // the board's left edge at x = 20
    play({{0, 'd', 1, 10, 280}, {0.35, 'w', 0, 0, 0}, {0.05, 'u', 1, 10, 280}});
    EXPECT_EQ(board->take(), (Calls{"begin -5,110", "detectedPress -5,110", "end 137.5,137.5"}));
}

TEST_F(BoardGesturesTest, CursorModeAbsorbsTheFirstMoveAndActsAtTheCursor) {
    const std::vector<ScriptCase> cases = {
        {"tap at the cursor",
         {{0, 'd', 1, 40, 400}, {0.1, 'u', 1, 40, 400}},
         {"begin 137.5,137.5", "detectedTap 137.5,137.5", "tap 137.5,137.5", "end 137.5,137.5"}},
        // The first move (30 view points) leaves the cursor and the previous
        // location where they were; the next move then carries the cursor
        // from the touch's first location: 40 view points, 20 board points.
        {"first move absorbed",
         {{0, 'd', 1, 40, 400}, {0.05, 'm', 1, 70, 400}, {0.05, 'm', 1, 80, 400}, {0.05, 'u', 1, 80, 400}},
         {"begin 137.5,137.5", "end 157.5,137.5"}},
        {"long press at the cursor",
         {{0, 'd', 1, 40, 400}, {0.35, 'w', 0, 0, 0}, {0.05, 'u', 1, 40, 400}},
         {"begin 137.5,137.5", "detectedPress 137.5,137.5", "press 137.5,137.5", "end 137.5,137.5"}},
    };
    runCases(false, cases);
}

TEST_F(BoardGesturesTest, PanModeStartsBeyondTwentyPoints) {
    TestGuiBoard* board = prepare(true);
    board->setIsPanOnly(true);
    play({{0, 'd', 1, 120, 280},
          {0.05, 'm', 1, 121, 280},  // re-bases the start at 121
          {0.05, 'm', 1, 141, 280},  // 20 from the start: nothing yet
          {0.05, 'm', 1, 142, 280},  // 21: the board follows this move
          {0.05, 'm', 1, 152, 290},
          {0.05, 'u', 1, 152, 290}});
    EXPECT_EQ(board->take(), (Calls{"begin 110,110", "pan 1,0", "pan 10,-10", "end 137.5,137.5"}));
    EXPECT_EQ(board->getPosition(), Point(-89, -30));
    EXPECT_FALSE(board->getIsPanning());
}

TEST_F(BoardGesturesTest, DragFollowsTheCursorAndASecondFingerEndsIt) {
    for (bool endAccepts : {true, false}) {
        SCOPED_TRACE(endAccepts ? "end handler accepts" : "end handler refuses");
        TearDown();
        SetUp();
        TestGuiBoard* board = prepare(true);
        board->beginResult = true;
        board->endResult = endAccepts;
        play({{0, 'd', 1, 120, 280}, {0.05, 'm', 1, 150, 280}});
        EXPECT_EQ(board->take(), (Calls{"begin 110,110", "detectedDrag 152.5,137.5", "drag 152.5,137.5"}));
        EXPECT_TRUE(board->getIsDragging());
        play({{0.05, 'd', 2, 200, 280}});
        EXPECT_EQ(board->take(), (Calls{"multiBegin 152.5,137.5", "end 152.5,137.5"}));
        EXPECT_EQ(board->getIsDragging(), !endAccepts);
        EXPECT_FALSE(board->getIsLongPressPending());
        play({{0.02, 'm', 2, 202, 281}, {0.02, 'm', 1, 151, 281}, {0.02, 'm', 2, 204, 282}});
        EXPECT_EQ(count(board->take(), "end"), endAccepts ? 0 : 3);
        play({{0.02, 'u', 1, 151, 281}, {0.02, 'u', 2, 204, 282}});
        EXPECT_FALSE(board->getIsDragging());
        EXPECT_EQ(board->getFirstTouch(), nullptr);
    }
}

TEST_F(BoardGesturesTest, TwoFingersPanOnlyAtOrAboveTheFittingZoom) {
    for (float scale : {0.8f, 2.0f}) {
        SCOPED_TRACE(scale);
        TearDown();
        SetUp();
        TestGuiBoard* board = prepare(true);
        board->zoom(scale, Point(0, 0));
        const Point at = board->getPosition();
        // Small steps keep the distance within 8 points: a translation.
        play({{0, 'd', 1, 100, 240},
              {0.02, 'd', 2, 220, 240},
              {0.02, 'm', 1, 103, 242},
              {0.02, 'm', 2, 223, 242},
              {0.02, 'm', 1, 106, 244},
              {0.02, 'm', 2, 226, 244}});
        Calls calls = board->take();
        EXPECT_EQ(count(calls, "zoom"), 0);
        EXPECT_EQ(count(calls, "pan"), scale < 1.0f ? 0 : 4);
        EXPECT_TRUE(board->getIsPanning());
        EXPECT_FALSE(board->getIsZooming());
        if (scale < 1.0f) {
            EXPECT_EQ(board->getPosition(), at);
        } else {
            // Each step moves the midpoint by 1.5 right and 1 up (view down).
            EXPECT_EQ(board->getPosition(), at + Point(6, -4));
        }
        // Spreading the fingers zooms around their midpoint.
        const float before = board->getScale();
        play({{0.02, 'm', 1, 86, 244}, {0.02, 'm', 2, 236, 244}});
        calls = board->take();
        EXPECT_TRUE(board->getIsZooming());
        EXPECT_GE(count(calls, "zoom"), 1);
        EXPECT_GT(board->getScale(), before);
        EXPECT_EQ(count(calls, "pan"), scale < 1.0f ? 0 : 2);
        // The zoom starts from the 8-point threshold: 150 apart against 120 + 8.
        EXPECT_NEAR(board->getScale() / before, 150.0f / 128.0f, 1e-3f);
        play({{0.02, 'u', 1, 86, 244}, {0.02, 'u', 2, 236, 244}});
    }
}

TEST_F(BoardGesturesTest, ThirdFingerIsRefusedAndTheSurvivorOfATwoFingerPanKeepsPanning) {
    TestGuiBoard* board = prepare(true);
    play({{0, 'd', 1, 100, 240}, {0.02, 'd', 2, 220, 240}, {0.02, 'd', 3, 160, 100}});
    EXPECT_EQ(names(board->take()), (Calls{"begin", "multiBegin", "end"}));
    ASSERT_NE(board->getSecondTouch(), nullptr);
    EXPECT_EQ(board->getSecondTouch()->getID(), 2);
    play({{0.02, 'm', 3, 170, 100}, {0.02, 'u', 3, 170, 100}});
    EXPECT_TRUE(board->take().empty());

    play({{0.02, 'm', 1, 103, 242}});
    EXPECT_EQ(board->take(), (Calls{"pan 1.5,-1"}));
    play({{0.02, 'u', 1, 103, 242}});
    EXPECT_EQ(names(board->take()), (Calls{"multiEnd"}));
    EXPECT_TRUE(board->getIsPanning());
    EXPECT_EQ(board->getFirstTouch()->getID(), 2);
    EXPECT_EQ(board->getFirstTouchTime(), 0.0);
    // The remaining finger pans by its own moves and can no longer tap.
    play({{0.02, 'm', 2, 233, 240}, {0.02, 'm', 2, 235, 236}, {0.02, 'u', 2, 235, 236}});
    EXPECT_EQ(board->take(), (Calls{"pan 13,0", "pan 2,4", "end 137.5,137.5"}));
    EXPECT_FALSE(board->getIsPanning());
}

TEST_F(BoardGesturesTest, SecondFingerRefusedByTheGameIsNotTracked) {
    TestGuiBoard* board = prepare(true);
    board->multiBeginResult = false;
    play({{0, 'd', 1, 120, 280}, {0.02, 'd', 2, 220, 240}, {0.05, 'u', 1, 120, 280}});
    EXPECT_EQ(board->take(),
              (Calls{"begin 110,110", "multiBegin 137.5,137.5", "detectedTap 110,110", "tap 110,110", "end 112,112"}));
    EXPECT_EQ(board->getSecondTouch(), nullptr);
}

TEST_F(BoardGesturesTest, CoincidentFingersMakeNoInfiniteZoom) {
    TestGuiBoard* board = prepare(true);
    // Both fingers at one point, then apart and back: the pinch steps with a
    // divisor of 0 are skipped.
    play({{0, 'd', 1, 150, 240},
          {0.02, 'd', 2, 150, 240},
          {0.02, 'm', 1, 130, 240},
          {0.02, 'm', 1, 150, 240},
          {0.02, 'm', 2, 150, 240},
          {0.02, 'm', 2, 170, 240}});
    EXPECT_TRUE(std::isfinite(board->getScale()));
    EXPECT_GT(board->getScale(), 0.0f);
    EXPECT_TRUE(std::isfinite(board->getPositionX()));
    EXPECT_TRUE(std::isfinite(board->getPositionY()));
    board->runAnalyze();
    EXPECT_TRUE(std::isfinite(board->smoothedRadial()));
    EXPECT_TRUE(std::isfinite(board->smoothedTangential()));
}

TEST_F(BoardGesturesTest, MotionClassification) {
    TestGuiBoard* board = prepare(true);
    struct Case {
        const char* name;
        Point a0, b0, a1, b1;  // previous and current locations of the two touches
        int kind;
    } cases[] = {
        {"both move alike", {100, 200}, {200, 200}, {110, 200}, {210, 200}, 1},
        {"apart", {100, 200}, {200, 200}, {90, 200}, {210, 200}, 2},
        {"together", {100, 200}, {200, 200}, {105, 200}, {195, 200}, 2},
        {"twist", {100, 200}, {200, 200}, {100, 196}, {200, 204}, 3},
        {"nothing moves", {100, 200}, {200, 200}, {100, 200}, {200, 200}, 1},
        // Met at one point: no direction from the midpoint, so no radial or
        // tangential part; the movements cancel out.
        {"coincident", {140, 200}, {160, 200}, {150, 200}, {150, 200}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        play({{0.02, 'd', 1, c.a0.x, c.a0.y}, {0, 'd', 2, c.b0.x, c.b0.y}});
        board->setSmoothed(0, 0, 0);
        // Both locations change before one classification step.
        engine::Touch* first = board->getFirstTouch();
        engine::Touch* second = board->getSecondTouch();
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        first->setTouchInfo(1, c.a1);
        second->setTouchInfo(2, c.b1);
        board->runAnalyze();
        EXPECT_EQ(board->getTouchesKind(), c.kind);
        if (c.a1 == c.b1) {
            EXPECT_EQ(board->smoothedRadial(), 0.0f);
            EXPECT_EQ(board->smoothedTangential(), 0.0f);
        }
        play({{0.02, 'u', 1, c.a1.x, c.a1.y}, {0, 'u', 2, c.b1.x, c.b1.y}});
    }
    // Smoothing: 0.6 of the old value and 0.4 of the new.
    board->setSmoothed(10, 0, 0);
    play({{0.02, 'd', 1, 100, 200}});
    board->getFirstTouch()->setTouchInfo(1, Point(104, 203));
    board->runAnalyze();
    EXPECT_FLOAT_EQ(board->smoothedTranslation(), 6.0f + 0.4f * 2.5f);
    play({{0.02, 'u', 1, 104, 203}});
}

TEST_F(BoardGesturesTest, ClosingEndsTouchesWithoutAMove) {
    const std::vector<ScriptCase> cases = {
        {"a quick touch is no tap", {{0, 'd', 1, 120, 280}}, {"begin 110,110"}},
        {"a drag is not completed",
         {{0, 'd', 1, 120, 280}, {0.05, 'm', 1, 150, 280}},
         {"begin 110,110", "detectedDrag 152.5,137.5", "drag 152.5,137.5"}},
        {"two fingers",
         {{0, 'd', 1, 120, 280}, {0.02, 'd', 2, 200, 280}},
         {"begin 110,110", "multiBegin 137.5,137.5", "end 137.5,137.5"}},
    };
    for (const ScriptCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        TestGuiBoard* board = prepare(true);
        board->beginResult = true;
        play(c.script);
        EXPECT_EQ(board->take(), c.expected);
        engine::NotificationCenter::getInstance().postNotification(NOTIFY_SYSTEM_APP_CLOSING);
        const Calls after = board->take();
        EXPECT_EQ(count(after, "tap") + count(after, "end") + count(after, "drag"), 0) << testing::PrintToString(after);
        EXPECT_EQ(board->getFirstTouch(), nullptr);
        EXPECT_EQ(board->getSecondTouch(), nullptr);
        EXPECT_FALSE(board->getIsDragging());
        EXPECT_FALSE(board->getIsLongPressPending());
        // The fingers lifted later change nothing either.
        play({{0.05, 'u', 1, 150, 280}, {0, 'u', 2, 200, 280}, {0.5, 'w', 0, 0, 0}});
        EXPECT_TRUE(board->take().empty());
    }
}

TEST_F(BoardGesturesTest, CursorTipIsOfferedOnce) {
    TestGuiBoard* board = prepare(false);
    board->setShowCursorTip(true);
    // The cursor (137.5, 137.5) is at view (175, 225); the tip area reaches
    // 25 / 1.5 + 10 / 2 = 21.67 board points around it.
    play({{0, 'd', 1, 40, 400}, {0.1, 'u', 1, 40, 400}});  // elsewhere: an ordinary tap
    EXPECT_EQ(count(board->take(), "tap"), 1);
    EXPECT_TRUE(board->getShowCursorTip());

    log_.clear();
    play({{0.1, 'd', 2, 175 + 43, 225}, {0.1, 'u', 2, 175 + 43, 225}});  // 21.5 board points off: refused
    EXPECT_TRUE(board->take().empty());
    EXPECT_FALSE(board->getShowCursorTip());
    EXPECT_TRUE(log_.contains("onNativeAlertCursorTip() not found"));
    EXPECT_TRUE(engine::UserDefault::getInstance().getBoolForKey("CursorTipWasShown", false));

    play({{0.1, 'd', 3, 175, 225}, {0.1, 'u', 3, 175, 225}});
    EXPECT_EQ(count(board->take(), "tap"), 1);
    // Stored: a board made later does not offer it again.
    engine::UserDefault::getInstance().reload();
    board->removeAllObservers();
    engine::Director::getInstance()->reset();
    board_ = nullptr;
    EXPECT_FALSE(show()->getShowCursorTip());
}

TEST_F(BoardGesturesTest, SolvedBoardsClaimEveryTouchAndDoNothing) {
    TestGuiBoard* board = prepare(true, /*solved=*/true);
    // The solved board shows the overlay, which turns the board's touches off.
    board->clearCongratulations();
    const Point at = board->getPosition();
    play({{0, 'd', 1, 120, 280},
          {0.05, 'd', 2, 200, 280},
          {0.05, 'm', 1, 150, 280},
          {0.4, 'u', 1, 150, 280},
          {0, 'u', 2, 200, 280}});
    EXPECT_TRUE(board->take().empty());
    EXPECT_EQ(board->getFirstTouch(), nullptr);
    EXPECT_EQ(board->getPosition(), at);
}

TEST_F(BoardGesturesTest, TouchesDuringAnAnimationAreRefused) {
    TestGuiBoard* board = prepare(true);
    board->runAction(engine::ScaleTo::create(0.2f, 1.5f));
    play({{0.01, 'd', 1, 120, 280}, {0.05, 'u', 1, 120, 280}});
    EXPECT_TRUE(board->take().empty());
    play({{0.3, 'd', 2, 120, 280}});
    EXPECT_EQ(names(board->take()), (Calls{"begin"}));
}

TEST_F(BoardGesturesTest, TwoFingerTapZoomsWhenEnabled) {
    TestGuiBoard* board = show();  // fitted, scale 1.018 = lastZoom
    board->setShowCursorTip(false);
    board->setTapZoomEnabled(true);
    board->take();
    play({{0, 'd', 1, 100, 240}, {0.05, 'd', 2, 200, 240}, {0.1, 'u', 1, 100, 240}, {0.1, 'u', 2, 200, 240}});
    const Calls calls = board->take();
    ASSERT_EQ(count(calls, "tapZoom"), 1) << testing::PrintToString(calls);
    EXPECT_EQ(count(calls, "tap"), 0);
    // Around the fingers' midpoint, board (127.68, 33.93), to the maximum.
    const std::string& zoomCall =
        *std::find_if(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("tapZoom", 0) == 0; });
    EXPECT_NE(zoomCall.find(" to 2.400"), std::string::npos) << zoomCall;
    EXPECT_NEAR(board->getZoomCenter().x, 130.0f / (280.0f / 275), 0.01f);
    EXPECT_NEAR(board->getZoomCenter().y, (240 - 205.4545f) / (280.0f / 275), 0.01f);
    for (int i = 0; i < 5; ++i) frame(0.1);
    EXPECT_FLOAT_EQ(board->getScale(), 2.4f);
    EXPECT_EQ(board->getNumberOfRunningActions(), 0u);
    // Too slow: no tap zoom.
    play({{0, 'd', 1, 100, 240}, {0.05, 'd', 2, 200, 240}, {0.35, 'u', 1, 100, 240}, {0, 'u', 2, 200, 240}});
    EXPECT_EQ(count(board->take(), "tapZoom"), 0);
}

}  // namespace
