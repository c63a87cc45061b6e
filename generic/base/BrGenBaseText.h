#pragma once

#include <cstddef>
#include <string>

#include "engine/base/Array.h"
#include "engine/base/String.h"

// Text helpers of the file formats and the model: the space-separated number
// lists of the puzzle files, and the check of a name that becomes a path part.
class BrGenBaseText {
public:
    // Pieces of `text` between occurrences of `separator`; empty pieces are
    // dropped. New array (deferred release) of new string objects.
    static engine::Array* split(const char* text, const char* separator);
    // String objects contribute their text, boxed integers "%d"; separator
    // between neighbours. Deferred release.
    static engine::String* join(const engine::Array* array, const char* separator);

    // A name that stays one directory entry: 1 to kMaxPathComponentBytes
    // bytes of valid UTF-8, neither "." nor "..", without '/' or any control
    // character (NUL included). Everything else (spaces, '+', any script,
    // "..abc") is fine.
    static bool isSafePathComponent(const std::string& text);
    static constexpr std::size_t kMaxPathComponentBytes = 255;
};
