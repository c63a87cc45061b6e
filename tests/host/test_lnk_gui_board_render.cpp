// The dot board drawn for real: the reference host draws the discs, stars,
// halo and lines, the engine shows them in a headless context, and the
// pictures are checked pixel by pixel (and written beside the test for a
// reader to look at).
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/Clock.h"
#include "engine/render/QuadRenderQueue.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "generic/app/BrGenNotifications.h"
#include "tests/host/HostBitmapCallback.h"
#include "tests/host/HostGl.h"
#include "tests/host/HostJvm.h"
#include "tests/support/DotBoardScene.h"

using dot_board_test::definition;
using dot_board_test::Dot;
using dot_board_test::DotBoardScene;
using engine::Color4B;
using engine::Point;

namespace {

constexpr int kWide = 320;
constexpr int kHigh = 480;
const Color4B kWhite(255, 255, 255, 255);
const Color4B kBackground(236, 236, 236, 255);
const unsigned kRed = 0xD02020;
const unsigned kBlue = 0x2040D0;

// Two paths on a 60 x 80 board, so that the fitted board shows its dots
// a dozen pixels wide: 1-2-3-4 in red along the top, 5-6-7 in blue below.
std::string pictureDefinition() {
    return definition(60, 80, {kRed, kBlue},
                      {{{1, 0, 10, 10}, {2, 0, 30, 10}, {3, 0, 50, 10}, {4, 0, 50, 30}},
                       {{5, 1, 10, 50}, {6, 1, 30, 50}, {7, 1, 50, 70}}});
}

class LnkGuiBoardRenderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(bindBitmapCallbackToThisProgram(hostEnv())); }

    void SetUp() override {
        surface_ = hostGlSurface();
        ASSERT_NE(surface_, nullptr);
        ASSERT_TRUE(surface_->makeCurrent());
        engine::Renderer::getInstance().addResourceDirectory(LINKOLO_HOST_ASSETS);
        useWindow(kWide, kHigh);
    }
    void useWindow(int wide, int high) {
        ASSERT_TRUE(surface_->resize(wide, high));
        engine::GLView* view = engine::GLView::getInstance();
        view->setFrameSize(static_cast<float>(wide), static_cast<float>(high));
        view->setDesignResolutionSize(static_cast<float>(wide), static_cast<float>(high),
                                      engine::ResolutionPolicy::ShowAll);
        director()->setOpenGLView(view);
        director()->setContentScaleFactor(1.0f);
    }
    void TearDown() override {
        scene_.reset();
        engine::GLView::getInstance()->cancelAllTouches();
        director()->reset();
        engine::AutoreleasePool::getInstance().drain();
        EXPECT_TRUE(engine::Renderer::checkGLError("end of test"));
    }
    static engine::Director* director() { return engine::Director::getInstance(); }

    BrLnkGuiBoard* open() {
        scene_ = std::make_unique<DotBoardScene>(pictureDefinition());
        BrLnkGuiBoard* board = scene_->open();
        frame(0.0);
        return board;
    }
    void frame(double seconds) {
        clock_.clock().advance(seconds);
        director()->mainLoop();
    }
    void tapDot(int id) {
        const Point p = scene_->pointOf(id);
        scene_->touchBegin(p);
        frame(0.05);
        scene_->touchEnd(p);
        frame(0.0);
    }
    // The frame's pixel under a board point.
    Color4B at(const Point& boardPoint) const {
        const Point w = scene_->board()->convertToWorldSpace(boardPoint);
        return pixel(static_cast<int>(w.x), static_cast<int>(w.y));
    }
    Color4B atDot(int id, const Point& offset = Point()) const { return at(scene_->pointOf(id) + offset); }
    static Color4B pixel(int x, int y) {
        unsigned char p[4] = {0, 0, 0, 0};
        engine::QuadRenderQueue::getInstance().flush();
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return Color4B(p[0], p[1], p[2], p[3]);
    }
    static ::testing::AssertionResult near(const Color4B& got, const Color4B& want, int tolerance = 6) {
        const bool ok = std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
                        std::abs(got.b - want.b) <= tolerance;
        if (ok) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "got (" << int(got.r) << ", " << int(got.g) << ", " << int(got.b) << "), want (" << int(want.r)
               << ", " << int(want.g) << ", " << int(want.b) << ")";
    }
    static Color4B rgb(unsigned packed) {
        return Color4B((packed >> 16) & 0xFF, (packed >> 8) & 0xFF, packed & 0xFF, 255);
    }
    // True when some pixel in the board rectangle around `centre` (half
    // sides in board units) is dominated by red: a digit's ink.
    bool hasRedInk(const Point& centre, float half) const {
        const Point lo = scene_->board()->convertToWorldSpace(centre - Point(half, half));
        const Point hi = scene_->board()->convertToWorldSpace(centre + Point(half, half));
        for (int y = static_cast<int>(lo.y); y <= static_cast<int>(hi.y); ++y) {
            for (int x = static_cast<int>(lo.x); x <= static_cast<int>(hi.x); ++x) {
                const Color4B c = pixel(x, y);
                if (c.r > 150 && c.g < 140 && c.b < 140) return true;
            }
        }
        return false;
    }
    void writeRender(const char* name) {
        frame(0.0);
        EXPECT_TRUE(surface_->writeFramePng(std::string(name) + ".png"));
    }

    engine::EglSurface* surface_ = nullptr;
    engine::ScopedManualClock clock_;
    std::unique_ptr<DotBoardScene> scene_;
};

TEST_F(LnkGuiBoardRenderTest, AFreshBoardShowsDotsStarsNumbersHaloAndBorder) {
    BrLnkGuiBoard* board = open();
    ASSERT_NE(board, nullptr);
    ASSERT_NE(board->getDiscTexture(0), nullptr);
    ASSERT_NE(board->getEndTexture(1), nullptr);
    ASSERT_NE(board->getHaloTexture(), nullptr);
    EXPECT_EQ(board->getDiscTexture(0)->getPixelsWide(), 17);
    EXPECT_EQ(board->getEndTexture(0)->getPixelsWide(), 29);
    EXPECT_EQ(board->getHaloTexture()->getPixelsWide(), 44);
    EXPECT_EQ(board->getChildByTag(102)->getChildrenCount(), 7u);
    ASSERT_NE(board->getHintNode(7), nullptr);
    writeRender("lnk_board_fresh");

    EXPECT_TRUE(near(at(Point(20, 30)), kWhite));
    EXPECT_TRUE(near(pixel(1, kHigh / 2), kBackground));
    EXPECT_TRUE(near(at(Point(0.1f, 40)), Color4B(128, 128, 128, 255), 20));
    // Discs and stars in their path colours.
    EXPECT_TRUE(near(atDot(2), rgb(kRed)));
    EXPECT_TRUE(near(atDot(6), rgb(kBlue)));
    EXPECT_TRUE(near(atDot(1), rgb(kRed)));
    EXPECT_TRUE(near(atDot(7), rgb(kBlue)));
    // The halo of dot 1, beyond its star: the path colour at 30 % over white.
    const Color4B halo = atDot(1, Point(0, 2.4f));
    EXPECT_TRUE(near(halo, Color4B(241, 188, 188, 255), 12));
    EXPECT_TRUE(near(atDot(2, Point(0, 2.4f)), kWhite));
    // Numbers to the right of their dots (angle 0, radius 4).
    EXPECT_TRUE(hasRedInk(scene_->pointOf(2) + Point(5.8f, 0), 2.0f));
    EXPECT_FALSE(hasRedInk(scene_->pointOf(2) + Point(-5.8f, 0), 2.0f));
    EXPECT_LE(engine::Renderer::getInstance().getLastFrameDrawCalls(), 40u);
}

TEST_F(LnkGuiBoardRenderTest, AHalfDrawnBoardShowsItsLinesAndFollowsUndo) {
    BrLnkGuiBoard* board = open();
    ASSERT_NE(board, nullptr);
    tapDot(2);
    tapDot(3);
    EXPECT_EQ(board->getChildByTag(100)->getChildrenCount(), 2u);
    writeRender("lnk_board_half_drawn");
    EXPECT_TRUE(near(at(Point(20, 70)), rgb(kRed)));
    EXPECT_TRUE(near(at(Point(40, 70)), rgb(kRed)));
    // Not joined yet: 3-4 and the blue path.
    EXPECT_TRUE(near(at(Point(50, 60)), kWhite));
    EXPECT_TRUE(near(at(Point(20, 30)), kWhite));
    // The halo moved to dot 3.
    EXPECT_TRUE(near(atDot(3, Point(0, 2.4f)), Color4B(241, 188, 188, 255), 12));
    EXPECT_TRUE(near(atDot(1, Point(0, 2.4f)), kWhite));

    engine::NotificationCenter::getInstance().postNotification(NOTIFY_ACTION_UNDO);
    frame(0.0);
    EXPECT_TRUE(near(at(Point(40, 70)), kWhite));
    EXPECT_TRUE(near(at(Point(20, 70)), rgb(kRed)));
}

TEST_F(LnkGuiBoardRenderTest, ASolvedBoardZoomsOutUnderTheCongratulations) {
    // Tall enough for the overlay's title and buttons around the picture.
    useWindow(540, 960);
    BrLnkGuiBoard* board = open();
    ASSERT_NE(board, nullptr);
    engine::NotificationCenter::getInstance().postNotification(NOTIFY_ACTION_SHOW_SOLUTION);
    for (int i = 0; i < 30; ++i) frame(0.05);
    engine::Node* background = scene_->scene()->getChildren().front();
    ASSERT_NE(background->getChildByTag(BrGenGuiBoard::kCongratulationsTag), nullptr);
    writeRender("lnk_board_solved");
    // Every line is drawn, no number shows, the stars became discs.
    EXPECT_TRUE(near(at(Point(20, 30)), rgb(kBlue), 40));
    EXPECT_TRUE(near(at(Point(20, 70)), rgb(kRed), 40));
    EXPECT_FALSE(board->getHintNode(2)->isVisible());
    EXPECT_EQ(board->getDotSprite(1)->getTexture(), board->getDiscTexture(0));
}

// Line changes are carried out once, before the next frame; a solve's rebuild
// of every line drops the single changes its posts left waiting.
TEST_F(LnkGuiBoardRenderTest, LineChangesWaitForTheFrameAndARebuildMakesThemMoot) {
    BrLnkGuiBoard* board = open();
    ASSERT_NE(board, nullptr);
    engine::Node* lines = board->getChildByTag(BrLnkGuiBoard::kLinesTag);
    tapDot(2);
    ASSERT_EQ(lines->getChildrenCount(), 1u);
    auto& center = engine::NotificationCenter::getInstance();
    center.postNotification(NOTIFY_ACTION_UNDO);
    EXPECT_EQ(board->getPendingLineCount(), 1u);
    EXPECT_EQ(lines->getChildrenCount(), 1u);
    frame(0.0);
    EXPECT_EQ(board->getPendingLineCount(), 0u);
    EXPECT_EQ(lines->getChildrenCount(), 0u);
    // Redone and undone between two frames: nothing is left.
    center.postNotification(NOTIFY_ACTION_REDO);
    center.postNotification(NOTIFY_ACTION_UNDO);
    frame(0.0);
    EXPECT_EQ(lines->getChildrenCount(), 0u);
    EXPECT_EQ(scene_->model()->getLines()->count(), 0u);

    center.postNotification(NOTIFY_ACTION_SHOW_SOLUTION);
    const std::size_t solved = scene_->model()->getLines()->count();
    ASSERT_EQ(solved, 5u);
    EXPECT_EQ(board->getPendingLineCount(), 0u);
    EXPECT_EQ(lines->getChildrenCount(), solved);
    frame(0.0);
    EXPECT_EQ(lines->getChildrenCount(), solved);
    for (int lower : {1, 2, 3, 5, 6}) EXPECT_NE(lines->getChildByTag(lower), nullptr) << lower;
    // 1-2 and 2-3 have one shape and one colour: one picture; 5-6 has the
    // shape in blue, 3-4 another shape in red.
    auto textureOf = [&](int lower) { return static_cast<engine::Sprite*>(lines->getChildByTag(lower))->getTexture(); };
    EXPECT_EQ(textureOf(1), textureOf(2));
    EXPECT_NE(textureOf(1), textureOf(5));
    EXPECT_NE(textureOf(1), textureOf(3));
}

TEST_F(LnkGuiBoardRenderTest, DarkModeLaysTheOverlayOverTheBoard) {
    BrLnkGuiBoard* board = open();
    ASSERT_NE(board, nullptr);
    auto* backgroundLayer = static_cast<engine::LayerColor*>(scene_->scene()->getChildren().front());
    backgroundLayer->setColor(engine::Color3B(48, 48, 52));
    // The application frame's dark-mode overlay: black at alpha 25.
    engine::LayerColor* overlay = engine::LayerColor::create(Color4B(0, 0, 0, 25));
    overlay->setBlendFunc(engine::BlendFunc::ALPHA_NON_PREMULTIPLIED);
    scene_->scene()->addChild(overlay, 2, 1);
    tapDot(2);
    writeRender("lnk_board_dark");
    EXPECT_TRUE(near(at(Point(20, 30)), Color4B(230, 230, 230, 255), 3));
    EXPECT_TRUE(near(pixel(1, kHigh / 2), Color4B(43, 43, 47, 255), 3));
    const Color4B red = rgb(kRed);
    EXPECT_TRUE(near(at(Point(20, 70)), Color4B(red.r * 230 / 255, red.g * 230 / 255, red.b * 230 / 255, 255), 8));
}

}  // namespace

namespace {

TEST_F(LnkGuiBoardRenderTest, NumberLabelsPlaceTheirDigitsAdvanceApart) {
    BrLnkGuiBoard* board = open();
    ASSERT_NE(board, nullptr);
    ASSERT_FLOAT_EQ(board->getTextureScale(), 8.0f);
    struct Case {
        int number;
        std::vector<float> xs;  // digit centres, most significant first
    };
    const Case cases[] = {
        {7, {9.5f}},
        {123, {9.5f, 28.5f, 47.5f}},
        {12345, {9.5f, 28.5f, 47.5f, 66.5f, 85.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        engine::Node* label = board->hintNodeWithColor(c.number, engine::Color3B(10, 20, 30));
        ASSERT_NE(label, nullptr);
        EXPECT_FLOAT_EQ(label->getContentSize().width, 19.0f * static_cast<float>(c.xs.size()));
        EXPECT_FLOAT_EQ(label->getContentSize().height, 0.7f * 56.0f);
        ASSERT_EQ(label->getChildrenCount(), c.xs.size());
        // Least significant first, rightmost.
        std::vector<float> xs;
        for (engine::Node* digit : label->getChildren()) xs.insert(xs.begin(), digit->getPositionX());
        for (std::size_t i = 0; i < xs.size(); ++i) EXPECT_FLOAT_EQ(xs[i], c.xs[i]);
        auto* last = static_cast<engine::Sprite*>(label->getChildren().front());
        EXPECT_FLOAT_EQ(last->getPositionY(), 0.65f * 0.7f * 56.0f);
        EXPECT_FLOAT_EQ(last->getTextureRect().size.width, 56.0f);
        EXPECT_FLOAT_EQ(last->getTextureRect().origin.x, 56.0f * static_cast<float>(c.number % 10));
        EXPECT_EQ(last->getColor().g, 20);
    }
    // The labels of the board sit in the batch, at 1 / textureScale.
    engine::Node* two = board->getHintNode(2);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->getParent(), board->getChildByTag(103));
    EXPECT_FLOAT_EQ(two->getScale(), 1.0f / 8.0f);
    // Angle 0, radius 4: pushed right by half the dot and half the label.
    const float hx = 2.2f / 2.0f + (19.0f / 8.0f) / 2.0f - 0.5f;
    EXPECT_NEAR(two->getPositionX(), 30.0f + 4.0f + hx, 1e-4);
    EXPECT_NEAR(two->getPositionY(), 80.0f - 10.0f, 1e-4);
}

TEST_F(LnkGuiBoardRenderTest, LineSpritesAndDotScalesAtEveryZoom) {
    scene_ = std::make_unique<DotBoardScene>(
        definition(300, 400, {kRed}, {{{1, 0, 10, 10}, {2, 0, 30, 20}, {3, 0, 290, 390}}}));
    BrLnkGuiBoard* board = scene_->open();
    ASSERT_NE(board, nullptr);
    tapDot(2);
    engine::Node* lines = board->getChildByTag(100);
    ASSERT_EQ(lines->getChildrenCount(), 1u);
    auto* line = static_cast<engine::Sprite*>(lines->getChildren().front());
    EXPECT_EQ(line->getTag(), 1);
    EXPECT_FLOAT_EQ(line->getScale(), 0.25f);
    EXPECT_FLOAT_EQ(line->getPositionX(), 20.0f);
    EXPECT_FLOAT_EQ(line->getPositionY(), 400.0f - 15.0f);
    const float stroke = 2.2f * 0.44f * 4.0f;
    EXPECT_EQ(line->getTexture()->getPixelsWide(), static_cast<int>(80.0f + 2.0f * stroke));
    EXPECT_EQ(line->getTexture()->getPixelsHigh(), static_cast<int>(40.0f + 2.0f * stroke));

    // Dots: 3 points wide while the zoom would show them smaller.
    const float fit = board->getScale();
    EXPECT_FLOAT_EQ(board->getDotSprite(2)->getScale(), board->dotScaleForScale(fit, false));
    board->zoom(2.0f, Point(0, 0));
    EXPECT_FLOAT_EQ(board->getDotSprite(2)->getScale(), 1.0f / 8.0f);
    EXPECT_FLOAT_EQ(board->getDotSprite(3)->getScale(), 1.0f / 8.0f);
    // Back out: the fitting zoom is the least while played.
    EXPECT_FLOAT_EQ(board->zoom(1.0f, Point(0, 0)), fit);
    EXPECT_FLOAT_EQ(board->getDotSprite(2)->getScale(), (1.0f / 8.0f) * (3.0f / (2.2f * fit)));
    // Path scale 1 draws every line twice as wide.
    board->buildLinesWithPathScale(1.0f, false);
    line = static_cast<engine::Sprite*>(lines->getChildren().front());
    EXPECT_EQ(line->getTexture()->getPixelsHigh(), static_cast<int>(40.0f + 4.0f * stroke));
    board->buildLinesWithPathScale(1.0f, false);
    EXPECT_EQ(lines->getChildren().front(), line);
    board->buildLinesWithPathScale(1.0f, true);
    EXPECT_NE(lines->getChildren().front(), line);
}

TEST_F(LnkGuiBoardRenderTest, TheDragBandFollowsTheFingerFromTheActiveDot) {
    BrLnkGuiBoard* board = open();
    ASSERT_NE(board, nullptr);
    const Point one = scene_->pointOf(1);
    scene_->touchBegin(one);
    frame(0.4);
    // Straight down from dot 1, 20 units: the band covers the way there.
    scene_->touchMove(one + Point(0, -20));
    frame(0.0);
    ASSERT_EQ(board->getDragSourceDot(), scene_->model()->getSourceDot(1));
    writeRender("lnk_board_drag_band");
    EXPECT_TRUE(near(at(one + Point(0, -10)), Color4B(127, 127, 127, 255), 8));
    EXPECT_TRUE(near(at(one + Point(3, -10)), kWhite));
    scene_->touchEnd(one + Point(0, -20));
    frame(0.0);
    EXPECT_TRUE(near(at(one + Point(0, -10)), kWhite));
    EXPECT_EQ(scene_->model()->getLines()->count(), 0u);
}

}  // namespace

namespace {

// A larger picture for the eye: a ring of 48 dots in two half circles, the
// red one joined, the blue one not yet.
TEST_F(LnkGuiBoardRenderTest, ARingHalfDrawn) {
    useWindow(540, 960);
    const double pi = 3.14159265358979323846;
    std::vector<Dot> red;
    std::vector<Dot> blue;
    for (int k = 0; k < 48; ++k) {
        const double a = 2.0 * pi * k / 48.0;
        const int x = static_cast<int>(std::lround(100 + 80 * std::cos(a)));
        const int y = static_cast<int>(std::lround(100 - 80 * std::sin(a)));
        Dot d{k + 1, k < 24 ? 0 : 1, x, y, static_cast<float>(-a), 5.0f};
        (k < 24 ? red : blue).push_back(d);
    }
    scene_ = std::make_unique<DotBoardScene>(definition(200, 200, {kRed, kBlue}, {red, blue}));
    BrLnkGuiBoard* board = scene_->open();
    ASSERT_NE(board, nullptr);
    for (int id = 2; id <= 24; ++id) tapDot(id);
    EXPECT_EQ(scene_->model()->getLines()->count(), 23u);
    writeRender("lnk_board_ring");
    const Point mid = (scene_->pointOf(6) + scene_->pointOf(7)) * 0.5f;
    EXPECT_TRUE(near(at(mid), rgb(kRed), 30));
    const Point open = (scene_->pointOf(30) + scene_->pointOf(31)) * 0.5f;
    EXPECT_TRUE(near(at(open), kWhite));
    EXPECT_TRUE(near(atDot(24, Point(-2.4f, 0)), Color4B(241, 188, 188, 255), 12));
}

}  // namespace

namespace {

// The board standing still is shown from its cached layer; each state of a
// short play (a join by taps, a second join, an undo, a restart) looks as the
// children drawn directly, pixel for pixel up to rounding, with only the
// changed parts drawn again into the layer.
TEST_F(LnkGuiBoardRenderTest, TheCachedLayerShowsWhatDirectDrawingShows) {
    BrLnkGuiBoard* board = open();
    ASSERT_NE(board, nullptr);
    auto framePixels = [] {
        std::vector<Color4B> out(static_cast<std::size_t>(kWide) * kHigh);
        engine::QuadRenderQueue::getInstance().flush();
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWide, kHigh, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
        return out;
    };
    auto compare = [&](const char* step) {
        frame(0.0);
        ASSERT_TRUE(board->isLayerShown()) << step;
        const std::vector<Color4B> cached = framePixels();
        board->setLayerEnabled(false);
        frame(0.0);
        EXPECT_FALSE(board->isLayerShown()) << step;
        const std::vector<Color4B> direct = framePixels();
        board->setLayerEnabled(true);
        int different = 0;
        for (std::size_t i = 0; i < cached.size(); ++i) {
            if (std::abs(cached[i].r - direct[i].r) > 2 || std::abs(cached[i].g - direct[i].g) > 2 ||
                std::abs(cached[i].b - direct[i].b) > 2)
                ++different;
        }
        EXPECT_EQ(different, 0) << step;
        // Made again in full, then kept: the next change is drawn in part.
        frame(0.0);
        frame(0.0);
    };
    frame(0.0);
    compare("fresh");
    tapDot(2);
    compare("1-2 joined by a tap");
    EXPECT_TRUE(near(at(Point(20, 70)), rgb(kRed)));
    tapDot(3);
    compare("2-3 joined");
    engine::NotificationCenter::getInstance().postNotification(NOTIFY_ACTION_UNDO);
    compare("undone");
    engine::NotificationCenter::getInstance().postNotification(NOTIFY_ACTION_RESTART);
    compare("restarted");
    EXPECT_TRUE(near(at(Point(20, 70)), kWhite));
}

// Opened with nothing moving it, the board draws its children once, into
// the layer, on the frame it is built; the next frame only shows the layer.
TEST_F(LnkGuiBoardRenderTest, ABoardOpenedStandingStillIsShownFromItsLayerFromItsFirstFrame) {
    scene_ = std::make_unique<DotBoardScene>(pictureDefinition());
    BrLnkGuiBoard* board = scene_->open();  // the frame that builds it and one more
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(board->isLayerShown());
    EXPECT_TRUE(near(atDot(6), rgb(kBlue)));
    EXPECT_TRUE(near(at(Point(20, 30)), kWhite));
    // Once it moves it is drawn directly again, and the layer comes back
    // only after it has kept still.
    board->setPosition(board->getPosition() + Point(3.0f, 0.0f));
    frame(0.0);
    EXPECT_FALSE(board->isLayerShown());
    frame(0.0);
    EXPECT_FALSE(board->isLayerShown());
    frame(0.0);
    EXPECT_TRUE(board->isLayerShown());
}

TEST_F(LnkGuiBoardRenderTest, NumbersAndDotsComeBackAfterTheSurfaceIsRecreated) {
    BrLnkGuiBoard* board = open();
    ASSERT_NE(board, nullptr);
    tapDot(2);
    frame(0.0);
    const Point label = scene_->pointOf(3) + Point(5.8f, 0);
    ASSERT_TRUE(hasRedInk(label, 2.0f));

    ASSERT_TRUE(surface_->recreateContext());
    ASSERT_TRUE(engine::Renderer::getInstance().reloadAfterContextLoss());
    director()->setGLDefaultValues();
    engine::NotificationCenter::getInstance().postNotification(NOTIFY_SYSTEM_PUZZLE_RELOADING);
    frame(0.0);
    EXPECT_TRUE(hasRedInk(label, 2.0f));
    EXPECT_TRUE(near(atDot(6), rgb(kBlue)));
    EXPECT_TRUE(near(at(Point(20, 70)), rgb(kRed)));
    EXPECT_TRUE(near(at(Point(20, 30)), kWhite));
}

}  // namespace

namespace {

// 3,000 dots in paths of 30 on a 400 x 300 board, every other line drawn:
// the whole frame (dots, 1,500 lines, the labels, the border) takes a
// handful of draw calls, whatever the number of sprites.
TEST_F(LnkGuiBoardRenderTest, AThreeThousandDotBoardDrawsInAHandfulOfCalls) {
    useWindow(1024, 768);
    std::vector<std::vector<Dot>> paths;
    for (int first = 1; first <= 3000; first += 30) {
        std::vector<Dot> path;
        for (int id = first; id < first + 30; ++id) {
            const int k = id - 1;
            path.push_back({id, (k / 30) % 8, 5 + (k % 60) * 6 + (k / 60) % 3, 5 + (k / 60) * 6, 0.5f, 3.0f});
        }
        paths.push_back(path);
    }
    scene_ = std::make_unique<DotBoardScene>(
        definition(400, 300, {0xD02020, 0x2040D0, 0x20A040, 0xE0A020, 0x8040C0, 0x208080, 0x804020, 0x404040}, paths));
    BrLnkModelBoard* model = scene_->model();
    for (int id = 1; id < 3000; id += 2) {
        if (id % 30 == 0) continue;
        model->addDotToDot(model->getSourceDot(id + 1), model->getSourceDot(id), false, false);
    }
    BrLnkGuiBoard* board = scene_->open();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->getChildByTag(100)->getChildrenCount(), 1500u);
    EXPECT_EQ(board->getChildByTag(102)->getChildrenCount(), 3000u);
    frame(0.0);
    frame(0.0);
    const unsigned calls = engine::Renderer::getInstance().getLastFrameDrawCalls();
    RecordProperty("draw_calls", static_cast<int>(calls));
    std::printf("draw calls per frame at 3,000 dots: %u\n", calls);
    EXPECT_LE(calls, 16u);
}

}  // namespace

namespace {

TEST_F(LnkGuiBoardRenderTest, ALabelStraightAboveOrBelowIsNotPushedSideways) {
    const float up = 1.5707964f;  // cos is -4e-8: below the threshold, so no sideways push
    scene_ = std::make_unique<DotBoardScene>(definition(
        60, 80, {kRed}, {{{1, 0, 10, 40, up, 4.0f}, {2, 0, 30, 40, -up, 4.0f}, {3, 0, 50, 40, 3.1415927f, 4.0f}}}));
    BrLnkGuiBoard* board = scene_->open();
    ASSERT_NE(board, nullptr);
    const float hy = 2.2f / 2.0f + (0.7f * 56.0f / 8.0f) / 2.0f - 1.5f;
    const float hx = 2.2f / 2.0f + (19.0f / 8.0f) / 2.0f - 0.5f;
    ASSERT_NE(board->getHintNode(1), nullptr);
    EXPECT_FLOAT_EQ(board->getHintNode(1)->getPositionX(), 10.0f);
    EXPECT_NEAR(board->getHintNode(1)->getPositionY(), 80.0f - 40.0f - (4.0f + hy), 1e-4);
    EXPECT_FLOAT_EQ(board->getHintNode(2)->getPositionX(), 30.0f);
    EXPECT_NEAR(board->getHintNode(2)->getPositionY(), 80.0f - 40.0f + (4.0f + hy), 1e-4);
    // Straight left: pushed left by the radius and half the label.
    EXPECT_NEAR(board->getHintNode(3)->getPositionX(), 50.0f - (4.0f + hx), 1e-4);
    EXPECT_FLOAT_EQ(board->getHintNode(3)->getPositionY(), 40.0f);
}

}  // namespace
