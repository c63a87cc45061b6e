#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Array.h"
#include "engine/base/Geometry.h"
#include "engine/base/String.h"
#include "generic/base/BrGenBaseFamily.h"
#include "generic/base/BrGenBaseText.h"

namespace engine {
class Node;
}

// What the device and the host application know, reached through static
// methods of the host class com/brellinpuzzles/generic/GenAppUtils, plus the
// data directory and the number-list helpers of the file formats.
//
// Each host call falls back (and logs "<class>/<method>() not found" with
// error priority under the family name) when the method cannot be found.
class BrAppUtils {
public:
    static constexpr const char* kHostClass = BrGenBaseFamily::kHostClass;

    // The game family name: the log tag and a directory name. Asked of the
    // host until it answers once, then cached. When the host has no answer
    // (or an unusable one) the built-in default is returned.
    static engine::String* getFamilyName();
    // The family name as a C string, for log tags; never null.
    static const char* getLogTag();

    static bool isDeviceTablet();
    static void toastMessage(const char* text);
    // The host's text for a key (deferred release), or null.
    static engine::String* getLocalizedString(const char* key);
    static engine::String* getLocalizedString(const char* key, const char* comment);
    static float getDeviceDensity();
    // Pixels; width is the smaller side whatever the orientation.
    static engine::Size getDeviceSize();

    // "<writable dir><family>/puzzles/<id minus its last two characters>/<id>",
    // owned by the caller (not autoreleased). Null, with an error logged,
    // when the family name, the id or the volume part derived from it cannot
    // safely be a path part (see isSafePathComponent); the volume part may
    // be empty (a two-character id).
    static engine::String* getDataDir(const char* puzzleId);
    // The same for a given family name; "" (logged) when refused.
    static std::string dataDirFor(const std::string& family, const std::string& puzzleId);

    static std::int64_t getFreeSystemMemory();
    static std::int64_t getTotalSystemMemory();

    // Pieces of `text` between occurrences of `separator`; empty pieces are
    // dropped. New array (deferred release) of new string objects.
    static engine::Array* stringComponentsSeparatedByString(const engine::String* text, const char* separator);
    static engine::Array* stringComponentsSeparatedByString(const char* text, const char* separator);
    // String objects contribute their text, boxed integers "%d"; separator
    // between neighbours. Deferred release.
    static engine::String* arrayComponentsJoinedByString(const engine::Array* array, const char* separator);

    // A name that stays one directory entry: 1 to kMaxPathComponentBytes
    // bytes of valid UTF-8, neither "." nor "..", without '/' or any control
    // character (NUL included). Everything else (spaces, '+', any script,
    // "..abc") is fine.
    static bool isSafePathComponent(const std::string& text);
    static constexpr std::size_t kMaxPathComponentBytes = BrGenBaseText::kMaxPathComponentBytes;

    // Delayed calls: `(target->*handler)()` (or with `object`) once, `delay`
    // seconds from now, run by actionsNode. The target and the object are
    // retained until the call has run or was cancelled. A tag other than 0
    // (and other than engine::Action::kInvalidTag) lets the call be cancelled.
    static void performSelector(engine::Ref* target, void (engine::Ref::*handler)(), float delay, int tag);
    static void performSelector(engine::Ref* target, void (engine::Ref::*handler)(engine::Ref*), float delay,
                                engine::Ref* object, int tag);
    template <class T>
    static void performSelector(T* target, void (T::*handler)(), float delay, int tag) {
        performSelector(static_cast<engine::Ref*>(target), static_cast<void (engine::Ref::*)()>(handler), delay, tag);
    }
    template <class T>
    static void performSelector(T* target, void (T::*handler)(engine::Ref*), float delay, engine::Ref* object,
                                int tag) {
        performSelector(static_cast<engine::Ref*>(target), static_cast<void (engine::Ref::*)(engine::Ref*)>(handler),
                        delay, object, tag);
    }
    // Stops one pending delayed call with the tag; nothing for tag 0 or
    // before the first delayed call.
    static void cancelPerformSelector(int tag);

    // The node that runs the delayed calls: made by the first performSelector,
    // never part of a scene (the action manager is told to run it anyway),
    // kept until the process ends.
    static engine::Node* actionsNode;

    // Forgets the cached family name (tests).
    static void resetCachedFamilyName();
};
