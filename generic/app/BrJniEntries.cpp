// Native entry points of the host's utilities class.
#include <jni.h>

// The runtime finds this function by its exported name, built from the package, class and method,
// so renaming either side breaks the lookup. C linkage keeps the name unmangled.
extern "C" JNIEXPORT jboolean JNICALL Java_com_brellinpuzzles_generic_GenAppUtils_isRuntimeArch64(JNIEnv*, jclass) {
    // Pointer size is fixed when the library is built, so a 32-bit build on a 64-bit device
    // compares 4 with 8 and returns JNI_FALSE.
    return sizeof(void*) == 8 ? JNI_TRUE : JNI_FALSE;
}

#include "generic/app/BrRendererEntries.h"

// The reference host's renderer: surface created and surface changed.
extern "C" JNIEXPORT void JNICALL Java_com_brellinpuzzles_generic_GenPuzzleRenderer_rendererNativeInit(JNIEnv*, jclass,
                                                                                                       jint width,
                                                                                                       jint height) {
    rendererNativeInit(width, height);
}

extern "C" JNIEXPORT void JNICALL Java_com_brellinpuzzles_generic_GenPuzzleRenderer_rendererNativeRotate(JNIEnv*,
                                                                                                         jclass,
                                                                                                         jint width,
                                                                                                         jint height) {
    // The arguments are the new width and height, not an angle.
    rendererNativeRotate(width, height);
}
