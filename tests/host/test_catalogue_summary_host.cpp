// The catalogue summary as the reference host gets it: the native call on GenAppUtils from
// Java, and the thumbnail the host draws from it with Java2D.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/render/Image.h"
#include "tests/host/HostJvm.h"
#include "tests/support/TestSupport.h"

using testing_support::TempDir;

namespace {

// Path 1-2-3 in red and path 4-5 in blue on a 200 x 100 board; lines 1-2 and 4-5 drawn in 75 s.
const std::string kPuzzle = testing_support::fixturePath("catalogue/two-paths");
class CatalogueSummaryHost : public ::testing::Test {
protected:
    void TearDown() override {
        engine::AutoreleasePool::getInstance().drain();
        EXPECT_FALSE(hostEnv()->ExceptionCheck());
    }

    // GenAppUtils.nativeCatalogueSummary(directory), called from Java's side of JNI.
    static std::vector<jint> nativeSummary(const char* directory) {
        JNIEnv* env = hostEnv();
        jclass utils = env->FindClass("com/brellinpuzzles/generic/GenAppUtils");
        jmethodID method = env->GetStaticMethodID(utils, "nativeCatalogueSummary", "(Ljava/lang/String;)[I");
        jstring dir = directory ? env->NewStringUTF(directory) : nullptr;
        auto array = static_cast<jintArray>(env->CallStaticObjectMethod(utils, method, dir));
        EXPECT_FALSE(env->ExceptionCheck());
        std::vector<jint> values;
        if (array) {
            values.resize(static_cast<std::size_t>(env->GetArrayLength(array)));
            env->GetIntArrayRegion(array, 0, static_cast<jsize>(values.size()), values.data());
            env->DeleteLocalRef(array);
        }
        if (dir) env->DeleteLocalRef(dir);
        env->DeleteLocalRef(utils);
        return values;
    }
};

TEST_F(CatalogueSummaryHost, TheNativeCallAnswersTheCompactArray) {
    const std::vector<jint> values = nativeSummary(kPuzzle.c_str());
    // status, solved, drawn, total, seconds, width, height, segments, then 5 per segment.
    const std::vector<jint> expected = {1,  0,  2,  3,        75,  200, 100, 2,  40,
                                        80, 20, 90, 0xFF0000, 120, 50,  100, 60, 0x0000FF};
    EXPECT_EQ(values, expected);

    const std::vector<jint> missing = nativeSummary((kPuzzle + "/elsewhere").c_str());
    ASSERT_EQ(missing.size(), 8u);
    EXPECT_EQ(missing[0], 4);
    const std::vector<jint> none = nativeSummary(nullptr);
    ASSERT_EQ(none.size(), 8u);
    EXPECT_EQ(none[0], 4);
}

TEST_F(CatalogueSummaryHost, TheHostDrawsTheThumbnailOfTheLinesDrawnSoFar) {
    TempDir dir(false);
    JNIEnv* env = hostEnv();
    jclass summary = env->FindClass("com/brellinpuzzles/generic/GenCatalogueSummary");
    ASSERT_NE(summary, nullptr);
    jmethodID write =
        env->GetStaticMethodID(summary, "writeThumbnail", "(Ljava/lang/String;Ljava/lang/String;I)Z");
    ASSERT_NE(write, nullptr);
    jstring directory = env->NewStringUTF(kPuzzle.c_str());
    jstring png = env->NewStringUTF(dir.file("thumb.png").c_str());
    EXPECT_EQ(env->CallStaticBooleanMethod(summary, write, directory, png, 100), JNI_TRUE);
    EXPECT_FALSE(env->ExceptionCheck());
    env->DeleteLocalRef(png);
    env->DeleteLocalRef(directory);
    env->DeleteLocalRef(summary);

    engine::Image* image = engine::Image::create();
    ASSERT_TRUE(image->initWithPngFile(dir.file("thumb.png")));
    ASSERT_EQ(image->getWidth(), 100);
    ASSERT_EQ(image->getHeight(), 100);
    auto pixel = [&](int x, int y) { return image->getData() + (static_cast<std::size_t>(y) * 100 + x) * 4; };
    // The 200 x 100 board fits at half size, 25 pixels down: line 1-2 crosses (15, 32),
    // line 4-5 crosses (55, 47); line 2-3 is not drawn and (25, 37) stays white.
    const std::uint8_t* red = pixel(15, 32);
    EXPECT_GT(red[0], red[1] + 60);
    const std::uint8_t* blue = pixel(55, 47);
    EXPECT_GT(blue[2], blue[0] + 60);
    const std::uint8_t* undrawn = pixel(25, 37);
    EXPECT_EQ(undrawn[0] + undrawn[1] + undrawn[2], 3 * 255);
}

}  // namespace
