/*
 * Hands pixel arrays to the native bitmap callback through a fake JNI environment and checks what
 * the one shared GenNativeBitmapDC holds afterwards. An accepted bitmap replaces the one before
 * it, and a refused one leaves the holder empty. The last test makes sure that image and texture
 * builders do not pick up leftovers when their own request fails. As the holder outlives each
 * test, the fixture clears it at the end.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "generic/gui/BrGenGuiImage.h"
#include "generic/gui/BrGenGuiUtils.h"
#include "generic/gui/GenNativeBitmapDC.h"
#include "tests/support/FakeJni.h"
#include "tests/support/TestSupport.h"

using testing_support::LogCapture;

namespace {

using testing_support::FakeJni;

// Calls the exported JNI function directly, with null in place of the Java object.
void send(FakeJni& jni, jint width, jint height, jbyteArray pixels) {
    Java_com_brellinpuzzles_generic_GenNativeBitmap_nativeInitBitmapDC(jni.env(), nullptr, width, height, pixels);
}

class NativeBitmapDCTest : public ::testing::Test {
protected:
    void TearDown() override {
        GenNativeBitmapDC::getInstance().clearBitmap();
        engine::AutoreleasePool::getInstance().drain();
    }
    GenNativeBitmapDC& dc = GenNativeBitmapDC::getInstance();
};

}  // namespace

TEST_F(NativeBitmapDCTest, SwapAlphaMovesTheTopByteToTheBottom) {
    // The word turns left by eight bits: the top byte FF comes round to the bottom and the other
    // three move up one place.
    EXPECT_EQ(GenNativeBitmapDC::swapAlpha(0xFF1E140Au), 0x1E140AFFu);
    EXPECT_EQ(GenNativeBitmapDC::swapAlpha(0x00000001u), 0x00000100u);
    EXPECT_EQ(GenNativeBitmapDC::swapAlpha(0x80000000u), 0x00000080u);
}

TEST_F(NativeBitmapDCTest, ReceivedPixelsAreHeldAsAlphaRedGreenBlue) {
    FakeJni jni;
    // Each pixel arrives with its alpha last. On a little-endian machine 10, 20, 30, 255 reads as
    // 0xFF1E140A; swapAlpha makes that 0x1E140AFF, which lies in memory as 255, 10, 20, 30.
    jni.bytes = {10, 20, 30, 255, 1, 2, 3, 4};
    send(jni, 2, 1, jni.array());
    ASSERT_NE(dc.getPixels(), nullptr);
    EXPECT_EQ(dc.getWidth(), 2);
    EXPECT_EQ(dc.getHeight(), 1);
    const std::vector<std::uint8_t> held(dc.getPixels(), dc.getPixels() + 8);
    EXPECT_EQ(held, (std::vector<std::uint8_t>{255, 10, 20, 30, 4, 1, 2, 3}));
}

TEST_F(NativeBitmapDCTest, UntrustworthyBitmapsAreRefusedAndNothingStaleIsKept) {
    struct Case {
        const char* what;
        jint width, height;
        // A 4 x 4 bitmap needs 64 bytes, so 63 is one too few. The cases above 65535 bring an
        // array of full length, so that only the limit on the dimension can refuse them.
        std::size_t bytes;
        bool nullArray;
    };
    const Case cases[] = {
        {"zero width", 0, 4, 64, false},
        {"zero height", 4, 0, 64, false},
        {"negative width", -4, 4, 64, false},
        {"width above 65535", 65536, 1, 65536 * 4, false},
        {"height above 65535", 1, 65536, 65536 * 4, false},
        {"short array", 4, 4, 63, false},
        {"null array", 4, 4, 64, true},
        // 32768 x 32768 x 4 is 2^32, which wraps to 0 in 32 bits; the short array must still be caught.
        {"size that wraps 32 bits", 32768, 32768, 64, false},
    };
    for (const Case& c : cases) {
        FakeJni jni;
        jni.bytes.assign(16 * 4, 7);
        send(jni, 4, 4, jni.array());  // an earlier bitmap, still held
        ASSERT_NE(dc.getPixels(), nullptr);
        jni.bytes.assign(c.bytes, 9);
        LogCapture log;
        send(jni, c.width, c.height, c.nullArray ? nullptr : jni.array());
        // The bitmap accepted just before must be gone too, so that a caller cannot mistake it for
        // the refused one.
        EXPECT_EQ(dc.getPixels(), nullptr) << c.what;
        EXPECT_EQ(dc.getWidth(), 0) << c.what;
        EXPECT_EQ(dc.getHeight(), 0) << c.what;
        EXPECT_TRUE(log.contains("nativeInitBitmapDC: refused", engine::kLogError)) << c.what << log.joined();
    }
}

TEST_F(NativeBitmapDCTest, ALongerArrayIsReadOnlyAsFarAsTheBitmapAndASecondCallbackReplacesTheFirst) {
    FakeJni jni;
    // A 1 x 1 bitmap uses four of these eight bytes; the 99s lie beyond it.
    jni.bytes = {1, 2, 3, 4, 99, 99, 99, 99};
    send(jni, 1, 1, jni.array());
    jni.bytes = {5, 6, 7, 8, 99, 99, 99, 99};
    send(jni, 1, 1, jni.array());  // the first buffer is freed (the leak checker sees it)
    ASSERT_NE(dc.getPixels(), nullptr);
    EXPECT_EQ(std::vector<std::uint8_t>(dc.getPixels(), dc.getPixels() + 4), (std::vector<std::uint8_t>{8, 5, 6, 7}));
    // Ownership passes to the caller and the holder is left without a buffer, so the clearing in
    // TearDown cannot free it a second time.
    const std::unique_ptr<std::uint8_t[]> taken = dc.takePixels();
    EXPECT_NE(taken, nullptr);
    EXPECT_EQ(dc.getPixels(), nullptr);
}

// Without a JVM the host request fails: the image stays empty, even though an
// earlier bitmap was still held, and the builder makes no texture.
TEST_F(NativeBitmapDCTest, WithoutAHostNoImageOrTextureIsMadeFromStalePixels) {
    FakeJni jni;
    jni.bytes.assign(4 * 4, 200);
    // The leftover is 2 x 2, exactly the size requested below, so comparing dimensions could not
    // reveal that it is stale.
    send(jni, 2, 2, jni.array());
    ASSERT_NE(dc.getPixels(), nullptr);
    LogCapture log;
    auto* image = new BrGenGuiImage();
    EXPECT_FALSE(image->initWithStar(2, 2, engine::Color4F(1, 0, 0, 1)));
    EXPECT_EQ(dc.getPixels(), nullptr);
    // The image came from new and not from the pool, so it needs its release even though its
    // initialisation failed.
    image->release();
    EXPECT_EQ(BrGenGuiUtils::textureStarInRect(2, 2, engine::Color4F(1, 0, 0, 1)), nullptr);
    EXPECT_EQ(BrGenGuiUtils::textureFromDrawable("icon_puzzlesolved", true), nullptr);
    EXPECT_TRUE(log.lines().empty()) << log.joined();  // a missing host is not an error of its own
}
