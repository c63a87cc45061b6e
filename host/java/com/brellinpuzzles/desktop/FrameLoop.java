package com.brellinpuzzles.desktop;

import java.util.Arrays;
import java.util.function.Consumer;

/**
 * Draws frames on demand: after a wake (input, a command, a resize) it runs
 * frames at the engine's animation interval for as long as the frames keep
 * changing, and a little longer, then sleeps until the next wake. Each new
 * frame read back from the surface goes to the consumer.
 */
final class FrameLoop implements Runnable {
    /** How long frames go on after the picture last changed: slow animations pause between steps. */
    static final long SETTLE_MS = 400;

    private final PlayerHost host;
    private final Consumer<int[]> consumer;
    private final Object lock = new Object();
    private boolean woken;
    private boolean running = true;
    private int[] last;
    private int pendingWidth;
    private int pendingHeight;
    private volatile long frames;
    private volatile long frameNanos;

    FrameLoop(PlayerHost host, Consumer<int[]> consumer) {
        this.host = host;
        this.consumer = consumer;
    }

    /** Something may move: draw again. */
    void wake() {
        synchronized (lock) {
            woken = true;
            lock.notifyAll();
        }
    }

    /** The surface should have this size; taken before the next frame. */
    void resize(int width, int height) {
        synchronized (lock) {
            pendingWidth = width;
            pendingHeight = height;
            woken = true;
            lock.notifyAll();
        }
    }

    void stop() {
        synchronized (lock) {
            running = false;
            lock.notifyAll();
        }
    }

    /** Frames drawn so far, and the time spent drawing and reading them back. */
    long frames() { return frames; }

    long frameNanos() { return frameNanos; }

    @Override
    public void run() {
        long settleUntil = 0;
        while (true) {
            int width;
            int height;
            synchronized (lock) {
                while (running && !woken && System.nanoTime() > settleUntil) {
                    try {
                        lock.wait();
                    } catch (InterruptedException e) {
                        return;
                    }
                }
                if (!running)
                    return;
                if (woken)
                    settleUntil = System.nanoTime() + SETTLE_MS * 1_000_000;
                woken = false;
                width = pendingWidth;
                height = pendingHeight;
                pendingWidth = 0;
            }
            long start = System.nanoTime();
            if (width > 0 && height > 0)
                host.resize(width, height);
            if (!host.hasSurface())
                continue;
            host.frame();
            int[] pixels = host.readFrame();
            frameNanos += System.nanoTime() - start;
            frames++;
            if (pixels != null && (last == null || !Arrays.equals(pixels, last))) {
                settleUntil = System.nanoTime() + SETTLE_MS * 1_000_000;
                last = pixels;
                consumer.accept(pixels);
            }
            long left = RenderScript.FRAME_MS - (System.nanoTime() - start) / 1_000_000;
            if (left > 0) {
                synchronized (lock) {
                    try {
                        if (!woken && running)
                            lock.wait(left);
                    } catch (InterruptedException e) {
                        return;
                    }
                }
            }
        }
    }
}
