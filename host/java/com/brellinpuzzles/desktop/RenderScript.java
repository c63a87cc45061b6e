package com.brellinpuzzles.desktop;

import com.brellinpuzzles.generic.GenPuzzleActivity;
import com.brellinpuzzles.linkolo.LnkPuzzleActivity;
import java.awt.image.BufferedImage;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Comparator;
import java.util.List;
import java.util.Locale;
import java.util.stream.Stream;
import javax.imageio.ImageIO;

/**
 * Runs a script of host commands and touches on the reference host without a
 * window and writes the frames it asks for as PNG files.
 *
 * <p>One command a line; "#" starts a comment. Places are surface pixels
 * (origin top left, y down), durations milliseconds; frames are drawn at the
 * engine's 60 per second while time passes, in real time, since gestures and
 * animations read the wall clock.
 *
 * <pre>
 * size W H                    surface size before the first open (default 800 480)
 * open VOLUME INDEX | open PATH   a puzzle of the catalogue, or a puzzle folder or volume
 * tap X Y                     a quick touch of one finger
 * drag X1 Y1 X2 Y2 [MS]       one finger pressed, moved, lifted (default 300 ms)
 * pinch X Y SCALE [MS]        two fingers around (X, Y) spread by SCALE (default 300 ms)
 * pan DX DY [MS]              two fingers at the middle moved by (DX, DY) (default 300 ms)
 * undo | redo | restart | solve | check | active
 * background | foreground
 * dark on|off                 the host's dark mode (read on the next foreground)
 * resize W H                  the surface changes size, as on a rotation
 * wait MS                     frames for that long
 * shot NAME                   writes OUTDIR/NAME.png
 * </pre>
 *
 * <pre>
 * java -Djava.awt.headless=true -Dlinkolo.assets=host/assets -cp linkolo-host.jar \
 *     com.brellinpuzzles.desktop.RenderScript LIBRARY VOLUMES SCRIPT OUTDIR
 * </pre>
 */
public final class RenderScript {
    /** The engine's animation interval. */
    static final long FRAME_MS = 1000 / 60;

    /** A script line that cannot be run: its file, number and what is wrong. */
    public static final class ScriptError extends Exception {
        ScriptError(String script, int line, String message) { super(script + ":" + line + ": " + message); }
    }

    /** One parsed line. */
    static final class Command {
        final int line;
        final String name;
        final String[] args;

        Command(int line, String name, String[] args) {
            this.line = line;
            this.name = name;
            this.args = args;
        }
    }

    private final String scriptName;
    private final List<Command> commands;
    private final PlayerHost host;
    private final Path volumes;
    private final Path staging;
    private final Path outDir;
    private final List<Path> written = new ArrayList<>();
    /** Away, as after "background": time passes without frames, as on a device. */
    private boolean away;

    RenderScript(String scriptName, List<Command> commands, PlayerHost host, Path volumes, Path staging, Path outDir) {
        this.scriptName = scriptName;
        this.commands = commands;
        this.host = host;
        this.volumes = volumes;
        this.staging = staging;
        this.outDir = outDir;
    }

    // ---- Parsing -------------------------------------------------------------

    /** Reads and checks every line before anything runs, so a bad line costs no frames. */
    static List<Command> parse(String scriptName, List<String> lines) throws ScriptError {
        List<Command> out = new ArrayList<>();
        for (int i = 0; i < lines.size(); i++) {
            String text = lines.get(i);
            int hash = text.indexOf('#');
            if (hash >= 0)
                text = text.substring(0, hash);
            text = text.trim();
            if (text.isEmpty())
                continue;
            String[] words = text.split("\\s+");
            String name = words[0].toLowerCase(Locale.ROOT);
            String[] args = Arrays.copyOfRange(words, 1, words.length);
            Command command = new Command(i + 1, name, args);
            check(scriptName, command);
            out.add(command);
        }
        return out;
    }

    private static void check(String script, Command c) throws ScriptError {
        switch (c.name) {
            case "size":
            case "resize":
                numbers(script, c, 2, 2);
                if (number(c, 0) < 1 || number(c, 1) < 1 || number(c, 0) > 8192 || number(c, 1) > 8192) {
                    throw new ScriptError(script, c.line, c.name + ": width and height must be 1 to 8192");
                }
                break;
            case "open":
                if (c.args.length == 2 && isInteger(c.args[1]))
                    break;
                if (c.args.length == 1)
                    break;
                throw new ScriptError(script, c.line, "open: wants VOLUME INDEX or a puzzle PATH");
            case "tap":
                numbers(script, c, 2, 2);
                break;
            case "drag":
                numbers(script, c, 4, 5);
                break;
            case "pinch":
                numbers(script, c, 3, 4);
                if (number(c, 2) <= 0)
                    throw new ScriptError(script, c.line, "pinch: SCALE must be above 0");
                break;
            case "pan":
                numbers(script, c, 2, 3);
                break;
            case "wait":
                numbers(script, c, 1, 1);
                break;
            case "dark":
                if (c.args.length != 1 || !(c.args[0].equals("on") || c.args[0].equals("off"))) {
                    throw new ScriptError(script, c.line, "dark: wants on or off");
                }
                break;
            case "shot":
                if (c.args.length != 1 || !c.args[0].matches("[A-Za-z0-9._-]+") || c.args[0].startsWith(".")) {
                    throw new ScriptError(script, c.line, "shot: wants one NAME of letters, digits, '.', '_' or '-'");
                }
                break;
            case "undo":
            case "redo":
            case "restart":
            case "solve":
            case "check":
            case "active":
            case "background":
            case "foreground":
                if (c.args.length != 0)
                    throw new ScriptError(script, c.line, c.name + ": takes no arguments");
                break;
            default:
                throw new ScriptError(script, c.line, "unknown command \"" + c.name + "\"");
        }
        for (String arg : c.args) {
            if (isNumber(arg) && !Double.isFinite(Double.parseDouble(arg))) {
                throw new ScriptError(script, c.line, c.name + ": " + arg + " is not a finite number");
            }
        }
        if ((c.name.equals("drag") && c.args.length == 5) || (c.name.equals("pinch") && c.args.length == 4)
            || (c.name.equals("pan") && c.args.length == 3) || c.name.equals("wait")) {
            double ms = number(c, c.args.length - 1);
            if (ms < 0 || ms > 600_000)
                throw new ScriptError(script, c.line, c.name + ": MS must be 0 to 600000");
        }
    }

    private static void numbers(String script, Command c, int least, int most) throws ScriptError {
        if (c.args.length < least || c.args.length > most) {
            String count = least == most ? Integer.toString(least) : least + " to " + most;
            throw new ScriptError(script, c.line, c.name + ": wants " + count + " numbers, got " + c.args.length);
        }
        for (String arg : c.args) {
            if (!isNumber(arg))
                throw new ScriptError(script, c.line, c.name + ": \"" + arg + "\" is not a number");
        }
    }

    private static boolean isNumber(String text) { return text.matches("[-+]?(\\d+\\.?\\d*|\\.\\d+)"); }

    private static boolean isInteger(String text) { return text.matches("\\d{1,9}"); }

    private static double number(Command c, int i) { return Double.parseDouble(c.args[i]); }

    // ---- Running -------------------------------------------------------------

    /** Runs every command; the files written. */
    List<Path> run() throws ScriptError, IOException {
        Files.createDirectories(outDir);
        for (Command c : commands) runOne(c);
        return written;
    }

    private void runOne(Command c) throws ScriptError, IOException {
        if (!host.hasSurface() && needsPuzzle(c.name)) {
            throw new ScriptError(scriptName, c.line, c.name + ": no puzzle is open yet");
        }
        switch (c.name) {
            case "size":
                if (host.hasSurface())
                    throw new ScriptError(scriptName, c.line, "size: the surface exists; use resize");
                host.resize((int) number(c, 0), (int) number(c, 1));
                break;
            case "resize":
                host.resize((int) number(c, 0), (int) number(c, 1));
                frames(2);
                break;
            case "open":
                open(c);
                break;
            case "tap":
                host.press((float) number(c, 0), (float) number(c, 1));
                frames(1);
                host.release((float) number(c, 0), (float) number(c, 1));
                frames(1);
                break;
            case "drag":
                drag(c);
                break;
            case "pinch": {
                long ms = c.args.length > 3 ? (long) number(c, 3) : 300;
                host.pinchBegin((float) number(c, 0), (float) number(c, 1), this::paced);
                int n = steps(ms);
                for (int i = 1; i <= n; i++) host.pinchTo((float) Math.pow(number(c, 2), (double) i / n), this::paced);
                host.pinchEnd(this::paced);
                break;
            }
            case "pan": {
                long ms = c.args.length > 2 ? (long) number(c, 2) : 300;
                host.pan(host.width() / 2f, host.height() / 2f, (float) number(c, 0), (float) number(c, 1), steps(ms),
                    this::paced);
                break;
            }
            case "undo":
                GenPuzzleActivity.undo();
                frames(1);
                break;
            case "redo":
                GenPuzzleActivity.redo();
                frames(1);
                break;
            case "restart":
                GenPuzzleActivity.restart();
                frames(1);
                break;
            case "solve":
                GenPuzzleActivity.solve();
                frames(1);
                break;
            case "check":
                GenPuzzleActivity.showErrors();
                frames(1);
                break;
            case "active":
                LnkPuzzleActivity.showActiveDot();
                frames(1);
                break;
            case "background":
                host.background();
                away = true;
                break;
            case "foreground":
                host.foreground();
                away = false;
                frames(1);
                break;
            case "dark":
                GenPuzzleActivity.setDarkMode(c.args[0].equals("on"));
                break;
            case "wait":
                waitFor((long) number(c, 0));
                break;
            case "shot":
                shot(c);
                break;
            default:
                throw new ScriptError(scriptName, c.line, "unknown command \"" + c.name + "\"");
        }
    }

    private static boolean needsPuzzle(String name) {
        return !(name.equals("size") || name.equals("open") || name.equals("dark") || name.equals("wait")
            || name.equals("resize"));
    }

    private void open(Command c) throws ScriptError {
        String volume;
        int index;
        if (c.args.length == 2) {
            volume = c.args[0];
            index = Integer.parseInt(c.args[1]);
            if (host.entries().isEmpty())
                host.install(volumes);
        } else {
            PuzzleLocation where;
            try {
                where = PuzzleLocation.of(Paths.get(c.args[0]), staging);
            } catch (IOException e) {
                throw new ScriptError(scriptName, c.line, "open: " + e.getMessage());
            }
            host.install(where.volumes);
            volume = where.volumeId;
            index = Math.max(0, where.index);
        }
        if (host.width() == 0)
            host.resize(800, 480);
        if (!host.open(volume, index)) {
            throw new ScriptError(scriptName, c.line, "open: no puzzle " + index + " in volume \"" + volume + "\"");
        }
    }

    private void drag(Command c) {
        float x1 = (float) number(c, 0);
        float y1 = (float) number(c, 1);
        float x2 = (float) number(c, 2);
        float y2 = (float) number(c, 3);
        long ms = c.args.length > 4 ? (long) number(c, 4) : 300;
        int n = steps(ms);
        host.press(x1, y1);
        paced();
        for (int i = 1; i <= n; i++) {
            float t = (float) i / n;
            host.move(x1 + (x2 - x1) * t, y1 + (y2 - y1) * t);
            paced();
        }
        host.release(x2, y2);
        frames(1);
    }

    private static int steps(long ms) { return (int) Math.max(2, ms / FRAME_MS); }

    private void shot(Command c) throws IOException {
        frames(2);
        int[] pixels = host.readFrame();
        int w = host.width();
        int h = host.height();
        if (pixels == null || pixels.length != w * h)
            throw new IOException("no frame to write for " + c.args[0]);
        BufferedImage image = new BufferedImage(w, h, BufferedImage.TYPE_INT_RGB);
        image.setRGB(0, 0, w, h, pixels, 0, w);
        Path file = outDir.resolve(c.args[0] + ".png");
        if (!ImageIO.write(image, "png", file.toFile()))
            throw new IOException("cannot write " + file);
        written.add(file);
    }

    private void frames(int count) {
        for (int i = 0; i < count; i++) host.frame();
    }

    /** One frame, then the rest of the animation interval. */
    private void paced() {
        long start = System.nanoTime();
        host.frame();
        sleepRest(start, FRAME_MS);
    }

    private void waitFor(long ms) {
        long end = System.nanoTime() + ms * 1_000_000;
        while (System.nanoTime() < end) {
            long start = System.nanoTime();
            if (host.hasSurface() && !away)
                host.frame();
            sleepRest(start, Math.min(FRAME_MS, Math.max(0, (end - System.nanoTime()) / 1_000_000)));
        }
    }

    private static void sleepRest(long startNanos, long intervalMs) {
        long left = intervalMs - (System.nanoTime() - startNanos) / 1_000_000;
        if (left <= 0)
            return;
        try {
            Thread.sleep(left);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
    }

    // ---- Command line --------------------------------------------------------

    public static void main(String[] args) {
        if (args.length != 4) {
            System.err.println("usage: RenderScript LIBRARY VOLUMES SCRIPT OUTDIR");
            System.exit(2);
        }
        Path script = Paths.get(args[2]);
        List<Command> commands;
        try {
            commands = parse(args[2], Files.readAllLines(script, StandardCharsets.UTF_8));
        } catch (IOException e) {
            System.err.println("render: cannot read " + script + ": " + e.getMessage());
            System.exit(2);
            return;
        } catch (ScriptError e) {
            System.err.println("render: " + e.getMessage());
            System.exit(2);
            return;
        }
        Path temporary = null;
        int status = 0;
        try {
            // Every render starts from no progress, and leaves none behind.
            temporary = Files.createTempDirectory("linkolo-render-");
            PlayerHost host = new PlayerHost(args[0], temporary.resolve("data"));
            RenderScript runner = new RenderScript(
                args[2], commands, host, Paths.get(args[1]), temporary.resolve("staging"), Paths.get(args[3]));
            for (Path file : runner.run()) System.out.println("render: wrote " + file);
        } catch (ScriptError e) {
            System.err.println("render: " + e.getMessage());
            status = 1;
        } catch (IOException | RuntimeException e) {
            System.err.println("render: " + e);
            status = 1;
        } finally {
            if (temporary != null)
                deleteTree(temporary);
        }
        System.exit(status);
    }

    static void deleteTree(Path root) {
        try (Stream<Path> walk = Files.walk(root)) {
            walk.sorted(Comparator.reverseOrder()).forEach(p -> p.toFile().delete());
        } catch (IOException e) {
            System.err.println("render: cannot remove " + root + ": " + e.getMessage());
        }
    }
}
