#pragma once

#include <jni.h>

#include <cstdint>
#include <memory>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/render/FontDefinition.h"

// Receives bitmaps that the host draws for the core.
//
// Each request calls a static method of com/brellinpuzzles/generic/GenNativeBitmap,
// which draws the picture and, before returning, hands the pixels back through
// its native method nativeInitBitmapDC. The receiver keeps them (as alpha, red,
// green, blue bytes per pixel) until an image takes them with takePixels().
//
// Wire conventions: colours go as four floats alpha, red, green, blue; a text
// alignment as -1 (left), 0 (centre), 1 (right), anything else as 0; strings as
// new Java strings. Pixels come back as width x height x 4 bytes red, green,
// blue, alpha, premultiplied.
//
// Each request first frees a buffer still held from an earlier one, so a host
// that does not call back leaves the receiver empty rather than stale.
// Everything runs on the engine's main thread, which is also the thread on
// which the host calls back; nothing is locked.
class GenNativeBitmapDC {
public:
    static const char* const kHostClass;  // "com/brellinpuzzles/generic/GenNativeBitmap"

    // The shared receiver, created on first use and destroyed at process exit.
    static GenNativeBitmapDC& getInstance();

    GenNativeBitmapDC() = default;
    ~GenNativeBitmapDC() = default;  // frees a buffer still held
    GenNativeBitmapDC(const GenNativeBitmapDC&) = delete;
    GenNativeBitmapDC& operator=(const GenNativeBitmapDC&) = delete;

    // Host requests. Each returns false when the host method cannot be found
    // (or threw); true means the host ran, and the receiver holds its bitmap
    // if the host called back with a usable one.
    bool getBitmapFromJavaTextInRect(const char* s1, const char* s2, int a, engine::TextHAlignment alignment, int b,
                                     int c, const engine::Color4F& color1, const engine::Color4F& color2);
    bool getBitmapFromJavaCharCenteredInRectFillStroke(const char* s1, const char* s2, int a, int b,
                                                       const engine::Color4F& color1, const engine::Color4F& color2,
                                                       int c);
    bool getBitmapFromJavaRoundedRect(float radiusX, float radiusY, int width, int height, const engine::Color4F& fill,
                                      const engine::Color4F& stroke, float strokeWidth);
    bool getBitmapFromJavaRoundedRectAlt(float radiusX, float radiusY, int width, int height,
                                         const engine::Color4F& fill, const engine::Color4F& stroke, float strokeWidth);
    // color is 0xAARRGGBB, passed as it is.
    bool getBitmapFromJavaTintedAssetsImage(const char* name, std::uint32_t color);
    bool getBitmapFromJavaCircle(float radius, int width, int height, const engine::Color4F& fill,
                                 const engine::Color4F& stroke, float strokeWidth);
    bool getBitmapFromJavaCircleGradient(float radius, int width, int height, const engine::Color4F& color1,
                                         const engine::Color4F& color2, float strokeWidth);
    bool getBitmapFromJavaX(float length, int width, int height, const engine::Color4F& color, float lineWidth);
    bool getBitmapFromJavaStar(int width, int height, const engine::Color4F& color);
    // The size goes as whole pixels (truncated); points are bitmap pixels, y down.
    bool getBitmapFromJavaLine(const engine::Size& size, const engine::Point& start, const engine::Point& end,
                               float lineWidth, const engine::Color4F& color);
    bool getBitmapFromJavaLineAlt(const engine::Size& size, const engine::Point& start, const engine::Point& end,
                                  float lineWidth, const engine::Color4F& color);
    bool getBitmapFromJavaDrawable(const char* name, bool flag);

    // The host's callback (nativeInitBitmapDC). Frees any buffer still held,
    // then keeps a copy of the pixels, each reordered with swapAlpha. Refuses
    // (logs, holds nothing) a width or height outside 1..65535, a missing
    // array or one shorter than width x height x 4 bytes.
    void receiveBitmap(JNIEnv* env, jint width, jint height, jbyteArray pixels);

    // Size of the bitmap held; 0 x 0 when none.
    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    const std::uint8_t* getPixels() const { return pixels_.get(); }
    // Hands the held buffer (width x height x 4 bytes) to the caller and
    // forgets it; null when none is held. Width and height stay readable.
    std::unique_ptr<std::uint8_t[]> takePixels() { return std::move(pixels_); }
    // Frees a held buffer.
    void clearBitmap();

    // One pixel word (little-endian red, green, blue, alpha) to alpha, red,
    // green, blue: (word << 8) | (word >> 24).
    static std::uint32_t swapAlpha(std::uint32_t word) { return (word << 8) | (word >> 24); }
    // A float size as whole pixels: truncated toward zero; NaN and values
    // outside the int range become 0 (which the host refuses).
    static int truncatedPixels(float value);
    // The wire code of an alignment.
    static jint alignmentCode(engine::TextHAlignment alignment);

    static constexpr int kMaxEdge = 65535;

private:
    // Looks the method up, turns strings[0..stringCount) into Java strings in
    // args[0..stringCount), calls, and deletes those strings again.
    bool requestBitmap(const char* method, const char* signature, const char* const* strings, int stringCount,
                       jvalue* args);

    int width_ = 0;
    int height_ = 0;
    std::unique_ptr<std::uint8_t[]> pixels_;
};

// The host's callback, exported for the host class's native method.
extern "C" JNIEXPORT void JNICALL Java_com_brellinpuzzles_generic_GenNativeBitmap_nativeInitBitmapDC(
    JNIEnv* env, jclass clazz, jint width, jint height, jbyteArray pixels);
