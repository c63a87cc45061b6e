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
 * display: a click with the mouse on the ladder's second dot, Ctrl+Z, Show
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

        waitFor("the board", () -> board.image() != null && boardBox(board.image()) != null);
        waitFor("the status", () -> status(player).contains("undo no"));
        BufferedImage first = board.image();
        int[] box = boardBox(first);
        double fx = box[0] + DOT2_X * (box[2] - box[0] + 1) / BOARD_WIDTH;
        double fy = box[1] + DOT2_Y * (box[3] - box[1] + 1) / BOARD_HEIGHT;
        Point origin = onScreen(board);
        double d = board.density();
        robot.mouseMove((int) Math.round(origin.x + fx / d), (int) Math.round(origin.y + fy / d));
        robot.mousePress(InputEvent.BUTTON1_DOWN_MASK);
        robot.mouseRelease(InputEvent.BUTTON1_DOWN_MASK);
        waitFor("the join", () -> status(player).contains("undo yes"));
        System.out.println("clicked: " + status(player));
        ImageIO.write(board.image(), "png", new File(args[2], "player-joined.png"));

        robot.keyPress(KeyEvent.VK_CONTROL);
        robot.keyPress(KeyEvent.VK_Z);
        robot.keyRelease(KeyEvent.VK_Z);
        robot.keyRelease(KeyEvent.VK_CONTROL);
        waitFor("the undo", () -> status(player).contains("undo no") && status(player).contains("redo yes"));
        System.out.println("undone: " + status(player));

        SwingUtilities.invokeAndWait(() -> menuItem(player, "Game", "Show solution").doClick());
        waitFor("the solve", () -> status(player).contains("solved"));
        System.out.println("solved: " + status(player));
        Thread.sleep(1500);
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

    static Point onScreen(BoardPanel board) throws Exception {
        Point[] out = new Point[1];
        SwingUtilities.invokeAndWait(() -> out[0] = board.getLocationOnScreen());
        return out[0];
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

    /** The board's white rectangle (left, top, right, bottom); null when none shows. */
    static int[] boardBox(BufferedImage image) {
        int left = image.getWidth(), top = image.getHeight(), right = -1, bottom = -1;
        for (int y = 0; y < image.getHeight(); y++) {
            for (int x = 0; x < image.getWidth(); x++) {
                if ((image.getRGB(x, y) & 0xFFFFFF) != 0xFFFFFF)
                    continue;
                left = Math.min(left, x);
                right = Math.max(right, x);
                top = Math.min(top, y);
                bottom = Math.max(bottom, y);
            }
        }
        return right > left && bottom > top ? new int[] {left, top, right, bottom} : null;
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
