package com.brellinpuzzles.generic;

import java.awt.BasicStroke;
import java.awt.Color;
import java.awt.Graphics2D;
import java.awt.RenderingHints;
import java.awt.geom.Line2D;
import java.awt.image.BufferedImage;
import java.io.File;
import java.io.IOException;
import javax.imageio.ImageIO;

/**
 * A puzzle as the catalogue shows it: progress, play time and a thumbnail of the picture as
 * drawn so far, from the native summary (GenAppUtils.nativeCatalogueSummary).
 */
public final class GenCatalogueSummary {
    public static final int NOT_STARTED = 0;
    public static final int IN_PROGRESS = 1;
    public static final int SAVE_DAMAGED = 2;
    public static final int SAVE_OF_ANOTHER_PUZZLE = 3;
    public static final int DEFINITION_MISSING = 4;
    public static final int DEFINITION_DAMAGED = 5;

    private static final int HEADER_INTS = 8;
    private static final int SEGMENT_INTS = 5;

    public final int status;
    public final boolean solved;
    public final int linesDrawn;
    public final int linesTotal;
    public final int playTimeSeconds;
    public final int width;
    public final int height;
    /** x1, y1, x2, y2 (board units, y up) and 0xRRGGBB for each drawn line. */
    private final int[] values;
    private final int segments;

    private GenCatalogueSummary(int[] v) {
        if (v == null || v.length < HEADER_INTS) v = new int[] {DEFINITION_MISSING, 0, 0, 0, 0, 0, 0, 0};
        status = v[0];
        solved = v[1] != 0;
        linesDrawn = v[2];
        linesTotal = v[3];
        playTimeSeconds = v[4];
        width = v[5];
        height = v[6];
        segments = Math.max(0, Math.min(v[7], (v.length - HEADER_INTS) / SEGMENT_INTS));
        values = v;
    }

    public static GenCatalogueSummary of(String dataDirectory) {
        return new GenCatalogueSummary(GenAppUtils.nativeCatalogueSummary(dataDirectory));
    }

    /** False when nothing is known of the puzzle: its definition is missing or damaged. */
    public boolean isPlayable() {
        return status != DEFINITION_MISSING && status != DEFINITION_DAMAGED;
    }

    public String describe() {
        switch (status) {
            case DEFINITION_MISSING: return "missing";
            case DEFINITION_DAMAGED: return "damaged";
            case SAVE_DAMAGED: return "progress damaged, 0 of " + linesTotal + " lines";
            case SAVE_OF_ANOTHER_PUZZLE: return "progress of another puzzle, 0 of " + linesTotal + " lines";
            default:
                if (solved) return "solved in " + playTimeSeconds + " s";
                return linesDrawn + " of " + linesTotal + " lines, " + playTimeSeconds + " s";
        }
    }

    /** The lines drawn so far in their colours, the picture fitted into side x side pixels, on white. */
    public BufferedImage thumbnail(int side) {
        int s = Math.max(1, side);
        BufferedImage image = new BufferedImage(s, s, BufferedImage.TYPE_INT_RGB);
        Graphics2D g = image.createGraphics();
        g.setColor(Color.WHITE);
        g.fillRect(0, 0, s, s);
        if (width > 0 && height > 0) {
            double scale = (double) s / Math.max(width, height);
            double ox = (s - width * scale) / 2;
            double oy = (s - height * scale) / 2;
            g.setRenderingHint(RenderingHints.KEY_ANTIALIASING, RenderingHints.VALUE_ANTIALIAS_ON);
            g.setStroke(new BasicStroke((float) Math.max(1.0, s / 200.0), BasicStroke.CAP_ROUND, BasicStroke.JOIN_ROUND));
            for (int i = 0; i < segments; i++) {
                int at = HEADER_INTS + i * SEGMENT_INTS;
                g.setColor(new Color(values[at + 4] & 0xFFFFFF));
                // Board y runs up, the image's down.
                g.draw(new Line2D.Double(ox + values[at] * scale, oy + (height - values[at + 1]) * scale,
                        ox + values[at + 2] * scale, oy + (height - values[at + 3]) * scale));
            }
        }
        g.dispose();
        return image;
    }

    /** Writes the thumbnail as a PNG; false when it cannot be written. */
    public static boolean writeThumbnail(String dataDirectory, String pngPath, int side) {
        try {
            return ImageIO.write(of(dataDirectory).thumbnail(side), "png", new File(pngPath));
        } catch (IOException | RuntimeException e) {
            System.err.println("thumbnail: " + pngPath + ": " + e.getMessage());
            return false;
        }
    }
}
