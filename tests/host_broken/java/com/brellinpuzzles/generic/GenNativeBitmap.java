package com.brellinpuzzles.generic;

/**
 * A stand-in bitmap host that records each request and answers as the test
 * tells it: with a given bitmap, without calling back, by throwing, or with
 * a bad bitmap (wrong size, short or null array). The rounded-rectangle "Alt"
 * method exists only with a wrong signature, so the core cannot find it.
 */
public final class GenNativeBitmap {
    public static final int REPLY = 0;
    public static final int NO_CALLBACK = 1;
    public static final int THROW = 2;
    public static final int REPLY_THEN_THROW = 3;
    public static final int REPLY_TWICE = 4;

    /** How the next requests are answered. */
    public static int mode = REPLY;
    public static int replyWidth = 1;
    public static int replyHeight = 1;
    public static byte[] replyPixels = new byte[] {10, 20, 30, (byte) 255};
    /** The last request: "name(arg,arg,...)". */
    public static String lastCall = "";
    public static int calls = 0;

    private GenNativeBitmap() {}

    private static native void nativeInitBitmapDC(int width, int height, byte[] pixels);

    public static void reset() {
        mode = REPLY;
        replyWidth = 1;
        replyHeight = 1;
        replyPixels = new byte[] {10, 20, 30, (byte) 255};
        lastCall = "";
        calls = 0;
    }

    private static void answer(String name, Object... args) {
        StringBuilder call = new StringBuilder(name).append('(');
        for (int i = 0; i < args.length; i++) {
            if (i > 0) call.append(',');
            call.append(args[i]);
        }
        lastCall = call.append(')').toString();
        calls++;
        switch (mode) {
            case NO_CALLBACK:
                return;
            case THROW:
                throw new IllegalStateException("cannot draw " + name);
            case REPLY_THEN_THROW:
                nativeInitBitmapDC(replyWidth, replyHeight, replyPixels);
                throw new IllegalStateException("drew " + name + " but failed after");
            case REPLY_TWICE:
                nativeInitBitmapDC(replyWidth, replyHeight, replyPixels);
                nativeInitBitmapDC(replyWidth, replyHeight, replyPixels);
                return;
            default:
                nativeInitBitmapDC(replyWidth, replyHeight, replyPixels);
        }
    }

    public static void createBitmapForText(String s1, String s2, int a, int align, int b, int c, float a1, float r1,
            float g1, float b1, float a2, float r2, float g2, float b2) {
        answer("createBitmapForText", s1, s2, a, align, b, c, a1, r1, g1, b1, a2, r2, g2, b2);
    }

    public static void createBitmapCharCenteredInRectFillStroke(String s1, String s2, int a, int b, float a1,
            float r1, float g1, float b1, float a2, float r2, float g2, float b2, int c) {
        answer("createBitmapCharCenteredInRectFillStroke", s1, s2, a, b, a1, r1, g1, b1, a2, r2, g2, b2, c);
    }

    public static void createRoundedRectBitmapFillStroke(float rx, float ry, int w, int h, float a1, float r1,
            float g1, float b1, float a2, float r2, float g2, float b2, float sw) {
        answer("createRoundedRectBitmapFillStroke", rx, ry, w, h, a1, r1, g1, b1, a2, r2, g2, b2, sw);
    }

    /** Wrong signature on purpose (int stroke width): the core's lookup must fail. */
    public static void createRoundedRectBitmapFillStrokeAlt(float rx, float ry, int w, int h, float a1, float r1,
            float g1, float b1, float a2, float r2, float g2, float b2, int sw) {
        answer("createRoundedRectBitmapFillStrokeAlt", rx, ry, w, h, sw);
    }

    public static void createBitmapFromTintedAssetsImage(String name, int tint) {
        answer("createBitmapFromTintedAssetsImage", name, String.format("%08x", tint));
    }

    public static void createCircleBitmapFillStroke(float radius, int w, int h, float a1, float r1, float g1,
            float b1, float a2, float r2, float g2, float b2, float sw) {
        answer("createCircleBitmapFillStroke", radius, w, h, a1, r1, g1, b1, a2, r2, g2, b2, sw);
    }

    public static void createCircleBitmapGradient(float radius, int w, int h, float a1, float r1, float g1,
            float b1, float a2, float r2, float g2, float b2, float sw) {
        answer("createCircleBitmapGradient", radius, w, h, a1, r1, g1, b1, a2, r2, g2, b2, sw);
    }

    public static void createXBitmapStroke(float length, int w, int h, float a, float r, float g, float b,
            float lw) {
        answer("createXBitmapStroke", length, w, h, a, r, g, b, lw);
    }

    public static void createStarBitmapFillStroke(int w, int h, float a, float r, float g, float b) {
        answer("createStarBitmapFillStroke", w, h, a, r, g, b);
    }

    public static void createLineBitmapStroke(int w, int h, float x1, float y1, float x2, float y2, float lw,
            float a, float r, float g, float b) {
        answer("createLineBitmapStroke", w, h, x1, y1, x2, y2, lw, a, r, g, b);
    }

    public static void createLineBitmapStrokeAlt(int w, int h, float x1, float y1, float x2, float y2, float lw,
            float a, float r, float g, float b) {
        answer("createLineBitmapStrokeAlt", w, h, x1, y1, x2, y2, lw, a, r, g, b);
    }

    public static void createDrawableBitmap(String name, boolean flag) {
        answer("createDrawableBitmap", name, flag);
    }
}
