/*
 * Checks the activity bridge in a process that has no JVM: a resource call must hand back its
 * neutral value, and a report or navigation request must simply return, with an error line naming
 * the Java method that was not found. The orientation correction depends only on a rotation and a
 * window size, so it is tested apart from the host with a table. LogCapture has to be created
 * before the calls whose lines are looked up.
 */
#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "generic/app/BrActivityBridge.h"
#include "generic/app/BrChangeNotifier.h"
#include "tests/support/TestSupport.h"

using testing_support::LogCapture;

// Without a JVM every lookup fails, so each call takes its fallback.
TEST(ActivityBridgeTest, WithoutAHostEveryResourceCallFallsBackWithItsNotFoundLine) {
    LogCapture log;
    EXPECT_EQ(getColorFromResource("mode_family_white_color"), 0);
    EXPECT_FALSE(getIsDarkmode());
    engine::String* text = activityLocalizedString("AllCongratulationsButtonNext");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->str(), "AllCongratulationsButtonNext");
    EXPECT_TRUE(engine::AutoreleasePool::getInstance().contains(text));
    EXPECT_EQ(activityLocalizedString(nullptr)->str(), "");
    EXPECT_EQ(getDeviceOrientation(), -1);  // no window either, so nothing to turn
    for (const char* line : {"com/brellinpuzzles/generic/GenPuzzleActivity/getNativeColorResource() not found",
                             "com/brellinpuzzles/generic/GenPuzzleActivity/getNativeIsDarkmode() not found",
                             "com/brellinpuzzles/generic/GenPuzzleActivity/getNativeLocalizedString() not found",
                             "com/brellinpuzzles/generic/GenPuzzleActivity/getNativeDeviceOrientation() not found"}) {
        EXPECT_TRUE(log.contains(line, engine::kLogError)) << line << "\n" << log.joined();
    }
    // Frees the strings handed out above; text belongs to the pool and must not be used after
    // this.
    engine::AutoreleasePool::getInstance().drain();
}

TEST(ActivityBridgeTest, OrientationIsTurnedOnceWhenItDisagreesWithTheWindow) {
    struct Case {
        int rotation;
        engine::Size window;
        int expected;
    };
    // Rotations 0 and 2 fit a tall window, 1 and 3 a wide one. A mismatch is turned one step,
    // modulo 4: 0 in 800 x 480 gives 1, and 3 in 480 x 800 wraps to 0. A square window agrees with
    // every rotation, and the unknown rotation -1 is passed through unturned.
    const Case cases[] = {
        {0, {800, 480}, 1}, {2, {800, 480}, 3}, {1, {800, 480}, 1},   {3, {800, 480}, 3},
        {1, {480, 800}, 2}, {3, {480, 800}, 0}, {0, {480, 800}, 0},   {2, {480, 800}, 2},
        {0, {600, 600}, 0}, {1, {600, 600}, 1}, {-1, {800, 480}, -1}, {-1, {480, 800}, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(adjustOrientationToWindow(c.rotation, c.window), c.expected)
            << "rotation " << c.rotation << " window " << c.window.width << " x " << c.window.height;
    }
}

TEST(ActivityBridgeTest, WithoutAHostReportsAndNavigationRequestsLogTheirNotFoundLines) {
    LogCapture log;
    exitPuzzle();
    playPrevPuzzle();
    playNextPuzzle();
    alertCursorTipJNI();
    BrChangeNotifier::onPuzzleChangedJNI(0);
    for (const char* line : {"GenPuzzleActivity/onNativeExitPuzzle() not found",
                             "GenPuzzleActivity/onNativePlayPrevPuzzle() not found",
                             "GenPuzzleActivity/onNativePlayNextPuzzle() not found",
                             "GenPuzzleActivity/onNativeAlertCursorTip() not found",
                             "GenPuzzleActivity/onNativePuzzleChanged() not found"}) {
        EXPECT_TRUE(log.contains(line, engine::kLogError)) << line << "\n" << log.joined();
    }
}
