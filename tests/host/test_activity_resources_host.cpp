// The activity's resource answers from the reference host's assets.
#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "generic/app/BrActivityBridge.h"
#include "tests/host/HostJvm.h"
#include "tests/support/TestSupport.h"

using testing_support::LogCapture;

namespace {

// Calls one static void method of the activity that takes a single argument. The union member the
// caller fills must fit the signature: `z` for `(Z)V`, `i` for `(I)V`. A failed ASSERT leaves only
// this helper, so the calling test carries on.
void callActivity(const char* method, const char* signature, jvalue value) {
    JNIEnv* env = hostEnv();
    jclass activity = env->FindClass(kBrActivityClass);
    ASSERT_NE(activity, nullptr);
    jmethodID id = env->GetStaticMethodID(activity, method, signature);
    ASSERT_NE(id, nullptr);
    // The `A` form reads its arguments from a jvalue array; the address of one value serves as an
    // array of one, so both signatures go through the same call.
    env->CallStaticVoidMethodA(activity, id, &value);
    ASSERT_FALSE(env->ExceptionCheck());
    env->DeleteLocalRef(activity);
}

void setDarkMode(bool dark) {
    jvalue v;
    v.z = dark ? JNI_TRUE : JNI_FALSE;
    callActivity("setDarkMode", "(Z)V", v);
}

// Every colour resource the overlay and the application frame ask for.
const char* const kColorResources[] = {
    "mode_family_mid_black_color", "mode_family_white_color", "mode_family_blue_color",
    "mode_family_black3_color",    "family_color_mid",        "mode_white_blue_color",
    "mode_white_black_color",      "mode_grey_white_color",   "mode_grey_grey5_color",
};

class ActivityResourcesTest : public ::testing::Test {
protected:
    // The dark setting lives on the host side and outlasts a test, so it goes back to light here,
    // whatever the test left.
    void TearDown() override {
        setDarkMode(false);
        engine::AutoreleasePool::getInstance().drain();
        EXPECT_FALSE(hostEnv()->ExceptionCheck());
    }
};

}  // namespace

TEST_F(ActivityResourcesTest, EveryNamedColourHasAnOpaqueLightAndDarkValue) {
    LogCapture log;
    EXPECT_FALSE(getIsDarkmode());
    std::vector<int> light;
    for (const char* name : kColorResources) {
        light.push_back(getColorFromResource(name));
        // An opaque colour has its top bit set and is negative as an int. Shifted while signed,
        // 0xFFFFFFFF would give -1; as unsigned it gives 0xFF.
        EXPECT_EQ(static_cast<unsigned>(light.back()) >> 24, 0xFFu) << name;
    }
    EXPECT_EQ(getColorFromResource("mode_family_white_color") & 0xFFFFFF, 0xFFFFFF);

    setDarkMode(true);
    EXPECT_TRUE(getIsDarkmode());
    int changed = 0;
    for (std::size_t i = 0; i < std::size(kColorResources); ++i) {
        const int dark = getColorFromResource(kColorResources[i]);
        EXPECT_EQ(static_cast<unsigned>(dark) >> 24, 0xFFu) << kColorResources[i];
        // Adds 1 for each name whose dark value differs from the light one at the same index. With
        // nine names and a floor of 8, one colour may be the same in both modes.
        changed += dark != light[i];
    }
    EXPECT_GE(changed, 8) << "dark mode has its own colours";
    EXPECT_EQ(getColorFromResource("mode_family_mid_black_color") & 0xFFFFFF, 0x141619);
    EXPECT_FALSE(log.contains("not found")) << log.joined();
}

// The whole value is 0, alpha included, which sets it apart from an opaque black resource,
// 0xFF000000.
TEST_F(ActivityResourcesTest, UnknownColourReadsAsBlack) {
    EXPECT_EQ(getColorFromResource("no_such_color"), 0);
}

TEST_F(ActivityResourcesTest, LocalizedTextsOfTheOverlayAndUnknownKeys) {
    EXPECT_EQ(activityLocalizedString("AllCongratulationsButtonPrev")->str(), "Previous");
    EXPECT_EQ(activityLocalizedString("AllCongratulationsButtonNext")->str(), "Next");
    // The timer text takes hours, minutes and seconds as signed 64-bit integers.
    engine::String* timer = activityLocalizedString("AllCongratulationsTimerMessage");
    ASSERT_NE(timer, nullptr);
    // Minutes and seconds are padded to two digits: 1, 2 and 3 would read "Solved in 1:02:03".
    EXPECT_EQ(timer->str(), "Solved in %lld:%02lld:%02lld");
    EXPECT_EQ(activityLocalizedString("Greeting")->str(), "Grüße, 世界 🙂");
    EXPECT_EQ(activityLocalizedString("NoSuchKey")->str(), "NoSuchKey");
}

static void setRotation(int quarterTurns) {
    jvalue v;
    v.i = quarterTurns;
    callActivity("setRotation", "(I)V", v);
}

// The host reports rotation 1 (its landscape screen); the window decides the rest.
TEST_F(ActivityResourcesTest, OrientationFollowsTheHostAndTheWindow) {
    engine::Director* director = engine::Director::getInstance();
    engine::GLView* previous = director->getOpenGLView();
    // Keeps the earlier view alive while the director points elsewhere, so that it can be put back
    // at the end.
    if (previous) previous->retain();
    director->setOpenGLView(nullptr);
    EXPECT_EQ(getDeviceOrientation(), 1);  // no view: no window to disagree with

    auto* view = new engine::GLView();
    view->setFrameSize(800, 480);
    view->setDesignResolutionSize(800, 480, engine::ResolutionPolicy::ShowAll);
    director->setOpenGLView(view);
    view->release();
    // With an 800 x 480 window the answer stays 1 under either rotation. Ending on rotation 1 also
    // leaves the host as the first check of this test expects it.
    setRotation(0);
    EXPECT_EQ(getDeviceOrientation(), 1);
    setRotation(1);
    EXPECT_EQ(getDeviceOrientation(), 1);

    director->setOpenGLView(previous);
    if (previous) previous->release();
}
