#pragma once

#include <jni.h>

#include <string>

namespace engine {

// A static Java method found for the calling thread. Owns the local class
// reference and deletes it when destroyed, so every lookup is leak-free.
struct JniMethodInfo {
    JNIEnv* env = nullptr;
    jclass classID = nullptr;
    jmethodID methodID = nullptr;

    JniMethodInfo() = default;
    ~JniMethodInfo();
    JniMethodInfo(const JniMethodInfo&) = delete;
    JniMethodInfo& operator=(const JniMethodInfo&) = delete;
};

// Deletes a local reference when leaving scope.
class JniLocalRef {
public:
    JniLocalRef(JNIEnv* env, jobject object) : env_(env), object_(object) {}
    ~JniLocalRef() {
        if (env_ && object_) env_->DeleteLocalRef(object_);
    }
    JniLocalRef(const JniLocalRef&) = delete;
    JniLocalRef& operator=(const JniLocalRef&) = delete;
    jobject get() const { return object_; }

private:
    JNIEnv* env_;
    jobject object_;
};

// The Java call facility: keeps the JavaVM handed to JNI_OnLoad and looks up
// static methods on the calling thread's environment.
class JniHelper {
public:
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();

    // The calling thread's environment (attaching the thread if needed);
    // null when there is no virtual machine.
    static JNIEnv* getEnv();

    // Finds a static method by class path ("com/x/Y"), name and JNI
    // signature. On failure the pending Java exception is cleared and false
    // is returned; `info` then holds no references.
    static bool getStaticMethodInfo(JniMethodInfo& info, const char* classPath, const char* methodName,
                                    const char* signature);

    // Clears a pending exception, then logs it (error priority, `tag`).
    // True when there was one, so the caller takes its fallback.
    static bool clearPendingException(JNIEnv* env, const char* tag, const char* context);
    // Clears a pending exception and describes it, without logging.
    static bool takePendingException(JNIEnv* env, std::string* description);

    // Java string to UTF-8 ("" for null). Characters outside the BMP come
    // out as proper 4-byte sequences.
    static std::string jstringToString(JNIEnv* env, jstring text);
    // UTF-8 (or modified UTF-8) to a new local Java string; invalid bytes
    // become U+FFFD.
    // Null on failure (with the exception cleared).
    static jstring newJavaString(JNIEnv* env, const std::string& text);
};

// UTF-8 <-> UTF-16 helpers behind the string conversions.
// utf8ToUtf16 also takes modified UTF-8 (NUL as C0 80, a character beyond
// the BMP as two encoded surrogates); anything invalid, a lone encoded
// surrogate included, becomes U+FFFD. Embedded NULs are kept.
std::u16string utf8ToUtf16(const std::string& text);
// Standard UTF-8 (four bytes beyond the BMP, NUL as one 0 byte); a lone
// surrogate becomes U+FFFD.
std::string utf16ToUtf8(const std::u16string& text);

}  // namespace engine
