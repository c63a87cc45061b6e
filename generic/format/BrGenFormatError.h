#pragma once

#include "engine/base/String.h"

// The one error text every file reader reports: "<source>::<operation>: <item> empty".
// `source` is the reader's source file, relative to the repository root and
// without its extension, so messages read the same on every build machine.
class BrGenFormatError {
public:
    // Stores a new string object (deferred release) in *error when error is not null.
    static void setMissing(engine::String** error, const char* source, const char* item,
                           const char* operation = "fromXML");
    // The text alone, for callers that do not hold an out-parameter.
    static engine::String* missing(const char* source, const char* item, const char* operation = "fromXML");
};
