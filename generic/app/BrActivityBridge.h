#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/String.h"

// The bridge to the host's puzzle activity, com/brellinpuzzles/generic/GenPuzzleActivity.
//
// Calls into the activity look up a static method by name and JNI signature;
// when it is missing they log "<class>/<method>() not found" (error priority,
// family name as tag) and return their fallback. A host method that throws is
// logged and cleared, and the fallback is used as well.

// Class path of the host activity.
extern const char* const kBrActivityClass;  // "com/brellinpuzzles/generic/GenPuzzleActivity"

// ---- Resources asked of the activity ---------------------------------------

// The host's packed colour for a colour resource (red in bits 16-23, green
// 8-15, blue 0-7); 0 when the host cannot answer.
int getColorFromResource(const char* name);

// Whether the host shows dark mode; false when it cannot answer.
bool getIsDarkmode();

// The host's text for a key (deferred release); the key itself when the host
// cannot answer.
engine::String* activityLocalizedString(const char* key);

// The host's display rotation (quarter turns), adjusted to the engine's
// window (see adjustOrientationToWindow); -1 when the host cannot answer.
int getDeviceOrientation();

// A rotation r of 0 or 2 in a window wider than high, or of 1 or 3 in one
// higher than wide, becomes (r + 1) mod 4; anything else (a square window,
// -1) is returned unchanged.
int adjustOrientationToWindow(int rotation, const engine::Size& window);

// ---- Commands and reports (with the application frame) ---------------------
