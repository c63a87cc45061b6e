package com.brellinpuzzles.desktop;

import java.awt.Point;
import java.awt.Robot;
import java.awt.event.InputEvent;
import java.awt.event.KeyEvent;
import java.awt.event.WindowEvent;
import java.awt.image.BufferedImage;
import java.io.File;
import java.nio.file.Paths;
import java.util.function.BooleanSupplier;
import javax.imageio.ImageIO;
import javax.swing.JMenu;
import javax.swing.JMenuBar;
import javax.swing.JMenuItem;
import javax.swing.SwingUtilities;

/**
 * Plays the desktop player as a person would, in its own process on an X
 * display: a click with the mouse on the ladder's second dot, Ctrl+Z, the
 * wheel and a right-button drag, Show
 * solution from the Game menu, back to the catalogue, then the window closed. Prints what the status
 * line says after each step; the caller checks that and the files written.
 *
 * <pre>
 * PlayerDriver LIBRARY VOLUME OUT_DIR
 * </pre>
 */
public final class PlayerDriver {
    private PlayerDriver() {}

    // The ladder's board and its second dot, in board units (y down).
    static final double BOARD_WIDTH = 300;
    static final double BOARD_HEIGHT = 240;
    static final double DOT2_X = 60;
    static final double DOT2_Y = 90;

    public static void main(String[] args) throws Exception {
        DesktopPlayer player = DesktopPlayer.launch(args[0], Paths.get(args[1]).getParent(), args[1]);
        BoardPanel board = player.board();
        Robot robot = new Robot();
        robot.setAutoDelay(20);

        waitFor("the board", () -> board.image() != null && BoardOnFrame.find(board.image()) != null);
        waitFor("the status", () -> status(player).contains("undo no"));
        BufferedImage first = board.image();
        BoardOnFrame box = BoardOnFrame.find(first);
        double fx = box.x(DOT2_X, BOARD_WIDTH);
        double fy = box.y(DOT2_Y, BOARD_HEIGHT);
        double d = board.density();
        Point origin = pointAt(robot, board, (int) Math.round(fx / d), (int) Math.round(fy / d));
        robot.mousePress(InputEvent.BUTTON1_DOWN_MASK);
        robot.mouseRelease(InputEvent.BUTTON1_DOWN_MASK);
        waitFor("the join", () -> status(player).contains("undo yes"));
        System.out.println("clicked: " + status(player));
        // The window shows the line a frame or two after the core has it.
        double lx = box.x(DOT2_X, BOARD_WIDTH);
        double ly = box.y(DOT2_Y - 30, BOARD_HEIGHT);
        waitFor("the line on screen", () -> inkNear(board.image(), (int) lx, (int) ly));
        ImageIO.write(board.image(), "png", new File(args[2], "player-joined.png"));

        robot.keyPress(KeyEvent.VK_CONTROL);
        robot.keyPress(KeyEvent.VK_Z);
        robot.keyRelease(KeyEvent.VK_Z);
        robot.keyRelease(KeyEvent.VK_CONTROL);
        waitFor("the undo", () -> status(player).contains("undo no") && status(player).contains("redo yes"));
        System.out.println("undone: " + status(player));

        // The wheel zooms around the pointer, far enough past the window's width
        // for a pan to move the board; a right-button drag pans. Both are read
        // from the right edge of the ink (the dots and numbers of the ladder's
        // right-hand column), which stays in the window all along.
        BoardOnFrame fit = BoardOnFrame.find(board.image());
        int fitRight = inkColumns(board.image())[1];
        int cx = (int) ((fit.left + fit.right) / 2 / d);
        int cy = (int) ((fit.top + fit.bottom) / 2 / d);
        origin = pointAt(robot, board, cx, cy);
        for (int i = 0; i < 6; i++) robot.mouseWheel(-1);
        waitFor("the zoom", () -> inkColumns(board.image())[1] > fitRight + 100);
        // The notches still queued zoom on: the pan starts from where they end.
        waitForStill(board);
        int zoomedRight = inkColumns(board.image())[1];
        System.out.println("zoomed: " + fitRight + " -> " + zoomedRight);
        robot.mousePress(InputEvent.BUTTON3_DOWN_MASK);
        for (int i = 1; i <= 10; i++)
            robot.mouseMove(origin.x + cx - 8 * i, origin.y + cy);
        robot.mouseRelease(InputEvent.BUTTON3_DOWN_MASK);
        waitFor("the pan", () -> inkColumns(board.image())[1] < zoomedRight - 40);
        System.out.println("panned: " + (inkColumns(board.image())[1] - zoomedRight));

        SwingUtilities.invokeAndWait(() -> menuItem(player, "Game", "Show solution").doClick());
        waitFor("the solve", () -> status(player).contains("solved"));
        System.out.println("solved: " + status(player));
        // The overlay comes after the picture's zoom-out animation.
        waitFor("the overlay", () -> count(board.image(), 0x2E3238) > 3000);
        ImageIO.write(board.image(), "png", new File(args[2], "player-solved.png"));

        // The catalogue shows the progress that leaving the puzzle for it wrote.
        SwingUtilities.invokeAndWait(() -> menuItem(player, "Game", "Back to the catalogue").doClick());
        String[] tile = new String[1];
        SwingUtilities.invokeAndWait(
            () -> tile[0] = button(player.catalogue().getContentPane(), "ladders/0").getText());
        System.out.println("catalogue: " + tile[0]);

        SwingUtilities.invokeLater(
            () -> player.frame().dispatchEvent(new WindowEvent(player.frame(), WindowEvent.WINDOW_CLOSING)));
        Thread.sleep(20_000);
        System.out.println("the window did not close");
        System.exit(3);
    }

    static String status(DesktopPlayer player) {
        String[] out = new String[1];
        try {
            SwingUtilities.invokeAndWait(() -> {
                player.refreshStatus();
                out[0] = player.statusText();
            });
        } catch (Exception e) {
            throw new IllegalStateException(e);
        }
        return out[0];
    }

    static javax.swing.JButton button(java.awt.Container parent, String name) {
        for (java.awt.Component child : parent.getComponents()) {
            if (child instanceof javax.swing.JButton && name.equals(child.getName()))
                return (javax.swing.JButton) child;
            if (child instanceof java.awt.Container) {
                javax.swing.JButton found = button((java.awt.Container) child, name);
                if (found != null)
                    return found;
            }
        }
        return null;
    }

    /**
     * Moves the pointer to (x, y) of the board and waits until the board reports a
     * motion there; returns the board's place on the screen. On a busy display
     * the toolkit can keep a stale place for a window that moved just after it
     * was shown, so the place is taken from where the motions land.
     */
    static Point pointAt(Robot robot, BoardPanel board, int x, int y) throws Exception {
        java.util.concurrent.atomic.AtomicReference<java.awt.event.MouseEvent> seen =
            new java.util.concurrent.atomic.AtomicReference<>();
        java.awt.event.MouseMotionListener listener = new java.awt.event.MouseMotionAdapter() {
            @Override
            public void mouseMoved(java.awt.event.MouseEvent e) {
                seen.set(e);
            }
        };
        SwingUtilities.invokeAndWait(() -> board.addMouseMotionListener(listener));
        try {
            Point origin = onScreen(board);
            long end = System.nanoTime() + 15_000_000_000L;
            while (true) {
                seen.set(null);
                // Off by one first, so that a pointer already there still reports a motion.
                robot.mouseMove(origin.x + x + 1, origin.y + y);
                robot.mouseMove(origin.x + x, origin.y + y);
                robot.waitForIdle();
                for (int i = 0; i < 25 && !landed(seen.get(), origin, x, y); i++)
                    Thread.sleep(20);
                java.awt.event.MouseEvent e = seen.get();
                if (e != null && e.getX() == x && e.getY() == y)
                    return origin;
                if (System.nanoTime() > end) {
                    System.out.println("timed out waiting for the pointer on the board at " + x + "," + y
                        + (e == null ? " (no motion reported)" : " (it reports " + e.getPoint() + ")"));
                    System.exit(4);
                }
                // The X server's root coordinates are right even where the toolkit's place is not.
                if (e != null && e.getXOnScreen() == origin.x + x && e.getYOnScreen() == origin.y + y) {
                    Point actual = new Point(e.getXOnScreen() - e.getX(), e.getYOnScreen() - e.getY());
                    System.out.println("pointer: the board is at " + actual + ", not " + origin);
                    origin = actual;
                }
            }
        } finally {
            SwingUtilities.invokeAndWait(() -> board.removeMouseMotionListener(listener));
        }
    }

    /** The last motion reported is the final one of a move to (x, y) from origin. */
    private static boolean landed(java.awt.event.MouseEvent e, Point origin, int x, int y) {
        return e != null && e.getXOnScreen() == origin.x + x && e.getYOnScreen() == origin.y + y;
    }

    static Point onScreen(BoardPanel board) throws Exception {
        Point[] out = new Point[1];
        SwingUtilities.invokeAndWait(() -> out[0] = board.getLocationOnScreen());
        return out[0];
    }

    /** Dark navy ink within 3 pixels of (x, y), as the path's dots and lines are drawn. */
    static boolean inkNear(BufferedImage image, int x, int y) {
        for (int dy = -3; dy <= 3; dy++) {
            for (int dx = -3; dx <= 3; dx++) {
                int px = x + dx;
                int py = y + dy;
                if (px < 0 || py < 0 || px >= image.getWidth() || py >= image.getHeight())
                    continue;
                if (isInk(image.getRGB(px, py)))
                    return true;
            }
        }
        return false;
    }

    /** The leftmost and rightmost columns of the board with dark navy ink ({-1, -1} without any). */
    static int[] inkColumns(BufferedImage image) {
        int left = -1;
        int right = -1;
        BoardOnFrame box = BoardOnFrame.find(image);
        if (box == null)
            return new int[] {left, right};
        for (int x = box.left; x <= box.right; x++) {
            for (int y = box.top; y <= box.bottom; y++) {
                if (isInk(image.getRGB(x, y))) {
                    if (left < 0)
                        left = x;
                    right = x;
                    break;
                }
            }
        }
        return new int[] {left, right};
    }

    static boolean isInk(int p) {
        return ((p >> 16) & 0xFF) < 0x70 && ((p >> 8) & 0xFF) < 0x80 && (p & 0xFF) < 0x90;
    }

    /** Pixels within 2 of rgb in each channel. */
    static int count(BufferedImage image, int rgb) {
        int n = 0;
        for (int y = 0; y < image.getHeight(); y++) {
            for (int x = 0; x < image.getWidth(); x++) {
                int p = image.getRGB(x, y);
                if (Math.abs(((p >> 16) & 0xFF) - ((rgb >> 16) & 0xFF)) <= 2
                    && Math.abs(((p >> 8) & 0xFF) - ((rgb >> 8) & 0xFF)) <= 2
                    && Math.abs((p & 0xFF) - (rgb & 0xFF)) <= 2)
                    n++;
            }
        }
        return n;
    }

    static JMenuItem menuItem(DesktopPlayer player, String menu, String item) {
        JMenuBar bar = player.frame().getJMenuBar();
        for (int i = 0; i < bar.getMenuCount(); i++) {
            JMenu m = bar.getMenu(i);
            if (!m.getText().equals(menu))
                continue;
            for (int j = 0; j < m.getItemCount(); j++) {
                JMenuItem candidate = m.getItem(j);
                if (candidate != null && item.equals(candidate.getText()))
                    return candidate;
            }
        }
        throw new IllegalStateException("no menu item " + menu + " > " + item);
    }

    /** Until the window has shown the same frame for longer than the frame loop runs on after a change. */
    static void waitForStill(BoardPanel board) throws InterruptedException {
        BufferedImage seen = board.image();
        long since = System.nanoTime();
        long end = since + 15_000_000_000L;
        while (System.nanoTime() - since < 2 * FrameLoop.SETTLE_MS * 1_000_000L) {
            if (System.nanoTime() > end) {
                System.out.println("timed out waiting for the board to stand still");
                System.exit(4);
            }
            Thread.sleep(50);
            BufferedImage now = board.image();
            if (now != seen) {
                seen = now;
                since = System.nanoTime();
            }
        }
    }

    static void waitFor(String what, BooleanSupplier done) throws InterruptedException {
        long end = System.nanoTime() + 15_000_000_000L;
        while (!done.getAsBoolean()) {
            if (System.nanoTime() > end) {
                System.out.println("timed out waiting for " + what);
                System.exit(4);
            }
            Thread.sleep(50);
        }
    }
}
