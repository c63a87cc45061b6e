/*
 * Calls BrAppUtils on a Java host that returns null, throws or lacks methods, and checks the value
 * each call falls back to. The fixture clears the cached family name before each test, then drains
 * the autorelease pool and looks for a leftover Java exception. Log lines are read through a
 * LogCapture created before the calls it observes.
 */
#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "generic/app/BrAppUtils.h"
#include "tests/host/HostJvm.h"
#include "tests/support/TestSupport.h"

using testing_support::LogCapture;

class BrokenHostTest : public ::testing::Test {
protected:
    // The cached name outlives a single test, so a name cached earlier would hide the fallback.
    void SetUp() override { BrAppUtils::resetCachedFamilyName(); }
    void TearDown() override {
        engine::AutoreleasePool::getInstance().drain();
        // A pending exception would spill into the JNI calls of the next test.
        EXPECT_FALSE(hostEnv()->ExceptionCheck());
    }
};

TEST_F(BrokenHostTest, NullFamilyNameFallsBackToTheBuiltInNameAndIsAskedAgain) {
    LogCapture log;
    EXPECT_STREQ(BrAppUtils::getFamilyName()->getCString(), "Linkolo");
    EXPECT_STREQ(BrAppUtils::getLogTag(), "Linkolo");
    // Not cached: the next call asks the host again and still falls back.
    EXPECT_STREQ(BrAppUtils::getFamilyName()->getCString(), "Linkolo");
    // The folder is the id without its last two characters: abcd01 lands in abcd/abcd01.
    engine::String* dir = BrAppUtils::getDataDir("abcd01");
    ASSERT_NE(dir, nullptr);
    EXPECT_NE(dir->str().find("Linkolo/puzzles/abcd/abcd01"), std::string::npos);
    // The test gives up its own reference here; the family name strings above are not released by
    // hand.
    dir->release();
}

TEST_F(BrokenHostTest, ThrowingMethodLogsClearsAndFallsBack) {
    LogCapture log;
    EXPECT_FALSE(BrAppUtils::isDeviceTablet());
    EXPECT_TRUE(log.contains("IllegalStateException", engine::kLogError)) << log.joined();
    EXPECT_FALSE(hostEnv()->ExceptionCheck());
}

TEST_F(BrokenHostTest, MissingMethodsTakeTheirFallbacksWithTheirNotFoundLines) {
    LogCapture log;
    EXPECT_FLOAT_EQ(BrAppUtils::getDeviceDensity(), 2.0f);
    EXPECT_EQ(BrAppUtils::getLocalizedString("Greeting"), nullptr);
    BrAppUtils::toastMessage("hello");
    for (const char* line : {"com/brellinpuzzles/generic/GenAppUtils/getDeviceDensity() not found",
                             "com/brellinpuzzles/generic/GenAppUtils/getLocalizedString() not found",
                             "com/brellinpuzzles/generic/GenAppUtils/toastMessage() not found"}) {
        EXPECT_TRUE(log.contains(line, engine::kLogError)) << line << "\n" << log.joined();
    }
}

TEST_F(BrokenHostTest, NullPointGivesTheZeroSize) {
    LogCapture log;
    const engine::Size size = BrAppUtils::getDeviceSize();
    EXPECT_EQ(size.width, 0.0f);
    EXPECT_EQ(size.height, 0.0f);
}
