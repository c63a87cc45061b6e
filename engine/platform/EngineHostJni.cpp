// Native entry points of the engine's Java class, com.brellinpuzzles.engine.EngineHost.
// Each forwards to HostGlue; all run on the host's renderer thread.
#include <jni.h>

#include <cstdint>
#include <string>

#include "engine/platform/EglSurface.h"
#include "engine/platform/HostGlue.h"
#include "engine/platform/JniHelper.h"
#include "engine/platform/Log.h"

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

namespace {
// A rectangle of the last frame as a new int[] of 0xAARRGGBB, top row first;
// null (nothing pending) without a surface or for a rectangle outside it.
jintArray readFrameRect(JNIEnv* env, int x, int y, int width, int height) {
    if (width <= 0 || height <= 0 || static_cast<long long>(width) * height > (1LL << 28)) {
        engine::logPrint(engine::kLogError, "EngineHost", "read of %d x %d refused", width, height);
        return nullptr;
    }
    if (!HostGlue::canReadFrame(x, y, width, height)) return nullptr;
    const jsize count = static_cast<jsize>(width) * height;
    jintArray pixels = env->NewIntArray(count);
    if (!pixels) {
        env->ExceptionClear();
        engine::logPrint(engine::kLogError, "EngineHost", "no memory for a read of %d x %d", width, height);
        return nullptr;
    }
    // GL reads straight into the array: no buffer in between and no copy.
    // Inside the critical region only GL runs (no JNI call, no Java thread
    // waited for), for about as long as llvmpipe takes to finish the frame.
    void* memory = env->GetPrimitiveArrayCritical(pixels, nullptr);
    if (!memory) {
        env->ExceptionClear();
        env->DeleteLocalRef(pixels);
        engine::logPrint(engine::kLogError, "EngineHost", "no access to the pixels of a read of %d x %d", width, height);
        return nullptr;
    }
    const bool read = HostGlue::readFrame(x, y, width, height, static_cast<std::uint32_t*>(memory));
    env->ReleasePrimitiveArrayCritical(pixels, memory, read ? 0 : JNI_ABORT);
    if (!read) {
        env->DeleteLocalRef(pixels);
        return nullptr;
    }
    return pixels;
}
}  // namespace

// The last frame as 0xAARRGGBB ints, top row first (width × height of the
// surface); null without a surface.
ENGINE_NATIVE(jintArray, nativeReadFrame)(JNIEnv* env, jclass) {
    engine::EglSurface* shown = HostGlue::getSurface();
    if (!shown) return nullptr;
    return readFrameRect(env, 0, 0, shown->getWidth(), shown->getHeight());
}

// A rectangle of the last frame in view pixels, top row first; null without a
// surface or when the rectangle does not lie inside it.
ENGINE_NATIVE(jintArray, nativeReadFrameRect)(JNIEnv* env, jclass, jint x, jint y, jint width, jint height) {
    return readFrameRect(env, x, y, width, height);
}
