package com.brellinpuzzles.desktop;

import com.brellinpuzzles.generic.GenCatalog;
import com.brellinpuzzles.generic.GenNativeBitmap;
import com.brellinpuzzles.generic.GenPuzzleActivity;
import com.brellinpuzzles.generic.GenPuzzleRenderer;
import com.brellinpuzzles.generic.HostAssets;
import com.brellinpuzzles.generic.NativeLibrary;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;

/**
 * The reference host as the desktop player and the render scripts drive it:
 * the core loaded, its directories set, a catalogue installed, one surface,
 * and the touches of one finger and of two. Every call waits until the
 * renderer thread has run it.
 */
public final class PlayerHost {
    /** The finger of the mouse's left button; the two fingers of pans and pinches. */
    static final int FINGER = 1;
    static final int FIRST_OF_TWO = 2;
    static final int SECOND_OF_TWO = 3;

    private final GenPuzzleRenderer renderer = GenPuzzleRenderer.get();
    private final Path writable;
    private volatile GenCatalog catalog;
    // Written on the renderer thread and the frame loop's, read anywhere.
    private volatile boolean hasSurface;
    private volatile int width;
    private volatile int height;

    /**
     * Loads the core and tells it where the player's files and the host's assets are.
     *
     * @throws IllegalStateException when the core refuses a directory
     */
    public PlayerHost(String library, Path writable) {
        GenNativeBitmap.startWarmUp();
        NativeLibrary.load(library);
        this.writable = writable.toAbsolutePath();
        try {
            Files.createDirectories(this.writable);
        } catch (java.io.IOException e) {
            throw new IllegalStateException("cannot make " + this.writable + ": " + e.getMessage(), e);
        }
        String path = this.writable.toString().endsWith("/") ? this.writable.toString() : this.writable + "/";
        if (!renderer.setWritableDirectory(path))
            throw new IllegalStateException("writable directory refused: " + path);
        String assets = HostAssets.root().toAbsolutePath().toString();
        if (!renderer.setAssetsDirectory(assets))
            throw new IllegalStateException("assets directory refused: " + assets);
    }

    public Path writable() { return writable; }

    /** Installs a folder of volumes; the number of puzzles in it. */
    public int install(Path volumes) {
        String path = writable.toString();
        int count = GenPuzzleActivity.installCatalog(volumes.toString(), path.endsWith("/") ? path : path + "/");
        catalog = GenCatalog.install(volumes, writable, com.brellinpuzzles.generic.GenAppUtils.getFamilyName());
        return count;
    }

    public List<GenCatalog.Entry> entries() { return catalog == null ? List.of() : catalog.entries(); }

    /**
     * Opens a puzzle of the catalogue; the first one also makes the surface, since
     * the core opens the puzzle it was given when its first surface arrives.
     */
    public boolean open(String volumeId, int index) {
        if (!GenPuzzleActivity.openPuzzle(volumeId, index))
            return false;
        if (!hasSurface) {
            if (!renderer.surfaceCreated(width, height))
                throw new IllegalStateException("no drawing surface");
            hasSurface = true;
        }
        renderer.frames(2);
        return true;
    }

    public boolean hasSurface() { return hasSurface; }

    /** The size of the surface; before the first open, the size it will be made with. */
    public void resize(int w, int h) {
        if (w == width && h == height)
            return;
        width = w;
        height = h;
        if (hasSurface)
            renderer.surfaceChanged(w, h);
    }

    public int width() { return width; }

    public int height() { return height; }

    public void frame() {
        if (hasSurface)
            renderer.frame();
    }

    /** The last frame, 0xAARRGGBB, top row first; null without a surface. */
    public int[] readFrame() { return hasSurface ? renderer.readFrame() : null; }

    // ---- One finger ------------------------------------------------------

    public void press(float x, float y) { renderer.touchBegan(FINGER, x, y); }

    public void move(float x, float y) { renderer.touchMoved(FINGER, x, y); }

    public void release(float x, float y) { renderer.touchEnded(FINGER, x, y); }

    public void cancel(float x, float y) { renderer.touchCancelled(FINGER, x, y); }

    // ---- Two fingers -----------------------------------------------------

    /** Half the distance between the two fingers of a pan, in surface pixels. */
    static final float SPREAD = 80;
    /** The longest single move of a finger in a pinch: the gesture tells pinch from pan by the motion of each move. */
    static final float PINCH_STEP = 6;

    private float pinchX;
    private float pinchY;
    private float pinchSpread;
    private float pinchArmed;

    /**
     * Two fingers come down side by side around (cx, cy) and spread just past
     * the distance at which the board starts zooming (8 points per 320 of
     * window width), so that every later {@link #pinchTo} zooms by its factor.
     */
    public void pinchBegin(float cx, float cy, Runnable between) {
        pinchX = cx;
        pinchY = cy;
        pinchSpread = Math.max(16, Math.min(width, height) / 5f);
        renderer.touchBegan(FIRST_OF_TWO, cx - pinchSpread, cy);
        renderer.touchBegan(SECOND_OF_TWO, cx + pinchSpread, cy);
        between.run();
        // The first move of a touch is taken up as slack.
        moveFingers(pinchSpread + 1);
        between.run();
        spreadTo(pinchSpread + width / 80f + 3, between);
        pinchArmed = pinchSpread;
    }

    /** The fingers at factor times their distance when the zoom started. */
    public void pinchTo(float factor, Runnable between) { spreadTo(Math.max(2, pinchArmed * factor), between); }

    public void pinchEnd(Runnable between) {
        renderer.touchEnded(SECOND_OF_TWO, pinchX + pinchSpread, pinchY);
        renderer.touchEnded(FIRST_OF_TWO, pinchX - pinchSpread, pinchY);
        between.run();
    }

    private void spreadTo(float target, Runnable between) {
        int n = (int) Math.max(1, Math.ceil(Math.abs(target - pinchSpread) / PINCH_STEP));
        float from = pinchSpread;
        for (int i = 1; i <= n; i++) {
            moveFingers(from + (target - from) * i / n);
            between.run();
        }
    }

    private void moveFingers(float spread) {
        pinchSpread = spread;
        renderer.touchMoved(FIRST_OF_TWO, pinchX - spread, pinchY);
        renderer.touchMoved(SECOND_OF_TWO, pinchX + spread, pinchY);
    }

    /**
     * Two fingers side by side at (cx, cy) moved together by (dx, dy) in
     * steps; between steps the callback runs (a frame, a pause). The fingers
     * first nudge once in place, since the first move of a touch is slack.
     */
    public void pan(float cx, float cy, float dx, float dy, int steps, Runnable between) {
        float spread = Math.min(SPREAD, Math.max(8, Math.min(width, height) / 6f));
        renderer.touchBegan(FIRST_OF_TWO, cx - spread, cy);
        renderer.touchBegan(SECOND_OF_TWO, cx + spread, cy);
        between.run();
        renderer.touchMoved(FIRST_OF_TWO, cx - spread + 1, cy);
        renderer.touchMoved(SECOND_OF_TWO, cx + spread + 1, cy);
        between.run();
        int n = Math.max(1, steps);
        float x = cx + 1;
        float y = cy;
        for (int i = 1; i <= n; i++) {
            x = cx + 1 + dx * i / n;
            y = cy + dy * i / n;
            renderer.touchMoved(FIRST_OF_TWO, x - spread, y);
            renderer.touchMoved(SECOND_OF_TWO, x + spread, y);
            between.run();
        }
        renderer.touchEnded(SECOND_OF_TWO, x + spread, y);
        renderer.touchEnded(FIRST_OF_TWO, x - spread, y);
        between.run();
    }

    // Two fingers held by a right or middle drag: they keep their spread and move together.
    private float heldSpread;

    public void twoFingersDown(float x, float y) {
        heldSpread = Math.min(SPREAD, Math.max(8, Math.min(width, height) / 6f));
        renderer.touchBegan(FIRST_OF_TWO, x - heldSpread, y);
        renderer.touchBegan(SECOND_OF_TWO, x + heldSpread, y);
    }

    public void twoFingersMoved(float x, float y) {
        renderer.touchMoved(FIRST_OF_TWO, x - heldSpread, y);
        renderer.touchMoved(SECOND_OF_TWO, x + heldSpread, y);
    }

    public void twoFingersUp(float x, float y) {
        renderer.touchEnded(SECOND_OF_TWO, x + heldSpread, y);
        renderer.touchEnded(FIRST_OF_TWO, x - heldSpread, y);
    }

    /** Queues a task for the renderer thread and returns at once. */
    public void post(Runnable task) { renderer.post(task); }

    // ---- Life ------------------------------------------------------------

    public void background() { renderer.enterBackground(); }

    public void foreground() { renderer.enterForeground(); }
}
