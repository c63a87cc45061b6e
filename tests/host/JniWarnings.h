#pragma once
// The JVM's own output (its -Xcheck:jni warnings among it), taken through its
// "vfprintf" hook so that a test program can tell whose warnings they are.
//
// The JDK's font code (sun.font, reached through Java2D text) makes JNI calls
// that the check reports inside the JDK's own frames; those are the JDK's and
// pass. A warning whose first Java frame is anything else, or that has no Java
// frame at all (a call from a thread of ours), is ours and fails the program.
#include <jni.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace jni_warnings {

inline std::mutex& outputMutex() {
    static std::mutex mutex;
    return mutex;
}

inline std::string& output() {
    static std::string text;
    return text;
}

// Give this as the JavaVMOption "vfprintf" (extraInfo = the function).
inline jint JNICALL hook(FILE* stream, const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    char buffer[2048];
    const int length = std::vsnprintf(buffer, sizeof buffer, format, copy);
    va_end(copy);
    {
        std::lock_guard<std::mutex> lock(outputMutex());
        output() += buffer;
    }
    std::fputs(buffer, stream ? stream : stderr);
    return length;
}

inline bool startsWith(const std::string& line, const char* prefix) {
    return line.rfind(prefix, 0) == 0;
}

// True for a stack line ("\tat pkg.Class.method(...)") of the JDK's text and
// 2-D drawing code.
inline bool isJdkDrawingFrame(const std::string& frame) {
    for (const char* prefix : {"\tat sun.font.", "\tat sun.java2d.", "\tat sun.awt.", "\tat java.awt."}) {
        if (startsWith(frame, prefix)) return true;
    }
    return false;
}

// Every warning block of the output that is not the JDK's, with its first lines.
inline std::vector<std::string> oursIn(const std::string& text) {
    std::vector<std::string> ours;
    std::istringstream lines(text);
    std::string line;
    std::string block;
    bool inBlock = false;
    bool decided = false;
    auto finish = [&] {
        if (inBlock && !decided) ours.push_back(block);
        inBlock = false;
    };
    while (std::getline(lines, line)) {
        if (startsWith(line, "WARNING in native method") || startsWith(line, "WARNING: JNI")) {
            finish();
            inBlock = true;
            decided = false;
            block = line;
            continue;
        }
        if (!inBlock || decided) continue;
        block += "\n" + line;
        if (startsWith(line, "\tat ")) {
            decided = true;
            if (!isJdkDrawingFrame(line)) ours.push_back(block);
        }
    }
    finish();
    return ours;
}

inline std::vector<std::string> ours() {
    std::lock_guard<std::mutex> lock(outputMutex());
    return oursIn(output());
}

// Prints our warnings and answers whether there were none.
inline bool reportOurs() {
    const std::vector<std::string> found = ours();
    for (const std::string& block : found) std::fprintf(stderr, "JNI warning of ours:\n%s\n", block.c_str());
    return found.empty();
}

}  // namespace jni_warnings
