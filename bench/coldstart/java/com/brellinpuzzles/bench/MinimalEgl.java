package com.brellinpuzzles.bench;

/**
 * The floor of a cold start: a JVM that loads a trivial native library, which
 * makes the host's drawing surface (the same EGL pbuffer) and shows one
 * cleared frame, read back as the host reads its frames.
 */
public final class MinimalEgl {
    private MinimalEgl() {}

    /** Makes the surface, clears one frame and reads it back; its pixel count, or -1. */
    private static native int clearOneFrame(int width, int height);

    public static void main(String[] args) {
        System.load(args[0]);
        int width = Integer.parseInt(args[1]);
        int height = Integer.parseInt(args[2]);
        int pixels = clearOneFrame(width, height);
        if (pixels != width * height) System.exit(1);
        System.out.println("frame " + width + "x" + height);
    }
}
