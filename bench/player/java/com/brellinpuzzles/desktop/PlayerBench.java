package com.brellinpuzzles.desktop;

import com.brellinpuzzles.generic.GenPuzzleActivity;
import java.nio.file.Paths;
import java.util.Arrays;

/**
 * What the player does per frame, called from the frame benchmarks: a
 * two-finger pan or pinch step, the frame, and the read-back that the window
 * shows; and a click on the next dot until its line is on the read-back
 * frame. The fingers stay down between steps, as in a long pan.
 */
public final class PlayerBench {
    private static PlayerHost host;
    private static BoardOnFrame box;
    private static double boardWidth;
    private static double boardHeight;
    private static float panX;
    private static float panDirection = 1;
    private static int zoomStep;
    private static int[] lastFrame;
    private static int changedFrames;

    private PlayerBench() {}

    /** Loads the core and opens the first puzzle of the first volume; false when no frame shows its board. */
    public static boolean setUp(String library, String volumes, String data, String volumeId, int width, int height,
        double definitionWidth, double definitionHeight) {
        host = new PlayerHost(library, Paths.get(data));
        if (host.install(Paths.get(volumes)) == 0)
            return false;
        host.resize(width, height);
        if (!host.open(volumeId, 0))
            return false;
        host.frame();
        box = BoardOnFrame.find(host.readFrame(), width, height);
        boardWidth = definitionWidth;
        boardHeight = definitionHeight;
        return box != null;
    }

    /** Zooms in around the middle so that a pan has room to move. */
    public static void zoomIn(double factor) {
        host.pinchBegin(host.width() / 2f, host.height() / 2f, host::frame);
        host.pinchTo((float) factor, host::frame);
        host.pinchEnd(host::frame);
    }

    public static void panBegin() {
        panX = host.width() / 2f;
        host.twoFingersDown(panX, host.height() / 2f);
        host.twoFingersMoved(panX + 1, host.height() / 2f);
        panX += 1;
    }

    /** One pan move of 12 pixels (back and forth over 480), its frame and the read-back; the frame's length. */
    public static int panFrame() {
        if (panX > host.width() / 2f + 240)
            panDirection = -1;
        if (panX < host.width() / 2f - 240)
            panDirection = 1;
        panX += 12 * panDirection;
        host.twoFingersMoved(panX, host.height() / 2f);
        host.frame();
        return shown(host.readFrame());
    }

    public static void panEnd() {
        host.twoFingersUp(panX, host.height() / 2f);
        host.frame();
    }

    public static void pinchBegin() {
        host.pinchBegin(host.width() / 2f, host.height() / 2f, host::frame);
        zoomStep = 0;
    }

    /** One pinch move (in and out between 1 and 2 times), its frame and the read-back; the frame's length. */
    public static int pinchFrame() {
        zoomStep = (zoomStep + 1) % 40;
        double t = zoomStep < 20 ? zoomStep / 20.0 : (40 - zoomStep) / 20.0;
        host.pinchTo((float) Math.pow(2, t), () -> {});
        host.frame();
        return shown(host.readFrame());
    }

    /** Counts a frame that differs from the one before: a step that moved nothing measures nothing. */
    private static int shown(int[] frame) {
        if (lastFrame != null && !Arrays.equals(frame, lastFrame))
            changedFrames++;
        lastFrame = frame;
        return frame.length;
    }

    /** Frames that differed from the one before since the last call. */
    public static int takeChangedFrames() {
        int n = changedFrames;
        changedFrames = 0;
        lastFrame = null;
        return n;
    }

    public static void pinchEnd() { host.pinchEnd(host::frame); }

    /**
     * A click (touch down and up) on dot `to` at its definition point, then
     * frames until the read-back shows a change around the middle of the line
     * from `from`; the frames it took, or -1 when none showed it within 10.
     */
    public static int clickToLine(double fromX, double fromY, double toX, double toY) {
        float[] to = onScreen(toX, toY);
        float[] mid = onScreen((fromX + toX) / 2, (fromY + toY) / 2);
        int[] before = host.readFrame();
        host.press(to[0], to[1]);
        host.release(to[0], to[1]);
        for (int frames = 1; frames <= 10; frames++) {
            host.frame();
            int[] after = host.readFrame();
            if (changedNear(before, after, (int) mid[0], (int) mid[1], 2))
                return frames;
        }
        return -1;
    }

    /** Takes the line back (outside the timing). */
    public static void undo() {
        GenPuzzleActivity.undo();
        host.frame();
        host.frame();
    }

    private static float[] onScreen(double x, double y) {
        return new float[] {(float) box.x(x, boardWidth), (float) box.y(y, boardHeight)};
    }

    private static boolean changedNear(int[] a, int[] b, int x, int y, int radius) {
        int w = host.width();
        int h = host.height();
        if (a == null || b == null || a.length != b.length)
            return !Arrays.equals(a, b);
        for (int dy = -radius; dy <= radius; dy++) {
            for (int dx = -radius; dx <= radius; dx++) {
                int px = x + dx;
                int py = y + dy;
                if (px < 0 || py < 0 || px >= w || py >= h)
                    continue;
                if (a[py * w + px] != b[py * w + px])
                    return true;
            }
        }
        return false;
    }
}
