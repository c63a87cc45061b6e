#pragma once

#include <functional>
#include <string>

namespace engine {

// System log priorities (as the host platform numbers them).
enum LogPriority : int {
    kLogVerbose = 2,
    kLogDebug = 3,
    kLogInfo = 4,
    kLogWarn = 5,
    kLogError = 6,
    kLogFatal = 7,
};

// Writes one line "P/Tag: text" to stderr, P being the priority letter
// (V, D, I, W, E, F), and passes the line to the hook if one is set.
void logPrint(int priority, const char* tag, const char* format, ...) __attribute__((format(printf, 3, 4)));
// Same, with the text taken as it stands (no format expansion).
void logWrite(int priority, const char* tag, const std::string& text);

char logPriorityLetter(int priority);

using LogHook = std::function<void(int priority, const std::string& tag, const std::string& text)>;
// Installs a hook that sees every line; an empty hook removes it.
void setLogHook(LogHook hook);
// When false, lines reach only the hook (tests that expect noisy logs).
void setLogToStderr(bool enabled);

}  // namespace engine
