package com.brellinpuzzles.authoring;

import java.awt.BasicStroke;
import java.awt.Color;
import java.awt.Graphics2D;
import java.awt.RenderingHints;
import java.awt.geom.Line2D;
import java.awt.image.BufferedImage;
import java.io.IOException;
import java.io.OutputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.AtomicMoveNotSupportedException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.security.MessageDigest;
import java.security.NoSuchAlgorithmException;
import java.time.Instant;
import java.time.ZoneOffset;
import java.time.format.DateTimeFormatter;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import java.util.UUID;
import javax.imageio.ImageIO;

/** Writes a laid-out puzzle as "caf.xml" and "preview.png", each through a temporary file and a rename. */
final class PuzzleWriter {
    static final int PREVIEW_SIDE = 640;
    /** Colours this close (RGB distance) share one palette entry. */
    static final double MERGE_DISTANCE = 40;
    static final int MAX_COLOURS = 24;

    private final DotLayout.Result result;
    private final String name;
    private final String volume;
    private final String source;
    private final List<Integer> palette = new ArrayList<>();
    private final Map<Integer, Integer> colourIds = new LinkedHashMap<>();

    PuzzleWriter(DotLayout.Result result, String name, String volume, String source) {
        this.result = result;
        this.name = name;
        this.volume = volume;
        this.source = source;
        for (DotPath p : result.paths) colourId(p.rgb);
    }

    /** Lines are drawn on white: very light colours are darkened until they show. */
    static int visible(int rgb) {
        int r = (rgb >> 16) & 255, g = (rgb >> 8) & 255, b = rgb & 255;
        double luma = 0.299 * r + 0.587 * g + 0.114 * b;
        if (luma <= 190) return rgb;
        double f = 190 / luma;
        return ((int) (r * f) << 16) | ((int) (g * f) << 8) | (int) (b * f);
    }

    private int colourId(int rawRgb) {
        Integer known = colourIds.get(rawRgb);
        if (known != null) return known;
        int rgb = visible(rawRgb);
        int best = -1;
        double bestD = Double.MAX_VALUE;
        for (int i = 0; i < palette.size(); i++) {
            double d = distance(palette.get(i), rgb);
            if (d < bestD) {
                bestD = d;
                best = i;
            }
        }
        int id;
        if (best >= 0 && (bestD < MERGE_DISTANCE || palette.size() >= MAX_COLOURS)) {
            id = best;
        } else {
            id = palette.size();
            palette.add(rgb);
        }
        colourIds.put(rawRgb, id);
        return id;
    }

    private static double distance(int a, int b) {
        int dr = ((a >> 16) & 255) - ((b >> 16) & 255);
        int dg = ((a >> 8) & 255) - ((b >> 8) & 255);
        int db = (a & 255) - (b & 255);
        return Math.sqrt(dr * dr + dg * dg + db * db);
    }

    static int difficulty(int dots) {
        int[] limits = {150, 300, 600, 1200, 2500, 5000};
        for (int i = 0; i < limits.length; i++) if (dots < limits[i]) return i + 1;
        return 7;
    }

    String definitionXml() {
        StringBuilder data = new StringBuilder();
        data.append("\t<data>\n");
        data.append("\t\t<dimensions width=\"").append(result.width).append("\" height=\"").append(result.height)
                .append("\"/>\n");
        data.append("\t\t<palette size=\"").append(palette.size()).append("\">\n");
        for (int i = 0; i < palette.size(); i++) {
            data.append(String.format(Locale.ROOT, "\t\t\t<color id=\"%d\" rgb=\"%06X\"/>\n", i, palette.get(i)));
        }
        data.append("\t\t</palette>\n\t\t<source>\n");
        int id = 1;
        for (DotPath p : result.paths) {
            int colour = colourIds.get(p.rgb);
            data.append("\t\t\t<path totalPoints=\"").append(p.size).append("\">\n");
            for (int i = 0; i < p.size; i++, id++) {
                data.append(String.format(Locale.ROOT,
                        "\t\t\t\t<dot id=\"%d\" color=\"%d\" x=\"%d\" y=\"%d\" angle=\"%.4f\" radius=\"%.1f\"/>\n", id,
                        colour, Math.round(p.xs[i]), Math.round(p.ys[i]), p.angles[i], p.radii[i]));
            }
            data.append("\t\t\t</path>\n");
        }
        data.append("\t\t</source>\n\t</data>\n");

        String digest = sha256(name + "\n" + data);
        StringBuilder xml = new StringBuilder();
        xml.append("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<puzzle>\n\t<header>\n");
        xml.append("\t\t<guid>").append(UUID.nameUUIDFromBytes(digest.getBytes(StandardCharsets.UTF_8))).append("</guid>\n");
        xml.append("\t\t<serialNumber>LNK-").append(digest, 0, 12).append("</serialNumber>\n");
        xml.append("\t\t<builderVersion>linkolo-make-puzzle 1</builderVersion>\n");
        xml.append("\t\t<creationDate>").append(creationDate()).append("</creationDate>\n");
        xml.append("\t\t<formatVersion major=\"1\" minor=\"0\"/>\n");
        xml.append("\t\t<code family=\"linkolo\" variant=\"1\" model=\"pic\"/>\n");
        xml.append("\t\t<properties>\n");
        xml.append("\t\t\t<numeric name=\"difficulty\" value=\"").append(difficulty(result.dotCount())).append("\"/>\n");
        xml.append("\t\t\t<numeric name=\"dots\" value=\"").append(result.dotCount()).append("\"/>\n");
        xml.append("\t\t\t<text name=\"name\">").append(escape(name)).append("</text>\n");
        if (volume != null) xml.append("\t\t\t<text name=\"volume\">").append(escape(volume)).append("</text>\n");
        xml.append("\t\t\t<text name=\"source\">").append(escape(source)).append("</text>\n");
        xml.append("\t\t</properties>\n\t</header>\n");
        xml.append(data);
        xml.append("</puzzle>\n");
        return xml.toString();
    }

    /** SOURCE_DATE_EPOCH (seconds) when set, so that remade samples are identical; else now. */
    private static String creationDate() {
        Instant when = Instant.now();
        String epoch = System.getenv("SOURCE_DATE_EPOCH");
        if (epoch != null) {
            try {
                when = Instant.ofEpochSecond(Long.parseLong(epoch.trim()));
            } catch (NumberFormatException e) {
                // keep now
            }
        }
        return DateTimeFormatter.ofPattern("yyyy-MM-dd'T'HH:mm:ss'Z'").withZone(ZoneOffset.UTC).format(when);
    }

    static String escape(String text) {
        StringBuilder out = new StringBuilder();
        for (int i = 0; i < text.length(); i++) {
            char c = text.charAt(i);
            switch (c) {
                case '&': out.append("&amp;"); break;
                case '<': out.append("&lt;"); break;
                case '>': out.append("&gt;"); break;
                case '"': out.append("&quot;"); break;
                default:
                    if (c < 0x20 && c != '\t') out.append(' ');
                    else out.append(c);
            }
        }
        return out.toString();
    }

    private static String sha256(String text) {
        try {
            byte[] hash = MessageDigest.getInstance("SHA-256").digest(text.getBytes(StandardCharsets.UTF_8));
            StringBuilder hex = new StringBuilder();
            for (byte b : hash) hex.append(String.format(Locale.ROOT, "%02x", b));
            return hex.toString();
        } catch (NoSuchAlgorithmException e) {
            throw new IllegalStateException(e);
        }
    }

    /** The finished picture: every line of every path in its colour, on white. */
    BufferedImage preview() {
        double s = (double) PREVIEW_SIDE / Math.max(result.width, result.height);
        int w = Math.max(1, (int) Math.round(result.width * s));
        int h = Math.max(1, (int) Math.round(result.height * s));
        BufferedImage image = new BufferedImage(w, h, BufferedImage.TYPE_INT_RGB);
        Graphics2D g = image.createGraphics();
        g.setColor(Color.WHITE);
        g.fillRect(0, 0, w, h);
        g.setRenderingHint(RenderingHints.KEY_ANTIALIASING, RenderingHints.VALUE_ANTIALIAS_ON);
        g.setRenderingHint(RenderingHints.KEY_STROKE_CONTROL, RenderingHints.VALUE_STROKE_PURE);
        g.setStroke(new BasicStroke(1.4f, BasicStroke.CAP_ROUND, BasicStroke.JOIN_ROUND));
        for (DotPath p : result.paths) {
            g.setColor(new Color(palette.get(colourIds.get(p.rgb))));
            for (int i = 1; i < p.size; i++) {
                g.draw(new Line2D.Double(Math.round(p.xs[i - 1]) * s, Math.round(p.ys[i - 1]) * s,
                        Math.round(p.xs[i]) * s, Math.round(p.ys[i]) * s));
            }
        }
        g.dispose();
        return image;
    }

    void write(Path dir) throws AuthoringException {
        byte[] xml = definitionXml().getBytes(StandardCharsets.UTF_8);
        BufferedImage image = preview();
        try {
            Files.createDirectories(dir);
            Path xmlTmp = Files.createTempFile(dir, ".caf", ".tmp");
            Path pngTmp = Files.createTempFile(dir, ".preview", ".tmp");
            try {
                Files.write(xmlTmp, xml);
                try (OutputStream out = Files.newOutputStream(pngTmp)) {
                    if (!ImageIO.write(image, "png", out)) throw new IOException("no PNG writer");
                }
                move(xmlTmp, dir.resolve("caf.xml"));
                move(pngTmp, dir.resolve("preview.png"));
            } finally {
                Files.deleteIfExists(xmlTmp);
                Files.deleteIfExists(pngTmp);
            }
        } catch (IOException e) {
            throw new AuthoringException(dir + ": cannot write the puzzle: " + e.getMessage(), e);
        }
    }

    private static void move(Path from, Path to) throws IOException {
        try {
            Files.move(from, to, StandardCopyOption.REPLACE_EXISTING, StandardCopyOption.ATOMIC_MOVE);
        } catch (AtomicMoveNotSupportedException e) {
            Files.move(from, to, StandardCopyOption.REPLACE_EXISTING);
        }
    }
}
