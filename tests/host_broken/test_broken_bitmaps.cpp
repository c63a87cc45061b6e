// Bitmap requests against a stand-in host that records what it receives and
// answers as told: with a given bitmap, a bad one, none, or an exception.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/platform/JniHelper.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureReloadRegistry.h"
#include "generic/app/BrActivityBridge.h"
#include "generic/gui/BrGenGuiImage.h"
#include "generic/gui/BrGenGuiUtils.h"
#include "generic/gui/GenNativeBitmapDC.h"
#include "tests/host/HostBitmapCallback.h"
#include "tests/host/HostGl.h"
#include "tests/host/HostJvm.h"
#include "tests/support/TestSupport.h"

using engine::Color4F;
using engine::Point;
using engine::Size;
using engine::TextHAlignment;
using engine::Texture2D;
using testing_support::LogCapture;

namespace {

// Modes of the stand-in (see its Java source).
enum Mode { kReply = 0, kNoCallback = 1, kThrow = 2, kReplyThenThrow = 3, kReplyTwice = 4 };

// All four channels differ, so a swapped channel shows in the recorded call. The builders send
// alpha first: this colour arrives as 0.4,0.1,0.2,0.3.
const Color4F kColor(0.1f, 0.2f, 0.3f, 0.4f);
// Differs from kColor in every channel, so exchanging the two colours of a request would show as
// well.
const Color4F kOther(0.5f, 0.25f, 0.75f, 1.0f);

// Access to the stand-in's static fields.
class StandIn {
public:
    // FindClass gives a local reference, which belongs to this thread and is given back in the
    // destructor. For an unknown class it gives null, which ok() reports.
    StandIn() : env_(hostEnv()) { class_ = static_cast<jclass>(env_->FindClass(GenNativeBitmapDC::kHostClass)); }
    ~StandIn() { env_->DeleteLocalRef(class_); }
    // Must be checked before the other methods, which hand class_ to JNI without a test of their
    // own.
    bool ok() const { return class_ != nullptr; }

    // A failed ASSERT leaves only this helper. Called from SetUp, it still keeps the test body
    // from running, because GoogleTest skips the body after a fatal failure there.
    void reset() {
        jmethodID method = env_->GetStaticMethodID(class_, "reset", "()V");
        ASSERT_NE(method, nullptr);
        env_->CallStaticVoidMethod(class_, method);
        ASSERT_FALSE(env_->ExceptionCheck());
    }
    void setMode(Mode mode) { env_->SetStaticIntField(class_, field("mode", "I"), mode); }
    // A reply of width x height whose array holds `bytes` (null for a null array).
    void setReply(int width, int height, const std::vector<std::uint8_t>* bytes) {
        // The reply sits in static Java fields, so it has to be set before the request it answers
        // and stays in force until it is set again.
        env_->SetStaticIntField(class_, field("replyWidth", "I"), width);
        env_->SetStaticIntField(class_, field("replyHeight", "I"), height);
        jbyteArray array = nullptr;
        // The array's length comes from the vector alone and is not compared with width x height,
        // which lets a test describe a reply whose size and data disagree.
        if (bytes) {
            array = env_->NewByteArray(static_cast<jsize>(bytes->size()));
            env_->SetByteArrayRegion(array, 0, static_cast<jsize>(bytes->size()),
                                     reinterpret_cast<const jbyte*>(bytes->data()));
        }
        env_->SetStaticObjectField(class_, field("replyPixels", "[B"), array);
        // The static field now keeps the array alive, so the local reference can go; otherwise one
        // would pile up with each call.
        if (array) env_->DeleteLocalRef(array);
    }
    std::string lastCall() {
        auto text = static_cast<jstring>(env_->GetStaticObjectField(class_, field("lastCall", "Ljava/lang/String;")));
        // The text is copied into a std::string first, so the result stays valid once the Java
        // reference is deleted.
        std::string call = engine::JniHelper::jstringToString(env_, text);
        env_->DeleteLocalRef(text);
        return call;
    }
    int calls() { return env_->GetStaticIntField(class_, field("calls", "I")); }

private:
    // The signature must match the Java field's type exactly ("I" for int, "[B" for byte[]), or
    // the lookup gives null and raises NoSuchFieldError.
    jfieldID field(const char* name, const char* signature) { return env_->GetStaticFieldID(class_, name, signature); }
    JNIEnv* env_;
    jclass class_;
};

// Each test gets a new fixture and so a new StandIn, while the Java fields behind it and the
// GenNativeBitmapDC singleton are shared by all tests. SetUp and TearDown therefore clear that
// shared state at both ends.
class BrokenBitmapTest : public ::testing::Test {
protected:
    // Done once, before any request, since the host's answer comes back through this native
    // callback.
    static void SetUpTestSuite() { ASSERT_TRUE(bindBitmapCallbackToThisProgram(hostEnv())); }
    void SetUp() override {
        ASSERT_NE(hostGlSurface(), nullptr);
        ASSERT_TRUE(standIn.ok());
        // Mode, reply and call record are static in Java and outlive the fixture; without this, a
        // throwing mode set by one test would carry over into the next.
        standIn.reset();
    }
    void TearDown() override {
        // Whatever the test autoreleased goes now, not during a later test, where it would shift
        // the live texture count.
        engine::AutoreleasePool::getInstance().drain();
        EXPECT_FALSE(hostEnv()->ExceptionCheck());
        // The receiver is a singleton, so a bitmap still held would otherwise be there when the
        // next test starts.
        GenNativeBitmapDC::getInstance().clearBitmap();
    }
    StandIn standIn;
};

// Tests compare this count before and after a call instead of expecting a fixed number, so
// textures that already exist do not matter.
std::size_t liveTextures() {
    return engine::TextureReloadRegistry::getInstance().getLiveTextureCount();
}

}  // namespace

TEST_F(BrokenBitmapTest, EveryBuilderSendsItsArgumentsInWireOrder) {
    // The request is wrapped in a function so that it runs inside the loop, directly before its
    // recorded call is read; lastCall holds one call only.
    struct Case {
        std::function<Texture2D*()> build;
        const char* expected;
    };
    // The expected strings fix how arguments change on the way. Float sizes are cut, not rounded:
    // 200.9 x 72.99 goes as 200,72. The rounded rectangle's 16 and 8 and the circle's 19.5 move
    // ahead of the size. A tint's top byte is always replaced by ff, so 0x00123456 and 0x80ABCDEF
    // go as ff123456 and ffabcdef.
    const Case cases[] = {
        {[] {
             return BrGenGuiUtils::textureTextInRect("Zeit", "fonts/Arial Narrow.ttf", 12, TextHAlignment::RIGHT, 80,
                                                     20, kColor, kOther);
         },
         "createBitmapForText(Zeit,fonts/Arial Narrow.ttf,12,1,80,20,0.4,0.1,0.2,0.3,1.0,0.5,0.25,0.75)"},
        {[] { return BrGenGuiUtils::textureTextCenteredInRect("7", "bold", 56, 48, kColor, kOther, 45); },
         "createBitmapCharCenteredInRectFillStroke(7,bold,56,48,0.4,0.1,0.2,0.3,1.0,0.5,0.25,0.75,45)"},
        {[] { return BrGenGuiUtils::textureRoundedRect(200.9f, 72.99f, 16, 8, kColor, kOther, 1.5f); },
         "createRoundedRectBitmapFillStroke(16.0,8.0,200,72,0.4,0.1,0.2,0.3,1.0,0.5,0.25,0.75,1.5)"},
        {[] { return BrGenGuiUtils::textureFromTintedAssetsImage("icon", 0x00123456u); },
         "createBitmapFromTintedAssetsImage(icon,ff123456)"},
        {[] { return BrGenGuiUtils::textureFromTintedAssetsImage("icon", 0x80ABCDEFu); },
         "createBitmapFromTintedAssetsImage(icon,ffabcdef)"},
        {[] { return BrGenGuiUtils::textureCircleInRect(40.7f, 40.7f, 19.5f, kColor, kOther, 2); },
         "createCircleBitmapFillStroke(19.5,40,40,0.4,0.1,0.2,0.3,1.0,0.5,0.25,0.75,2.0)"},
        {[] { return BrGenGuiUtils::textureCircleGradientInRect(30.2f, 20.9f, 9, kColor, kOther, 0.5f); },
         "createCircleBitmapGradient(9.0,30,20,0.4,0.1,0.2,0.3,1.0,0.5,0.25,0.75,0.5)"},
        {[] { return BrGenGuiUtils::textureXInRect(30.5f, 31.5f, 20, kColor, 3); },
         "createXBitmapStroke(20.0,30,31,0.4,0.1,0.2,0.3,3.0)"},
        {[] { return BrGenGuiUtils::textureStarInRect(29.9f, 36.1f, kColor); },
         "createStarBitmapFillStroke(29,36,0.4,0.1,0.2,0.3)"},
        {[] { return BrGenGuiUtils::textureLineInRect(Size(84.8f, 44.2f), Point(0, 2.5f), Point(80, 40), 2, kColor); },
         "createLineBitmapStroke(84,44,0.0,2.5,80.0,40.0,2.0,0.4,0.1,0.2,0.3)"},
        {[] { return BrGenGuiUtils::textureLineInRectAlt(Size(10, 12), Point(1, 2), Point(3, 4), 0.5f, kOther); },
         "createLineBitmapStrokeAlt(10,12,1.0,2.0,3.0,4.0,0.5,1.0,0.5,0.25,0.75)"},
        {[] { return BrGenGuiUtils::textureFromDrawable("barbutton_next", true); },
         "createDrawableBitmap(barbutton_next,true)"},
        {[] { return BrGenGuiUtils::textureFromDrawable("", false); }, "createDrawableBitmap(,false)"},
        // Non-ASCII text reaches the host intact.
        {[] { return BrGenGuiUtils::textureTextCenteredInRect("é", "世界", 1, 2, kColor, kColor, 3); },
         "createBitmapCharCenteredInRectFillStroke(é,世界,1,2,0.4,0.1,0.2,0.3,0.4,0.1,0.2,0.3,3)"},
    };
    for (const Case& c : cases) {
        Texture2D* texture = c.build();
        // Compared before the null check, so a wrong argument is still reported when the build
        // failed too.
        EXPECT_EQ(standIn.lastCall(), c.expected);
        ASSERT_NE(texture, nullptr) << c.expected;
        EXPECT_EQ(texture->getPixelsWide(), 1);
    }
}

TEST_F(BrokenBitmapTest, TextAlignmentGoesAsItsCode) {
    // The last case casts a number to the enum and expects the code of CENTER, so an unknown
    // alignment falls back to centred text.
    const std::pair<TextHAlignment, const char*> cases[] = {
        {TextHAlignment::LEFT, ",-1,"},
        {TextHAlignment::CENTER, ",0,"},
        {TextHAlignment::RIGHT, ",1,"},
        {static_cast<TextHAlignment>(7), ",0,"},
    };
    for (const auto& [alignment, code] : cases) {
        BrGenGuiUtils::textureTextInRect("a", "b", 5, alignment, 6, 7, kColor, kColor);
        // For LEFT the searched text is ",5,-1,6,7,". Including the font size before and the box
        // size after ties the code to its place, so a 0 elsewhere in the call cannot match.
        EXPECT_NE(standIn.lastCall().find(std::string(",5") + code + "6,7,"), std::string::npos) << standIn.lastCall();
    }
}

// Host bytes red, green, blue, alpha end in the image in the same order.
TEST_F(BrokenBitmapTest, PixelsRoundTripInTheHostsByteOrder) {
    // Three pixels of four bytes, with no value repeated inside a pixel, so exchanged channels
    // show. The second pixel, 1, 2, 3 at alpha 4, would change clearly if the colours were
    // multiplied or divided by alpha on the way.
    const std::vector<std::uint8_t> bytes = {10, 20, 30, 255, 1, 2, 3, 4, 200, 0, 100, 250};
    standIn.setReply(3, 1, &bytes);
    auto* image = new BrGenGuiImage();
    ASSERT_TRUE(image->initWithStar(3, 1, kColor));
    EXPECT_EQ(image->getWidth(), 3);
    EXPECT_EQ(image->getHeight(), 1);
    // Comparing vectors checks the length as well: getDataLength() must be exactly 3 x 1 x 4 = 12.
    EXPECT_EQ(std::vector<std::uint8_t>(image->getData(), image->getData() + image->getDataLength()), bytes);
    EXPECT_TRUE(image->isPremultipliedAlpha());
    EXPECT_TRUE(image->hasAlpha());
    EXPECT_EQ(image->getBitsPerComponent(), 8);
    EXPECT_EQ(GenNativeBitmapDC::getInstance().getPixels(), nullptr) << "the image owns the buffer";
    image->release();
}

// Both images are alive together and the first is read only after the second request, so a buffer
// shared or reused between requests would show the second reply's bytes in it.
TEST_F(BrokenBitmapTest, TwoRequestsGiveIndependentImages) {
    const std::vector<std::uint8_t> first = {10, 20, 30, 255};
    const std::vector<std::uint8_t> second = {40, 50, 60, 128};
    standIn.setReply(1, 1, &first);
    auto* a = new BrGenGuiImage();
    ASSERT_TRUE(a->initWithCircle(1, 1, 1, kColor, kColor, 0));
    standIn.setReply(1, 1, &second);
    auto* b = new BrGenGuiImage();
    ASSERT_TRUE(b->initWithCircle(1, 1, 1, kColor, kColor, 0));
    EXPECT_NE(a->getData(), b->getData());
    EXPECT_EQ(std::vector<std::uint8_t>(a->getData(), a->getData() + 4), first);
    EXPECT_EQ(std::vector<std::uint8_t>(b->getData(), b->getData() + 4), second);
    a->release();
    b->release();
}

// Whatever goes wrong on the host's side, the builder returns null, the
// exception is cleared, nothing stays in the receiver and no texture is left.
TEST_F(BrokenBitmapTest, HostFailuresGiveANullTextureAndLeaveNothingBehind) {
    const std::vector<std::uint8_t> pixel = {1, 2, 3, 4};
    // 63 bytes, one less than the 64 that 4 x 4 pixels need: the closest miss the length check has
    // to catch.
    const std::vector<std::uint8_t> shortArray(4 * 4 * 4 - 1, 9);
    // Long enough for 70000 x 1 pixels, so that the width limit alone can be the reason for the
    // refusal.
    const std::vector<std::uint8_t> wide(70000 * 4, 9);
    struct Case {
        const char* what;
        Mode mode;
        int width, height;
        const std::vector<std::uint8_t>* bytes;
        // The error line expected in the log; null means that the log must stay empty.
        const char* logged;
    };
    // In the third case a good bitmap has already arrived when the exception comes, and the
    // request must still count as failed.
    const Case cases[] = {
        {"never calls back", kNoCallback, 1, 1, &pixel, nullptr},
        {"throws", kThrow, 1, 1, &pixel, "IllegalStateException: cannot draw"},
        {"calls back, then throws", kReplyThenThrow, 1, 1, &pixel, "IllegalStateException: drew"},
        {"short array", kReply, 4, 4, &shortArray, "refused bitmap 4 x 4 with 63 bytes"},
        {"null array", kReply, 1, 1, nullptr, "refused bitmap 1 x 1 without pixels"},
        {"zero width", kReply, 0, 1, &pixel, "refused bitmap 0 x 1"},
        {"negative height", kReply, 1, -1, &pixel, "refused bitmap 1 x -1"},
        {"width above 65535", kReply, 70000, 1, &wide, "refused bitmap 70000 x 1"},
    };
    for (const Case& c : cases) {
        // An earlier bitmap still held by the receiver must not be mistaken for the answer.
        standIn.setMode(kReply);
        standIn.setReply(1, 1, &pixel);
        ASSERT_TRUE(GenNativeBitmapDC::getInstance().getBitmapFromJavaStar(1, 1, kColor));
        // Makes sure the old bitmap really is in the receiver; otherwise the null check after the
        // failing request would prove nothing.
        ASSERT_NE(GenNativeBitmapDC::getInstance().getPixels(), nullptr);

        // Switched only now, because the request above needed a normal reply to leave its bitmap
        // behind.
        standIn.setMode(c.mode);
        standIn.setReply(c.width, c.height, c.bytes);
        const std::size_t texturesBefore = liveTextures();
        // Opened inside the loop and after the preparing request, so each case sees only the lines
        // of its own failure.
        LogCapture log;
        EXPECT_EQ(BrGenGuiUtils::textureStarInRect(8, 8, kColor), nullptr) << c.what;
        EXPECT_FALSE(hostEnv()->ExceptionCheck()) << c.what;
        EXPECT_EQ(GenNativeBitmapDC::getInstance().getPixels(), nullptr) << c.what;
        EXPECT_EQ(liveTextures(), texturesBefore) << c.what;
        if (c.logged) {
            EXPECT_TRUE(log.contains(c.logged, engine::kLogError)) << c.what << "\n" << log.joined();
        } else {
            // A host that simply never answers is no error to the log: the null texture is the
            // only sign of it.
            EXPECT_TRUE(log.lines().empty()) << c.what << "\n" << log.joined();
        }
    }
}

TEST_F(BrokenBitmapTest, ASecondCallbackInOneRequestReplacesTheFirst) {
    const std::vector<std::uint8_t> pixel = {7, 8, 9, 255};
    standIn.setMode(kReplyTwice);
    standIn.setReply(1, 1, &pixel);
    auto* image = new BrGenGuiImage();
    ASSERT_TRUE(image->initWithStar(1, 1, kColor));
    // The request still succeeds and gives a single image, which must hold the bytes of the reply
    // set above.
    EXPECT_EQ(std::vector<std::uint8_t>(image->getData(), image->getData() + 4), pixel);
    image->release();
}

// The stand-in has the "Alt" rounded rectangle only with another signature.
TEST_F(BrokenBitmapTest, AMissingHostMethodGivesANullTextureQuietly) {
    LogCapture log;
    // An unchanged count shows that the request ended at the method lookup and no recorded host
    // method ran in its place.
    const int callsBefore = standIn.calls();
    const std::size_t texturesBefore = liveTextures();
    // Both levels are tried: the builder, which takes the size 20 x 10 first, and below it the
    // receiver's own request, which takes the size after the two 2s.
    EXPECT_EQ(BrGenGuiUtils::textureRoundedRectAlt(20, 10, 2, 2, kColor, kColor, 1), nullptr);
    EXPECT_FALSE(GenNativeBitmapDC::getInstance().getBitmapFromJavaRoundedRectAlt(2, 2, 20, 10, kColor, kColor, 1));
    EXPECT_EQ(standIn.calls(), callsBefore);
    EXPECT_EQ(liveTextures(), texturesBefore);
    // A failed JNI method lookup raises NoSuchMethodError, so a quiet failure still has to clear
    // it.
    EXPECT_FALSE(hostEnv()->ExceptionCheck());
    EXPECT_TRUE(log.lines().empty()) << log.joined();
}

// Missing methods log their "not found" line; a null answer or a thrown
// exception gives the same fallback, with the exception logged and cleared.
TEST(BrokenActivityTest, ResourceCallsFallBackWhenTheActivityCannotAnswer) {
    LogCapture log;
    // The fallbacks are plain values, 0 and false, so a caller cannot tell them from a real
    // answer; the log line is the only difference.
    EXPECT_EQ(getColorFromResource("mode_family_white_color"), 0);
    EXPECT_FALSE(getIsDarkmode());
    for (const char* method : {"getNativeColorResource", "getNativeIsDarkmode"}) {
        const std::string line = std::string("com/brellinpuzzles/generic/GenPuzzleActivity/") + method + "() not found";
        EXPECT_TRUE(log.contains(line, engine::kLogError)) << line << "\n" << log.joined();
    }
    // The key itself comes back as the text, so the result can be used without a null check. This
    // key and ThrowingKey reach the fallback by different ways, a null answer and an exception.
    EXPECT_EQ(activityLocalizedString("AllCongratulationsButtonPrev")->str(), "AllCongratulationsButtonPrev");
    EXPECT_FALSE(hostEnv()->ExceptionCheck());
    EXPECT_EQ(activityLocalizedString("ThrowingKey")->str(), "ThrowingKey");
    EXPECT_TRUE(log.contains("IllegalStateException: no text for ThrowingKey", engine::kLogError)) << log.joined();
    EXPECT_FALSE(hostEnv()->ExceptionCheck());
    EXPECT_EQ(getDeviceOrientation(), -1);
    EXPECT_TRUE(log.contains("IllegalStateException: no display", engine::kLogError)) << log.joined();
    // Both methods exist in this activity, so their fallbacks must come from the answer or the
    // exception and not from a failed lookup.
    EXPECT_FALSE(log.contains("getNativeLocalizedString() not found")) << log.joined();
    EXPECT_FALSE(log.contains("getNativeDeviceOrientation() not found")) << log.joined();
    EXPECT_FALSE(hostEnv()->ExceptionCheck());
    // This test has no fixture to drain the pool for it, so it does so itself.
    engine::AutoreleasePool::getInstance().drain();
}
