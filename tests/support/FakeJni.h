#pragma once
// Just enough of a JNI environment to run the core's JNI code without a
// virtual machine: one byte array (GetArrayLength, GetByteArrayRegion),
// strings (NewString, GetStringLength, GetStringRegion, DeleteLocalRef), with
// Java's bounds checks raising a pending exception as the real one would,
// and static void methods (FindClass, GetStaticMethodID,
// CallStaticVoidMethodA) of the one class `hostClass`, answered by
// `onStaticCall`; any other class is not found (null and a pending
// exception, as the real FindClass throws NoClassDefFoundError), so host
// calls the fake does not play take their fallbacks. installAsJavaVM() makes
// it the Java call facility's virtual machine until it is destroyed.
// Header only, so that unit tests and fuzz targets share it.

#include <jni.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/JniHelper.h"

namespace testing_support {

class FakeJni {
public:
    std::vector<std::uint8_t> bytes;   // the one byte array
    std::vector<std::u16string> strings;  // every string made, by handle - 1
    std::vector<std::string> methods;  // every static method looked up, by handle - 1
    std::string hostClass = "com/brellinpuzzles/generic/GenNativeBitmap";
    bool pendingException = false;
    int deletedRefs = 0;
    // A static void method called: its name and arguments.
    std::function<void(const std::string& method, const jvalue* args)> onStaticCall;

    FakeJni() {
        table_.reserved0 = this;
        table_.GetArrayLength = [](JNIEnv* e, jarray) -> jsize { return static_cast<jsize>(self(e)->bytes.size()); };
        table_.GetByteArrayRegion = [](JNIEnv* e, jbyteArray, jsize start, jsize length, jbyte* out) {
            FakeJni* jni = self(e);
            if (!jni->inBounds(start, length, jni->bytes.size())) return;
            if (length > 0) std::memcpy(out, jni->bytes.data() + start, static_cast<std::size_t>(length));
        };
        table_.ExceptionCheck = [](JNIEnv* e) -> jboolean { return self(e)->pendingException ? JNI_TRUE : JNI_FALSE; };
        table_.ExceptionClear = [](JNIEnv* e) { self(e)->pendingException = false; };
        table_.ExceptionOccurred = [](JNIEnv*) -> jthrowable { return nullptr; };
        table_.NewString = [](JNIEnv* e, const jchar* units, jsize length) -> jstring {
            FakeJni* jni = self(e);
            if (length < 0 || (length > 0 && !units)) {
                jni->pendingException = true;
                return nullptr;
            }
            jni->strings.emplace_back(reinterpret_cast<const char16_t*>(units), static_cast<std::size_t>(length));
            return jni->handle(jni->strings.size());
        };
        table_.GetStringLength = [](JNIEnv* e, jstring text) -> jsize {
            const std::u16string* units = self(e)->stringOf(text);
            return units ? static_cast<jsize>(units->size()) : 0;
        };
        table_.GetStringRegion = [](JNIEnv* e, jstring text, jsize start, jsize length, jchar* out) {
            FakeJni* jni = self(e);
            const std::u16string* units = jni->stringOf(text);
            if (!units || !jni->inBounds(start, length, units->size())) return;
            if (length > 0) std::memcpy(out, units->data() + start, static_cast<std::size_t>(length) * sizeof(jchar));
        };
        table_.DeleteLocalRef = [](JNIEnv* e, jobject) { ++self(e)->deletedRefs; };
        table_.FindClass = [](JNIEnv* e, const char* name) -> jclass {
            FakeJni* jni = self(e);
            if (!name || jni->hostClass != name) {
                jni->pendingException = true;
                return nullptr;
            }
            return reinterpret_cast<jclass>(jni);
        };
        table_.GetStaticMethodID = [](JNIEnv* e, jclass, const char* name, const char*) -> jmethodID {
            FakeJni* jni = self(e);
            jni->methods.emplace_back(name ? name : "");
            return reinterpret_cast<jmethodID>(static_cast<std::uintptr_t>(jni->methods.size()));
        };
        table_.CallStaticVoidMethodA = [](JNIEnv* e, jclass, jmethodID method, const jvalue* args) {
            FakeJni* jni = self(e);
            const auto index = reinterpret_cast<std::uintptr_t>(method);
            if (index < 1 || index > jni->methods.size() || !jni->onStaticCall) return;
            jni->onStaticCall(jni->methods[index - 1], args);
        };
        env_.functions = &table_;
        invoke_.reserved0 = this;
        invoke_.GetEnv = [](JavaVM* vm, void** out, jint) -> jint {
            *out = &static_cast<FakeJni*>(vm->functions->reserved0)->env_;
            return JNI_OK;
        };
        vm_.functions = &invoke_;
    }
    ~FakeJni() {
        if (installed_) engine::JniHelper::setJavaVM(nullptr);
    }
    FakeJni(const FakeJni&) = delete;
    FakeJni& operator=(const FakeJni&) = delete;

    JNIEnv* env() { return &env_; }
    void installAsJavaVM() {
        engine::JniHelper::setJavaVM(&vm_);
        installed_ = true;
    }
    // Any non-null handle stands for the one array.
    jbyteArray array() { return reinterpret_cast<jbyteArray>(this); }
    // A Java string holding `units`, as the host would pass one.
    jstring javaString(const std::u16string& units) {
        strings.push_back(units);
        return handle(strings.size());
    }
    // The units of a string made through NewString (or javaString); null for
    // another handle.
    const std::u16string* stringOf(jstring text) const {
        const auto index = reinterpret_cast<std::uintptr_t>(text);
        return index >= 1 && index <= strings.size() ? &strings[index - 1] : nullptr;
    }

private:
    static FakeJni* self(JNIEnv* e) { return static_cast<FakeJni*>(e->functions->reserved0); }
    static jstring handle(std::size_t index) { return reinterpret_cast<jstring>(static_cast<std::uintptr_t>(index)); }
    // Java's region check: an out-of-bounds region copies nothing and throws.
    bool inBounds(jsize start, jsize length, std::size_t size) {
        const bool ok = start >= 0 && length >= 0 &&
                        static_cast<std::uint64_t>(start) + static_cast<std::uint64_t>(length) <= size;
        if (!ok) pendingException = true;
        return ok;
    }

    JNINativeInterface_ table_{};
    JNIEnv env_{};
    JNIInvokeInterface_ invoke_{};
    JavaVM vm_{};
    bool installed_ = false;
};

}  // namespace testing_support
