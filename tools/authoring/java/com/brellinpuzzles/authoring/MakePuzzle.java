package com.brellinpuzzles.authoring;

import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.List;

/**
 * make-puzzle ART.svg OUTDIR [--dots N] [--name TEXT] [--volume ID]: turns the outlines of an
 * SVG drawing into a puzzle directory holding "caf.xml" and "preview.png". Exit status 0 on
 * success, 1 when the drawing is refused (nothing is written), 2 on a usage error.
 */
public final class MakePuzzle {
    static final int MIN_DOTS = 10;
    /** The dot board's labels show at most four digits. */
    static final int MAX_DOTS = 9999;

    private MakePuzzle() {}

    public static void main(String[] args) {
        System.setProperty("java.awt.headless", "true");
        System.exit(run(args));
    }

    static int run(String[] args) {
        Path art = null;
        Path out = null;
        int dots = 300;
        String name = null;
        String volume = null;
        try {
            for (int i = 0; i < args.length; i++) {
                String a = args[i];
                if (a.equals("--dots") || a.equals("--name") || a.equals("--volume")) {
                    if (i + 1 >= args.length) return usage(a + " needs a value");
                    String v = args[++i];
                    if (a.equals("--dots")) {
                        dots = Integer.parseInt(v.trim());
                        if (dots < MIN_DOTS || dots > MAX_DOTS) {
                            return usage("--dots must lie from " + MIN_DOTS + " to " + MAX_DOTS);
                        }
                    } else if (a.equals("--name")) {
                        name = v;
                    } else {
                        volume = v;
                    }
                } else if (a.startsWith("--")) {
                    return usage("unknown option " + a);
                } else if (art == null) {
                    art = Paths.get(a);
                } else if (out == null) {
                    out = Paths.get(a);
                } else {
                    return usage("unexpected argument " + a);
                }
            }
        } catch (NumberFormatException e) {
            return usage("--dots needs a whole number");
        }
        if (art == null || out == null) return usage("ART.svg and OUTDIR are required");
        if (Files.exists(out) && !Files.isDirectory(out)) return fail(out + ": exists and is not a directory");
        if (name == null) {
            String file = art.getFileName().toString();
            name = file.replaceFirst("\\.[sS][vV][gG][zZ]?$", "").replace('_', ' ').replace('-', ' ').trim();
        }
        try {
            List<ColoredShape> shapes = SvgOutlines.read(art);
            DotLayout.Result result = new DotLayout(shapes).layout(dots);
            new PuzzleWriter(result, name, volume, art.getFileName().toString()).write(out);
            System.out.println("make-puzzle: " + out + ": " + result.dotCount() + " dots in " + result.paths.size()
                    + " paths, board " + result.width + " x " + result.height);
            if (Math.abs(result.dotCount() - dots) > 0.1 * dots) {
                System.out.println("make-puzzle: note: " + dots + " dots were asked for; the drawing's outlines give "
                        + result.dotCount() + " at the sizes a board allows");
            }
            return 0;
        } catch (AuthoringException e) {
            String message = e.getMessage();
            return fail(message.startsWith(art.toString()) ? message : art + ": " + message);
        } catch (StackOverflowError e) {
            return fail(art + ": elements refer to each other in a loop, or nest too deeply");
        } catch (RuntimeException | OutOfMemoryError e) {
            return fail(art + ": cannot be made into a puzzle: " + e);
        }
    }

    private static int usage(String problem) {
        System.err.println("make-puzzle: " + problem);
        System.err.println("usage: make-puzzle ART.svg OUTDIR [--dots N] [--name TEXT] [--volume ID]");
        return 2;
    }

    private static int fail(String message) {
        System.err.println("make-puzzle: error: " + message);
        return 1;
    }
}
