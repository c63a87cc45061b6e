package com.brellinpuzzles.engine;

/**
 * The engine's side of the host: frames, touches, background and foreground,
 * the drawing surface and where the player's files and the assets are.
 *
 * <p>Every method must be called on the host's one renderer thread, the thread
 * on which the engine runs. Touch locations are surface pixels with the origin
 * at the top left, y down; ids are the platform's pointer ids.
 */
public final class EngineHost {
    private EngineHost() {}

    /** Runs one frame (actions, timers, drawing) and shows it. */
    public static native void nativeFrame();

    public static native void nativeTouchBegan(int id, float x, float y);

    public static native void nativeTouchMoved(int id, float x, float y);

    public static native void nativeTouchEnded(int id, float x, float y);

    public static native void nativeTouchCancelled(int id, float x, float y);

    /** The application went to the background: the puzzle writes its files. */
    public static native void nativeEnterBackground();

    public static native void nativeEnterForeground();

    /** Where the player's files live; false for an empty path. */
    public static native boolean nativeSetWritableDirectory(String path);

    /** The host's assets (fonts under "fonts", drawables); false for an empty path. */
    public static native boolean nativeSetAssetsDirectory(String path);

    /** Makes the drawing surface (an EGL pbuffer) current on this thread. */
    public static native boolean nativeCreateSurface(int width, int height);

    public static native boolean nativeResizeSurface(int width, int height);

    /** Loses the surface's context and makes a fresh one, as a device does; report the surface as created next. */
    public static native boolean nativeLoseSurface();

    public static native void nativeDestroySurface();

    /** The last frame as 0xAARRGGBB pixels, top row first; null without a surface. */
    public static native int[] nativeReadFrame();

    /**
     * A rectangle of the last frame (surface pixels, origin top left) as 0xAARRGGBB
     * pixels, top row first; only that rectangle is read from GL. Null without a
     * surface or when the rectangle does not lie inside the surface.
     */
    public static native int[] nativeReadFrameRect(int x, int y, int width, int height);
}
