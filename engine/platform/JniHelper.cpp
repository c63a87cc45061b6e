/*
 * Native code reaches Java through the virtual machine stored by setJavaVM: getEnv derives the
 * calling thread's environment from it, and getStaticMethodInfo uses that to look up a class and
 * method. Failed lookups and string conversions clear the Java exception they meet and report
 * through their return value. Strings cross the border as UTF-16 units, and the two free functions
 * at the end convert these to and from the UTF-8 used on the native side.
 */
#include "engine/platform/JniHelper.h"

#include "engine/platform/Log.h"

namespace engine {

namespace {
JavaVM* javaVM = nullptr;
const char* kTag = "JniHelper";
}  // namespace

// A local reference belongs to the thread that created it, so the info must be destroyed on the
// thread that did the lookup.
JniMethodInfo::~JniMethodInfo() {
    if (env && classID) env->DeleteLocalRef(classID);
}

void JniHelper::setJavaVM(JavaVM* vm) { javaVM = vm; }

JavaVM* JniHelper::getJavaVM() { return javaVM; }

JNIEnv* JniHelper::getEnv() {
    if (!javaVM) return nullptr;
    void* env = nullptr;
    const jint status = javaVM->GetEnv(&env, JNI_VERSION_1_4);
    if (status == JNI_OK) return static_cast<JNIEnv*>(env);
    // Only a detached thread is attached; once it is, later calls succeed at GetEnv above. Other
    // statuses, such as an unsupported version, give null.
    if (status == JNI_EDETACHED) {
        JNIEnv* attached = nullptr;
        if (javaVM->AttachCurrentThread(reinterpret_cast<void**>(&attached), nullptr) == JNI_OK) return attached;
    }
    return nullptr;
}

bool JniHelper::getStaticMethodInfo(JniMethodInfo& info, const char* classPath, const char* methodName,
                                    const char* signature) {
    // An info may be used for several lookups: the class reference of the previous one is released
    // before the fields are overwritten.
    if (info.env && info.classID) info.env->DeleteLocalRef(info.classID);
    info.env = nullptr;
    info.classID = nullptr;
    info.methodID = nullptr;
    if (!classPath || !methodName || !signature) return false;
    JNIEnv* env = getEnv();
    if (!env) return false;
    jclass classID = env->FindClass(classPath);
    if (!classID || env->ExceptionCheck()) {
        // FindClass reports a missing class by a pending exception. It has to be cleared, since
        // most JNI calls are not allowed while one is pending.
        env->ExceptionClear();
        if (classID) env->DeleteLocalRef(classID);
        return false;
    }
    jmethodID methodID = env->GetStaticMethodID(classID, methodName, signature);
    if (!methodID || env->ExceptionCheck()) {
        env->ExceptionClear();
        env->DeleteLocalRef(classID);
        return false;
    }
    // The fields are filled only once both lookups have succeeded, so a failed call never leaves a
    // class without its method.
    info.env = env;
    info.classID = classID;
    info.methodID = methodID;
    return true;
}

bool JniHelper::takePendingException(JNIEnv* env, std::string* description) {
    if (!env || !env->ExceptionCheck()) return false;
    jthrowable thrown = env->ExceptionOccurred();
    // The throwable is fetched first, because it can't be had after clearing; clearing comes
    // before the lookups below, which may not run with an exception pending.
    env->ExceptionClear();
    // Stays as the description if any step of asking the throwable for its text fails.
    if (description) *description = "exception";
    if (!thrown) return true;
    jclass throwableClass = env->FindClass("java/lang/Throwable");
    if (throwableClass && !env->ExceptionCheck()) {
        jmethodID toString = env->GetMethodID(throwableClass, "toString", "()Ljava/lang/String;");
        if (toString && !env->ExceptionCheck()) {
            auto text = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
            if (!env->ExceptionCheck() && description) *description = jstringToString(env, text);
            // toString is Java code and may throw in turn; that second exception is dropped, and
            // the result is still true for the first.
            env->ExceptionClear();
            if (text) env->DeleteLocalRef(text);
        }
    }
    env->ExceptionClear();
    if (throwableClass) env->DeleteLocalRef(throwableClass);
    env->DeleteLocalRef(thrown);
    return true;
}

bool JniHelper::clearPendingException(JNIEnv* env, const char* tag, const char* context) {
    std::string description;
    if (!takePendingException(env, &description)) return false;
    logPrint(kLogError, tag ? tag : kTag, "%s: Java exception %s", context ? context : "call", description.c_str());
    return true;
}

std::string JniHelper::jstringToString(JNIEnv* env, jstring text) {
    if (!env || !text) return std::string();
    const jsize length = env->GetStringLength(text);
    std::u16string units(static_cast<std::size_t>(length), u'\0');
    // Copies the raw UTF-16 units instead of asking JNI for UTF-8, which would be the modified
    // form with surrogates encoded one by one.
    if (length > 0) env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(units.data()));
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return std::string();
    }
    return utf16ToUtf8(units);
}

jstring JniHelper::newJavaString(JNIEnv* env, const std::string& text) {
    if (!env) return nullptr;
    const std::u16string units = utf8ToUtf16(text);
    // The length is passed explicitly, so NULs inside the text don't end the string.
    jstring result = env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        if (result) env->DeleteLocalRef(result);
        return nullptr;
    }
    return result;
}

namespace {

// The low surrogate that a modified UTF-8 pair carries in the three bytes at
// p (ED B0..BF 80..BF), or 0 when they are not one.
char16_t encodedLowSurrogate(const unsigned char* p, const unsigned char* end) {
    if (end - p < 3 || p[0] != 0xED || (p[1] & 0xF0) != 0xB0 || (p[2] & 0xC0) != 0x80) return 0;
    // The low 4 bits of the second byte and 6 bits of the third make up the surrogate's 10 payload
    // bits: ED B8 80 gives DC00 | 200 = DE00.
    return static_cast<char16_t>(0xDC00 | ((p[1] & 0x0F) << 6) | (p[2] & 0x3F));
}

}  // namespace

std::u16string utf8ToUtf16(const std::string& text) {
    std::u16string out;
    // Enough for any input: no sequence yields more UTF-16 units than it has bytes.
    out.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        const unsigned char lead = *p++;
        char32_t code = 0xFFFD;
        int extra = 0;
        char32_t minimum = 0;
        if (lead < 0x80) {
            code = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            code = lead & 0x1F, extra = 1, minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            code = lead & 0x0F, extra = 2, minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            code = lead & 0x07, extra = 3, minimum = 0x10000;
        }
        // else a stray continuation byte or an invalid lead: one U+FFFD
        if (extra > 0) {
            int taken = 0;
            // Stops at the first byte that is no continuation and leaves it for the next round, so
            // E2 82 41 gives one U+FFFD and then "A".
            while (taken < extra && p < end && (*p & 0xC0) == 0x80) {
                code = (code << 6) | (*p & 0x3F);
                ++p;
                ++taken;
            }
            // Modified UTF-8, as the Java side writes it, is taken too: NUL
            // as C0 80, and a character beyond the BMP as its two surrogates
            // encoded one by one.
            const bool modifiedNul = taken == 1 && lead == 0xC0 && code == 0;
            // Pairs must be joined before the validity check, which rejects surrogates. ED A0 BD
            // ED B8 80 reads as D83D, then DE00, and becomes U+1F600. Without a low half p stays
            // put and the high one turns into U+FFFD.
            if (taken == extra && extra == 2 && code >= 0xD800 && code <= 0xDBFF) {
                if (const char16_t low = encodedLowSurrogate(p, end)) {
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                    p += 3;
                }
            }
            // The minimum rejects overlong forms: C1 81 decodes to 41, below 80, and so is not
            // taken as "A".
            const bool valid = taken == extra && (code >= minimum || modifiedNul) && code <= 0x10FFFF &&
                               !(code >= 0xD800 && code <= 0xDFFF);
            if (!valid) code = 0xFFFD;
        }
        if (code >= 0x10000) {
            // Splits the 20 bits left after the subtraction into two halves: U+1F600 leaves F600,
            // which gives D83D and DE00.
            code -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(code));
        }
    }
    return out;
}

std::string utf16ToUtf8(const std::u16string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t code = text[i];
        // The bound on i + 1 makes a high surrogate at the very end count as a lone one.
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            code = 0xFFFD;  // lone surrogate
        }
        if (code < 0x80) {
            out.push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (code >> 6)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (code >> 12)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
            // Beyond the BMP the bits are spread 3, 6, 6 and 6: U+1F600 becomes F0 9F 98 80.
            out.push_back(static_cast<char>(0xF0 | (code >> 18)));
            out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }
    return out;
}

}  // namespace engine
