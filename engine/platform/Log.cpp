/*
 * Log lines are formatted by logPrint and passed to logWrite, which sends them to stderr and to an
 * optional hook, each switched on its own by shared state in this file.
 */
#include "engine/platform/Log.h"

#include <cstdarg>
#include <cstdio>

#include "engine/base/StringFormat.h"

namespace engine {

namespace {

// Allocated once and never freed, so that destructors of static objects can still log while the
// program exits.
LogHook& hook() {
    static LogHook* instance = new LogHook();
    return *instance;
}

bool toStderr = true;

}  // namespace

char logPriorityLetter(int priority) {
    switch (priority) {
        case kLogVerbose:
            return 'V';
        case kLogDebug:
            return 'D';
        case kLogInfo:
            return 'I';
        case kLogWarn:
            return 'W';
        case kLogError:
            return 'E';
        case kLogFatal:
            return 'F';
        default:
            return '?';
    }
}

void logWrite(int priority, const char* tag, const std::string& text) {
    // The hook takes the tag as a std::string, which must not be built from a null pointer.
    const char* safeTag = tag ? tag : "";
    if (toStderr) std::fprintf(stderr, "%c/%s: %s\n", logPriorityLetter(priority), safeTag, text.c_str());
    if (hook()) {
        // Copy: the hook may replace itself.
        LogHook current = hook();
        current(priority, safeTag, text);
    }
}

void logPrint(int priority, const char* tag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = formatString(format, args);
    va_end(args);
    // The finished text goes on as plain data, so a percent sign in it is not expanded again.
    logWrite(priority, tag, text);
}

void setLogHook(LogHook newHook) {
    hook() = std::move(newHook);
}

void setLogToStderr(bool enabled) {
    toStderr = enabled;
}

}  // namespace engine
