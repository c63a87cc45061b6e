#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/String.h"

class BrChangeNotifier;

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

// Calls the activity's static void method taking nothing (arg null) or one
// int; logs "<class>/<method>() not found" when it is missing, and logs and
// clears an exception it throws.
void callActivityVoid(const char* method, const char* signature, const int* arg);

// The player leaves the solved puzzle ("onNativeExitPuzzle").
void exitPuzzle();
// The player asks for the previous / next puzzle of the volume.
void playPrevPuzzle();
void playNextPuzzle();
// Asks the host to show its tip about the cursor ("onNativeAlertCursorTip").
void alertCursorTipJNI();

// ---- What the host last sent ------------------------------------------------

// The puzzle the host last asked for (nativeSetPuzzleParams), a copy.
std::string getPuzzleId();
std::string getHostVolumeId();
int getHostPuzzleIndex();
int getHostVolumeSize();
// Stores what nativeSetPuzzleParams received; null texts read as empty.
void setHostPuzzleParams(const char* puzzleId, const char* volumeId, int puzzleIndex, int volumeSize);
// True when the host has sent puzzle parameters at all.
bool getHasHostPuzzleParams();

// True when there is a main puzzle and the host's puzzle id equals its id.
bool isHostPuzzleCurrent();

// The largest bottom inset the host has set for the open puzzle.
int getMaxBottomInset();
// nativeSetBottomInset: see the activity natives.
void setHostBottomInset(int inset);

// The process-wide change notifier (made by the first surface creation);
// the holder keeps one reference.
BrChangeNotifier* getChangeNotifier();
void setChangeNotifier(BrChangeNotifier* notifier);

// Lets other native code report changes the generic model does not post.
void registerOnUserPuzzleChange(const char* notificationName);
void notifyUserPuzzleChange();

// Forgets everything the host sent and the change notifier (tests).
void resetActivityBridge();
