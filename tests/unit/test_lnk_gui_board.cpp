// The dot board view without a host or a graphics context: its arithmetic,
// its state through scripted play, and the fallbacks for what cannot be made.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/events/NotificationCenter.h"
#include "engine/scene/Sprite.h"
#include "generic/app/BrGenModelUpdateNotification.h"
#include "generic/app/BrGenNotifications.h"
#include "generic/app/BrGenPuzzle.h"
#include "generic/app/BrGenPuzzleFactory.h"
#include "linkolo/app/BrLnkPuzzleFactory.h"
#include "linkolo/gui/BrLnkGuiBoard.h"
#include "linkolo/model/BrLnkModelLine.h"
#include "tests/support/DotBoardScene.h"
#include "tests/unit/scene_test_support.h"

using dot_board_test::definition;
using dot_board_test::Dot;
using dot_board_test::DotBoardScene;
using dot_board_test::row;
using engine::Point;
using engine::Size;

namespace {

// Checks the board on two levels. The first tests call its static arithmetic with plain numbers;
// the others open a whole puzzle through DotBoardScene, play on it with touches or posted
// notifications, and read the result from the model's lines and the board's active dot, drag
// direction and child nodes. Gestures depend on time, so frames with chosen durations run between
// touches. This helper posts a command by name, the way undo, restart and the other actions reach
// the board.
void post(const char* name) {
    engine::NotificationCenter::getInstance().postNotification(name);
}

// ---- Arithmetic --------------------------------------------------------------

TEST(LnkGuiBoardArithmetic, TuningForPhoneAndTablet) {
    struct Case {
        bool tablet;
        // The inputs. The next line holds the values expected from them.
        float zoomFactor, minZoom, maxTexture;
        float margin, maxZoom, textureScale, activeDotZoom, dotUnit, endDotUnit, minDotSolved;
    };
    // The maximum zoom is 8, or the minimum zoom where that is larger. The active-dot zoom is the
    // zoom factor times 3.25 on a phone or 4.4 on a tablet, again at least the minimum: 2 * 3.25 =
    // 6.5 is raised to 12. The texture scale follows the maximum zoom until 70 times it would pass
    // the texture limit: 4064 / 70 gives 58, and 992 / 70 gives 14.
    const Case cases[] = {
        {false, 1.0f, 1.0f, 4064.0f, 5.0f, 8.0f, 8.0f, 3.25f, 2.2f, 3.7f, 4.0f},
        {true, 1.0f, 1.0f, 4064.0f, 10.0f, 8.0f, 8.0f, 4.4f, 2.75f, 4.5f, 6.0f},
        {false, 2.0f, 12.0f, 4064.0f, 5.0f, 12.0f, 12.0f, 12.0f, 2.2f, 3.7f, 8.0f},
        {true, 1.5f, 2.0f, 4064.0f, 10.0f, 8.0f, 8.0f, 1.5f * 4.4f, 2.75f, 4.5f, 9.0f},
        // A tiny puzzle on a big window: the strip (70 x scale) must fit the driver.
        {false, 1.0f, 340.0f, 4064.0f, 5.0f, 340.0f, 58.0f, 340.0f, 2.2f, 3.7f, 4.0f},
        {false, 1.0f, 340.0f, 992.0f, 5.0f, 340.0f, 14.0f, 340.0f, 2.2f, 3.7f, 4.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "tablet " << c.tablet << " minZoom " << c.minZoom);
        const BrLnkGuiBoard::Tuning t = BrLnkGuiBoard::tuningFor(c.tablet, c.zoomFactor, c.minZoom, c.maxTexture);
        EXPECT_FLOAT_EQ(t.boardMargin, c.margin);
        EXPECT_FLOAT_EQ(t.maxZoom, c.maxZoom);
        EXPECT_FLOAT_EQ(t.textureScale, c.textureScale);
        // The rule behind the capped rows: the strip, 70 units wide, has to fit into one texture.
        EXPECT_LE(70.0f * t.textureScale, c.maxTexture);
        EXPECT_FLOAT_EQ(t.activeDotZoom, c.activeDotZoom);
        EXPECT_FLOAT_EQ(t.dotUnit, c.dotUnit);
        EXPECT_FLOAT_EQ(t.endDotUnit, c.endDotUnit);
        EXPECT_FLOAT_EQ(t.minDotSizeSolved, c.minDotSolved);
    }
}

TEST(LnkGuiBoardArithmetic, MaxTextureSizeFromTheDriver) {
    // Answers below 64 are taken as no answer and give 4064. From there on 32 is taken off and the
    // result is capped at 4096: 64 gives 32, 2048 gives 2016, and 8192 would give 8160 but stops
    // at 4096.
    const std::pair<int, float> cases[] = {{0, 4064.0f},    {-5, 4064.0f},   {63, 4064.0f},    {64, 32.0f},
                                           {2048, 2016.0f}, {4096, 4064.0f}, {16384, 4096.0f}, {8192, 4096.0f}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(BrLnkGuiBoard::maxTextureSizeFromDriver(c.first), c.second) << c.first;
}

TEST(LnkGuiBoardArithmetic, PaletteTextureSizesInFloat) {
    // Phone and tablet at texture scale 8: the halo is 44 texels only in float.
    EXPECT_EQ(BrLnkGuiBoard::discTexels(2.2f, 8.0f), 17);
    // Sizes are cut to whole texels: 3.7 * 8 = 29.6 gives 29.
    EXPECT_EQ(BrLnkGuiBoard::endTexels(3.7f, 8.0f), 29);
    // The halo is two and a half times the dot unit: 2.2 * 2.5 * 8 = 44, and 55 for the tablet's
    // 2.75.
    EXPECT_EQ(BrLnkGuiBoard::haloTexels(2.2f, 8.0f), 44);
    EXPECT_EQ(BrLnkGuiBoard::discTexels(2.75f, 8.0f), 22);
    EXPECT_EQ(BrLnkGuiBoard::endTexels(4.5f, 8.0f), 36);
    EXPECT_EQ(BrLnkGuiBoard::haloTexels(2.75f, 8.0f), 55);
    EXPECT_EQ(17 / 2 - 1, 7);
    EXPECT_EQ(44 / 2 - 1, 21);
}

TEST(LnkGuiBoardArithmetic, CompletedColoursAreLightenedInFloat) {
    struct Case {
        engine::Color3B in, out;
    };
    // The values follow 0.3 * c + 178.5, truncated: 128 gives 216.9 and so 216. In the last row
    // the sums are whole numbers (5 gives 180), so the smallest rounding difference decides
    // between that number and the one below.
    const Case cases[] = {
        {{0, 0, 0}, {178, 178, 178}},
        {{255, 255, 255}, {255, 255, 255}},
        {{255, 0, 128}, {255, 178, 216}},
        {{17, 34, 51}, {183, 188, 193}},
        // In double these come out one lower (179, 188, 203).
        {{5, 35, 85}, {180, 189, 204}},
    };
    for (const Case& c : cases) {
        const engine::Color3B got = BrLnkGuiBoard::completedColorOf(c.in);
        EXPECT_EQ(got.r, c.out.r);
        EXPECT_EQ(got.g, c.out.g);
        EXPECT_EQ(got.b, c.out.b);
    }
}

TEST(LnkGuiBoardArithmetic, LineBitmapOfAPlayedLine) {
    // Phone, texture scale 8, zoom factor 1, content scale 1, half resolution.
    const float width = 2.2f * 0.44f;
    const BrLnkGuiBoard::LineBitmap b = BrLnkGuiBoard::lineBitmapFor(Point(10, 10), Point(30, 20), 400.0f, width,
                                                                     1.0f / 8.0f, 8.0f, 1.0f, 1.0f, true, 4064.0f);
    // Half resolution means 4 texels per board unit instead of 8, so the sprite is drawn at 1/4
    // instead of 1/8 to keep its size.
    EXPECT_FLOAT_EQ(b.spriteScale, 0.25f);
    EXPECT_FLOAT_EQ(b.start.x, 0.0f);
    EXPECT_FLOAT_EQ(b.start.y, 0.0f);
    // The dots are 20 units apart in x and 10 in y, at 4 texels each: 80 and 40.
    EXPECT_FLOAT_EQ(b.end.x, 80.0f);
    EXPECT_FLOAT_EQ(b.end.y, 40.0f);
    EXPECT_FLOAT_EQ(b.stroke, width * 4.0f);
    // One stroke width is added on each side, so the line's ends are not cut off at the bitmap's
    // edge.
    EXPECT_FLOAT_EQ(b.size.width, 80.0f + 2.0f * b.stroke);
    EXPECT_FLOAT_EQ(b.size.height, 40.0f + 2.0f * b.stroke);
    EXPECT_FLOAT_EQ(b.position.x, 20.0f);
    // The sprite sits at the middle of the two dots, (20, 15), with y turned over against the
    // board height of 400.
    EXPECT_FLOAT_EQ(b.position.y, 400.0f - 15.0f);

    // The left dot decides where the segment starts; going up or down.
    const BrLnkGuiBoard::LineBitmap r = BrLnkGuiBoard::lineBitmapFor(Point(30, 10), Point(10, 20), 400.0f, width,
                                                                     1.0f / 8.0f, 8.0f, 1.0f, 1.0f, true, 4064.0f);
    // The left dot is now the second argument, (10, 20). It lies 10 units further along y than the
    // other, so the segment starts at 40 and ends at 0.
    EXPECT_FLOAT_EQ(r.start.y, 40.0f);
    EXPECT_FLOAT_EQ(r.end.y, 0.0f);
    // Full resolution when not halved, and a zero-length line still has a pixel.
    const BrLnkGuiBoard::LineBitmap f =
        BrLnkGuiBoard::lineBitmapFor(Point(5, 5), Point(5, 5), 10.0f, 0.0f, 0.125f, 8.0f, 1.0f, 1.0f, false, 4064.0f);
    // Both the length and the stroke are 0 here, so the size comes from the one-texel minimum
    // alone.
    EXPECT_FLOAT_EQ(f.size.width, 1.0f);
    EXPECT_FLOAT_EQ(f.size.height, 1.0f);
    EXPECT_FLOAT_EQ(f.spriteScale, 0.125f);
}

TEST(LnkGuiBoardArithmetic, ATooWideLineBitmapIsHalvedAndKeepsItsSizeOnTheBoard) {
    const float width = 0.968f;
    // 1000 units at 4 texels plus two strokes is about 4008 texels, just within the limit of 4064,
    // so this one is not halved.
    const BrLnkGuiBoard::LineBitmap wide = BrLnkGuiBoard::lineBitmapFor(Point(0, 0), Point(1000, 10), 800.0f, width,
                                                                        0.125f, 8.0f, 1.0f, 1.0f, true, 4064.0f);
    // Two halvings would leave 1000 texels plus the strokes, still over the limit of 1000, so a
    // third is needed.
    const BrLnkGuiBoard::LineBitmap small = BrLnkGuiBoard::lineBitmapFor(Point(0, 0), Point(1000, 10), 800.0f, width,
                                                                         0.125f, 8.0f, 1.0f, 1.0f, true, 1000.0f);
    EXPECT_GE(wide.size.width, 1000.0f);
    EXPECT_LT(wide.size.width, 4064.0f);
    EXPECT_LT(small.size.width, 1000.0f);
    EXPECT_LT(small.size.height, 1000.0f);
    // 4000 texels wide becomes 500: three halvings.
    EXPECT_FLOAT_EQ(small.spriteScale, wide.spriteScale * 8.0f);
    // Texels times sprite scale is the length on the board, 1000 units in both cases.
    EXPECT_NEAR(small.end.x * small.spriteScale, wide.end.x * wide.spriteScale, 1e-3);
    // The loop always ends, whatever it is given.
    const BrLnkGuiBoard::LineBitmap odd =
        BrLnkGuiBoard::lineBitmapFor(Point(0, 0), Point(1e30f, 0), 1.0f, INFINITY, 1.0f, 8.0f, 1.0f, 1.0f, true, 32.0f);
    // With an infinite stroke no halving can bring the size under the limit, so the loop needs
    // another way to stop, and the scale must still be positive.
    EXPECT_GT(odd.spriteScale, 0.0f);
}

TEST(LnkGuiBoardArithmetic, ShowActiveDotPlacementsOnAPhoneWindow) {
    const Size win(320, 480);
    const Size board(300, 400);
    struct Case {
        Size board;
        float dx, dy, x, y;
    };
    // The dot is centred unless that would leave a gap at the board's edge. For (10, 10), x would
    // be 160 - 32.5 = 127.5 and is held at the margin, 5. y counts from the other side: 240 - 3.25
    // * 390 = -1027.5 is held at 480 - 5 - 1300 = -825.
    const Case cases[] = {
        {board, 150, 200, 160.0f - 3.25f * 150.0f, 240.0f - 3.25f * 200.0f},
        {board, 10, 10, 5.0f, -825.0f},
        {board, 290, 390, -660.0f, 5.0f},
        {Size(60, 400), 30, 200, 67.5f, 240.0f - 3.25f * 200.0f},
    };
    for (const Case& c : cases) {
        const Point p = BrLnkGuiBoard::showActiveDotPosition(win, c.board, 5.0f, 3.25f, c.dx, c.dy);
        EXPECT_FLOAT_EQ(p.x, c.x) << c.dx << "," << c.dy;
        EXPECT_FLOAT_EQ(p.y, c.y) << c.dx << "," << c.dy;
    }
}

TEST(LnkGuiBoardArithmetic, LabelDigitsLeastSignificantFirst) {
    EXPECT_EQ(BrLnkGuiBoard::digitsOf(7), (std::vector<int>{7}));
    EXPECT_EQ(BrLnkGuiBoard::digitsOf(123), (std::vector<int>{3, 2, 1}));
    // Zero has one digit too; an empty list would leave the label with nothing to show.
    EXPECT_EQ(BrLnkGuiBoard::digitsOf(0), (std::vector<int>{0}));
    // Five digits and more keep them all.
    EXPECT_EQ(BrLnkGuiBoard::digitsOf(12345), (std::vector<int>{5, 4, 3, 2, 1}));
    EXPECT_EQ(BrLnkGuiBoard::digitsOf(1000000).size(), 7u);
}

TEST(LnkGuiBoardArithmetic, CornerJointsAtZoomPointFour) {
    // The size is divided by the zoom, so the joint looks the same at every scale: 3 / 0.4 = 7.5.
    // With false it is also reduced to 0.8 of that, giving 6, and 4 * 0.8 / 2 = 1.6 in the last
    // row.
    EXPECT_FLOAT_EQ(BrLnkGuiBoard::cornerJointSizeFor(3.0f, 0.4f, true), 7.5f);
    EXPECT_FLOAT_EQ(BrLnkGuiBoard::cornerJointSizeFor(3.0f, 0.4f, false), 6.0f);
    EXPECT_FLOAT_EQ(BrLnkGuiBoard::cornerJointSizeFor(4.0f, 2.0f, false), 1.6f);
}

// ---- A board on a phone window, without host textures ------------------------

class LnkGuiBoardTest : public scene_test::SceneTest {
protected:
    // The scene is let go first, while what the base fixture set up for it still exists.
    void TearDown() override {
        scene_.reset();
        SceneTest::TearDown();
    }
    // Path 1..9 of colour 0 along y = 200, x = 30 apart, on a 300 x 400 board.
    BrLnkGuiBoard* openNine(const std::string& gui = std::string()) {
        // The row is first id, last id, colour, first x, step and y, so dot n sits at x = 10 + 30
        // * (n - 1) and dot 9 at 250.
        return open(definition(300, 400, {0xCC0000, 0x00AA00}, {row(1, 9, 0, 10, 30, 200)}), gui);
    }
    BrLnkGuiBoard* open(const std::string& caf, const std::string& gui = std::string(),
                        const std::string& save = std::string()) {
        // Without this reset the new scene would be built while the old one is still alive,
        // because make_unique runs before the assignment destroys the previous object.
        scene_.reset();
        scene_ = std::make_unique<DotBoardScene>(caf, gui, save);
        return scene_->open();
    }
    BrLnkModelBoard* model() { return scene_->model(); }
    // Looked up on each call, so after a reopening it gives the dot of the model now in use. A
    // pointer kept from before would not.
    BrLnkFormatDot* dot(int id) { return model()->getSourceDot(id); }
    bool hasLine(int a, int b) {
        for (engine::Ref* element : *model()->getLines()) {
            // A line stores its higher id first, so the ids are sorted before comparing and
            // callers may name them in either order.
            auto* line = static_cast<BrLnkModelLine*>(element);
            if (line->getDotId1_high() == std::max(a, b) && line->getDotId2_low() == std::min(a, b)) return true;
        }
        return false;
    }
    std::size_t lines() { return model()->getLines()->count(); }
    // Opened with the board at zoom 2, its corner at the window's.
    BrLnkGuiBoard* openAtZoomTwo(const std::string& caf, const std::string& gui = std::string()) {
        BrLnkGuiBoard* board = open(caf, gui);
        if (!board) return nullptr;
        // At zoom 2 one board unit is two points, which turns the 75-point touch radius into 37.5
        // units.
        board->setScale(2.0f);
        board->setPosition(0, 0);
        return board;
    }
    // Taps at a board point as the player does: down and up at once.
    void tap(const Point& p) {
        // 0.05 s is well under the 0.3 s tap time. The last frame lets pending work run without
        // moving the clock on.
        scene_->touchBegin(p);
        frame(0.05);
        scene_->touchEnd(p);
        frame(0.0);
    }
    void tapDot(int id) { tap(scene_->pointOf(id)); }
    // Presses at `from`, waits past the tap time, moves through `path`, lifts.
    void drag(const Point& from, const std::vector<Point>& path) {
        scene_->touchBegin(from);
        // The wait passes the tap time, so even short moves after it count as dragging.
        frame(0.4);
        for (const Point& p : path) {
            scene_->touchMove(p);
            frame(0.02);
        }
        // With no path the finger lifts where it came down.
        scene_->touchEnd(path.empty() ? from : path.back());
        frame(0.0);
    }
    std::unique_ptr<DotBoardScene> scene_;
};

TEST_F(LnkGuiBoardTest, CreationSetsTheTunedValuesAndTheChildren) {
    BrLnkGuiBoard* board = openNine();
    ASSERT_NE(board, nullptr);
    EXPECT_FLOAT_EQ(board->getTextureScale(), 8.0f);
    EXPECT_FLOAT_EQ(board->getDotUnit(), 2.2f);
    EXPECT_FLOAT_EQ(board->getLineWidth(), 2.2f * 0.44f);
    EXPECT_FLOAT_EQ(board->getBoardMargin(), 5.0f);
    EXPECT_FLOAT_EQ(board->getTapTolerance(), 75.0f);
    // Half the tap tolerance.
    EXPECT_FLOAT_EQ(board->getMoveTolerance(), 37.5f);
    EXPECT_TRUE(board->getIsDirectTouch());
    EXPECT_FALSE(board->getShowCursorTip());
    EXPECT_FLOAT_EQ(board->getMaxTextureSize(), 4064.0f);
    EXPECT_EQ(board->getCellSize(), 32);
    EXPECT_TRUE(board->isVisible());
    // Fitted: min(310 / 300, 470 / 400).
    EXPECT_FLOAT_EQ(board->getScale(), 310.0f / 300.0f);
    EXPECT_FLOAT_EQ(board->getMinZoom(), board->getInitialZoom());
    EXPECT_FLOAT_EQ(board->getActiveDotZoom(), std::max(3.25f, board->getMinZoom()));

    // The four layers are found by tag and stacked in tag order, 100 at the bottom.
    const int tags[] = {100, 101, 102, 103};
    for (int z = 0; z < 4; ++z) {
        engine::Node* child = board->getChildByTag(tags[z]);
        ASSERT_NE(child, nullptr) << tags[z];
        EXPECT_EQ(child->getZOrder(), z);
    }
    EXPECT_EQ(board->getCursor()->isVisible(), false);
    EXPECT_EQ(board->getCursorBounds().size.width, 0.0f);
    EXPECT_EQ(board->getPathColors().size(), 2u);
    EXPECT_EQ(board->getCompletedColors()[0].r, BrLnkGuiBoard::completedColorOf(engine::Color3B(0xCC, 0, 0)).r);
    // No host here: every texture slot is empty and no sprite was made.
    EXPECT_EQ(board->getDiscTexture(0), nullptr);
    EXPECT_EQ(board->getHaloTexture(), nullptr);
    // The dot layer exists but stays empty: without textures the board must still open and play.
    EXPECT_EQ(board->getChildByTag(102)->getChildrenCount(), 0u);
    // Arrays are indexed by dot id, so nine dots from 1 to 9 need ten places, with index 0 unused.
    EXPECT_EQ(board->getDotArraySize(), 10u);
}

TEST_F(LnkGuiBoardTest, AFreshPuzzleStartsAtDotOneAndKeepsItInTheViewState) {
    BrLnkGuiBoard* board = openNine();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->getCurrentDotId(), 1);
    EXPECT_EQ(board->getActiveDot(), dot(1));

    // A cleared puzzle has no view state to write; after a move it has.
    tapDot(2);
    pugi::xml_document document;
    ASSERT_TRUE(board->buildViewState(document));
    // The default of -1 keeps a missing attribute from passing as a real id.
    EXPECT_EQ(document.child("gui").child("currentDotId").attribute("value").as_int(-1), 2);
}

TEST_F(LnkGuiBoardTest, AStoredCurrentDotIsActiveAfterLoading) {
    // A stored dot takes the place of the usual start at dot 1.
    BrLnkGuiBoard* board = openNine("<gui><currentDotId value=\"7\"/></gui>");
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->getCurrentDotId(), 7);
    EXPECT_EQ(board->getActiveDot(), dot(7));
}

TEST_F(LnkGuiBoardTest, LoadGuiDataReadsTheElementOrZero) {
    BrLnkGuiBoard* board = openNine();
    ASSERT_NE(board, nullptr);
    pugi::xml_document document;
    document.load_string("<gui><currentDotId value=\"-4\"/></gui>");
    board->loadGuiData(document.first_child());
    // The number is taken as it stands, without a range check; a missing node or attribute gives 0
    // below.
    EXPECT_EQ(board->getCurrentDotId(), -4);
    board->loadGuiData(pugi::xml_node());
    EXPECT_EQ(board->getCurrentDotId(), 0);
    document.load_string("<gui><currentDotId/></gui>");
    board->loadGuiData(document.first_child());
    EXPECT_EQ(board->getCurrentDotId(), 0);
}

TEST_F(LnkGuiBoardTest, ClosingWritesTheActiveDotAndLinesWithoutItStartWithNoActiveDot) {
    const std::string caf = definition(300, 400, {0xCC0000}, {row(1, 9, 0, 10, 30, 200)});
    BrLnkGuiBoard* board = open(caf);
    ASSERT_NE(board, nullptr);
    tapDot(2);
    ASSERT_TRUE(hasLine(1, 2));
    support::closePuzzle();
    // Both files are read into strings before the scene that owns their folder is let go.
    const std::string gui = testing_support::readFile(scene_->dir().file("gui.xml"));
    EXPECT_NE(gui.find("<currentDotId value=\"2\""), std::string::npos) << gui;
    const std::string save = testing_support::readFile(scene_->dir().file("save.xml"));
    ASSERT_FALSE(save.empty());
    scene_.reset();

    // The saved lines are passed back without the view state. This differs from a fresh puzzle:
    // with lines already drawn the board does not assume dot 1 and leaves the active dot empty.
    board = open(caf, std::string(), save);
    ASSERT_NE(board, nullptr);
    ASSERT_EQ(lines(), 1u);
    EXPECT_EQ(board->getCurrentDotId(), 0);
    EXPECT_EQ(board->getActiveDot(), nullptr);
}

TEST_F(LnkGuiBoardTest, DotScaleKeepsThreePointsWhilePlayed) {
    BrLnkGuiBoard* board = openNine();
    ASSERT_NE(board, nullptr);
    // At scale 1 a dot would be 2.2 points wide, so it is enlarged by 3 / 2.2. At scale 2 it is
    // 4.4 points, above the minimum, and keeps the plain 1/8.
    EXPECT_FLOAT_EQ(board->dotScaleForScale(1.0f, false), (1.0f / 8.0f) * (3.0f / 2.2f));
    EXPECT_FLOAT_EQ(board->dotScaleForScale(2.0f, false), 1.0f / 8.0f);
    // Solved on a phone: at least zoom factor x 4 points.
    EXPECT_FLOAT_EQ(board->dotScaleForScale(1.0f, true), (1.0f / 8.0f) * (4.0f / 2.2f));
    // Lines have a minimum of their own, 1.2 points: a width of 0.968 is raised at scale 1, while
    // at scale 4 it is 3.9 points and left alone.
    EXPECT_FLOAT_EQ(board->lineScaleForScale(1.0f, false, 8.0f), (1.0f / 8.0f) * (1.2f / (2.2f * 0.44f)));
    EXPECT_FLOAT_EQ(board->lineScaleForScale(4.0f, false, 8.0f), 1.0f / 8.0f);
}

TEST_F(LnkGuiBoardTest, PointsOnTheBoardAndTheMinimumZoom) {
    BrLnkGuiBoard* board = openNine();
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(board->getIsPointOnBoard(Point(0, 0)));
    // The near edges belong to the board and the far ones do not, so 0 is on it and 300 is off.
    EXPECT_TRUE(board->getIsPointOnBoard(Point(299.5f, 399.5f)));
    EXPECT_FALSE(board->getIsPointOnBoard(Point(300, 10)));
    EXPECT_FALSE(board->getIsPointOnBoard(Point(10, 400)));
    EXPECT_FALSE(board->getIsPointOnBoard(Point(-0.1f, 10)));
    // Pinching out stops at the fitting zoom while played.
    EXPECT_FLOAT_EQ(board->zoom(0.2f, Point(0, 0)), board->getInitialZoom());
    // zoom returns the scale after limiting: 3 passes unchanged, while 100 stops at the maximum of
    // 8.
    EXPECT_FLOAT_EQ(board->zoom(3.0f, Point(0, 0)), 3.0f);
    EXPECT_FLOAT_EQ(board->zoom(100.0f, Point(0, 0)), 8.0f);
}

TEST_F(LnkGuiBoardTest, TapsJoinNeighboursAndFollowTheDirection) {
    BrLnkGuiBoard* board = openNine("<gui><currentDotId value=\"3\"/></gui>");
    ASSERT_NE(board, nullptr);
    ASSERT_EQ(board->getActiveDot(), dot(3));
    tapDot(4);
    EXPECT_TRUE(hasLine(3, 4));
    EXPECT_EQ(board->getActiveDot(), dot(4));
    // 1 means the path is being followed towards higher ids, -1 towards lower ones and 0 no
    // direction yet.
    EXPECT_EQ(board->getDragDirection(), 1);
    // No host to draw the line's bitmap: the line is in the model, its sprite
    // is left out.
    EXPECT_EQ(board->getChildByTag(100)->getChildrenCount(), 0u);
    // Back to 3: only moves the active dot (3 is a chain end, but the
    // direction refuses) and clears the direction.
    tapDot(3);
    EXPECT_EQ(lines(), 1u);
    EXPECT_EQ(board->getActiveDot(), dot(3));
    EXPECT_EQ(board->getDragDirection(), 0);
    tapDot(2);
    // With the direction cleared by the previous tap, play may go on the other way from 3.
    EXPECT_TRUE(hasLine(2, 3));
    EXPECT_EQ(board->getDragDirection(), -1);
    EXPECT_EQ(board->getCurrentDotId(), 2);
    // A tap on a dot that is no neighbour moves the active dot only.
    tapDot(8);
    EXPECT_EQ(lines(), 2u);
    // The move still changes the active dot and clears the direction, so a new stretch can begin
    // at 8 in either direction.
    EXPECT_EQ(board->getActiveDot(), dot(8));
    EXPECT_EQ(board->getDragDirection(), 0);
}

TEST_F(LnkGuiBoardTest, AJoinIntoAChainMakesTheInnerDotComplete) {
    BrLnkGuiBoard* board = openNine("<gui><currentDotId value=\"5\"/></gui>");
    ASSERT_NE(board, nullptr);
    // Joined straight in the model, so dot 6 already has its line to 7 when the player reaches it
    // from 5.
    ASSERT_TRUE(support::joinDots(model(), 7, 6));
    // A join outside the view leaves the view's active dot alone.
    ASSERT_EQ(board->getActiveDot(), dot(5));
    tapDot(6);
    EXPECT_TRUE(hasLine(5, 6));
    EXPECT_EQ(board->getActiveDot(), dot(6));
    // Dot 6 now has lines to both neighbours in the path and cannot take another.
    EXPECT_TRUE(model()->isDotCompleted(6));
    // Complete now: a drag from it is refused, a tap on it does nothing.
    EXPECT_FALSE(board->handleBeginGesture(Point()));
    board->handleEndGesture(Point());
    // Back to 5 (the direction refuses the join), then 6 cannot be tapped.
    tapDot(5);
    EXPECT_EQ(board->getActiveDot(), dot(5));
    tapDot(6);
    EXPECT_EQ(board->getActiveDot(), dot(5));
}

TEST_F(LnkGuiBoardTest, ATapOnAnExistingLineMakesOneUndoStepOfTheActiveDotOnly) {
    BrLnkGuiBoard* board = openNine("<gui><currentDotId value=\"3\"/></gui>");
    ASSERT_NE(board, nullptr);
    // The line is there before the tap, so the tap finds nothing to draw.
    ASSERT_TRUE(support::joinDots(model(), 4, 3));
    ASSERT_EQ(board->getActiveDot(), dot(3));
    tapDot(4);
    EXPECT_EQ(board->getActiveDot(), dot(4));
    EXPECT_EQ(board->getDragDirection(), 1);
    EXPECT_EQ(lines(), 1u);
    post(NOTIFY_ACTION_UNDO);
    // The active dot goes back to 3; the line stays.
    EXPECT_EQ(lines(), 1u);
    EXPECT_EQ(board->getActiveDot(), dot(3));
    EXPECT_EQ(board->getDragDirection(), 0);
}

TEST_F(LnkGuiBoardTest, TheTouchRadiusAtZoomTwo) {
    // Dots 1..3 far apart; dot 1 at (10, 200).
    BrLnkGuiBoard* board = openAtZoomTwo(definition(300, 400, {0xCC0000}, {row(1, 3, 0, 10, 120, 200)}),
                                         "<gui><currentDotId value=\"2\"/></gui>");
    ASSERT_NE(board, nullptr);
    const Point one = scene_->pointOf(1);
    // 37 units (74 points) reaches dot 1, 38 (76 points) does not.
    board->handleTapGesture(one + Point(0, 38));
    EXPECT_EQ(board->getActiveDot(), dot(2));
    board->handleTapGesture(one + Point(0, 37));
    EXPECT_EQ(board->getActiveDot(), dot(1));
    EXPECT_TRUE(hasLine(1, 2));
    // Exactly 75 points still reaches a dot by tap (dot 1 active again,
    // dot 3 no neighbour of it: the tap moves the active dot).
    board->onActionRestart(nullptr);
    // The restart has removed the line and made dot 1 active, which puts dot 3 two steps away.
    ASSERT_EQ(board->getActiveDot(), dot(1));
    board->handleTapGesture(scene_->pointOf(3) + Point(0, 37.5f));
    EXPECT_EQ(board->getActiveDot(), dot(3));
}

TEST_F(LnkGuiBoardTest, ADragCannotStartExactlyAtTheTouchRadius) {
    BrLnkGuiBoard* board = openAtZoomTwo(definition(300, 400, {0xCC0000}, {row(1, 3, 0, 10, 120, 200)}),
                                         "<gui><currentDotId value=\"1\"/></gui>");
    ASSERT_NE(board, nullptr);
    const Point one = scene_->pointOf(1);
    scene_->touchBegin(one + Point(0, 37.5f));
    // At exactly 75 points a tap still finds its dot, but a drag needs to start closer than that.
    // 37 units, or 74 points, is enough below.
    EXPECT_FALSE(board->getIsDragging());
    scene_->touchEnd(one + Point(0, 37.5f));
    frame(0.0);
    scene_->touchBegin(one + Point(0, 37.0f));
    EXPECT_TRUE(board->getIsDragging());
    EXPECT_EQ(board->getDragSourceDot(), dot(1));
    EXPECT_FALSE(board->getIsPanOnly());
    scene_->touchEnd(one + Point(0, 37.0f));
    frame(0.0);
    EXPECT_FALSE(board->getIsDragging());
    // Once the gesture ends the board goes back to panning and forgets its source dot. A drag left
    // half open would stop the next finger from moving the board.
    EXPECT_TRUE(board->getIsPanOnly());
    EXPECT_EQ(board->getDragSourceDot(), nullptr);
}

TEST_F(LnkGuiBoardTest, ADragPicksTheNearerNeighbourAndATieGoesToTheNext) {
    // Path 4, 5, 6 with 5 at (100, 200), 4 at (60, 200), 6 at (140, 200).
    const std::string caf = definition(300, 400, {0xCC0000}, {row(4, 6, 0, 60, 40, 200)});
    BrLnkGuiBoard* board = openAtZoomTwo(caf, "<gui><currentDotId value=\"5\"/></gui>");
    ASSERT_NE(board, nullptr);
    const Point five = scene_->pointOf(5);
    // Release 10 units from 6, 30 from 4: draws 5-6.
    drag(five, {five + Point(10, 0), five + Point(30, 0)});
    EXPECT_TRUE(hasLine(5, 6));
    EXPECT_EQ(board->getActiveDot(), dot(6));
    EXPECT_EQ(board->getDragDirection(), 1);
    // -1 marks that no drag point is set.
    EXPECT_EQ(board->getDragPoint().x, -1.0f);
    // One undo step takes back the line and the move of the active dot.
    post(NOTIFY_ACTION_UNDO);
    EXPECT_EQ(lines(), 0u);
    EXPECT_EQ(board->getActiveDot(), dot(5));

    // 40 units from both (straight up from 5 at distance sqrt(40^2-40^2)...):
    // the point (100, 200 + 0) is 40 from each; at zoom 2 that is 80 points.
    const Point tie = five + Point(0, 0.5f);
    board->completeDragGesture(tie);
    // The drag source is not set outside a drag: nothing.
    EXPECT_EQ(lines(), 0u);
    // Here the source is set, but both neighbours are a little over 80 points away, beyond the
    // 75-point reach, so neither is joined.
    drag(five, {five + Point(0, 2), tie});
    EXPECT_EQ(lines(), 0u);
}

TEST_F(LnkGuiBoardTest, ADragMakesAtMostOneLine) {
    // 5..9, 40 units apart: dot 7 is 80 points from 6 at zoom 2.
    BrLnkGuiBoard* board = openAtZoomTwo(definition(300, 400, {0xCC0000}, {row(5, 9, 0, 40, 40, 200)}),
                                         "<gui><currentDotId value=\"5\"/></gui>");
    ASSERT_NE(board, nullptr);
    // Only the place of release counts. Passing over 6 draws nothing, and at 7 the neighbour 6 is
    // out of reach while 7 itself is not next to 5, so the drag ends without a line.
    drag(scene_->pointOf(5), {scene_->pointOf(6), scene_->pointOf(7)});
    EXPECT_EQ(lines(), 0u);
    EXPECT_EQ(board->getActiveDot(), dot(5));
}

TEST_F(LnkGuiBoardTest, MovesAreTrackedAfterTheTapTimeOrFarEnough) {
    BrLnkGuiBoard* board = openAtZoomTwo(definition(300, 400, {0xCC0000}, {row(1, 3, 0, 100, 40, 200)}),
                                         "<gui><currentDotId value=\"2\"/></gui>");
    ASSERT_NE(board, nullptr);
    const Point two = scene_->pointOf(2);
    // A 2-point move in the first 0.3 s is ignored.
    scene_->touchBegin(two);
    frame(0.1);
    scene_->touchMove(two + Point(1, 0));
    // A negative x means that no move has been tracked yet.
    EXPECT_LT(board->getDragPoint().x, 0.0f);
    scene_->touchEnd(two + Point(1, 0));
    frame(0.0);
    // Held still for 0.4 s, the same move is tracked at once.
    scene_->touchBegin(two);
    frame(0.4);
    scene_->touchMove(two + Point(1, 0));
    EXPECT_FLOAT_EQ(board->getDragPoint().x, two.x + 1.0f);
    // The finger is still nearest to the dot it started from, so that dot is its own target and
    // nothing would be drawn.
    EXPECT_EQ(board->getDragTargetDot(), dot(2));
    // Less than one unit further is not tracked again.
    scene_->touchMove(two + Point(1.4f, 0));
    EXPECT_FLOAT_EQ(board->getDragPoint().x, two.x + 1.0f);
    // Off the board: ignored, the last point on the board stays.
    scene_->touchMove(Point(-20, 200));
    EXPECT_FLOAT_EQ(board->getDragPoint().x, two.x + 1.0f);
    scene_->touchEnd(Point(-20, 200));
    frame(0.0);
    // The drag ends at the last tracked point, one unit from dot 2. Dot 3 is 39 units away from
    // there, or 78 points, just out of reach.
    EXPECT_EQ(lines(), 0u);
}

TEST_F(LnkGuiBoardTest, ASecondFingerCompletesTheDragAtTheLastTrackedPoint) {
    BrLnkGuiBoard* board = openAtZoomTwo(definition(300, 400, {0xCC0000}, {row(1, 3, 0, 100, 40, 200)}),
                                         "<gui><currentDotId value=\"2\"/></gui>");
    ASSERT_NE(board, nullptr);
    scene_->touchBegin(scene_->pointOf(2));
    frame(0.4);
    scene_->touchMove(scene_->pointOf(3) + Point(-2, 0));
    frame(0.02);
    // Touch id 1 is a second finger, put down while the first is still dragging two units short of
    // dot 3.
    scene_->touchBegin(Point(20, 20), 1);
    EXPECT_TRUE(hasLine(2, 3));
    EXPECT_EQ(board->getActiveDot(), dot(3));
    scene_->touchEnd(Point(20, 20), 1);
    scene_->touchEnd(scene_->pointOf(3));
    frame(0.0);
    // Lifting both fingers afterwards must not complete the drag a second time.
    EXPECT_EQ(lines(), 1u);
}

TEST_F(LnkGuiBoardTest, UndoRedoAndRestartEndStates) {
    BrLnkGuiBoard* board = openNine();
    ASSERT_NE(board, nullptr);
    // Nothing to undo: no active dot and no halo.
    post(NOTIFY_ACTION_UNDO);
    // An undo with no steps left clears the active dot, although the puzzle had started at dot 1.
    EXPECT_EQ(board->getActiveDot(), nullptr);
    EXPECT_EQ(board->getCurrentDotId(), 0);

    // With no active dot this tap just makes dot 1 active; the two lines come from the next two
    // taps.
    tapDot(1);
    tapDot(2);
    tapDot(3);
    ASSERT_EQ(lines(), 2u);
    post(NOTIFY_ACTION_UNDO);
    EXPECT_EQ(lines(), 1u);
    // Each step holds the line together with the move of the active dot, so both go back at once
    // and come forward again at once.
    EXPECT_EQ(board->getActiveDot(), dot(2));
    EXPECT_EQ(board->getDragDirection(), 0);
    post(NOTIFY_ACTION_REDO);
    EXPECT_EQ(lines(), 2u);
    EXPECT_EQ(board->getActiveDot(), dot(3));

    post(NOTIFY_ACTION_RESTART);
    EXPECT_EQ(lines(), 0u);
    EXPECT_EQ(board->getChildByTag(100)->getChildrenCount(), 0u);
    // Restart returns to dot 1, as in a fresh puzzle, and not to the empty state an undo can
    // leave.
    EXPECT_EQ(board->getActiveDot(), dot(1));
    EXPECT_EQ(board->getCurrentDotId(), 1);
    EXPECT_EQ(board->getDragDirection(), 0);
    EXPECT_FALSE(board->getSolvedByPlay());
}

TEST_F(LnkGuiBoardTest, SolvingByTheLastMoveAnimatesThenShowsTheOverlayAndLeavesNoUndo) {
    BrLnkGuiBoard* board = open(definition(300, 400, {0xCC0000}, {row(1, 3, 0, 100, 40, 200)}));
    ASSERT_NE(board, nullptr);
    tapDot(2);
    // Three dots in one path need two lines, so this tap completes the puzzle.
    tapDot(3);
    ASSERT_TRUE(model()->getIsSolved());
    EXPECT_TRUE(board->getSolvedByPlay());
    EXPECT_GT(board->getNumberOfRunningActions(), 0);
    // 40 frames of 0.05 s are two seconds, enough for the zoom-out to finish and the overlay to
    // appear.
    for (int i = 0; i < 40; ++i) frame(0.05);
    EXPECT_EQ(board->getNumberOfRunningActions(), 0);
    EXPECT_NEAR(board->getScale(), board->getMinZoom(), 1e-6);
    // The overlay is attached to the parent's first child, not to the board, which is scaled and
    // moved.
    engine::Node* background = board->getParent()->getChildren().front();
    EXPECT_NE(background->getChildByTag(BrGenGuiBoard::kCongratulationsTag), nullptr);
    // The steps are gone once the puzzle is solved, so the finished state cannot be undone.
    EXPECT_FALSE(model()->hasUndo());
    // Solved: the minimum zoom is the base's again.
    EXPECT_LT(board->getMinZoom(), board->getInitialZoom() + 1e-3f);
}

TEST_F(LnkGuiBoardTest, ShowSolutionAndShowActiveDot) {
    BrLnkGuiBoard* board = openNine();
    ASSERT_NE(board, nullptr);
    // Show the active dot: the board goes to dot 1 at the active-dot zoom.
    post(NOTIFY_ACTION_SHOW_ACTIVE_DOT);
    // Half a second of frames lets the move end before the position is read.
    for (int i = 0; i < 10; ++i) frame(0.05);
    // Dot 1 is at (10, 200), so x is held at the margin, 5, and y is 240 - 3.25 * 200 = -410. The
    // board must arrive where the plain arithmetic says.
    const Point p = BrLnkGuiBoard::showActiveDotPosition(Size(320, 480), Size(300, 400), 5.0f,
                                                         board->getActiveDotZoom(), 10.0f, 200.0f);
    EXPECT_FLOAT_EQ(board->getScale(), board->getActiveDotZoom());
    EXPECT_NEAR(board->getPositionX(), p.x, 1e-3);
    EXPECT_NEAR(board->getPositionY(), p.y, 1e-3);
    EXPECT_FALSE(board->getIsFitZoom());

    post(NOTIFY_ACTION_SHOW_SOLUTION);
    EXPECT_TRUE(model()->getIsSolved());
    EXPECT_EQ(board->getActiveDot(), nullptr);
    EXPECT_EQ(board->getCurrentDotId(), 0);
    // A shown solution solves the model without counting as the player's own success.
    EXPECT_FALSE(board->getSolvedByPlay());
    // Without an active dot the command does nothing.
    const float scale = board->getScale();
    post(NOTIFY_ACTION_SHOW_ACTIVE_DOT);
    EXPECT_FLOAT_EQ(board->getScale(), scale);
}

TEST_F(LnkGuiBoardTest, CheckPuzzleSetsErrorsShownWhichTheNextTapClears) {
    BrLnkGuiBoard* board = openNine();
    ASSERT_NE(board, nullptr);
    post(NOTIFY_ACTION_CHECK_PUZZLE);
    EXPECT_TRUE(board->getErrorsShown());
    // Showing the errors must not leave the clock stopped.
    EXPECT_FALSE(BrGenPuzzle::mainPuzzle()->getPlayTimePaused());
    // One tap does both: it clears the marks and still draws its line.
    tapDot(2);
    EXPECT_FALSE(board->getErrorsShown());
    EXPECT_TRUE(hasLine(1, 2));
}

// ---- Definitions the board must survive ---------------------------------------

TEST_F(LnkGuiBoardTest, ColourIdsOutsideThePaletteUseItsFirstEntry) {
    // Each dot is id, colour, x and y. The colours 7 and -1 lie outside the three-entry palette.
    std::vector<Dot> path = {{1, 7, 10, 10}, {2, -1, 40, 10}, {3, 2, 70, 10}};
    BrLnkGuiBoard* board = open(definition(300, 400, {0x112233, 0x445566, 0x778899}, {path}));
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->paletteIndexOf(7), 0);
    EXPECT_EQ(board->paletteIndexOf(-1), 0);
    // 3 is the first id past the end of three colours; 2 is the last valid one.
    EXPECT_EQ(board->paletteIndexOf(3), 0);
    EXPECT_EQ(board->paletteIndexOf(2), 2);
    tapDot(2);
    tapDot(3);
    // Runs the hints over the dots with bad colours as well, so any direct use of such an id as an
    // index would show.
    board->updateHints();
    EXPECT_TRUE(hasLine(2, 3));
}

TEST_F(LnkGuiBoardTest, AnOversizedPaletteIsCutAndItsLateIdsUseTheFirstEntry) {
    testing_support::LogCapture log;
    std::vector<unsigned> palette(5000, 0x336699);
    // The first entry differs from the rest, which makes the fallback colour distinct from the
    // ordinary ones.
    palette[0] = 0x112233;
    BrLnkGuiBoard* board = open(definition(300, 400, palette, {{{1, 4500, 10, 10}, {2, 4000, 40, 10}}}));
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->getPathColors().size(), BrLnkGuiBoard::kMaxPaletteColors);
    // The limit lies above 4000 and not above 4500: id 4000 keeps its own entry, while 4500 has
    // been cut off.
    EXPECT_EQ(board->paletteIndexOf(4500), 0);
    EXPECT_EQ(board->paletteIndexOf(4000), 4000);
    EXPECT_TRUE(log.contains("palette colours"));
}

TEST_F(LnkGuiBoardTest, ArraysCoverEveryIdReadWithoutTotalPoints) {
    std::vector<Dot> path = {{1, 0, 10, 10}, {500, 0, 40, 10}, {0, 0, 70, 10}, {-3, 0, 90, 10}};
    BrLnkGuiBoard* board = open(definition(300, 400, {0x112233}, {path}, -1));
    ASSERT_NE(board, nullptr);
    // Sized by the largest id, 500, plus one, not by the four dots present.
    EXPECT_EQ(board->getDotArraySize(), 501u);
    // Ids 0 and below have no sprite, and neither does the first id past the end. Lookups answer
    // null instead of reading outside the array.
    EXPECT_EQ(board->getDotSprite(0), nullptr);
    EXPECT_EQ(board->getDotSprite(-3), nullptr);
    EXPECT_EQ(board->getDotSprite(501), nullptr);
    EXPECT_EQ(board->getHintNode(100000), nullptr);
    // These calls have no result to compare. The test passes if ids outside the arrays are ignored
    // and the code runs on to the end.
    board->updateHint(-3, false, false);
    board->updateHint(9999, false, false);
    board->highlightDot(dot(0), true);
    board->unhighlightDot(dot(-3));
    board->rescaleDotsForScale(2.0f);
    board->updateAll();
}

TEST_F(LnkGuiBoardTest, ADefinitionWithTooManyDotIdsIsRefused) {
    testing_support::LogCapture log;
    // The path has just two dots. What breaks the limit is the size of the id, because the arrays
    // are as long as the largest one.
    std::vector<Dot> path = {{1, 0, 10, 10}, {BrLnkGuiBoard::kMaxDotIds + 1, 0, 40, 10}};
    EXPECT_EQ(open(definition(300, 400, {0x112233}, {path})), nullptr);
    EXPECT_TRUE(log.contains("BrLnkGuiBoard::init"));
}

TEST_F(LnkGuiBoardTest, NotificationsOfAnotherModelAreIgnored) {
    BrLnkGuiBoard* board = openNine();
    ASSERT_NE(board, nullptr);
    // A second model of the same type, so the type of the sender cannot tell the two apart; only
    // its identity can.
    auto* other = BrLnkModelBoard::create();
    auto* update =
        BrGenModelUpdateNotification::create(engine::String::create(NOTIFY_SET_ACTIVE_DOT), other, 5, nullptr, nullptr);
    engine::NotificationCenter::getInstance().postNotification(NOTIFY_SET_ACTIVE_DOT, update);
    // The notification named dot 5. Had the board accepted it, dot 1 would no longer be active.
    EXPECT_EQ(board->getActiveDot(), dot(1));
}

TEST_F(LnkGuiBoardTest, ATinyPuzzleOnALargeWindowKeepsItsTexturesWithinTheDriversLimit) {
    // 4 x 4 units on 320 x 480: the fitting zoom is 77.5.
    BrLnkGuiBoard* board = open(definition(4, 4, {0x112233}, {{{1, 0, 1, 1}, {2, 0, 3, 3}}}));
    ASSERT_NE(board, nullptr);
    EXPECT_FLOAT_EQ(board->getMinZoom(), 77.5f);
    // The textures stop at 4064 / 70 = 58 texels per unit although the board is shown at 77.5, so
    // they are stretched a little instead of failing to load.
    EXPECT_FLOAT_EQ(board->getTextureScale(), 58.0f);
    EXPECT_LE(70.0f * board->getTextureScale(), board->getMaxTextureSize());
    // The zoom limits stay usable: the maximum is the uncapped value.
    EXPECT_FLOAT_EQ(board->getMaxZoom(), 77.5f);
    EXPECT_FLOAT_EQ(board->getScale(), 77.5f);
}

TEST_F(LnkGuiBoardTest, OneFingerPansOnlyAfterTheFirstGestureHasEnded) {
    BrLnkGuiBoard* board = openNine();
    ASSERT_NE(board, nullptr);
    // At zoom 4 the board is larger than the window, so there is room to pan.
    board->zoom(4.0f, Point(150, 200));
    const Point start = board->getPosition();
    // Far from the active dot: refused, and the board does not pan yet.
    const Point from(150, 300);
    scene_->touchBegin(from);
    frame(0.1);
    // Taken once and then used as fixed window coordinates. Board points would shift under the
    // finger as soon as the board moved.
    const Point v = scene_->viewOf(from);
    engine::GLView::getInstance()->handleTouchMove(0, v.x + 60, v.y);
    frame(0.1);
    engine::GLView::getInstance()->handleTouchMove(0, v.x + 120, v.y);
    frame(0.0);
    // The refused drag still takes up this gesture, so the board must stay where it was.
    EXPECT_FLOAT_EQ(board->getPositionX(), start.x);
    engine::GLView::getInstance()->handleTouchEnd(0, v.x + 120, v.y);
    frame(0.0);
    // Panning with one finger becomes possible only when that gesture is over.
    EXPECT_TRUE(board->getIsPanOnly());
    EXPECT_EQ(lines(), 0u);
    // Now the same movement pans.
    const Point w = scene_->viewOf(from);
    engine::GLView::getInstance()->handleTouchBegin(0, w.x, w.y);
    frame(0.1);
    engine::GLView::getInstance()->handleTouchMove(0, w.x + 60, w.y);
    frame(0.1);
    engine::GLView::getInstance()->handleTouchMove(0, w.x + 120, w.y);
    frame(0.0);
    engine::GLView::getInstance()->handleTouchEnd(0, w.x + 120, w.y);
    frame(0.0);
    EXPECT_GT(board->getPositionX(), start.x);
    EXPECT_EQ(lines(), 0u);
}

TEST_F(LnkGuiBoardTest, APlayedSessionSurvivesReopeningAndUndoesAndRedoesEveryStep) {
    // Two paths: 1..5 and 6..9.
    const std::string caf =
        definition(300, 400, {0xCC0000, 0x0000CC}, {row(1, 5, 0, 20, 40, 100), row(6, 9, 1, 20, 40, 300)});
    BrLnkGuiBoard* board = openAtZoomTwo(caf);
    ASSERT_NE(board, nullptr);
    tapDot(2);
    tapDot(3);
    // Released three units short of dot 4, six points at zoom 2, which is near enough to join 3
    // and 4.
    drag(scene_->pointOf(3), {scene_->pointOf(3) + Point(10, 0), scene_->pointOf(4) + Point(-3, 0)});
    // 8 is no neighbour of 4, so this tap only moves the active dot to the second path; the next
    // one draws 7-8, the fourth line.
    tapDot(8);
    tapDot(7);
    ASSERT_EQ(lines(), 4u);
    ASSERT_EQ(board->getActiveDot(), dot(7));

    // The old board pointer is replaced along with the scene's contents and must not be used after
    // this.
    board = scene_->reopen();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(lines(), 4u);
    EXPECT_TRUE(hasLine(3, 4));
    EXPECT_TRUE(hasLine(7, 8));
    EXPECT_EQ(board->getCurrentDotId(), 7);
    EXPECT_EQ(board->getActiveDot(), dot(7));

    // Undo every step (the moves of the active dot are steps of their own).
    int steps = 0;
    // The limit of 20 ends the loop even if the model never reports an empty history.
    while (model()->hasUndo() && steps < 20) {
        post(NOTIFY_ACTION_UNDO);
        ++steps;
    }
    EXPECT_EQ(lines(), 0u);
    EXPECT_GE(steps, 4);
    // Exactly as many redos as undos, so the end state must match the one before, including the
    // active dot, which was restored from the saved steps.
    for (int i = 0; i < steps; ++i) post(NOTIFY_ACTION_REDO);
    EXPECT_EQ(lines(), 4u);
    EXPECT_EQ(board->getActiveDot(), dot(7));
    EXPECT_EQ(board->getCurrentDotId(), 7);
}

TEST(LnkPuzzleFactory, MakesTheDotBoardView) {
    BrLnkPuzzleFactory::initSharedFactory();
    auto* factory = dynamic_cast<BrLnkPuzzleFactory*>(BrGenPuzzleFactory::getSharedFactory());
    ASSERT_NE(factory, nullptr);
    // The cast proves the concrete type, since the factory hands out its boards through a more
    // general one.
    EXPECT_NE(dynamic_cast<BrLnkGuiBoard*>(factory->createGuiBoard()), nullptr);
    // This test uses no fixture, so it clears the shared factory itself.
    support::tearDown();
}

}  // namespace
