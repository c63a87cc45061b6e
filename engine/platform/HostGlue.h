#pragma once

#include <cstdint>
#include <string>

namespace engine {

class EglSurface;
class Image;

// What the host's side of the engine drives, one call per platform event.
// Its Java face is com.brellinpuzzles.engine.EngineHost (JNI file
// EngineHostJni.cpp); every call must come from the host's one renderer
// thread, the thread on which the engine runs.
//
// - Frames: `frame()` runs one director frame and, when the glue owns the
//   surface, shows it.
// - Touches: view pixels of the surface (origin top left, y down) with the
//   platform's touch ids; one event per call.
// - Life: `enterBackground()` / `enterForeground()` reach the shared
//   application's handlers (nothing without one).
// - Places: the writable directory (the player's files) and the assets
//   directory, whose "fonts" folder is registered with the renderer, so that
//   labels find "fonts/Name.ttf" as well as "Name.ttf".
// - Surface: where the platform has no window (desktop, tests) the glue makes
//   the drawing surface itself, an EGL pbuffer on Mesa's surfaceless platform.
//   `loseSurface()` drops its context and makes a fresh one, as a device does
//   when it loses the surface; the host then reports the surface as created
//   again (its renderer's surface-created entry), which reloads textures and
//   shaders through the reload registry.
// - Frames read back: the whole frame as an image, or any rectangle of it as
//   ARGB values (what the host's Java side reads).
class HostGlue {
public:
    static void frame();

    static void touchBegan(int id, float x, float y);
    static void touchMoved(int id, float x, float y);
    static void touchEnded(int id, float x, float y);
    static void touchCancelled(int id, float x, float y);

    static void enterBackground();
    static void enterForeground();

    // Empty paths are refused with a log line.
    static bool setWritableDirectory(const std::string& path);
    static bool setAssetsDirectory(const std::string& path);

    // The glue's own pbuffer of width x height, made current. False (logged)
    // when EGL fails or the size is not positive.
    static bool createSurface(int width, int height);
    static bool resizeSurface(int width, int height);
    // Touches still down are cancelled; the context is re-created.
    static bool loseSurface();
    static void destroySurface();
    // Null before createSurface.
    static EglSurface* getSurface();

    // The last frame's pixels, RGBA, top row first (count 1, owned by the
    // caller); null without a surface.
    static Image* newImageFromFrame();
    // A rectangle of the last frame in view pixels (origin top left, y down)
    // as 0xAARRGGBB values, top row first, into argb (width x height values,
    // which GL fills first: argb is the only memory the read uses). Only
    // that rectangle is read from GL, so a host checking a few pixels does
    // not pay for the whole surface. False (logged) without a surface or
    // when the rectangle does not lie inside it; argb is then untouched.
    static bool readFrame(int x, int y, int width, int height, std::uint32_t* argb);
    // Whether readFrame would take the rectangle; false (logged) as it would refuse it.
    static bool canReadFrame(int x, int y, int width, int height);
};

}  // namespace engine
