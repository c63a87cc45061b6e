// Telling the JDK's own -Xcheck:jni warnings (its font code) from ours.
#include <gtest/gtest.h>

#include <string>

#include "tests/host/JniWarnings.h"

namespace {

// Feeds sample checker output to oursIn, which takes the whole text and returns the warnings that
// count as ours. The samples are complete reports, heading and stack, so the cases can join them
// in any mix. The deciding part is where the call was made, not whether our code appears at all:
// this sample has one of our frames below the JDK's font code and still does not count.
const char* const kJdkFont =
    "WARNING in native method: JNI call made without checking exceptions when required to from CallIntMethod\n"
    "\tat sun.font.FreetypeFontScaler.initNativeScaler(java.desktop@17.0.15/Native Method)\n"
    "\tat sun.font.FreetypeFontScaler.<init>(java.desktop@17.0.15/FreetypeFontScaler.java:67)\n"
    "\tat com.brellinpuzzles.generic.GenNativeBitmap.createBitmapForText(GenNativeBitmap.java:80)\n";
// Same form of heading as the JDK sample, but the innermost frame is our own native method.
const char* const kOursFromJava =
    "WARNING in native method: JNI call made without checking exceptions when required to from CallStaticVoidMethod\n"
    "\tat com.brellinpuzzles.engine.EngineHost.nativeFrame(Native Method)\n"
    "\tat com.brellinpuzzles.generic.GenPuzzleRenderer.frame(GenPuzzleRenderer.java:130)\n";
// No Java frames at all, just a native frame list, as when the call comes straight from main.
const char* const kOursFromNative =
    "WARNING in native method: JNI call made without checking exceptions when required to from CallStaticIntMethodV\n"
    "Native frames: (J=compiled Java code, j=interpreted, Vv=VM code, C=native code)\n"
    "V  [libjvm.so+0x8d8b8e]  functionEnter(JavaThread*)+0x12e\n"
    "C  [e2e_tests+0x13db]  main+0x1bf\n";
// Another heading, without the words "in native method", must be recognised too.
const char* const kLocalRefs =
    "WARNING: JNI local refs: 33, exceeds capacity: 32\n"
    "\tat com.brellinpuzzles.generic.GenNativeBitmap.nativeInitBitmapDC(Native Method)\n";

}  // namespace

TEST(JniWarningsTest, OnlyWarningsOutsideTheJdksDrawingCodeAreOurs) {
    struct Case {
        std::string output;
        // How many reports are left. The mixed case alternates JDK, ours, JDK, ours and expects 2,
        // so each report must be judged by its own stack.
        size_t ours;
    } cases[] = {
        {"", 0},
        {"ok\n", 0},
        {kJdkFont, 0},
        {std::string(kJdkFont) + kJdkFont, 0},
        {kOursFromJava, 1},
        {kOursFromNative, 1},
        {kLocalRefs, 1},
        {std::string(kJdkFont) + kOursFromJava + kJdkFont + kOursFromNative, 2},
        // A warning cut off before its stack is ours: nothing shows it is the JDK's.
        {"WARNING in native method: JNI call made with exception pending\n", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(jni_warnings::oursIn(c.output).size(), c.ours) << c.output;
    }
    const auto found = jni_warnings::oursIn(std::string(kJdkFont) + kOursFromJava);
    // ASSERT, because the next line reads the first element.
    ASSERT_EQ(found.size(), 1u);
    // The returned text must include the stack, not just the heading, or a reader could not find
    // the call.
    EXPECT_NE(found[0].find("EngineHost.nativeFrame"), std::string::npos);
}
