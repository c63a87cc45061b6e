// Pictures drawn by the reference host (Java2D) through the real JVM.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureReloadRegistry.h"
#include "generic/gui/BrGenGuiImage.h"
#include "generic/gui/BrGenGuiUtils.h"
#include "generic/gui/GenNativeBitmapDC.h"
#include "tests/host/HostBitmapCallback.h"
#include "tests/host/HostGl.h"
#include "tests/host/HostJvm.h"

using engine::Color4B;
using engine::Color4F;
using engine::Point;
using engine::Size;
using engine::Texture2D;

namespace {

// Requests take colours as floats from 0 to 1; the pixels read back are bytes, so the expected
// values have their own constants further down.
const Color4F kRed(1, 0, 0, 1);
const Color4F kClear(0, 0, 0, 0);

class HostBitmapTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(bindBitmapCallbackToThisProgram(hostEnv())); }
    // The texture builders need a GL context even though this suite draws no frame.
    void SetUp() override { ASSERT_NE(hostGlSurface(), nullptr); }
    void TearDown() override {
        // The builders hand out autoreleased textures, so draining the pool is what frees them
        // between tests.
        engine::AutoreleasePool::getInstance().drain();
        EXPECT_FALSE(hostEnv()->ExceptionCheck());
        // The receiver is shared by all requests in the program. Pixels still held here would mean
        // that a request left its bitmap behind for the next one to find.
        EXPECT_EQ(GenNativeBitmapDC::getInstance().getPixels(), nullptr);
    }
};

// An image filled by one host request, released when the holder goes.
struct Filled {
    // The holder owns the reference that comes with new and gives it back in the destructor,
    // whether or not the request succeeded. Tests check ok before reading pixels, since a failed
    // request leaves nothing to read.
    explicit Filled(const std::function<bool(BrGenGuiImage&)>& fill) : image(new BrGenGuiImage()) { ok = fill(*image); }
    ~Filled() { image->release(); }
    // A copy would release the same image a second time.
    Filled(const Filled&) = delete;
    Filled& operator=(const Filled&) = delete;
    Color4B at(int x, int y) const { return image->getPixel(x, y); }
    BrGenGuiImage* image;
    bool ok;
};

::testing::AssertionResult near(const Color4B& got, const Color4B& want, int tolerance = 1) {
    // The byte channels are widened to int before subtracting, so a difference can be negative: 0
    // against 255 gives -255, not a wrapped value.
    const int d[] = {got.r - want.r, got.g - want.g, got.b - want.b, got.a - want.a};
    for (int v : d) {
        if (v > tolerance || v < -tolerance) {
            return ::testing::AssertionFailure() << "got (" << int(got.r) << ", " << int(got.g) << ", " << int(got.b)
                                                 << ", " << int(got.a) << ") want (" << int(want.r) << ", "
                                                 << int(want.g) << ", " << int(want.b) << ", " << int(want.a) << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

const Color4B kTransparent(0, 0, 0, 0);
const Color4B kOpaqueRed(255, 0, 0, 255);

}  // namespace

// Every kind of picture the board and the overlay use comes back as a texture
// of the asked (or the picture's own) size, with its image kept for reloads.
TEST_F(HostBitmapTest, EveryBuilderMakesATextureOfTheRightSizeWithItsImageRegistered) {
    struct Case {
        const char* what;
        // Held as a function so that each picture is requested inside the loop, where a failure is
        // reported under its name.
        std::function<Texture2D*()> make;
        int width, height;
    };
    // Fractional sizes are cut, not rounded: 200.9 gives 200 and 72.5 gives 72. The tinted asset
    // and the drawable are asked for without a size and come back in their own, 96 x 96 and 20 x
    // 32.
    const Case cases[] = {
        {"text",
         [] {
             return BrGenGuiUtils::textureTextInRect("Solved in 1:02:05", "fonts/Arial Narrow.ttf", 20,
                                                     engine::TextHAlignment::CENTER, 120, 30, kRed, kClear);
         },
         120, 30},
        {"centred char",
         [] {
             return BrGenGuiUtils::textureTextCenteredInRect("7", "fonts/Arial Narrow Bold.ttf", 56, 56, kRed, kClear,
                                                             45);
         },
         56, 56},
        {"rounded rect", [] { return BrGenGuiUtils::textureRoundedRect(200.9f, 72, 16, 16, kRed, kRed, 0); }, 200, 72},
        {"rounded tab", [] { return BrGenGuiUtils::textureRoundedRectAlt(200, 72.5f, 16, 16, kRed, kRed, 2); }, 200,
         72},
        {"tinted asset",
         [] { return BrGenGuiUtils::textureFromTintedAssetsImage("drawable/icon_puzzlesolved", 0xFF0000); }, 96, 96},
        {"circle", [] { return BrGenGuiUtils::textureCircleInRect(40.7f, 40.7f, 19.5f, kRed, kClear, 0); }, 40, 40},
        {"gradient", [] { return BrGenGuiUtils::textureCircleGradientInRect(30, 30, 14, kRed, kClear, 1); }, 30, 30},
        {"cross", [] { return BrGenGuiUtils::textureXInRect(30, 30, 20, kRed, 3); }, 30, 30},
        {"star", [] { return BrGenGuiUtils::textureStarInRect(29, 29, kRed); }, 29, 29},
        {"line", [] { return BrGenGuiUtils::textureLineInRect(Size(84, 44), Point(0, 0), Point(80, 40), 2, kRed); }, 84,
         44},
        {"flat line",
         [] { return BrGenGuiUtils::textureLineInRectAlt(Size(84.9f, 44), Point(2, 2), Point(82, 42), 2, kRed); }, 84,
         44},
        {"drawable", [] { return BrGenGuiUtils::textureFromDrawable("barbutton_prev", true); }, 20, 32},
    };
    auto& registry = engine::TextureReloadRegistry::getInstance();
    for (const Case& c : cases) {
        Texture2D* texture = c.make();
        ASSERT_NE(texture, nullptr) << c.what;
        EXPECT_EQ(texture->getPixelsWide(), c.width) << c.what;
        EXPECT_EQ(texture->getPixelsHigh(), c.height) << c.what;
        EXPECT_TRUE(texture->hasPremultipliedAlpha()) << c.what;
        // The caller gets no reference of its own; a texture kept beyond the next drain has to be
        // retained.
        EXPECT_TRUE(engine::AutoreleasePool::getInstance().contains(texture)) << c.what;
        engine::Image* image = registry.getImage(texture);
        ASSERT_NE(image, nullptr) << c.what;
        EXPECT_EQ(image->getWidth(), c.width) << c.what;
        // A count of 1 shows that the builder gave up its own reference after registering the
        // image. A higher one would keep the pixels in memory after the registry lets go.
        EXPECT_EQ(image->getReferenceCount(), 1u) << c.what << ": only the registry holds the image";
    }
}

TEST_F(HostBitmapTest, ShapesLandWhereTheHostDrawsThem) {
    // The centre is (20, 20), so the probe at (20, 3) lies 17 pixels away, inside the bitmap but
    // beyond the radius.
    Filled disc([](BrGenGuiImage& i) { return i.initWithCircle(15, 40, 40, kRed, kClear, 0); });
    ASSERT_TRUE(disc.ok);
    EXPECT_TRUE(near(disc.at(20, 20), kOpaqueRed));
    EXPECT_TRUE(near(disc.at(1, 1), kTransparent));
    EXPECT_TRUE(near(disc.at(20, 3), kTransparent));  // outside the 15 pixel radius

    Filled star([](BrGenGuiImage& i) { return i.initWithStar(29, 29, kRed); });
    ASSERT_TRUE(star.ok);
    EXPECT_TRUE(near(star.at(14, 15), kOpaqueRed));
    // The wider tolerance allows for smoothed edges, as the point is only a few pixels wide here.
    EXPECT_TRUE(near(star.at(14, 4), kOpaqueRed, 40));  // inside the top point
    EXPECT_TRUE(near(star.at(1, 1), kTransparent));
    EXPECT_TRUE(near(star.at(27, 27), kTransparent));

    // Points are relative to the segment's box, which the host centres in the bitmap.
    Filled line([](BrGenGuiImage& i) { return i.initWithLine(Size(84, 44), Point(0, 0), Point(80, 40), 4, kRed); });
    ASSERT_TRUE(line.ok);
    // The 80 x 40 box sits 2 pixels in from each side of the 84 x 44 bitmap, so the segment's
    // middle (40, 20) lands on (42, 22).
    EXPECT_TRUE(near(line.at(42, 22), kOpaqueRed));
    // Two pixels along from the start at (2, 2) the line has dropped by one, to (4, 3). So close
    // to its end the coverage may be partial, hence the tolerance of 90.
    EXPECT_TRUE(near(line.at(4, 3), kOpaqueRed, 90));
    EXPECT_TRUE(near(line.at(42, 4), kTransparent));
    // A line flipped top to bottom would pass through here while still crossing the middle, so
    // this probe fixes the direction.
    EXPECT_TRUE(near(line.at(80, 4), kTransparent));

    Filled cross([](BrGenGuiImage& i) { return i.initWithX(20, 30, 30, kRed, 3); });
    ASSERT_TRUE(cross.ok);
    EXPECT_TRUE(near(cross.at(15, 15), kOpaqueRed));
    // Between the two upper arms: an upright plus of the same size would cover this pixel.
    EXPECT_TRUE(near(cross.at(15, 6), kTransparent));

    // The radii come before the width and height here, the reverse of textureRoundedRect().
    Filled panel([](BrGenGuiImage& i) { return i.initWithRoundedRect(16, 16, 100, 60, kRed, kRed, 0); });
    ASSERT_TRUE(panel.ok);
    EXPECT_TRUE(near(panel.at(50, 30), kOpaqueRed));
    EXPECT_TRUE(near(panel.at(0, 0), kTransparent));
    EXPECT_TRUE(near(panel.at(99, 59), kTransparent));

    // The stand-in host cannot check this request's argument order, so the fill must show here.
    Filled tab([](BrGenGuiImage& i) { return i.initWithRoundedRectAlt(16, 16, 100, 60, kRed, kClear, 0); });
    ASSERT_TRUE(tab.ok);
    EXPECT_TRUE(near(tab.at(50, 30), kOpaqueRed));
    EXPECT_TRUE(near(tab.at(0, 0), kTransparent));
    // Tells the tab from the plain panel: its top left corner is rounded away, but its bottom left
    // corner is square and filled.
    EXPECT_TRUE(near(tab.at(0, 59), kOpaqueRed));
}

TEST_F(HostBitmapTest, TextAndPicturesComeFromTheHostAssets) {
    Filled text([](BrGenGuiImage& i) {
        return i.initWithTextInRect("Next", "fonts/Arial Narrow Bold.ttf", 24, engine::TextHAlignment::LEFT, 100, 30,
                                    Color4F(1, 1, 1, 1), kClear);
    });
    ASSERT_TRUE(text.ok);
    // The starting values lie outside the range on the wrong sides, so a bitmap without ink fails
    // the checks below: 100 is not less than 5.
    int inkLeft = 100, inkRight = -1;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 100; ++x) {
            const Color4B p = text.at(x, y);
            ASSERT_TRUE(p.r == p.g && p.g == p.b && p.b <= p.a) << "white, premultiplied, at " << x << "," << y;
            // Faint edge pixels are ignored; at least about half coverage counts as ink.
            if (p.a > 128) inkLeft = std::min(inkLeft, x), inkRight = std::max(inkRight, x);
        }
    }
    EXPECT_LT(inkLeft, 5) << "left aligned";
    // The two bounds on the right edge rule out a lone stroke as well as text spread across the
    // full 100 pixels.
    EXPECT_GT(inkRight, 20);
    EXPECT_LT(inkRight, 80);

    // The white icon tinted red: no green or blue anywhere, opaque red where it is drawn.
    Filled icon(
        [](BrGenGuiImage& i) { return i.initWithTintedAssetsImage("drawable/icon_puzzlesolved.png", 0xFFFF0000u); });
    ASSERT_TRUE(icon.ok);
    int opaque = 0;
    for (int y = 0; y < icon.image->getHeight(); ++y) {
        for (int x = 0; x < icon.image->getWidth(); ++x) {
            const Color4B p = icon.at(x, y);
            ASSERT_EQ(p.g, 0);
            ASSERT_EQ(p.b, 0);
            // Premultiplied pure red carries its alpha in the red channel: a half-covered edge
            // pixel reads about (128, 0, 0, 128).
            ASSERT_EQ(p.r, p.a);
            opaque += p.a == 255;
        }
    }
    EXPECT_GT(opaque, 100);

    Filled title([](BrGenGuiImage& i) { return i.initWithDrawable("title_puzzlesolved", true); });
    ASSERT_TRUE(title.ok);
    // No size was passed, so these are the picture's own measures.
    EXPECT_EQ(title.image->getWidth(), 260);
    EXPECT_EQ(title.image->getHeight(), 56);

    // Missing pictures: the host draws nothing and does not call back.
    Filled missing([](BrGenGuiImage& i) { return i.initWithDrawable("no_such_drawable", true); });
    EXPECT_FALSE(missing.ok);
    // The path steps up and back into assets to a picture that was drawn above, yet the request
    // has to fail just like one for a missing name.
    Filled outside(
        [](BrGenGuiImage& i) { return i.initWithTintedAssetsImage("../assets/drawable/icon_puzzlesolved", 0); });
    EXPECT_FALSE(outside.ok);
    EXPECT_EQ(BrGenGuiUtils::textureFromDrawable("no_such_drawable", true), nullptr);
}

// Java2D's premultiplied pixels arrive as red, green, blue, alpha.
TEST_F(HostBitmapTest, TranslucentColoursArrivePremultipliedInWireOrder) {
    Filled disc(
        [](BrGenGuiImage& i) { return i.initWithCircle(8, 20, 20, Color4F(0.1f, 0.2f, 0.3f, 0.4f), kClear, 0); });
    ASSERT_TRUE(disc.ok);
    EXPECT_TRUE(disc.image->isPremultipliedAlpha());
    EXPECT_TRUE(disc.image->hasAlpha());
    // Each channel is colour times alpha: 0.1 * 0.4 * 255 is about 10, then 20 and 31, with alpha
    // 102. The channels all differ by more than the tolerance, so swapped red and blue would fail.
    EXPECT_TRUE(near(disc.at(10, 10), Color4B(10, 20, 31, 102), 2));
}

TEST_F(HostBitmapTest, TwoRequestsGiveIndependentImages) {
    Filled first([](BrGenGuiImage& i) { return i.initWithCircle(8, 20, 20, kRed, kClear, 0); });
    ASSERT_TRUE(first.ok);
    // A copy of the bytes, not a pointer, so that a second request writing into the first image's
    // memory would show as a difference.
    const std::vector<std::uint8_t> before(first.image->getData(),
                                           first.image->getData() + first.image->getDataLength());
    Filled second([](BrGenGuiImage& i) { return i.initWithStar(20, 20, Color4F(0, 0, 1, 1)); });
    ASSERT_TRUE(second.ok);
    // Both images are alive at this point, so equal addresses would mean a shared buffer.
    EXPECT_NE(first.image->getData(), second.image->getData());
    const std::vector<std::uint8_t> after(first.image->getData(),
                                          first.image->getData() + first.image->getDataLength());
    EXPECT_EQ(before, after);
}

// Requests the host refuses to draw (sizes it cannot make) end without a callback.
TEST_F(HostBitmapTest, SizesTheHostRefusesGiveNoTexture) {
    EXPECT_EQ(BrGenGuiUtils::textureCircleInRect(0, 40, 10, kRed, kClear, 0), nullptr);
    EXPECT_EQ(BrGenGuiUtils::textureStarInRect(-5, 10, kRed), nullptr);
    // Not a number has no integer size to convert to, and 1e12 below is far beyond the range of an
    // int; both have to end in a null texture like the zero and negative sizes.
    EXPECT_EQ(BrGenGuiUtils::textureStarInRect(std::numeric_limits<float>::quiet_NaN(), 10, kRed), nullptr);
    EXPECT_EQ(BrGenGuiUtils::textureRoundedRect(1e12f, 10, 1, 1, kRed, kRed, 0), nullptr);
}

// Without the test's binding, the JVM links the host's native method by its
// exported name in the library it loaded, as on a device.
TEST_F(HostBitmapTest, TheLoadedLibraryExportsTheBitmapCallback) {
    JNIEnv* env = hostEnv();
    jclass bitmapClass = env->FindClass(GenNativeBitmapDC::kHostClass);
    ASSERT_NE(bitmapClass, nullptr);
    // Takes away the binding made for the suite, so that the next native call has to be looked up
    // by name.
    ASSERT_EQ(env->UnregisterNatives(bitmapClass), JNI_OK);
    jmethodID star = env->GetStaticMethodID(bitmapClass, "createStarBitmapFillStroke", "(IIFFFF)V");
    ASSERT_NE(star, nullptr);
    // The float parameters are passed as doubles, which is how C++ hands floats to a variadic call
    // and how JNI reads them.
    env->CallStaticVoidMethod(bitmapClass, star, 4, 4, 1.0, 1.0, 0.0, 0.0);
    // Read before the exception is cleared, as the clearing would erase the answer; TearDown in
    // turn expects none to be pending.
    const bool linked = !env->ExceptionCheck();  // an UnsatisfiedLinkError otherwise
    env->ExceptionClear();
    env->DeleteLocalRef(bitmapClass);
    // The library's own receiver got the bitmap; this program's stays empty.
    EXPECT_EQ(GenNativeBitmapDC::getInstance().getPixels(), nullptr);
    EXPECT_TRUE(linked);
    // The suite binds the callback just once, so it has to be restored here for the tests that
    // follow. The checks before it do not end the test, so a failed link still gets this far.
    ASSERT_TRUE(bindBitmapCallbackToThisProgram(env));
}

// The host's Java2D warm-up draws on its own thread through the same requests
// and hands none of its pictures to the core; it runs once per process.
TEST_F(HostBitmapTest, TheWarmUpHandsNoPictureToTheCoreAndRunsOnce) {
    JNIEnv* env = hostEnv();
    jclass bitmapClass = env->FindClass(GenNativeBitmapDC::kHostClass);
    ASSERT_NE(bitmapClass, nullptr);
    jmethodID start = env->GetStaticMethodID(bitmapClass, "startWarmUp", "()Ljava/lang/Thread;");
    ASSERT_NE(start, nullptr);
    jobject first = env->CallStaticObjectMethod(bitmapClass, start);
    ASSERT_FALSE(env->ExceptionCheck());
    ASSERT_NE(first, nullptr);
    jclass threadClass = env->FindClass("java/lang/Thread");
    ASSERT_NE(threadClass, nullptr);
    env->CallVoidMethod(first, env->GetMethodID(threadClass, "join", "()V"));
    ASSERT_FALSE(env->ExceptionCheck());
    EXPECT_EQ(GenNativeBitmapDC::getInstance().getPixels(), nullptr) << "a warm-up picture reached the core";
    jobject second = env->CallStaticObjectMethod(bitmapClass, start);
    ASSERT_FALSE(env->ExceptionCheck());
    EXPECT_TRUE(env->IsSameObject(first, second));
    env->DeleteLocalRef(second);
    env->DeleteLocalRef(first);
    env->DeleteLocalRef(threadClass);
    env->DeleteLocalRef(bitmapClass);

    // The core's own requests are answered as before.
    Filled disc([](BrGenGuiImage& i) { return i.initWithCircle(8, 20, 20, kRed, kClear, 0); });
    ASSERT_TRUE(disc.ok);
    EXPECT_TRUE(near(disc.at(10, 10), Color4B(255, 0, 0, 255)));
}
