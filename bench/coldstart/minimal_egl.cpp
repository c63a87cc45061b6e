// The trivial native library of the cold-start floor: the engine's EGL
// pbuffer, one cleared frame, read back.
#include <GLES2/gl2.h>
#include <jni.h>

#include <vector>

#include "engine/platform/EglSurface.h"

extern "C" JNIEXPORT jint JNICALL Java_com_brellinpuzzles_bench_MinimalEgl_clearOneFrame(JNIEnv*, jclass, jint width,
                                                                                         jint height) {
    static engine::EglSurface surface;
    if (width <= 0 || height <= 0 || !surface.init(width, height)) return -1;
    glViewport(0, 0, width, height);
    glClearColor(0.89f, 0.91f, 0.93f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    surface.swapBuffers();
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return glGetError() == GL_NO_ERROR ? width * height : -1;
}
