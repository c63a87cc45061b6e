// Test main for programs that need a real JVM: starts it once, loads the
// shared library from Java (so its JNI_OnLoad runs), hands the same VM to the
// copy of the core linked into this program, then runs the tests. The JVM's
// -Xcheck:jni warnings of our code fail the program (JniWarnings.h).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/platform/JniHelper.h"
#include "tests/host/HostJvm.h"
#include "tests/host/JniWarnings.h"

namespace {
JavaVM* vm = nullptr;
JNIEnv* env = nullptr;

bool loadLibraryFromJava() {
    jclass system = env->FindClass("com/brellinpuzzles/generic/NativeLibrary");
    if (!system) {
        env->ExceptionDescribe();
        env->ExceptionClear();
        return false;
    }
    jmethodID load = env->GetStaticMethodID(system, "load", "(Ljava/lang/String;)V");
    jstring path = env->NewStringUTF(LINKOLO_LIBRARY);
    env->CallStaticVoidMethod(system, load, path);
    const bool ok = !env->ExceptionCheck();
    if (!ok) {
        env->ExceptionDescribe();
        env->ExceptionClear();
    }
    env->DeleteLocalRef(path);
    env->DeleteLocalRef(system);
    return ok;
}
}  // namespace

JavaVM* hostJavaVM() { return vm; }
JNIEnv* hostEnv() { return env; }

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();

    std::string classPath = std::string("-Djava.class.path=") + LINKOLO_TEST_CLASSPATH;
    std::string assets = std::string("-Dlinkolo.assets=") + LINKOLO_HOST_ASSETS;
    JavaVMOption options[] = {
        {const_cast<char*>(classPath.c_str()), nullptr},
        {const_cast<char*>(assets.c_str()), nullptr},
        {const_cast<char*>("-Xcheck:jni"), nullptr},
        {const_cast<char*>("-Djava.awt.headless=true"), nullptr},
        {const_cast<char*>("-Xss8m"), nullptr},
        {const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&jni_warnings::hook)},
    };
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = sizeof options / sizeof options[0];
    args.options = options;
    args.ignoreUnrecognized = JNI_FALSE;
    if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) {
        std::fprintf(stderr, "cannot start the JVM\n");
        return 1;
    }
    if (!loadLibraryFromJava()) {
        std::fprintf(stderr, "cannot load %s from Java\n", LINKOLO_LIBRARY);
        return 1;
    }
    engine::JniHelper::setJavaVM(vm);
    const int result = RUN_ALL_TESTS();
    // The JDK's own font warnings pass; ours fail the program.
    return jni_warnings::reportOurs() ? result : 1;
}
