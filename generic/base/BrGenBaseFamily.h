#pragma once

#include "engine/base/String.h"

// The game family name: the tag of every log line the framework writes and
// the first part of the players' data directories. It is asked of the host
// (static getFamilyName() of com/brellinpuzzles/generic/GenAppUtils) until
// the host answers once with a usable name, then cached; without an answer
// the built-in default is used. The lowest layer of the framework, so the
// formats and the model can log without knowing the application frame.
class BrGenBaseFamily {
public:
    static constexpr const char* kHostClass = "com/brellinpuzzles/generic/GenAppUtils";

    // Never null; not retained for the caller.
    static engine::String* getName();
    // The name as a C string, for log tags; never null.
    static const char* getLogTag();
    // Forgets the cached name (tests).
    static void resetCachedName();
};
