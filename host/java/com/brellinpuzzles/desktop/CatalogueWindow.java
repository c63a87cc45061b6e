package com.brellinpuzzles.desktop;

import com.brellinpuzzles.generic.GenCatalog;
import com.brellinpuzzles.generic.GenCatalogueSummary;
import com.brellinpuzzles.generic.GenPuzzleRenderer;
import java.awt.BorderLayout;
import java.awt.Dimension;
import java.awt.FlowLayout;
import java.awt.image.BufferedImage;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.function.BiConsumer;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import javax.swing.BorderFactory;
import javax.swing.Box;
import javax.swing.BoxLayout;
import javax.swing.ImageIcon;
import javax.swing.JButton;
import javax.swing.JDialog;
import javax.swing.JFrame;
import javax.swing.JLabel;
import javax.swing.JPanel;
import javax.swing.JScrollPane;
import javax.swing.SwingConstants;

/**
 * The catalogue: every volume with its puzzles, each shown with the
 * thumbnail of what is drawn so far and its summary (solved, lines drawn of
 * the total, play time). Choosing one opens it.
 */
final class CatalogueWindow extends JDialog {
    static final int THUMBNAIL = 96;
    private static final Pattern NAME = Pattern.compile("<text name=\"name\">([^<]*)</text>");

    private final PlayerHost host;
    private final BiConsumer<String, Integer> open;
    private final JPanel volumes = new JPanel();

    CatalogueWindow(JFrame owner, PlayerHost host, BiConsumer<String, Integer> open) {
        super(owner, "Catalogue", false);
        this.host = host;
        this.open = open;
        volumes.setLayout(new BoxLayout(volumes, BoxLayout.Y_AXIS));
        JScrollPane scroll = new JScrollPane(volumes);
        scroll.getVerticalScrollBar().setUnitIncrement(24);
        getContentPane().add(scroll, BorderLayout.CENTER);
        setSize(new Dimension(760, 560));
        setLocationRelativeTo(owner);
    }

    /** Reads every puzzle's summary afresh and shows the window. */
    void showCatalogue() {
        volumes.removeAll();
        String volume = null;
        JPanel row = null;
        for (GenCatalog.Entry entry : host.entries()) {
            if (!entry.volumeId.equals(volume)) {
                volume = entry.volumeId;
                JLabel title = new JLabel(volume);
                title.setFont(title.getFont().deriveFont(java.awt.Font.BOLD, 16f));
                title.setBorder(BorderFactory.createEmptyBorder(10, 8, 4, 8));
                title.setAlignmentX(LEFT_ALIGNMENT);
                volumes.add(title);
                row = new JPanel(new WrapLayout(FlowLayout.LEFT, 8, 8));
                row.setAlignmentX(LEFT_ALIGNMENT);
                volumes.add(row);
            }
            row.add(tile(entry));
        }
        volumes.add(Box.createVerticalGlue());
        volumes.revalidate();
        volumes.repaint();
        setVisible(true);
        toFront();
    }

    private JButton tile(GenCatalog.Entry entry) {
        // The summary reads the player's files: on the renderer thread, as every native call.
        GenCatalogueSummary summary =
            GenPuzzleRenderer.get().call(() -> GenCatalogueSummary.of(entry.dataDirectory.toString()));
        BufferedImage thumbnail = summary.thumbnail(THUMBNAIL);
        String name = puzzleName(entry.dataDirectory.resolve("caf.xml"), entry.puzzleId);
        JButton button = new JButton(
            "<html><center>" + escape(name) + "<br><small>" + escape(summary.describe()) + "</small></center></html>",
            new ImageIcon(thumbnail));
        button.setVerticalTextPosition(SwingConstants.BOTTOM);
        button.setHorizontalTextPosition(SwingConstants.CENTER);
        button.setPreferredSize(new Dimension(160, 160));
        button.setEnabled(summary.isPlayable());
        button.setName(entry.volumeId + "/" + entry.index);
        button.addActionListener(e -> {
            setVisible(false);
            open.accept(entry.volumeId, entry.index);
        });
        return button;
    }

    /** The definition's name property; the id when it has none. */
    static String puzzleName(Path caf, String fallback) {
        try {
            byte[] bytes = Files.readAllBytes(caf);
            String head = new String(bytes, 0, Math.min(bytes.length, 4096), StandardCharsets.UTF_8);
            Matcher m = NAME.matcher(head);
            if (m.find())
                return m.group(1).replace("&amp;", "&").replace("&lt;", "<").replace("&gt;", ">");
        } catch (IOException e) {
            System.err.println("W/CatalogueWindow: cannot read " + caf + ": " + e.getMessage());
        }
        return fallback;
    }

    private static String escape(String text) {
        return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;");
    }

    /** A flow layout whose preferred height follows its width, so rows wrap inside a scroll pane. */
    static final class WrapLayout extends FlowLayout {
        WrapLayout(int align, int hgap, int vgap) { super(align, hgap, vgap); }

        @Override
        public Dimension preferredLayoutSize(java.awt.Container target) {
            int width = target.getParent() == null ? 700 : Math.max(200, target.getParent().getWidth());
            int x = getHgap();
            int y = getVgap();
            int rowHeight = 0;
            for (java.awt.Component c : target.getComponents()) {
                Dimension d = c.getPreferredSize();
                if (x + d.width + getHgap() > width && x > getHgap()) {
                    x = getHgap();
                    y += rowHeight + getVgap();
                    rowHeight = 0;
                }
                x += d.width + getHgap();
                rowHeight = Math.max(rowHeight, d.height);
            }
            return new Dimension(width, y + rowHeight + getVgap());
        }
    }
}
