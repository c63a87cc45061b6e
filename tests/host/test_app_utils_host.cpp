/*
 * Runs the app's host calls and the JNI string and lookup helpers against a real JVM. Each test
 * starts with the cached family name cleared, so none depends on what an earlier one asked. Each
 * ends by draining the pool and checking that no Java exception is left pending.
 */
#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/platform/JniHelper.h"
#include "generic/app/BrAppUtils.h"
#include "tests/host/HostJvm.h"
#include "tests/support/TestSupport.h"

using testing_support::LogCapture;

class HostUtilsTest : public ::testing::Test {
protected:
    void SetUp() override { BrAppUtils::resetCachedFamilyName(); }
    void TearDown() override {
        engine::AutoreleasePool::getInstance().drain();
        EXPECT_FALSE(hostEnv()->ExceptionCheck());
    }
};

TEST_F(HostUtilsTest, EveryHostCallAnswersFromTheHostAssets) {
    LogCapture log;
    EXPECT_STREQ(BrAppUtils::getFamilyName()->getCString(), "Linkolo");
    EXPECT_FALSE(BrAppUtils::isDeviceTablet());
    EXPECT_FLOAT_EQ(BrAppUtils::getDeviceDensity(), 2.0f);
    // The host reports 1920 x 1080; the width is always the smaller side.
    const engine::Size size = BrAppUtils::getDeviceSize();
    EXPECT_EQ(size.width, 1080.0f);
    EXPECT_EQ(size.height, 1920.0f);
    BrAppUtils::toastMessage("shown briefly");
    EXPECT_FALSE(log.contains("not found")) << log.joined();
}

TEST_F(HostUtilsTest, FamilyNameIsAskedOnceThenCached) {
    engine::String* first = BrAppUtils::getFamilyName();
    // Compares pointers, not text: the second call must hand back the very same object. SetUp
    // cleared the cache, so the first call had to fetch it.
    EXPECT_EQ(BrAppUtils::getFamilyName(), first);
}

TEST_F(HostUtilsTest, NonAsciiTextSurvivesTheRoundTrip) {
    engine::String* text = BrAppUtils::getLocalizedString("Greeting");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->str(), "Grüße, 世界 🙂");

    JNIEnv* env = hostEnv();
    const std::string original = "a\xC3\xA9\xE4\xB8\x96\xF0\x9F\x99\x82z";  // a é 世 🙂 z
    jstring java = engine::JniHelper::newJavaString(env, original);
    ASSERT_NE(java, nullptr);
    // Java counts UTF-16 units: one each for a, é, 世 and z, two for the emoji, so 6 from 11 bytes
    // of UTF-8.
    EXPECT_EQ(env->GetStringLength(java), 6);  // the emoji is a surrogate pair
    EXPECT_EQ(engine::JniHelper::jstringToString(env, java), original);
    env->DeleteLocalRef(java);

    // Broken UTF-8 becomes replacement characters, never a JNI error.
    jstring broken = engine::JniHelper::newJavaString(env, std::string("x\xFF\xC3", 3));
    ASSERT_NE(broken, nullptr);
    // 0xFF can't begin a UTF-8 sequence and 0xC3 lacks its second byte, so each turns into one
    // U+FFFD, the bytes EF BF BD.
    EXPECT_EQ(engine::JniHelper::jstringToString(env, broken), "x\xEF\xBF\xBD\xEF\xBF\xBD");
    env->DeleteLocalRef(broken);
}

TEST_F(HostUtilsTest, UnknownKeyAnswersTheKeyItself) {
    // The second argument must not turn up in the answer, even when the key has no text.
    engine::String* text = BrAppUtils::getLocalizedString("NoSuchKey", "ignored comment");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->str(), "NoSuchKey");
}

TEST_F(HostUtilsTest, TheLoadedLibraryAnswersTheHostsNativeCall) {
    JNIEnv* env = hostEnv();
    jclass utils = env->FindClass("com/brellinpuzzles/generic/GenAppUtils");
    ASSERT_NE(utils, nullptr);
    jmethodID arch = env->GetStaticMethodID(utils, "isRuntimeArch64", "()Z");
    ASSERT_NE(arch, nullptr);
    EXPECT_EQ(env->CallStaticBooleanMethod(utils, arch), JNI_TRUE);
    // A native method with no implementation bound makes the JVM throw UnsatisfiedLinkError, which
    // would show up here.
    EXPECT_FALSE(env->ExceptionCheck());
    env->DeleteLocalRef(utils);
}

TEST_F(HostUtilsTest, MissingClassOrMethodFailsTheLookupCleanly) {
    engine::JniMethodInfo info;
    EXPECT_FALSE(engine::JniHelper::getStaticMethodInfo(info, "com/brellinpuzzles/NoSuchClass", "x", "()V"));
    EXPECT_FALSE(engine::JniHelper::getStaticMethodInfo(info, BrAppUtils::kHostClass, "noSuchMethod", "()V"));
    // JNI's own class and method lookups leave an exception pending when they fail. The helper has
    // to clear it, since few JNI calls are allowed while one is pending, and the lookup below
    // reuses the same `info`.
    EXPECT_FALSE(hostEnv()->ExceptionCheck());
    EXPECT_TRUE(engine::JniHelper::getStaticMethodInfo(info, BrAppUtils::kHostClass, "isDeviceTablet", "()Z"));
}
