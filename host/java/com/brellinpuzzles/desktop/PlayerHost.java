package com.brellinpuzzles.desktop;

import com.brellinpuzzles.generic.GenCatalog;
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

    /** Half the distance between the two fingers of a pinch or a pan, in surface pixels. */
    static final float SPREAD = 80;

    /**
     * Two fingers side by side around (cx, cy) that move apart by the factor
     * scale and together by (dx, dy), in steps; between steps the callback runs
     * (a frame, a pause). The first move of a touch is taken up by the
     * gesture's slack, so the fingers first nudge once in place.
     */
    public void twoFingers(float cx, float cy, float scale, float dx, float dy, int steps, Runnable between) {
        float spread = Math.min(SPREAD, Math.max(8, Math.min(width, height) / 6f));
        renderer.touchBegan(FIRST_OF_TWO, cx - spread, cy);
        renderer.touchBegan(SECOND_OF_TWO, cx + spread, cy);
        between.run();
        renderer.touchMoved(FIRST_OF_TWO, cx - spread - 1, cy);
        renderer.touchMoved(SECOND_OF_TWO, cx + spread + 1, cy);
        between.run();
        int n = Math.max(1, steps);
        float x1 = cx - spread;
        float x2 = cx + spread;
        float y = cy;
        for (int i = 1; i <= n; i++) {
            float t = (float) i / n;
            float s = spread * (float) Math.pow(scale, t);
            x1 = cx + dx * t - s;
            x2 = cx + dx * t + s;
            y = cy + dy * t;
            renderer.touchMoved(FIRST_OF_TWO, x1, y);
            renderer.touchMoved(SECOND_OF_TWO, x2, y);
            between.run();
        }
        renderer.touchEnded(SECOND_OF_TWO, x2, y);
        renderer.touchEnded(FIRST_OF_TWO, x1, y);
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
