package com.brellinpuzzles.generic;

import com.brellinpuzzles.engine.EngineHost;
import java.awt.image.BufferedImage;
import java.io.File;
import java.io.IOException;
import java.util.concurrent.Callable;
import java.util.concurrent.Future;
import javax.imageio.ImageIO;

/**
 * The reference host without a window: loads the core, installs a catalogue,
 * opens one of its puzzles on an EGL pbuffer, shows frames and optionally
 * writes the last one as PNG. Used for cold starts and quick looks.
 *
 * <pre>
 * java -Djava.awt.headless=true -Dlinkolo.assets=host/assets -cp linkolo-host.jar \
 *     com.brellinpuzzles.generic.GenHeadless LIBRARY VOLUMES WRITABLE VOLUME INDEX WIDTH HEIGHT [FRAMES [OUT.png]]
 * </pre>
 */
public final class GenHeadless {
    private GenHeadless() {}

    public static void main(String[] args) throws IOException {
        if (args.length < 7) {
            System.err.println("usage: GenHeadless LIBRARY VOLUMES WRITABLE VOLUME INDEX WIDTH HEIGHT [FRAMES [OUT.png]]");
            System.exit(2);
        }
        // Java2D warms up while the core loads, the surface is made and the catalogue installed.
        GenNativeBitmap.startWarmUp();
        String writable = args[2].endsWith("/") ? args[2] : args[2] + "/";
        int index = Integer.parseInt(args[4]);
        int width = Integer.parseInt(args[5]);
        int height = Integer.parseInt(args[6]);
        int frames = args.length > 7 ? Math.max(1, Integer.parseInt(args[7])) : 1;
        NativeLibrary.load(args[0]);

        GenPuzzleRenderer renderer = GenPuzzleRenderer.get();
        renderer.prepareSurface(width, height);
        // Queued behind the surface: the renderer thread takes the directories as soon as the
        // surface is made, while this thread installs the catalogue.
        Future<Boolean> places = renderer.submit(new Places(writable, HostAssets.root().toString()));
        GenPuzzleActivity.installCatalog(args[1], writable);
        if (!GenPuzzleRenderer.await(places)) {
            System.exit(1);
        }
        if (!GenPuzzleActivity.openPuzzle(args[3], index)) {
            System.err.println("GenHeadless: no puzzle " + index + " in volume " + args[3]);
            System.exit(1);
        }
        if (!renderer.surfaceCreated(width, height)) {
            System.err.println("GenHeadless: no drawing surface");
            System.exit(1);
        }
        renderer.frames(frames);
        int[] pixels = renderer.readFrame();
        if (pixels == null || pixels.length != width * height) {
            System.err.println("GenHeadless: no frame");
            System.exit(1);
        }
        if (args.length > 8) {
            BufferedImage image = new BufferedImage(width, height, BufferedImage.TYPE_INT_ARGB);
            image.setRGB(0, 0, width, height, pixels, 0, width);
            ImageIO.write(image, "png", new File(args[8]));
        }
        System.out.println("frame " + width + "x" + height + " " + String.join(" ", GenPuzzleActivity.takeReports()));
    }

    /** The player's files and the host's assets told to the core; true when it took both. */
    private static final class Places implements Callable<Boolean> {
        private final String writable;
        private final String assets;

        Places(String writable, String assets) {
            this.writable = writable;
            this.assets = assets;
        }

        @Override
        public Boolean call() {
            return EngineHost.nativeSetWritableDirectory(writable) && EngineHost.nativeSetAssetsDirectory(assets);
        }
    }
}
