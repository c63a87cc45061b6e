// The host's catalogue asks for a puzzle's summary through its utilities class:
// GenAppUtils.nativeCatalogueSummary(dataDirectory) returns the int array that
// BrCatalogueSummary::toArray describes, never null.
#include <jni.h>

#include <string>
#include <vector>

#include "engine/platform/JniHelper.h"
#include "linkolo/app/BrCatalogueSummary.h"

extern "C" JNIEXPORT jintArray JNICALL Java_com_brellinpuzzles_generic_GenAppUtils_nativeCatalogueSummary(
    JNIEnv* env, jclass, jstring directory) {
    // A null directory reads as one without files: the summary says the definition is missing.
    const std::string path = directory ? engine::JniHelper::jstringToString(env, directory) : std::string();
    const std::vector<std::int32_t> values =
        path.empty() ? BrCatalogueSummary().toArray() : BrCatalogueSummary::read(path).toArray();
    jintArray out = env->NewIntArray(static_cast<jsize>(values.size()));
    if (!out) return nullptr;  // OutOfMemoryError is pending for the caller
    env->SetIntArrayRegion(out, 0, static_cast<jsize>(values.size()), reinterpret_cast<const jint*>(values.data()));
    return out;
}
