// The congratulations overlay's node tree, its play-time text, its buttons'
// rules and the three click handlers, without a host (every host answer takes
// its fallback: colours 0, texts their keys, density 2, a phone).

#include "engine/render/Renderer.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "tests/unit/gui_board_test_support.h"

using board_test::BoardTest;
using board_test::TestGuiBoard;
using engine::Node;
using engine::Point;
using engine::Rect;
using engine::Size;

namespace {

// Exercises the play-time formatter by itself, then the overlay that a solved board puts on its
// background node. The formatter cases compare finished strings. The overlay tests set the volume,
// index or files first, call show() to open a solved puzzle, and then find the nodes by tag or
// type to check their places, number and visibility. Clicks are judged by the log: with no host to
// answer, a call to it leaves a "not found" message.
struct FormatCase {
    const char* format;
    // The largest case, 2562047788015215 hours, 30 minutes and 7 seconds, is 9223372036854775807
    // seconds, the greatest long long, so the hours need 64 bits.
    long long h, m, s;
    const char* expected;
};

// A format may hold up to three integer conversions, which take hours, minutes and seconds in that
// order. One piece outside these rules rejects the whole format, since printf would otherwise read
// arguments that were not passed or have another type. The built-in form then gives 1:02:05.
TEST(BoardPlayTimeFormat, HostFormatsAreCheckedBeforeUse) {
    const FormatCase cases[] = {
        {"Solved in %lld:%02lld:%02lld", 1, 2, 5, "Solved in 1:02:05"},
        {"%d h %i min %u s", 1, 2, 5, "1 h 2 min 5 s"},
        {"%02d:%02d", 1, 2, 5, "01:02"},  // fewer conversions take the first values
        {"%%d %lld%%", 1, 2, 5, "%d 1%"},
        {"%5lld|%-3lld|%+d", 7, 8, 9, "    7|8  |+9"},
        {"% d|%03d|%hd", 7, 8, 9, " 7|008|9"},
        {"AllCongratulationsTimerMessage", 1, 2, 5, "AllCongratulationsTimerMessage"},  // a missing text shows its key
        {"", 1, 2, 5, ""},
        {"%lld:%02lld:%02lld", 2562047788015215LL, 30, 7, "2562047788015215:30:07"},
        // Anything else falls back to the built-in format.
        {"%s", 1, 2, 5, "1:02:05"},
        {"%n%d", 1, 2, 5, "1:02:05"},
        {"%d %d %d %d", 1, 2, 5, "1:02:05"},
        {"%.2d", 1, 2, 5, "1:02:05"},
        {"%*d", 1, 2, 5, "1:02:05"},
        {"%1$d", 1, 2, 5, "1:02:05"},
        {"%999999999d", 1, 2, 5, "1:02:05"},
        {"%x:%o", 1, 2, 5, "1:02:05"},
        {"%f", 1, 2, 5, "1:02:05"},
        {"time %", 1, 2, 5, "1:02:05"},
        {"%ll", 1, 2, 5, "1:02:05"},
        {nullptr, 1, 2, 5, "1:02:05"},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.format ? c.format : "(null)");
        const std::string text = BrGenGuiBoard::formatPlayTime(c.format, c.h, c.m, c.s);

        EXPECT_EQ(text, c.expected);
    }
}

class BoardCongratulationsTest : public BoardTest {
protected:
    // The asset directory is added before any board is shown. The window size matters too:
    // inWindow() adds half of 768 x 1024, so it only fits tests that keep this window.
    void SetUp() override {
        BoardTest::SetUp();
        engine::Renderer::getInstance().addResourceDirectory(std::string(LINKOLO_SOURCE_DIR) + "/host/assets/");
        setWindow(768, 1024);
    }
    // Null when there is no background or no overlay on it, so tests assert it before using the
    // helpers that look inside.
    Node* overlay() const {
        return background_ ? background_->getChildByTag(BrGenGuiBoard::kCongratulationsTag) : nullptr;
    }
    // Counts matching children because getChildByTag returns a single node and would not reveal a
    // second overlay.
    int overlays() const {
        int n = 0;
        for (Node* child : background_->getChildren()) n += child->getTag() == BrGenGuiBoard::kCongratulationsTag;
        return n;
    }
    // Needs an existing overlay, as its result is dereferenced unchecked.
    engine::Menu* menu() const {
        for (Node* child : overlay()->getChildren()) {
            if (auto* m = dynamic_cast<engine::Menu*>(child)) return m;
        }
        return nullptr;
    }
    // The name line is known only by what it is not: the first label without the play-time tag.
    // Null means that no name is shown.
    engine::Label* nameLine() const {
        for (Node* child : overlay()->getChildren()) {
            auto* label = dynamic_cast<engine::Label*>(child);
            if (label && label->getTag() != BrGenGuiBoard::kPlayTimeLineTag) return label;
        }
        return nullptr;
    }
    // Window coordinates of a node placed in the overlay (origin at the centre).
    static Point inWindow(const Node* node) { return node->getPosition() + Point(384, 512); }
};

TEST_F(BoardCongratulationsTest, ShownForASolvedBoardAtItsMinimumZoom) {
    TestGuiBoard* board = show(10, 11, 25, /*solved=*/true);
    ASSERT_NE(board, nullptr);
    ASSERT_NE(overlay(), nullptr);
    EXPECT_EQ(overlay()->getZOrder(), 1);
    EXPECT_EQ(overlay()->getPosition(), Point(384, 512));
    // The board's own touches are off while the overlay is up, which leaves taps to the menu.
    EXPECT_FALSE(board->isTouchEnabled());

    // The picture: 275 x 250 at 515 / 275 in the bounds (126.5, 254.5, 515, 515).
    const Rect frame = board->getBoardFrame();
    EXPECT_NEAR(frame.origin.x, 126.5f, 1e-3);
    // The frame is one point smaller than the picture, 514 instead of 515 wide, so its middle is
    // 126.5 + 257 = 383.5 and not the window's 384.
    const float cx = frame.getMidX();
    // The layout scale is 1 for this window at density 2, so the distances below are plain points.
    const float k = 1.0f;

    Node* time = overlay()->getChildByTag(BrGenGuiBoard::kPlayTimeLineTag);
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(static_cast<engine::Label*>(time)->getString(), "AllCongratulationsTimerMessage");
    EXPECT_FALSE(time->isVisible());  // no play time yet
    // Anchored at its bottom edge, the time line grows upwards, away from the picture; the name is
    // anchored at its top and grows downwards.
    EXPECT_EQ(time->getAnchorPoint(), Point(0.5f, 0));
    EXPECT_NEAR(inWindow(time).x, cx, 1e-3);
    EXPECT_NEAR(inWindow(time).y, frame.getMaxY() + 10 * k, 1e-3);

    engine::Label* name = nameLine();
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->getString(), "Kite");
    EXPECT_EQ(name->getAnchorPoint(), Point(0.5f, 1));
    EXPECT_NEAR(inWindow(name).y, frame.getMinY() - 10 * k, 1e-3);

    engine::Menu* items = menu();
    ASSERT_NE(items, nullptr);
    ASSERT_EQ(items->getChildrenCount(), 3u);
    Node* prev = items->getChildren()[0];
    Node* next = items->getChildren()[1];
    Node* leave = items->getChildren()[2];
    EXPECT_EQ(leave->getTag(), BrGenGuiBoard::kSolvedItemTag);
    // The leave item covers the whole window, the two buttons included, so it must not take taps
    // that are meant for them.
    EXPECT_EQ(leave->getContentSize(), Size(768, 1024));
    EXPECT_EQ(inWindow(leave), Point(384, 512));
    // Buttons of one width, 72 high, 6.5 either side of the centre line, 56 up.
    EXPECT_EQ(prev->getContentSize(), next->getContentSize());
    EXPECT_FLOAT_EQ(prev->getContentSize().height, 72 * k);
    EXPECT_EQ(prev->getAnchorPoint(), Point(1, 0));
    EXPECT_EQ(next->getAnchorPoint(), Point(0, 0));
    // With the anchors at the inner corners, the right edge of prev lies at 383.5 - 6.5 = 377 and
    // the left edge of next at 390, a gap of 13.
    EXPECT_NEAR(inWindow(prev).x, cx - 6.5f * k, 1e-3);
    EXPECT_NEAR(inWindow(next).x, cx + 6.5f * k, 1e-3);
    EXPECT_NEAR(inWindow(prev).y, 56 * k, 1e-3);
    EXPECT_NEAR(inWindow(next).y, 56 * k, 1e-3);
    // The name wraps to twice the button width plus 13.
    EXPECT_FLOAT_EQ(name->getContentSize().width, 2 * (prev->getContentSize().width + 6.5f * k));
}

TEST_F(BoardCongratulationsTest, TwoCallsLeaveOneOverlayAndClearingRestoresTouches) {
    TestGuiBoard* board = show(10, 11, 25, /*solved=*/true);
    // show() has already built one overlay, so each of these calls has to replace the one before
    // it.
    board->showCongratulations(BrGenPuzzle::mainPuzzle());
    board->showCongratulations(BrGenPuzzle::mainPuzzle());
    EXPECT_EQ(overlays(), 1);
    board->clearCongratulations();
    EXPECT_EQ(overlays(), 0);
    EXPECT_TRUE(board->isTouchEnabled());
    // A rotation of a solved board at its minimum zoom builds it again.
    board->rotateBoardToOrientation();
    EXPECT_EQ(overlays(), 1);
}

TEST_F(BoardCongratulationsTest, AnotherPuzzleChangesNothing) {
    TestGuiBoard* board = show(10, 11, 25, /*solved=*/true);
    // Starts from no overlay and enabled touches, so that a wrongly accepted puzzle would show in
    // both checks below.
    board->clearCongratulations();
    auto* other = new BrGenPuzzle();
    board->showCongratulations(other);
    board->showCongratulations(nullptr);
    EXPECT_EQ(overlays(), 0);
    EXPECT_TRUE(board->isTouchEnabled());
    other->release();
}

TEST_F(BoardCongratulationsTest, WeeklyBonusVolumesHaveNoButtons) {
    // Has to be set before show(), which opens the puzzle.
    volume_ = "2026-51WeeklyBonus";
    show(10, 11, 25, /*solved=*/true);
    ASSERT_NE(overlay(), nullptr);
    // Only the full-window leave item remains, so a tap can still end the puzzle.
    ASSERT_EQ(menu()->getChildrenCount(), 1u);
    EXPECT_EQ(menu()->getChildren()[0]->getTag(), BrGenGuiBoard::kSolvedItemTag);
}

TEST_F(BoardCongratulationsTest, AnEmptyNameShowsNoNameLine) {
    std::string caf = testing_support::readFile(dir_ + "caf.xml");
    // The 6 characters of ">Kite<" shrink to "><", which leaves the element in place but empty. If
    // the text were not found, replace would throw. The file is rewritten before show() reads it.
    caf.replace(caf.find(">Kite<"), 6, "><");
    testing_support::writeFile(dir_ + "caf.xml", caf);
    show(10, 11, 25, /*solved=*/true);
    ASSERT_NE(overlay(), nullptr);
    EXPECT_EQ(nameLine(), nullptr);
}

TEST_F(BoardCongratulationsTest, PreferencesShowThePlayTimeOnlyWhenThereIsSome) {
    TestGuiBoard* board = show(10, 11, 25, /*solved=*/true);
    // Fetched once and used after each update, so updatePreferences has to change this node in
    // place rather than build a new overlay.
    Node* time = overlay()->getChildByTag(BrGenGuiBoard::kPlayTimeLineTag);
    engine::UserDefault::getInstance().setBoolForKey("Settings-ShowTime", true);
    board->updatePreferences();
    EXPECT_FALSE(time->isVisible()) << "a play time of 0 hides the line";
    engine::UserDefault::getInstance().setBoolForKey("Settings-ShowTime", false);
    board->updatePreferences();
    EXPECT_FALSE(time->isVisible());
    EXPECT_FALSE(board->getIsShowPlayTime());
}

TEST_F(BoardCongratulationsTest, TabletButtonsStayInsideTheWindow) {
    // A short tablet window: the header reaches above the window, so the free
    // space above the icon is negative; the buttons keep a gap of 0.
    setWindow(1024, 500);
    TestGuiBoard* board = show(10, 11, 25, /*solved=*/true);
    board->setDevice(2.0f, true);
    // The device changed after show() had built the overlay, so it is built again with the
    // tablet's values.
    board->showCongratulations(BrGenPuzzle::mainPuzzle());
    ASSERT_EQ(menu()->getChildrenCount(), 3u);
    const Node* prev = menu()->getChildren()[0];
    // Half of the window height of 500 is added here, because inWindow() is made for a height of
    // 1024.
    EXPECT_GE(prev->getPositionY() + 250, 0.0f);
    EXPECT_LE(prev->getPositionY() + 250, 56.0f);
}

struct ClickCase {
    int index, size;
    bool prev, next;
};

// The previous puzzle needs 0 < index < size, the next one 0 <= index < size - 1. An index outside
// the volume, such as -1 or 40 of 40, allows neither.
TEST_F(BoardCongratulationsTest, ButtonsActOnlyWithinTheVolume) {
    const ClickCase cases[] = {
        {0, 40, false, true},   {12, 40, true, true}, {39, 40, true, false}, {-1, 40, false, false},
        {40, 40, false, false}, {0, 1, false, false}, {0, 0, false, false},
    };
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "index " << c.index << " of " << c.size);
        // Gives each case a fresh board. The index and the volume size are set after SetUp and
        // before show(), so the new board is opened with them.
        TearDown();
        SetUp();
        index_ = c.index;
        volumeSize_ = c.size;
        TestGuiBoard* board = show(10, 11, 25, /*solved=*/true);
        // Drops what show() logged, so the checks see only the messages of the handlers.
        log_.clear();
        board->onPrevPuzzleClicked();
        EXPECT_EQ(log_.contains("onNativePlayPrevPuzzle() not found"), c.prev);
        board->onNextPuzzleClicked();
        EXPECT_EQ(log_.contains("onNativePlayNextPuzzle() not found"), c.next);
        board->onSolvedPuzzleClicked();
        // Leaving has no index rule: it is expected in every case, even for an empty volume.
        EXPECT_TRUE(log_.contains("com/brellinpuzzles/generic/GenPuzzleActivity/onNativeExitPuzzle() not found"));
    }
}

TEST_F(BoardCongratulationsTest, TapsReachTheButtonsOrLeaveThePuzzle) {
    TestGuiBoard* board = show(10, 11, 25, /*solved=*/true);
    const Node* next = menu()->getChildren()[1];
    // The button is anchored at its lower left corner, so half its width and half of its 72 points
    // of height lead to its centre.
    const Point centre = inWindow(next) + Point(next->getContentSize().width / 2, 36);
    log_.clear();
    // View coordinates: y down.
    down(1, centre.x, 1024 - centre.y);
    // The centre lies 56 + 36 = 92 above the bottom edge, which is 932 from the top in view
    // coordinates.
    up(1, centre.x, 1024 - centre.y);
    EXPECT_TRUE(log_.contains("onNativePlayNextPuzzle() not found"));
    // The leave item lies under this point as well, yet one tap may trigger only one of them.
    EXPECT_FALSE(log_.contains("onNativeExitPuzzle"));
    log_.clear();
    down(2, 384, 500);
    // A point over the picture and away from both buttons, so only the leave item can take it.
    up(2, 384, 500);
    EXPECT_TRUE(log_.contains("onNativeExitPuzzle() not found"));
    EXPECT_TRUE(board->take().empty()) << "the board's own touches are off";
}

}  // namespace
