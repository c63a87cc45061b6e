// Native entry points of the engine's Java class, com.brellinpuzzles.engine.EngineHost.
// Each forwards to HostGlue; all run on the host's renderer thread.
#include <jni.h>

#include <string>

#include "engine/base/Ref.h"
#include "engine/platform/HostGlue.h"
#include "engine/platform/JniHelper.h"
#include "engine/render/Image.h"

using engine::HostGlue;

// Builds the exported symbol by pasting the method name after the mangled class name, so
// nativeFrame gives a symbol that ends in _EngineHost_nativeFrame. C linkage keeps C++ from
// mangling it, which lets the JVM look it up by name, and the jclass parameter goes with methods
// declared static in Java. Renaming a method means changing both sides.
#define ENGINE_NATIVE(result, name) extern "C" JNIEXPORT result JNICALL Java_com_brellinpuzzles_engine_EngineHost_##name

namespace {
jboolean toJava(bool value) {
    return value ? JNI_TRUE : JNI_FALSE;
}
}  // namespace

ENGINE_NATIVE(void, nativeFrame)(JNIEnv*, jclass) {
    HostGlue::frame();
}

ENGINE_NATIVE(void, nativeTouchBegan)(JNIEnv*, jclass, jint id, jfloat x, jfloat y) {
    HostGlue::touchBegan(id, x, y);
}

ENGINE_NATIVE(void, nativeTouchMoved)(JNIEnv*, jclass, jint id, jfloat x, jfloat y) {
    HostGlue::touchMoved(id, x, y);
}

ENGINE_NATIVE(void, nativeTouchEnded)(JNIEnv*, jclass, jint id, jfloat x, jfloat y) {
    HostGlue::touchEnded(id, x, y);
}

ENGINE_NATIVE(void, nativeTouchCancelled)(JNIEnv*, jclass, jint id, jfloat x, jfloat y) {
    HostGlue::touchCancelled(id, x, y);
}

ENGINE_NATIVE(void, nativeEnterBackground)(JNIEnv*, jclass) {
    HostGlue::enterBackground();
}

ENGINE_NATIVE(void, nativeEnterForeground)(JNIEnv*, jclass) {
    HostGlue::enterForeground();
}

ENGINE_NATIVE(jboolean, nativeSetWritableDirectory)(JNIEnv* env, jclass, jstring path) {
    return toJava(HostGlue::setWritableDirectory(engine::JniHelper::jstringToString(env, path)));
}

ENGINE_NATIVE(jboolean, nativeSetAssetsDirectory)(JNIEnv* env, jclass, jstring path) {
    return toJava(HostGlue::setAssetsDirectory(engine::JniHelper::jstringToString(env, path)));
}

ENGINE_NATIVE(jboolean, nativeCreateSurface)(JNIEnv*, jclass, jint width, jint height) {
    return toJava(HostGlue::createSurface(width, height));
}

ENGINE_NATIVE(jboolean, nativeResizeSurface)(JNIEnv*, jclass, jint width, jint height) {
    return toJava(HostGlue::resizeSurface(width, height));
}

ENGINE_NATIVE(jboolean, nativeLoseSurface)(JNIEnv*, jclass) {
    return toJava(HostGlue::loseSurface());
}

ENGINE_NATIVE(void, nativeDestroySurface)(JNIEnv*, jclass) {
    HostGlue::destroySurface();
}

// The last frame as 0xAARRGGBB ints, top row first (width × height of the
// surface); null without a surface.
ENGINE_NATIVE(jintArray, nativeReadFrame)(JNIEnv* env, jclass) {
    // The image comes with a reference held here, so each path after the null check releases it.
    engine::Image* image = HostGlue::newImageFromFrame();
    if (!image) return nullptr;
    // One int per pixel, so a 4 x 3 frame needs 12.
    const jsize count = static_cast<jsize>(image->getWidth()) * image->getHeight();
    jintArray pixels = env->NewIntArray(count);
    if (!pixels) {
        // A failed NewIntArray leaves an OutOfMemoryError pending; clearing it lets Java see a
        // plain null result.
        env->ExceptionClear();
        image->release();
        return nullptr;
    }
    jint* out = env->GetIntArrayElements(pixels, nullptr);
    if (out) {
        const std::uint8_t* in = image->getData();
        for (jsize i = 0; i < count; ++i, in += 4) {
            // Moves the alpha byte from last to first: R 0x10, G 0x20, B 0x30, A 0xFF becomes
            // 0xFF102030. The bytes are widened to unsigned before shifting, since 0xFF << 24 does
            // not fit in a signed int.
            out[i] = static_cast<jint>((static_cast<std::uint32_t>(in[3]) << 24) |
                                       (static_cast<std::uint32_t>(in[0]) << 16) |
                                       (static_cast<std::uint32_t>(in[1]) << 8) | in[2]);
        }
        // Mode 0 writes the elements back to the Java array and frees the buffer if it was a copy.
        env->ReleaseIntArrayElements(pixels, out, 0);
    }
    image->release();
    return pixels;
}
