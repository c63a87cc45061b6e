// The congratulations overlay drawn for real: the reference host's colours,
// texts and drawables, a headless GL frame of a 768 x 1024 window, and
// pixel checks of the buttons where they are placed and in the colours of
// an available or an unavailable puzzle.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/render/GLStateCache.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "generic/app/BrActivityBridge.h"
#include "generic/gui/BrGenGuiUtils.h"
#include "tests/host/HostBitmapCallback.h"
#include "tests/host/HostGl.h"
#include "tests/host/HostJvm.h"
#include "tests/unit/gui_board_test_support.h"

using engine::Color3B;
using engine::Color4B;
using engine::Point;

namespace {

// The GL surface and the board's window share this size, so pixel() can use board coordinates
// directly as pixel positions.
constexpr int kWide = 768;
constexpr int kHigh = 1024;

// The reference host's light-mode colours (host/assets/values/colors.properties).
const Color3B kDark(0x2E, 0x32, 0x38);
const Color3B kMid(0x8A, 0x92, 0x9C);
// Far enough from both button colours that a probe beside a button cannot pass for one on it.
const Color4B kBackground(10, 20, 30, 255);

// Nothing in the fixture switches the mode back, so a test that turns it on has to turn it off
// again itself.
void setDarkMode(bool dark) {
    JNIEnv* env = hostEnv();
    jclass activity = env->FindClass(kBrActivityClass);
    ASSERT_NE(activity, nullptr);
    jmethodID id = env->GetStaticMethodID(activity, "setDarkMode", "(Z)V");
    ASSERT_NE(id, nullptr);
    env->CallStaticVoidMethod(activity, id, dark ? JNI_TRUE : JNI_FALSE);
    ASSERT_FALSE(env->ExceptionCheck());
    env->DeleteLocalRef(activity);
}

class CongratulationsHostTest : public board_test::BoardTest {
protected:
    // Host-drawn bitmaps come back through a native callback. It must be bound to this program
    // before the first board is built, or the pixels would not reach the receiver that the code
    // under test reads.
    static void SetUpTestSuite() { ASSERT_TRUE(bindBitmapCallbackToThisProgram(hostEnv())); }

    void SetUp() override {
        surface_ = hostGlSurface();
        ASSERT_NE(surface_, nullptr);
        ASSERT_TRUE(surface_->makeCurrent());
        // The surface is shared with other suites, which may have left it at another size.
        if (surface_->getWidth() != kWide || surface_->getHeight() != kHigh) {
            ASSERT_TRUE(surface_->resize(kWide, kHigh));
        }
        // Earlier tests may have changed GL state behind the cache. It is dropped before
        // initGLState and before the base class builds anything, so that no needed GL call is
        // skipped as already done.
        engine::GLStateCache::invalidate();
        ASSERT_TRUE(engine::Renderer::getInstance().initGLState());
        BoardTest::SetUp();
        engine::Renderer::getInstance().addResourceDirectory(std::string(LINKOLO_SOURCE_DIR) + "/host/assets/");
        setWindow(kWide, kHigh);
    }
    void TearDown() override {
        BoardTest::TearDown();
        // Checked after the base class has cleaned up, so GL errors raised by the clean-up are
        // caught too.
        EXPECT_TRUE(engine::Renderer::checkGLError("end of test"));
    }

    // Shows a solved board of the given volume and draws one frame.
    void showSolved(const std::string& volume, int index, int size = 40) {
        // Volume, index and size have to be in place before show(), because the solved board puts
        // up its overlay, with the buttons that depend on them, during that call.
        volume_ = volume;
        index_ = index;
        volumeSize_ = size;
        board_test::TestGuiBoard* board = show(10, 11, 25, /*solved=*/true);
        ASSERT_NE(board, nullptr);
        ASSERT_NE(background_->getChildByTag(BrGenGuiBoard::kCongratulationsTag), nullptr);
        frame();
        // prevAt() and nextAt() measure from this line, so they give useful positions only after
        // showSolved().
        cx_ = board->getBoardFrame().getMidX();
    }

    // Coordinates are cut to whole pixels and count from the bottom left, as GL does. The buffer
    // starts at zero, so a read outside the window yields alpha 0, which near() rejects.
    static Color4B pixel(float x, float y) {
        unsigned char p[4] = {0, 0, 0, 0};
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(static_cast<int>(x), static_cast<int>(y), 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return Color4B(p[0], p[1], p[2], p[3]);
    }
    // The tolerance applies to each colour channel by itself; alpha has to be exactly 255. With
    // the default of 3, a wanted red of 0x2E (46) accepts 43 to 49.
    static ::testing::AssertionResult near(const Color4B& got, const Color3B& want, int tolerance = 3) {
        const bool ok = std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
                        std::abs(got.b - want.b) <= tolerance && got.a == 255;
        if (ok) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "got (" << int(got.r) << ", " << int(got.g) << ", " << int(got.b) << ", " << int(got.a) << "), want ("
               << int(want.r) << ", " << int(want.g) << ", " << int(want.b) << ")";
    }
    static Color3B rgb(const Color4B& c) { return Color3B(c.r, c.g, c.b); }

    // Inside the previous button (its right edge is 6.5 left of the centre
    // line, its bottom 56 up, 72 high), 12 points in from its inner side,
    // where neither label nor arrow reaches; and the same in the next one.
    Color4B prevAt(float y) const { return pixel(cx_ - 6.5f - 12, y); }
    // With the centre line at 384 this reads x 402.5, cut to 402, while prevAt() reads 365.5, cut
    // to 365.
    Color4B nextAt(float y) const { return pixel(cx_ + 6.5f + 12, y); }

    engine::EglSurface* surface_ = nullptr;
    float cx_ = 0;
};

struct AvailabilityCase {
    int index, size;
    bool prev, next;
};

TEST_F(CongratulationsHostTest, ButtonsShowWhereAndInWhichColourThePartsPutThem) {
    const Color3B unavailable = BrGenGuiUtils::getColorInterpolated(kDark, kMid, 0.75f);
    // A puzzle in the middle, the first, the last (39 of 40), and index -1 for one that is not in
    // the volume, which leaves neither neighbour available.
    const AvailabilityCase cases[] = {
        {12, 40, true, true},
        {0, 40, false, true},
        {39, 40, true, false},
        {-1, 40, false, false},
    };
    for (const AvailabilityCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "index " << c.index << " of " << c.size);
        // Gives each case a fresh board. The framework has already run SetUp once and will run
        // TearDown once more at the end, so the calls stay paired.
        TearDown();
        SetUp();
        showSolved("vol-7", c.index, c.size);
        // The buttons reach from 56 to 128, so these heights lie 2 points inside the bottom edge,
        // in the middle and 2 points inside the top edge.
        for (float y : {58.0f, 92.0f, 126.0f}) {
            EXPECT_TRUE(near(prevAt(y), c.prev ? kDark : unavailable)) << "previous at y " << y;
            EXPECT_TRUE(near(nextAt(y), c.next ? kDark : unavailable)) << "next at y " << y;
        }
        // Between the buttons, below and above them: the background.
        EXPECT_TRUE(near(pixel(cx_, 92), rgb(kBackground)));
        // 54 and 130 lie 2 points outside the same edges, which together with the probes above
        // pins the button height to within a few points.
        EXPECT_TRUE(near(prevAt(54), rgb(kBackground)));
        EXPECT_TRUE(near(nextAt(130), rgb(kBackground)));
    }
}

TEST_F(CongratulationsHostTest, WeeklyBonusVolumesShowNoButtons) {
    // Index 3 of 40 has neighbours on both sides, so the missing buttons can only come from the
    // volume's name.
    showSolved("2026-51WeeklyBonus", 3);
    for (float y : {58.0f, 92.0f, 126.0f}) {
        EXPECT_TRUE(near(prevAt(y), rgb(kBackground)));
        EXPECT_TRUE(near(nextAt(y), rgb(kBackground)));
    }
}

TEST_F(CongratulationsHostTest, TwoCallsDrawOneOverlayWithTheHostTexts) {
    showSolved("vol-7", 12);
    const Color4B before = prevAt(92);
    // The solved board already put up an overlay in show(), so this is the second request.
    board_->showCongratulations(BrGenPuzzle::mainPuzzle());
    frame();
    int overlays = 0;
    for (engine::Node* child : background_->getChildren()) {
        overlays += child->getTag() == BrGenGuiBoard::kCongratulationsTag;
    }
    EXPECT_EQ(overlays, 1);
    EXPECT_TRUE(near(prevAt(92), rgb(before)));
    auto* overlay = background_->getChildByTag(BrGenGuiBoard::kCongratulationsTag);
    auto* time = static_cast<engine::Label*>(overlay->getChildByTag(BrGenGuiBoard::kPlayTimeLineTag));
    ASSERT_NE(time, nullptr);
    // The host's "Solved in %lld:%02lld:%02lld" with a play time of 0, hidden.
    EXPECT_EQ(time->getString(), "Solved in 0:00:00");
    EXPECT_FALSE(time->isVisible());
    EXPECT_EQ(time->getFontFillColor(), Color3B(0x6E, 0x73, 0x7A));
}

TEST_F(CongratulationsHostTest, DarkModeDrawsUnavailableButtonsInTheDarkColour) {
    setDarkMode(true);
    showSolved("vol-7", 0);
    // Switched back before the first check, so a failing one cannot leave dark mode on for later
    // tests. The frame is already drawn and the label colours are set by then.
    setDarkMode(false);
    const Color3B dark(0x1E, 0x21, 0x25);  // values-night: mode_family_black3_color
    // Index 0 lacks a previous puzzle but has a next one, yet both fills are expected in the same
    // colour; the fill alone does not tell them apart here.
    EXPECT_TRUE(near(prevAt(92), dark));
    EXPECT_TRUE(near(nextAt(92), dark));
    auto* overlay = background_->getChildByTag(BrGenGuiBoard::kCongratulationsTag);
    // The menu is found by position: it has to remain the last child added to the overlay.
    auto* menu = static_cast<engine::Menu*>(overlay->getChildren().back());
    // The unavailable label: blue blended with white-black at 151 (dark mode).
    const Color3B expected = BrGenGuiUtils::getColorBlended(Color3B(0x5C, 0x9B, 0xF0), Color3B(0, 0, 0), 151);
    // Without this flag the loop would pass unnoticed if the button held no label at all.
    bool found = false;
    for (engine::Node* part : menu->getChildren()[0]->getChildren()) {
        if (auto* label = dynamic_cast<engine::Label*>(part)) {
            EXPECT_EQ(label->getFontFillColor(), expected);
            found = true;
        }
    }
    EXPECT_TRUE(found);
}

TEST_F(CongratulationsHostTest, PlayTimeLineShowsTheHostFormatWhenThereIsTime) {
    volume_ = "vol-7";
    board_test::TestGuiBoard* board = show(10, 11, 25);
    ASSERT_NE(board, nullptr);
    advance(3725);  // 1 h 2 min 5 s of play
    // Set only after the clock has advanced on an unsolved board, so that the 3725 seconds count
    // as play time: 3600 + 2 * 60 + 5.
    model()->solved = true;
    engine::UserDefault::getInstance().setBoolForKey("Settings-ShowTime", true);
    board->updatePreferences();
    board->showCongratulations(BrGenPuzzle::mainPuzzle());
    auto* overlay = background_->getChildByTag(BrGenGuiBoard::kCongratulationsTag);
    ASSERT_NE(overlay, nullptr);
    auto* time = static_cast<engine::Label*>(overlay->getChildByTag(BrGenGuiBoard::kPlayTimeLineTag));
    EXPECT_EQ(time->getString(), "Solved in 1:02:05");
    EXPECT_TRUE(time->isVisible());
    engine::UserDefault::getInstance().setBoolForKey("Settings-ShowTime", false);
    // The setting is applied by two routes: here through the notification the board listens to,
    // and below by a direct updatePreferences(). The label has to follow both without a new
    // overlay.
    engine::NotificationCenter::getInstance().postNotification(NOTIFY_ACTION_PREFERENCES_CHANGED);
    EXPECT_FALSE(time->isVisible());
    engine::UserDefault::getInstance().setBoolForKey("Settings-ShowTime", true);
    board->updatePreferences();
    EXPECT_TRUE(time->isVisible());
}

}  // namespace
