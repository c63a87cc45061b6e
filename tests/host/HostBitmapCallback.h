#pragma once

#include <jni.h>

#include <cstdio>

#include "generic/gui/GenNativeBitmapDC.h"

// A host test program holds two copies of the core: the shared library that
// Java loaded, and the one linked into the program, whose classes the tests
// call. The host's bitmap callback must reach the copy that made the request,
// so bind GenNativeBitmap.nativeInitBitmapDC to this program's entry point.
inline bool bindBitmapCallbackToThisProgram(JNIEnv* env) {
    jclass bitmapClass = env->FindClass("com/brellinpuzzles/generic/GenNativeBitmap");
    if (!bitmapClass) {
        env->ExceptionDescribe();
        env->ExceptionClear();
        return false;
    }
    JNINativeMethod method{
        const_cast<char*>("nativeInitBitmapDC"), const_cast<char*>("(II[B)V"),
        reinterpret_cast<void*>(&Java_com_brellinpuzzles_generic_GenNativeBitmap_nativeInitBitmapDC)};
    const bool ok = env->RegisterNatives(bitmapClass, &method, 1) == JNI_OK;
    if (!ok) {
        env->ExceptionDescribe();
        env->ExceptionClear();
        std::fprintf(stderr, "cannot bind nativeInitBitmapDC\n");
    }
    env->DeleteLocalRef(bitmapClass);
    return ok;
}
