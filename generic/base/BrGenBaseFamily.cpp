/*
 * Supplies the family name from the host through JNI, with a built-in name to fall back on. An
 * accepted answer is cached and ends the asking; after a failure or a refused name the default is
 * returned uncached, so the next call asks again.
 */
#include "generic/base/BrGenBaseFamily.h"

#include <string>

#include "engine/platform/JniHelper.h"
#include "engine/platform/Log.h"
#include "generic/base/BrGenBaseText.h"

#ifndef LINKOLO_DEFAULT_FAMILY_NAME
// A build can define its own default before this point.
#define LINKOLO_DEFAULT_FAMILY_NAME "Linkolo"
#endif

using engine::JniHelper;
using engine::String;

namespace {

String* familyName = nullptr;  // cached after the host's first usable answer

String* defaultFamilyName() {
    static String* name = new String(LINKOLO_DEFAULT_FAMILY_NAME);
    return name;
}

}  // namespace

String* BrGenBaseFamily::getName() {
    if (familyName) return familyName;
    engine::JniMethodInfo info;
    if (!JniHelper::getStaticMethodInfo(info, kHostClass, "getFamilyName", "()Ljava/lang/String;")) {
        // No family name yet to use as a tag: use the built-in one.
        engine::logPrint(engine::kLogError, defaultFamilyName()->getCString(), "%s/getFamilyName() not found",
                         kHostClass);
        return defaultFamilyName();
    }
    auto text = static_cast<jstring>(info.env->CallStaticObjectMethod(info.classID, info.methodID));
    // Deletes the local reference on whichever return follows.
    engine::JniLocalRef textRef(info.env, text);
    if (JniHelper::clearPendingException(info.env, defaultFamilyName()->getCString(), "getFamilyName") || !text) {
        return defaultFamilyName();
    }
    std::string name = JniHelper::jstringToString(info.env, text);
    // The name becomes a directory, so one such as "a/b" is refused.
    if (!BrGenBaseText::isSafePathComponent(name)) {
        engine::logPrint(engine::kLogError, defaultFamilyName()->getCString(),
                         "family name from the host refused (%zu bytes); using the default", name.size());
        return defaultFamilyName();
    }
    familyName = new String(std::move(name));
    return familyName;
}

const char* BrGenBaseFamily::getLogTag() {
    return getName()->getCString();
}

void BrGenBaseFamily::resetCachedName() {
    // Pointers handed out earlier by getName() or getLogTag() may dangle after this unless the
    // string was retained.
    engine::releaseAndClear(familyName);
}
