package com.brellinpuzzles.desktop;

import com.brellinpuzzles.generic.GenCatalog;
import com.brellinpuzzles.generic.GenPuzzleActivity;
import com.brellinpuzzles.generic.GenPuzzleRenderer;
import com.brellinpuzzles.linkolo.LnkPuzzleActivity;
import java.awt.BorderLayout;
import java.awt.event.ActionEvent;
import java.awt.event.InputEvent;
import java.awt.event.KeyEvent;
import java.awt.event.WindowAdapter;
import java.awt.event.WindowEvent;
import java.io.IOException;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.List;
import javax.swing.AbstractAction;
import javax.swing.BorderFactory;
import javax.swing.ButtonGroup;
import javax.swing.JCheckBoxMenuItem;
import javax.swing.JComponent;
import javax.swing.JFrame;
import javax.swing.JLabel;
import javax.swing.JMenu;
import javax.swing.JMenuBar;
import javax.swing.JMenuItem;
import javax.swing.JRadioButtonMenuItem;
import javax.swing.KeyStroke;
import javax.swing.SwingUtilities;
import javax.swing.Timer;

/**
 * The desktop player: a window around the reference host. The board shows
 * the engine's frames; menus send the host's commands; a status line says
 * what the change reports say; the catalogue window opens puzzles. Progress
 * lives in the user's data directory. Closing the window sends the
 * application to the background, which writes the player's files, and then
 * ends the program.
 *
 * <pre>
 * java -Dlinkolo.assets=host/assets -cp linkolo-host.jar com.brellinpuzzles.desktop.DesktopPlayer \
 *     LIBRARY VOLUMES [PUZZLE_DIR | VOLUME]
 * </pre>
 */
public final class DesktopPlayer {
    /** Pan step of an arrow key, in window pixels; zoom factor of + and −. */
    static final float KEY_PAN = 80;
    static final double KEY_ZOOM = 1.25;

    private final PlayerHost host;
    private final JFrame frame = new JFrame("Linkolo");
    private final BoardPanel board;
    private final JLabel status = new JLabel(" ");
    private final CatalogueWindow catalogue;
    private final Thread loopThread;
    private boolean showPlayTime = true;
    /** null follows the desktop. */
    private Boolean forcedDark;
    private volatile boolean closing;
    private boolean awayForCatalogue;

    DesktopPlayer(PlayerHost host) {
        this.host = host;
        board = new BoardPanel(host);
        catalogue = new CatalogueWindow(frame, host, this::open);
        catalogue.addComponentListener(new java.awt.event.ComponentAdapter() {
            @Override
            public void componentHidden(java.awt.event.ComponentEvent e) {
                returnFromCatalogue();
            }
        });
        frame.setDefaultCloseOperation(JFrame.DO_NOTHING_ON_CLOSE);
        frame.addWindowListener(new WindowAdapter() {
            @Override
            public void windowClosing(WindowEvent e) {
                close();
            }

            @Override
            public void windowActivated(WindowEvent e) {
                if (forcedDark == null)
                    followDesktop();
            }
        });
        status.setBorder(BorderFactory.createEmptyBorder(3, 8, 3, 8));
        status.setName("status");
        frame.getContentPane().add(board, BorderLayout.CENTER);
        frame.getContentPane().add(status, BorderLayout.SOUTH);
        frame.setJMenuBar(menus());
        keys();
        frame.pack();
        frame.setLocationRelativeTo(null);
        loopThread = new Thread(board.loop(), "player-frames");
        loopThread.setDaemon(true);
        loopThread.start();
        // The play time counts while nothing else reports.
        new Timer(1000, e -> refreshStatus()).start();
    }

    public JFrame frame() { return frame; }

    BoardPanel board() { return board; }

    CatalogueWindow catalogue() { return catalogue; }

    // ---- Menus and keys --------------------------------------------------------

    private JMenuBar menus() {
        JMenuBar bar = new JMenuBar();
        int ctrl = InputEvent.CTRL_DOWN_MASK;
        JMenu game = new JMenu("Game");
        game.setName("Game");
        game.add(item("Undo", KeyStroke.getKeyStroke(KeyEvent.VK_Z, ctrl), () -> command(GenPuzzleActivity::undo)));
        game.add(item("Redo", KeyStroke.getKeyStroke(KeyEvent.VK_Z, ctrl | InputEvent.SHIFT_DOWN_MASK),
            () -> command(GenPuzzleActivity::redo)));
        game.addSeparator();
        game.add(item("Restart", null, () -> command(GenPuzzleActivity::restart)));
        game.add(item("Show solution", null, () -> command(GenPuzzleActivity::solve)));
        game.add(item("Check", null, () -> command(GenPuzzleActivity::showErrors)));
        game.add(item("Show active dot", KeyStroke.getKeyStroke(KeyEvent.VK_A, 0),
            () -> command(LnkPuzzleActivity::showActiveDot)));
        game.addSeparator();
        game.add(item("Previous puzzle", KeyStroke.getKeyStroke(KeyEvent.VK_PAGE_UP, 0), () -> step(-1)));
        game.add(item("Next puzzle", KeyStroke.getKeyStroke(KeyEvent.VK_PAGE_DOWN, 0), () -> step(1)));
        game.add(item("Back to the catalogue", KeyStroke.getKeyStroke(KeyEvent.VK_ESCAPE, 0), this::showCatalogue));
        game.addSeparator();
        game.add(item("Quit", KeyStroke.getKeyStroke(KeyEvent.VK_Q, ctrl), this::close));
        bar.add(game);

        JMenu view = new JMenu("View");
        view.setName("View");
        view.add(item("Zoom in", KeyStroke.getKeyStroke(KeyEvent.VK_PLUS, 0), () -> zoomKey(KEY_ZOOM)));
        view.add(item("Zoom out", KeyStroke.getKeyStroke(KeyEvent.VK_MINUS, 0), () -> zoomKey(1 / KEY_ZOOM)));
        view.add(item("Pan left", KeyStroke.getKeyStroke(KeyEvent.VK_LEFT, 0), () -> board.pan(KEY_PAN, 0)));
        view.add(item("Pan right", KeyStroke.getKeyStroke(KeyEvent.VK_RIGHT, 0), () -> board.pan(-KEY_PAN, 0)));
        view.add(item("Pan up", KeyStroke.getKeyStroke(KeyEvent.VK_UP, 0), () -> board.pan(0, KEY_PAN)));
        view.add(item("Pan down", KeyStroke.getKeyStroke(KeyEvent.VK_DOWN, 0), () -> board.pan(0, -KEY_PAN)));
        bar.add(view);

        JMenu settings = new JMenu("Settings");
        settings.setName("Settings");
        JCheckBoxMenuItem time = new JCheckBoxMenuItem("Show play time", showPlayTime);
        time.setName("Show play time");
        time.addActionListener(e -> {
            showPlayTime = time.isSelected();
            refreshStatus();
        });
        settings.add(time);
        settings.addSeparator();
        ButtonGroup modes = new ButtonGroup();
        for (String mode : new String[] {"Dark mode: follow the desktop", "Dark mode: off", "Dark mode: on"}) {
            JRadioButtonMenuItem choice = new JRadioButtonMenuItem(mode, mode.endsWith("desktop"));
            choice.setName(mode);
            choice.addActionListener(
                e -> setDarkMode(mode.endsWith("desktop") ? null : Boolean.valueOf(mode.endsWith("on"))));
            modes.add(choice);
            settings.add(choice);
        }
        bar.add(settings);
        return bar;
    }

    /** Keys the menus do not show: = and the keypad's + and − zoom too. */
    private void keys() {
        JComponent root = frame.getRootPane();
        bind(root, KeyStroke.getKeyStroke(KeyEvent.VK_EQUALS, 0), "zoom in", () -> zoomKey(KEY_ZOOM));
        bind(root, KeyStroke.getKeyStroke(KeyEvent.VK_EQUALS, InputEvent.SHIFT_DOWN_MASK), "zoom in shifted",
            () -> zoomKey(KEY_ZOOM));
        bind(root, KeyStroke.getKeyStroke(KeyEvent.VK_ADD, 0), "zoom in keypad", () -> zoomKey(KEY_ZOOM));
        bind(root, KeyStroke.getKeyStroke(KeyEvent.VK_SUBTRACT, 0), "zoom out keypad", () -> zoomKey(1 / KEY_ZOOM));
    }

    private static void bind(JComponent root, KeyStroke key, String name, Runnable action) {
        root.getInputMap(JComponent.WHEN_IN_FOCUSED_WINDOW).put(key, name);
        root.getActionMap().put(name, new AbstractAction() {
            @Override
            public void actionPerformed(ActionEvent e) {
                action.run();
            }
        });
    }

    private JMenuItem item(String text, KeyStroke key, Runnable command) {
        JMenuItem item = new JMenuItem(text);
        item.setName(text);
        if (key != null)
            item.setAccelerator(key);
        item.addActionListener(e -> command.run());
        return item;
    }

    private void zoomKey(double factor) { board.zoom(host.width() / 2f, host.height() / 2f, factor); }

    // ---- Commands --------------------------------------------------------------

    /** A host command, on the renderer thread; then the frames and the status follow. */
    private void command(Runnable command) {
        if (closing)
            return;
        board.post(() -> {
            command.run();
            SwingUtilities.invokeLater(this::refreshStatus);
        });
    }

    void open(String volumeId, int index) {
        if (closing)
            return;
        board.post(() -> {
            if (!host.hasSurface()) {
                double d = board.density();
                host.resize((int) Math.max(1, Math.round(board.getWidth() * d)),
                    (int) Math.max(1, Math.round(board.getHeight() * d)));
            }
            if (!host.open(volumeId, index))
                System.err.println("W/DesktopPlayer: no puzzle " + index + " in " + volumeId);
            SwingUtilities.invokeLater(this::refreshStatus);
        });
    }

    /** The previous or next puzzle of the volume, as the overlay's buttons go. */
    private void step(int by) {
        GenCatalog.Entry now = current();
        if (now == null)
            return;
        for (GenCatalog.Entry entry : host.entries()) {
            if (entry.volumeId.equals(now.volumeId) && entry.index == now.index + by) {
                open(entry.volumeId, entry.index);
                return;
            }
        }
    }

    private GenCatalog.Entry current() {
        String id = GenPuzzleActivity.getCurrentPuzzleId();
        for (GenCatalog.Entry entry : host.entries()) {
            if (entry.puzzleId.equals(id))
                return entry;
        }
        return null;
    }

    /**
     * The catalogue is another screen: the puzzle goes to the background (its
     * files are written, so the catalogue's summaries show its progress) and
     * returns when the catalogue closes.
     */
    void showCatalogue() {
        if (closing)
            return;
        if (host.hasSurface() && !awayForCatalogue) {
            awayForCatalogue = true;
            GenPuzzleRenderer.get().run(host::background);
        }
        catalogue.showCatalogue();
    }

    private void returnFromCatalogue() {
        if (!awayForCatalogue || closing)
            return;
        awayForCatalogue = false;
        command(host::foreground);
    }

    /** Dark mode as the desktop has it now, when that changed. */
    private void followDesktop() {
        boolean dark = DesktopTheme.isDark();
        if (dark != GenPuzzleActivity.getNativeIsDarkmode())
            setDarkMode(null);
    }

    private void setDarkMode(Boolean forced) {
        forcedDark = forced;
        boolean dark = forced != null ? forced : DesktopTheme.isDark();
        // The core reads dark mode when the application returns, as after a change of the system setting.
        command(() -> {
            GenPuzzleActivity.setDarkMode(dark);
            if (host.hasSurface() && !awayForCatalogue) {
                host.background();
                host.foreground();
            }
        });
    }

    // ---- Status ----------------------------------------------------------------

    /** What the change reports say; the queries run on the renderer thread. */
    void refreshStatus() {
        if (closing || !host.hasSurface())
            return;
        List<String> reports = GenPuzzleActivity.takeReports();
        if (reports.contains("exit"))
            showCatalogue();
        GenCatalog.Entry entry = current();
        boolean undo = GenPuzzleActivity.hasUndo();
        boolean redo = GenPuzzleActivity.hasRedo();
        boolean solved = GenPuzzleActivity.isSolved();
        long seconds = GenPuzzleActivity.getPlayTime();
        StringBuilder text = new StringBuilder();
        if (entry != null) {
            text.append(CatalogueWindow.puzzleName(entry.dataDirectory.resolve("caf.xml"), entry.puzzleId))
                .append(" — ")
                .append(entry.volumeId)
                .append(' ')
                .append(entry.index + 1)
                .append('/')
                .append(entry.volumeSize);
        }
        text.append(" · undo ").append(undo ? "yes" : "no").append(" · redo ").append(redo ? "yes" : "no");
        if (solved)
            text.append(" · solved");
        if (showPlayTime)
            text.append(String.format(" · %d:%02d", seconds / 60, seconds % 60));
        status.setText(text.toString());
        frame.setTitle(entry == null
                ? "Linkolo"
                : "Linkolo — " + CatalogueWindow.puzzleName(entry.dataDirectory.resolve("caf.xml"), entry.puzzleId));
    }

    String statusText() { return status.getText(); }

    // ---- Closing ---------------------------------------------------------------

    /** The application goes to the background (the core writes its files), then ends. */
    void close() {
        if (closing)
            return;
        closing = true;
        board.loop().stop();
        frame.setVisible(false);
        catalogue.setVisible(false);
        GenPuzzleRenderer renderer = GenPuzzleRenderer.get();
        renderer.run(() -> {
            if (host.hasSurface())
                host.background();
        });
        System.out.println("player: closed, progress in " + host.writable());
        frame.dispose();
        System.exit(0);
    }

    // ---- Start -----------------------------------------------------------------

    /** Where progress lives: $XDG_DATA_HOME/linkolo, by default ~/.local/share/linkolo. */
    static Path dataDirectory() {
        String xdg = System.getenv("XDG_DATA_HOME");
        Path base = xdg != null && !xdg.isEmpty() && Paths.get(xdg).isAbsolute()
            ? Paths.get(xdg)
            : Paths.get(System.getProperty("user.home"), ".local", "share");
        return base.resolve("linkolo");
    }

    /** Starts the player on the EDT; it opens the named puzzle, or the first one and the catalogue. */
    public static DesktopPlayer launch(String library, Path volumes, String named) throws IOException {
        Path data = dataDirectory();
        PuzzleLocation where =
            PuzzleLocation.of(named != null ? Paths.get(named) : volumes, data.resolve("player-volumes"));
        PlayerHost host = new PlayerHost(library, data);
        int count = host.install(where.volumes);
        if (count == 0)
            throw new IOException("no puzzle could be installed from " + where.volumes);
        GenPuzzleActivity.setDarkMode(DesktopTheme.isDark());
        DesktopPlayer[] player = new DesktopPlayer[1];
        try {
            SwingUtilities.invokeAndWait(() -> {
                player[0] = new DesktopPlayer(host);
                player[0].frame.setVisible(true);
                player[0].open(where.volumeId, Math.max(0, where.index));
                if (!where.namesPuzzle())
                    player[0].showCatalogue();
            });
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            throw new IOException("interrupted while starting", e);
        } catch (java.lang.reflect.InvocationTargetException e) {
            throw new IOException("cannot start the window: " + e.getCause(), e.getCause());
        }
        return player[0];
    }

    public static void main(String[] args) {
        if (args.length < 2 || args.length > 3) {
            System.err.println("usage: DesktopPlayer LIBRARY VOLUMES [PUZZLE_DIR | VOLUME]");
            System.exit(2);
        }
        try {
            launch(args[0], Paths.get(args[1]), args.length > 2 ? args[2] : null);
        } catch (IOException | RuntimeException e) {
            System.err.println("player: " + e.getMessage());
            System.exit(1);
        }
    }
}
