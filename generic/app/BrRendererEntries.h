#pragma once

// The host renderer's two surface entries (exported under the reference
// host's renderer class, com/brellinpuzzles/generic/GenPuzzleRenderer).

// Each time the drawing surface is created: the first time makes and
// launches the application, the change notifier and the root scene; later
// times reload the drawing state (shaders, primitives, textures) and post
// NOTIFY_SYSTEM_PUZZLE_RELOADING. Then opens the host's puzzle when it is not
// the open one, and reports kind 0 to the host.
void rendererNativeInit(int width, int height);

// The surface size changed: resizes the view and the running scene's
// coloured layers and lays out the board view. Nothing when the size is the same.
void rendererNativeRotate(int width, int height);

// Opens the puzzle the host last sent: the open puzzle (if any) is told
// NOTIFY_SYSTEM_PUZZLE_CLOSING first so it writes its files, then the
// director returns to its root scene and the application loads the puzzle.
void openHostPuzzle();

// nativeSetPuzzleParams: stores what the host sent; while the application
// runs in the foreground, another puzzle than the open one is opened at once
// (after the open one wrote its files) and the host hears kind 0.
void receiveHostPuzzleParams(const char* puzzleId, const char* volumeId, int puzzleIndex, int volumeSize);

// Drops the application, the scenes, the change notifier, the main puzzle
// and the view, as before the first surface (tests).
void resetApplicationFrame();
