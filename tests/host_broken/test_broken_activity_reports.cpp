// Reports and requests to an activity that throws or lacks the methods:
// each is logged, its exception cleared, and nothing is left pending.
#include <gtest/gtest.h>

#include <string>

#include "generic/app/BrActivityBridge.h"
#include "generic/app/BrChangeNotifier.h"
#include "tests/host/HostJvm.h"
#include "tests/support/TestSupport.h"

using testing_support::LogCapture;

// One capture spans the whole test, so the two absence checks at the end cover every call made
// here. The exception check after each step matters because most JNI functions must not be called
// while a Java exception is pending.
TEST(BrokenActivityReportsTest, ThrowingAndMissingReportMethodsAreLoggedAndCleared) {
    LogCapture log;
    BrChangeNotifier::onPuzzleChangedJNI(2);
    EXPECT_FALSE(hostEnv()->ExceptionCheck());
    EXPECT_TRUE(log.contains("IllegalArgumentException: no report for kind 2", engine::kLogError)) << log.joined();

    exitPuzzle();
    EXPECT_FALSE(hostEnv()->ExceptionCheck());
    EXPECT_TRUE(log.contains("IllegalStateException: cannot leave", engine::kLogError)) << log.joined();

    // The three calls run back to back, so an exception left by the first failed lookup would
    // still be pending in the second.
    const char* const missing[] = {"onNativePlayPrevPuzzle", "onNativePlayNextPuzzle", "onNativeAlertCursorTip"};
    playPrevPuzzle();
    playNextPuzzle();
    alertCursorTipJNI();
    for (const char* method : missing) {
        const std::string line = std::string("com/brellinpuzzles/generic/GenPuzzleActivity/") + method + "() not found";
        EXPECT_TRUE(log.contains(line, engine::kLogError)) << line << "\n" << log.joined();
    }
    EXPECT_FALSE(hostEnv()->ExceptionCheck());
    // These two methods exist and threw, so a lookup failure must not be logged for them.
    EXPECT_FALSE(log.contains("onNativePuzzleChanged() not found"));
    EXPECT_FALSE(log.contains("onNativeExitPuzzle() not found"));
}
