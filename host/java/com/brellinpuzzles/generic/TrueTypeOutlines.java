package com.brellinpuzzles.generic;

import java.awt.geom.AffineTransform;
import java.awt.geom.Path2D;
import java.io.IOException;
import java.nio.ByteBuffer;
import java.nio.file.Files;
import java.nio.file.Path;

/**
 * Glyph outlines straight from a TrueType font file ("glyf" outlines, "cmap"
 * formats 4 and 12, horizontal metrics), drawn as Java2D shapes.
 *
 * <p>The host draws text through this rather than through java.awt.Font: the
 * JDK's own font scaler makes unchecked JNI calls that -Xcheck:jni reports,
 * and the host runs under that check in the tests. No hinting and no kerning;
 * a damaged table gives empty glyphs, never an exception.
 */
final class TrueTypeOutlines {
    private static final int MAX_COMPONENT_DEPTH = 8;

    private final ByteBuffer data;
    private final int unitsPerEm;
    private final boolean longLoca;
    private final int numGlyphs;
    private final int ascender;
    private final int descender;
    private final int lineGap;
    private final int numberOfHMetrics;
    private final int hmtx;
    private final int loca;
    private final int glyf;
    private final int cmapSubtable;
    private final int cmapFormat;

    private TrueTypeOutlines(ByteBuffer data) {
        this.data = data;
        int head = table("head");
        int maxp = table("maxp");
        int hhea = table("hhea");
        hmtx = table("hmtx");
        loca = table("loca");
        glyf = table("glyf");
        int cmap = table("cmap");
        if (head < 0 || maxp < 0 || hhea < 0 || hmtx < 0 || loca < 0 || glyf < 0 || cmap < 0) {
            throw new IllegalArgumentException("not a TrueType outline font");
        }
        unitsPerEm = u16(head + 18);
        if (unitsPerEm < 16 || unitsPerEm > 16384) throw new IllegalArgumentException("bad unitsPerEm");
        longLoca = s16(head + 50) != 0;
        numGlyphs = u16(maxp + 4);
        ascender = s16(hhea + 4);
        descender = s16(hhea + 6);
        lineGap = s16(hhea + 8);
        numberOfHMetrics = Math.max(1, u16(hhea + 34));
        int bestOffset = -1;
        int bestFormat = 0;
        int count = u16(cmap + 2);
        for (int i = 0; i < count; i++) {
            int record = cmap + 4 + i * 8;
            int platform = u16(record);
            int encoding = u16(record + 2);
            int offset = cmap + (int) u32(record + 4);
            int format = u16(offset);
            boolean unicode = platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));
            if (!unicode || (format != 4 && format != 12)) continue;
            if (bestOffset < 0 || format == 12) {
                bestOffset = offset;
                bestFormat = format;
            }
        }
        if (bestOffset < 0) throw new IllegalArgumentException("no Unicode cmap");
        cmapSubtable = bestOffset;
        cmapFormat = bestFormat;
    }

    /** The font of a file, or null (with a warning) when it cannot be read. */
    static TrueTypeOutlines load(Path file) {
        try {
            return new TrueTypeOutlines(ByteBuffer.wrap(Files.readAllBytes(file)));
        } catch (IOException | RuntimeException e) {
            System.err.println("W/TrueTypeOutlines: cannot use " + file + ": " + e.getMessage());
            return null;
        }
    }

    float ascent(float size) {
        return ascender * size / unitsPerEm;
    }

    /** Positive: how far the lowest descenders reach below the baseline. */
    float descent(float size) {
        return -descender * size / unitsPerEm;
    }

    float lineHeight(float size) {
        return (ascender - descender + Math.max(0, lineGap)) * size / unitsPerEm;
    }

    float advance(String text, float size) {
        long units = 0;
        for (int i = 0; i < text.length(); ) {
            int codePoint = text.codePointAt(i);
            i += Character.charCount(codePoint);
            units += advanceWidth(glyphIndex(codePoint));
        }
        return units * size / unitsPerEm;
    }

    /** The text's outline with its baseline starting at (x, baseline), y down. */
    Path2D.Float outline(String text, float size, float x, float baseline) {
        Path2D.Float path = new Path2D.Float(Path2D.WIND_NON_ZERO);
        float scale = size / unitsPerEm;
        float pen = x;
        for (int i = 0; i < text.length(); ) {
            int codePoint = text.codePointAt(i);
            i += Character.charCount(codePoint);
            int glyph = glyphIndex(codePoint);
            if (!Character.isWhitespace(codePoint)) {
                Path2D.Float units = new Path2D.Float(Path2D.WIND_NON_ZERO);
                appendGlyph(units, glyph, new AffineTransform(), 0);
                path.append(units.getPathIterator(new AffineTransform(scale, 0, 0, -scale, pen, baseline)), false);
            }
            pen += advanceWidth(glyph) * scale;
        }
        return path;
    }

    // ---- Tables -----------------------------------------------------------

    private int table(String tag) {
        int count = u16(4);
        for (int i = 0; i < count; i++) {
            int record = 12 + i * 16;
            if (record + 16 > data.limit()) break;
            boolean match = true;
            for (int k = 0; k < 4; k++) match &= (data.get(record + k) & 0xFF) == tag.charAt(k);
            if (match) {
                long offset = u32(record + 8);
                return offset < data.limit() ? (int) offset : -1;
            }
        }
        return -1;
    }

    private int glyphIndex(int codePoint) {
        try {
            int glyph = cmapFormat == 12 ? glyphFormat12(codePoint) : glyphFormat4(codePoint);
            return glyph < numGlyphs ? glyph : 0;
        } catch (IndexOutOfBoundsException e) {
            return 0;
        }
    }

    private int glyphFormat4(int codePoint) {
        if (codePoint > 0xFFFF) return 0;
        int segCount = u16(cmapSubtable + 6) / 2;
        int ends = cmapSubtable + 14;
        int starts = ends + segCount * 2 + 2;
        int deltas = starts + segCount * 2;
        int rangeOffsets = deltas + segCount * 2;
        for (int i = 0; i < segCount; i++) {
            int end = u16(ends + i * 2);
            if (codePoint > end) continue;
            int start = u16(starts + i * 2);
            if (codePoint < start) return 0;
            int delta = s16(deltas + i * 2);
            int rangeOffset = u16(rangeOffsets + i * 2);
            if (rangeOffset == 0) return (codePoint + delta) & 0xFFFF;
            int glyph = u16(rangeOffsets + i * 2 + rangeOffset + 2 * (codePoint - start));
            return glyph == 0 ? 0 : (glyph + delta) & 0xFFFF;
        }
        return 0;
    }

    private int glyphFormat12(int codePoint) {
        long groups = u32(cmapSubtable + 12);
        for (long i = 0; i < groups; i++) {
            int group = cmapSubtable + 16 + (int) (i * 12);
            long start = u32(group);
            long end = u32(group + 4);
            if (codePoint >= start && codePoint <= end) return (int) (u32(group + 8) + codePoint - start);
        }
        return 0;
    }

    private int advanceWidth(int glyph) {
        try {
            return u16(hmtx + 4 * Math.min(glyph, numberOfHMetrics - 1));
        } catch (IndexOutOfBoundsException e) {
            return 0;
        }
    }

    // ---- Outlines ---------------------------------------------------------

    private void appendGlyph(Path2D.Float path, int glyph, AffineTransform transform, int depth) {
        if (glyph < 0 || glyph >= numGlyphs || depth > MAX_COMPONENT_DEPTH) return;
        try {
            long start = longLoca ? u32(loca + glyph * 4) : 2L * u16(loca + glyph * 2);
            long end = longLoca ? u32(loca + glyph * 4 + 4) : 2L * u16(loca + glyph * 2 + 2);
            if (end <= start) return;  // an empty glyph (a space)
            int at = glyf + (int) start;
            int contours = s16(at);
            if (contours >= 0) {
                appendSimple(path, at, contours, transform);
            } else {
                appendComposite(path, at + 10, transform, depth);
            }
        } catch (IndexOutOfBoundsException | IllegalArgumentException e) {
            // a damaged glyph draws as nothing
        }
    }

    private void appendSimple(Path2D.Float path, int at, int contours, AffineTransform transform) {
        int[] endPoints = new int[contours];
        int p = at + 10;
        for (int i = 0; i < contours; i++, p += 2) endPoints[i] = u16(p);
        int points = contours == 0 ? 0 : endPoints[contours - 1] + 1;
        p += 2 + u16(p);  // skip the instructions
        byte[] flags = new byte[points];
        for (int i = 0; i < points; ) {
            byte flag = data.get(p++);
            flags[i++] = flag;
            if ((flag & 8) != 0) {
                int repeat = data.get(p++) & 0xFF;
                for (int k = 0; k < repeat && i < points; k++) flags[i++] = flag;
            }
        }
        int[] xs = new int[points];
        int[] ys = new int[points];
        p = readCoordinates(flags, p, 2, 16, xs);
        readCoordinates(flags, p, 4, 32, ys);
        double[] point = new double[2];
        int first = 0;
        for (int c = 0; c < contours; c++) {
            int last = endPoints[c];
            if (last < first || last >= points) break;
            appendContour(path, xs, ys, flags, first, last, transform, point);
            first = last + 1;
        }
    }

    /**
     * One axis of a simple glyph's points: a one-byte delta (sign in sameBit) when the
     * point's flag has shortBit, else unchanged when sameBit is set, else a two-byte delta.
     * Returns the position after the last value read.
     */
    private int readCoordinates(byte[] flags, int p, int shortBit, int sameBit, int[] out) {
        int value = 0;
        for (int i = 0; i < flags.length; i++) {
            if ((flags[i] & shortBit) != 0) {
                int d = data.get(p++) & 0xFF;
                value += (flags[i] & sameBit) != 0 ? d : -d;
            } else if ((flags[i] & sameBit) == 0) {
                value += s16(p);
                p += 2;
            }
            out[i] = value;
        }
        return p;
    }

    /** One closed contour of quadratic pieces; consecutive off-curve points imply an on-curve midpoint. */
    private static void appendContour(Path2D.Float path, int[] xs, int[] ys, byte[] flags, int first, int last,
            AffineTransform t, double[] scratch) {
        int n = last - first + 1;
        if (n < 2) return;
        double[] x = new double[n];
        double[] y = new double[n];
        boolean[] on = new boolean[n];
        for (int i = 0; i < n; i++) {
            scratch[0] = xs[first + i];
            scratch[1] = ys[first + i];
            t.transform(scratch, 0, scratch, 0, 1);
            x[i] = scratch[0];
            y[i] = scratch[1];
            on[i] = (flags[first + i] & 1) != 0;
        }
        int startIndex = -1;
        for (int i = 0; i < n; i++) {
            if (on[i]) {
                startIndex = i;
                break;
            }
        }
        double sx;
        double sy;
        int visits;
        if (startIndex < 0) {  // all off-curve: start between the first two, then visit every point
            sx = (x[0] + x[1]) / 2;
            sy = (y[0] + y[1]) / 2;
            startIndex = 0;
            visits = n;
        } else {
            sx = x[startIndex];
            sy = y[startIndex];
            visits = n - 1;
        }
        path.moveTo(sx, sy);
        boolean pending = false;
        double cx = 0;
        double cy = 0;
        for (int k = 1; k <= visits + 1; k++) {
            int i = (startIndex + k) % n;
            boolean closing = k == visits + 1;
            double px = closing ? sx : x[i];
            double py = closing ? sy : y[i];
            boolean pOn = closing || on[i];
            if (pOn) {
                if (pending) {
                    path.quadTo(cx, cy, px, py);
                } else {
                    path.lineTo(px, py);
                }
                pending = false;
            } else {
                if (pending) path.quadTo(cx, cy, (cx + px) / 2, (cy + py) / 2);
                cx = px;
                cy = py;
                pending = true;
            }
        }
        path.closePath();
    }

    private void appendComposite(Path2D.Float path, int p, AffineTransform parent, int depth) {
        while (true) {
            int flags = u16(p);
            int component = u16(p + 2);
            p += 4;
            double dx;
            double dy;
            if ((flags & 1) != 0) {
                dx = s16(p);
                dy = s16(p + 2);
                p += 4;
            } else {
                dx = data.get(p);
                dy = data.get(p + 1);
                p += 2;
            }
            if ((flags & 2) == 0) {  // anchor points instead of offsets: not supported, place at the origin
                dx = 0;
                dy = 0;
            }
            double a = 1;
            double b = 0;
            double c = 0;
            double d = 1;
            if ((flags & 8) != 0) {
                a = d = f2dot14(p);
                p += 2;
            } else if ((flags & 0x40) != 0) {
                a = f2dot14(p);
                d = f2dot14(p + 2);
                p += 4;
            } else if ((flags & 0x80) != 0) {
                a = f2dot14(p);
                b = f2dot14(p + 2);
                c = f2dot14(p + 4);
                d = f2dot14(p + 6);
                p += 8;
            }
            AffineTransform transform = new AffineTransform(parent);
            transform.concatenate(new AffineTransform(a, b, c, d, dx, dy));
            appendGlyph(path, component, transform, depth + 1);
            if ((flags & 0x20) == 0) break;
        }
    }

    // ---- Reading ------------------------------------------------------------

    private int u16(int at) {
        return data.getShort(at) & 0xFFFF;
    }

    private int s16(int at) {
        return data.getShort(at);
    }

    private long u32(int at) {
        return data.getInt(at) & 0xFFFFFFFFL;
    }

    private double f2dot14(int at) {
        return s16(at) / 16384.0;
    }
}
