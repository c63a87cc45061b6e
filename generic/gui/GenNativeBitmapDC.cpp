/*
 * Asks a Java host class to draw text, shapes and images, and keeps the last bitmap it sends back.
 * Each getBitmapFromJava method packs its parameters into a jvalue array laid out as its JNI
 * signature lists them, then hands it to requestBitmap, which makes the call. The Java methods
 * return void, so the pixels arrive separately through the exported native function at the end,
 * which passes them to receiveBitmap on the shared instance. Requests and deliveries both start by
 * emptying that instance, so it holds one bitmap at most, and a caller must use the pixels before
 * making another request.
 */
#include "generic/gui/GenNativeBitmapDC.h"

#include <cstring>
#include <new>
#include <string>

#include "engine/platform/JniHelper.h"
#include "engine/platform/Log.h"
#include "generic/app/BrAppUtils.h"

using engine::Color4F;
using engine::JniHelper;
using engine::JniMethodInfo;

// Slash-separated class name, as JNI lookups expect. The exported function at the end carries the
// same package and class in its own name, so the two must change together.
const char* const GenNativeBitmapDC::kHostClass = "com/brellinpuzzles/generic/GenNativeBitmap";

namespace {

// Appends a colour in wire order: alpha, red, green, blue.
jvalue* putColor(jvalue* slot, const Color4F& color) {
    // Returns the slot after the four it fills, so calls can be nested and a following argument
    // stored through the result.
    slot[0].f = color.a;
    slot[1].f = color.r;
    slot[2].f = color.g;
    slot[3].f = color.b;
    return slot + 4;
}

}  // namespace

GenNativeBitmapDC& GenNativeBitmapDC::getInstance() {
    static GenNativeBitmapDC instance;
    return instance;
}

// Pixels and both dimensions are reset together, so a size of 0 x 0 goes with having no buffer.
void GenNativeBitmapDC::clearBitmap() {
    pixels_.reset();
    width_ = 0;
    height_ = 0;
}

// Drops the fraction: 12.9 gives 12 and -0.5 gives 0. The test is written as a negated range so
// that NaN, which fails both comparisons, also ends up as 0.
int GenNativeBitmapDC::truncatedPixels(float value) {
    // Out-of-range sizes go as 0, which the host refuses, rather than as undefined values.
    if (!(value > -2147483648.0f && value < 2147483648.0f)) return 0;
    return static_cast<int>(value);
}

// Centre, and any value other than left or right, is sent as 0.
jint GenNativeBitmapDC::alignmentCode(engine::TextHAlignment alignment) {
    switch (alignment) {
        case engine::TextHAlignment::LEFT:
            return -1;
        case engine::TextHAlignment::RIGHT:
            return 1;
        default:
            return 0;
    }
}

// The first stringCount slots of args are filled here; callers set only the slots after them. A
// true result means the Java call ended without an exception, not that a bitmap came:
// receiveBitmap may have refused it, leaving the size at 0.
bool GenNativeBitmapDC::requestBitmap(const char* method, const char* signature, const char* const* strings,
                                      int stringCount, jvalue* args) {
    // Cleared before the method lookup, so a failed request can't leave the previous bitmap
    // looking like its result.
    clearBitmap();
    JniMethodInfo info;
    if (!JniHelper::getStaticMethodInfo(info, kHostClass, method, signature)) return false;
    JNIEnv* env = info.env;
    constexpr int kMaxStrings = 2;
    jstring made[kMaxStrings] = {nullptr, nullptr};
    // A count that doesn't fit made[] skips both the loop and the call, and the request returns
    // false.
    bool ok = stringCount >= 0 && stringCount <= kMaxStrings;
    for (int i = 0; ok && i < stringCount; ++i) {
        // A null C string goes to Java as an empty string. If a string can't be created, the loop
        // stops and the Java method isn't called.
        made[i] = JniHelper::newJavaString(env, strings[i] ? strings[i] : "");
        args[i].l = made[i];
        ok = made[i] != nullptr;
    }
    if (ok) {
        // The A form reads each slot as the type the signature names, so the union member a caller
        // wrote must match its signature letter.
        env->CallStaticVoidMethodA(info.classID, info.methodID, args);
        std::string description;
        if (JniHelper::takePendingException(env, &description)) {
            engine::logPrint(engine::kLogError, BrAppUtils::getLogTag(), "%s/%s(): Java exception %s", kHostClass,
                             method, description.c_str());
            clearBitmap();  // whatever arrived before the throw is not trusted
            ok = false;
        }
    }
    // Runs on success and failure alike, since local references would otherwise pile up until
    // control returns to Java. Slots never reached are still null.
    for (jstring text : made) {
        if (text) env->DeleteLocalRef(text);
    }
    return ok;
}

// The members are set only after every check and copy has succeeded, so each early return leaves
// the instance empty.
void GenNativeBitmapDC::receiveBitmap(JNIEnv* env, jint width, jint height, jbyteArray pixels) {
    clearBitmap();
    if (!env) return;
    if (width < 1 || width > kMaxEdge || height < 1 || height > kMaxEdge || !pixels) {
        engine::logPrint(engine::kLogError, BrAppUtils::getLogTag(), "nativeInitBitmapDC: refused bitmap %d x %d%s",
                         static_cast<int>(width), static_cast<int>(height), pixels ? "" : " without pixels");
        return;
    }
    // Widened before multiplying, so the product can't overflow 32 bits. A 100 x 50 bitmap has
    // 5000 pixels and needs 20000 bytes.
    const std::uint64_t pixelCount = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    const std::uint64_t byteCount = pixelCount * 4;
    const jsize arrayLength = env->GetArrayLength(pixels);
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return;
    }
    // A longer array is accepted, and only its first byteCount bytes are copied. The sign is
    // tested first because a negative length would turn huge in the unsigned cast.
    if (arrayLength < 0 || static_cast<std::uint64_t>(arrayLength) < byteCount) {
        engine::logPrint(engine::kLogError, BrAppUtils::getLogTag(),
                         "nativeInitBitmapDC: refused bitmap %d x %d with %d bytes (%llu needed)",
                         static_cast<int>(width), static_cast<int>(height), static_cast<int>(arrayLength),
                         static_cast<unsigned long long>(byteCount));
        return;
    }
    // byteCount <= arrayLength < 2^31 here, so it fits every size type below.
    std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(byteCount)]);
    // The nothrow form gives null on failure, so no C++ exception travels up through the JNI call.
    if (!buffer) {
        engine::logPrint(engine::kLogError, BrAppUtils::getLogTag(), "nativeInitBitmapDC: out of memory for %llu bytes",
                         static_cast<unsigned long long>(byteCount));
        return;
    }
    // Copies into our own buffer, so the Java array isn't needed once this function returns.
    env->GetByteArrayRegion(pixels, 0, static_cast<jsize>(byteCount), reinterpret_cast<jbyte*>(buffer.get()));
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return;
    }
    // Converts each pixel in place. Bytes 10 20 30 FF (hex) form the word 0xFF302010, which goes
    // through swapAlpha and is written back lowest byte first.
    for (std::uint64_t i = 0; i < pixelCount; ++i) {
        std::uint8_t* p = buffer.get() + i * 4;
        // The word as the machine reads it (little-endian): R | G << 8 | B << 16 | A << 24.
        std::uint32_t word = static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                             static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
        word = swapAlpha(word);
        p[0] = static_cast<std::uint8_t>(word);
        p[1] = static_cast<std::uint8_t>(word >> 8);
        p[2] = static_cast<std::uint8_t>(word >> 16);
        p[3] = static_cast<std::uint8_t>(word >> 24);
    }
    // Ownership of the converted buffer moves to the instance.
    pixels_ = std::move(buffer);
    width_ = width;
    height_ = height;
}

// ---- Host requests ---------------------------------------------------------

bool GenNativeBitmapDC::getBitmapFromJavaTextInRect(const char* s1, const char* s2, int a,
                                                    engine::TextHAlignment alignment, int b, int c,
                                                    const Color4F& color1, const Color4F& color2) {
    // Fourteen slots for two strings, four ints and eight floats. Slots 0 and 1 stay zero until
    // requestBitmap stores the strings.
    jvalue args[14] = {};
    args[2].i = a;
    args[3].i = alignmentCode(alignment);
    args[4].i = b;
    args[5].i = c;
    // The inner call fills slots 6 to 9 and returns slot 10, where the outer one puts color2.
    putColor(putColor(args + 6, color1), color2);
    const char* strings[] = {s1, s2};
    return requestBitmap("createBitmapForText", "(Ljava/lang/String;Ljava/lang/String;IIIIFFFFFFFF)V", strings, 2,
                         args);
}

bool GenNativeBitmapDC::getBitmapFromJavaCharCenteredInRectFillStroke(const char* s1, const char* s2, int a, int b,
                                                                      const Color4F& color1, const Color4F& color2,
                                                                      int c) {
    jvalue args[13] = {};
    args[2].i = a;
    args[3].i = b;
    // The colours take slots 4 to 11, and the returned pointer is slot 12, the trailing int.
    putColor(putColor(args + 4, color1), color2)->i = c;
    const char* strings[] = {s1, s2};
    return requestBitmap("createBitmapCharCenteredInRectFillStroke",
                         "(Ljava/lang/String;Ljava/lang/String;IIFFFFFFFFI)V", strings, 2, args);
}

namespace {
// Needs 13 slots: four for radii and size, eight for the colours, and the last for the stroke
// width. Both rounded-rectangle requests share it and differ only in the Java method they name.
void putRoundedRect(jvalue* args, float radiusX, float radiusY, int width, int height, const Color4F& fill,
                    const Color4F& stroke, float strokeWidth) {
    args[0].f = radiusX;
    args[1].f = radiusY;
    args[2].i = width;
    args[3].i = height;
    putColor(putColor(args + 4, fill), stroke)->f = strokeWidth;
}

// Needs 12 slots. With a single radius the colours start at slot 3 and the stroke width lands in
// slot 11.
void putCircle(jvalue* args, float radius, int width, int height, const Color4F& color1, const Color4F& color2,
               float strokeWidth) {
    args[0].f = radius;
    args[1].i = width;
    args[2].i = height;
    putColor(putColor(args + 3, color1), color2)->f = strokeWidth;
}

// Needs 11 slots. The size is truncated because the signature takes it as ints, while the end
// points stay floats.
void putLine(jvalue* args, const engine::Size& size, const engine::Point& start, const engine::Point& end,
             float lineWidth, const Color4F& color) {
    args[0].i = GenNativeBitmapDC::truncatedPixels(size.width);
    args[1].i = GenNativeBitmapDC::truncatedPixels(size.height);
    args[2].f = start.x;
    args[3].f = start.y;
    args[4].f = end.x;
    args[5].f = end.y;
    args[6].f = lineWidth;
    putColor(args + 7, color);
}
}  // namespace

bool GenNativeBitmapDC::getBitmapFromJavaRoundedRect(float radiusX, float radiusY, int width, int height,
                                                     const Color4F& fill, const Color4F& stroke, float strokeWidth) {
    jvalue args[13] = {};
    putRoundedRect(args, radiusX, radiusY, width, height, fill, stroke, strokeWidth);
    return requestBitmap("createRoundedRectBitmapFillStroke", "(FFIIFFFFFFFFF)V", nullptr, 0, args);
}

bool GenNativeBitmapDC::getBitmapFromJavaRoundedRectAlt(float radiusX, float radiusY, int width, int height,
                                                        const Color4F& fill, const Color4F& stroke, float strokeWidth) {
    jvalue args[13] = {};
    putRoundedRect(args, radiusX, radiusY, width, height, fill, stroke, strokeWidth);
    return requestBitmap("createRoundedRectBitmapFillStrokeAlt", "(FFIIFFFFFFFFF)V", nullptr, 0, args);
}

bool GenNativeBitmapDC::getBitmapFromJavaTintedAssetsImage(const char* name, std::uint32_t color) {
    jvalue args[2] = {};
    // Java has no unsigned int, so the same 32 bits travel as a signed value: 0xFFFF0000 arrives
    // as -65536.
    args[1].i = static_cast<jint>(color);
    const char* strings[] = {name};
    return requestBitmap("createBitmapFromTintedAssetsImage", "(Ljava/lang/String;I)V", strings, 1, args);
}

bool GenNativeBitmapDC::getBitmapFromJavaCircle(float radius, int width, int height, const Color4F& fill,
                                                const Color4F& stroke, float strokeWidth) {
    jvalue args[12] = {};
    putCircle(args, radius, width, height, fill, stroke, strokeWidth);
    return requestBitmap("createCircleBitmapFillStroke", "(FIIFFFFFFFFF)V", nullptr, 0, args);
}

bool GenNativeBitmapDC::getBitmapFromJavaCircleGradient(float radius, int width, int height, const Color4F& color1,
                                                        const Color4F& color2, float strokeWidth) {
    jvalue args[12] = {};
    putCircle(args, radius, width, height, color1, color2, strokeWidth);
    return requestBitmap("createCircleBitmapGradient", "(FIIFFFFFFFFF)V", nullptr, 0, args);
}

bool GenNativeBitmapDC::getBitmapFromJavaX(float length, int width, int height, const Color4F& color, float lineWidth) {
    jvalue args[8] = {};
    args[0].f = length;
    args[1].i = width;
    args[2].i = height;
    // The colour fills slots 3 to 6, leaving slot 7 for the line width.
    putColor(args + 3, color)->f = lineWidth;
    return requestBitmap("createXBitmapStroke", "(FIIFFFFF)V", nullptr, 0, args);
}

bool GenNativeBitmapDC::getBitmapFromJavaStar(int width, int height, const Color4F& color) {
    jvalue args[6] = {};
    args[0].i = width;
    args[1].i = height;
    putColor(args + 2, color);
    return requestBitmap("createStarBitmapFillStroke", "(IIFFFF)V", nullptr, 0, args);
}

bool GenNativeBitmapDC::getBitmapFromJavaLine(const engine::Size& size, const engine::Point& start,
                                              const engine::Point& end, float lineWidth, const Color4F& color) {
    jvalue args[11] = {};
    putLine(args, size, start, end, lineWidth, color);
    return requestBitmap("createLineBitmapStroke", "(IIFFFFFFFFF)V", nullptr, 0, args);
}

bool GenNativeBitmapDC::getBitmapFromJavaLineAlt(const engine::Size& size, const engine::Point& start,
                                                 const engine::Point& end, float lineWidth, const Color4F& color) {
    jvalue args[11] = {};
    putLine(args, size, start, end, lineWidth, color);
    return requestBitmap("createLineBitmapStrokeAlt", "(IIFFFFFFFFF)V", nullptr, 0, args);
}

bool GenNativeBitmapDC::getBitmapFromJavaDrawable(const char* name, bool flag) {
    jvalue args[2] = {};
    // Written through the z member because the signature declares a boolean (Z) here.
    args[1].z = flag ? JNI_TRUE : JNI_FALSE;
    const char* strings[] = {name};
    return requestBitmap("createDrawableBitmap", "(Ljava/lang/String;Z)V", strings, 1, args);
}

// The Java runtime finds this function by its exact name, built from package, class and method, so
// it can't be renamed on one side only. C linkage keeps the compiler from altering that name.
extern "C" JNIEXPORT void JNICALL Java_com_brellinpuzzles_generic_GenNativeBitmap_nativeInitBitmapDC(
    JNIEnv* env, jclass /*clazz*/, jint width, jint height, jbyteArray pixels) {
    GenNativeBitmapDC::getInstance().receiveBitmap(env, width, height, pixels);
}
