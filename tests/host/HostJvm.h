#pragma once

#include <jni.h>

// The one JVM of a host test process, started by the test main with the
// class path, -Xcheck:jni and the linkolo library loaded from Java.
JavaVM* hostJavaVM();
JNIEnv* hostEnv();
