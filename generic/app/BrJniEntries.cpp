// Native entry points of the host's utilities class.
#include <jni.h>

extern "C" JNIEXPORT jboolean JNICALL Java_com_brellinpuzzles_generic_GenAppUtils_isRuntimeArch64(JNIEnv*, jclass) {
    return sizeof(void*) == 8 ? JNI_TRUE : JNI_FALSE;
}
