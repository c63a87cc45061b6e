package com.brellinpuzzles.generic;

import com.brellinpuzzles.engine.EngineHost;
import java.util.concurrent.Callable;
import java.util.concurrent.ExecutionException;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import java.util.concurrent.FutureTask;
import java.util.concurrent.ThreadFactory;

/**
 * The host's renderer: owns the one thread on which the native core runs and
 * marshals every native call onto it. The drawing surface is an EGL pbuffer
 * that the engine makes on that thread (there is no window here).
 *
 * <p>Its two natives are the surface entries of the core: surface created
 * ({@link #rendererNativeInit}) and surface changed ({@link #rendererNativeRotate}).
 *
 * <p>What a start goes through (the thread, making the surface, the surface reported,
 * frames, the frame read back) is written with plain classes rather than lambdas: in a
 * fresh JVM each lambda's first use costs its thread a bootstrap of a millisecond or more,
 * and at the start that thread is the one the first frame waits for.
 */
public final class GenPuzzleRenderer {
    private static GenPuzzleRenderer shared;

    private final ExecutorService thread;
    private volatile Thread rendererThread;
    private int width;
    private int height;
    private boolean hasSurface;

    private static native void rendererNativeInit(int width, int height);

    private static native void rendererNativeRotate(int width, int height);

    private GenPuzzleRenderer() {
        thread = Executors.newSingleThreadExecutor(new RendererThreadFactory());
    }

    private final class RendererThreadFactory implements ThreadFactory {
        @Override
        public Thread newThread(Runnable runnable) {
            Thread t = new Thread(runnable, "renderer");
            t.setDaemon(true);
            rendererThread = t;
            return t;
        }
    }

    /** The renderer of this process. */
    public static synchronized GenPuzzleRenderer get() {
        if (shared == null) shared = new GenPuzzleRenderer();
        return shared;
    }

    public boolean isRendererThread() {
        return Thread.currentThread() == rendererThread;
    }

    /** Runs the call on the renderer thread and waits for its result. */
    public <T> T call(Callable<T> task) {
        if (isRendererThread()) {
            try {
                return task.call();
            } catch (RuntimeException e) {
                throw e;
            } catch (Exception e) {
                throw new IllegalStateException(e);
            }
        }
        return await(thread.submit(task));
    }

    /**
     * Queues the call for the renderer thread and returns at once, also on that
     * thread: there it runs after the native call in progress has returned, as
     * a device's renderer queue runs its events.
     */
    public void post(Runnable task) {
        thread.execute(new Posted(task));
    }

    /** A posted call: its failure is logged, and the thread goes on with the next. */
    private static final class Posted implements Runnable {
        private final Runnable task;

        Posted(Runnable task) {
            this.task = task;
        }

        @Override
        public void run() {
            try {
                task.run();
            } catch (RuntimeException e) {
                System.err.println("E/GenPuzzleRenderer: posted call failed: " + e);
            }
        }
    }

    /**
     * Queues the call for the renderer thread and returns at once with its future result;
     * the calls queued before it run first. On the renderer thread it runs at once.
     */
    public <T> Future<T> submit(Callable<T> task) {
        if (!isRendererThread()) return thread.submit(task);
        FutureTask<T> done = new FutureTask<>(task);
        done.run();
        return done;
    }

    /** The result of a call submitted earlier, waited for; its failure is thrown as {@link #call} throws it. */
    public static <T> T await(Future<T> result) {
        try {
            return result.get();
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            throw new IllegalStateException("interrupted while the renderer worked", e);
        } catch (ExecutionException e) {
            Throwable cause = e.getCause();
            if (cause instanceof RuntimeException) throw (RuntimeException) cause;
            if (cause instanceof Error) throw (Error) cause;
            throw new IllegalStateException(cause);
        }
    }

    public void run(Runnable task) {
        call(Executors.callable(task));
    }

    // ---- The surface ---------------------------------------------------------

    /**
     * Starts making the drawing surface on the renderer thread and returns at once, as a
     * device's surface view makes its EGL surface while the activity is still starting up;
     * the core hears of it from {@link #surfaceCreated}, which also makes the surface when
     * this did not.
     */
    public void prepareSurface(int w, int h) {
        post(new PrepareSurface(w, h));
    }

    private final class PrepareSurface implements Runnable {
        private final int w;
        private final int h;

        PrepareSurface(int w, int h) {
            this.w = w;
            this.h = h;
        }

        @Override
        public void run() {
            if (hasSurface || !EngineHost.nativeCreateSurface(w, h)) return;
            hasSurface = true;
            width = w;
            height = h;
        }
    }

    /** Makes the surface (first time) and reports it created to the core. */
    public boolean surfaceCreated(int w, int h) {
        return call(new SurfaceCreated(w, h));
    }

    private final class SurfaceCreated implements Callable<Boolean> {
        private final int w;
        private final int h;

        SurfaceCreated(int w, int h) {
            this.w = w;
            this.h = h;
        }

        @Override
        public Boolean call() {
            if (!hasSurface) {
                if (!EngineHost.nativeCreateSurface(w, h)) return false;
                hasSurface = true;
            } else if (w != width || h != height) {
                EngineHost.nativeResizeSurface(w, h);
            }
            width = w;
            height = h;
            rendererNativeInit(w, h);
            return true;
        }
    }

    /** The surface changed size (the device rotated). */
    public void surfaceChanged(int w, int h) {
        run(() -> {
            if (hasSurface) EngineHost.nativeResizeSurface(w, h);
            width = w;
            height = h;
            rendererNativeRotate(w, h);
        });
    }

    /** The surface and its drawing state are lost and made again, as on a device. */
    public void surfaceLostAndRecreated() {
        run(() -> {
            if (hasSurface) EngineHost.nativeLoseSurface();
            rendererNativeInit(width, height);
        });
    }

    public int getWidth() {
        return call(() -> width);
    }

    public int getHeight() {
        return call(() -> height);
    }

    // ---- Frames and touches ----------------------------------------------------

    public void frame() {
        run(EngineHost::nativeFrame);
    }

    public void frames(int count) {
        call(new Frames(count));
    }

    private static final class Frames implements Callable<Void> {
        private final int count;

        Frames(int count) {
            this.count = count;
        }

        @Override
        public Void call() {
            for (int i = 0; i < count; i++) EngineHost.nativeFrame();
            return null;
        }
    }

    /** The last frame, 0xAARRGGBB, top row first; null without a surface. */
    public int[] readFrame() {
        return call(new ReadFrame());
    }

    private static final class ReadFrame implements Callable<int[]> {
        @Override
        public int[] call() {
            return EngineHost.nativeReadFrame();
        }
    }

    /** A rectangle of the last frame (origin top left), 0xAARRGGBB, top row first; null when it is not on the surface. */
    public int[] readFrameRect(int x, int y, int w, int h) {
        return call(() -> EngineHost.nativeReadFrameRect(x, y, w, h));
    }

    public void touchBegan(int id, float x, float y) {
        run(() -> EngineHost.nativeTouchBegan(id, x, y));
    }

    public void touchMoved(int id, float x, float y) {
        run(() -> EngineHost.nativeTouchMoved(id, x, y));
    }

    public void touchEnded(int id, float x, float y) {
        run(() -> EngineHost.nativeTouchEnded(id, x, y));
    }

    public void touchCancelled(int id, float x, float y) {
        run(() -> EngineHost.nativeTouchCancelled(id, x, y));
    }

    public void enterBackground() {
        run(EngineHost::nativeEnterBackground);
    }

    public void enterForeground() {
        run(EngineHost::nativeEnterForeground);
    }

    public boolean setWritableDirectory(String path) {
        return call(() -> EngineHost.nativeSetWritableDirectory(path));
    }

    public boolean setAssetsDirectory(String path) {
        return call(() -> EngineHost.nativeSetAssetsDirectory(path));
    }
}
