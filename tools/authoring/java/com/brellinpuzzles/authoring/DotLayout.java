package com.brellinpuzzles.authoring;

import java.awt.geom.AffineTransform;
import java.awt.geom.PathIterator;
import java.awt.geom.Rectangle2D;
import java.util.ArrayList;
import java.util.List;

/**
 * Turns the drawing's outlines into paths of dots on a board sized so that the picture gets
 * about the number of dots asked for. Distances are board units: at the dot board's maximum
 * zoom of 8 a finger's touch radius of 75 points covers 75 / 8 = 9.375 units, so no two dots
 * are ever placed closer than TELL_APART.
 */
final class DotLayout {
    static final double TELL_APART = 10.0;
    /** Usual distance between neighbouring dots on a curve. */
    static final double SPACING = 13.0;
    /** Straight runs get a dot at least this often; the layout tunes it between these. */
    static final double MIN_MAX_SEGMENT = SPACING;
    static final double MAX_MAX_SEGMENT = 6 * SPACING;
    /** Outline detail below this is simplified away. */
    static final double SIMPLIFY = 0.25 * SPACING;
    static final double FLATNESS = 0.25;
    static final double MARGIN = 16;
    static final int MAX_PATH_DOTS = 150;
    static final double MAX_BOARD = 30000;
    /** Smallest extent of the outlines, in the drawing's own units, that is laid out. */
    static final double MIN_EXTENT = 1e-3;

    static final class Result {
        int width;
        int height;
        final List<DotPath> paths = new ArrayList<>();

        int dotCount() {
            int n = 0;
            for (DotPath p : paths) n += p.size;
            return n;
        }
    }

    private final List<ColoredShape> shapes;
    private final Rectangle2D bounds;
    private double maxSegment = 4 * SPACING;
    /** The layout nearest the dot count asked for so far, and its relative error. */
    private Result best;
    private double bestError;

    DotLayout(List<ColoredShape> shapes) {
        this.shapes = shapes;
        Rectangle2D b = null;
        for (ColoredShape s : shapes) {
            Rectangle2D r = s.shape.getBounds2D();
            if (b == null) b = (Rectangle2D) r.clone();
            else b.add(r);
        }
        this.bounds = b;
    }

    /**
     * Lays out about `targetDots` dots. The board first gets a natural size for that many
     * (its long side grows with the square root of the count) and the dots on straight runs
     * are made denser or sparser to reach the count; a drawing with too little or too much
     * outline for that board is then scaled up or down.
     */
    Result layout(int targetDots) throws AuthoringException {
        double extent = Math.max(bounds.getWidth(), bounds.getHeight());
        // Outlines this small are a degenerate drawing, not one to blow up to a board.
        if (!(extent > MIN_EXTENT)) throw new AuthoringException("the drawing's outlines are too small to measure");
        double maxScale = (MAX_BOARD - 2 * MARGIN) / extent;
        double scale = Math.min(maxScale, 45 * Math.sqrt(targetDots) / extent);
        best = null;
        bestError = Double.MAX_VALUE;

        double segLo = MIN_MAX_SEGMENT, segHi = MAX_MAX_SEGMENT;
        for (int round = 0; round < 14; round++) {
            maxSegment = round == 0 ? segHi : (segLo + segHi) / 2;
            int count = consider(place(scale), targetDots);
            if (bestError < 0.03) break;
            if (round == 0 && count > targetDots) break;  // too much outline even with sparse runs
            if (count > targetDots) segLo = maxSegment;
            else segHi = maxSegment;
        }
        if (bestError >= 0.03) {
            maxSegment = best == null || best.dotCount() > targetDots ? MAX_MAX_SEGMENT : MIN_MAX_SEGMENT;
            double lo = 0, hi = Double.MAX_VALUE;
            for (int round = 0; round < 24; round++) {
                int count = consider(place(scale), targetDots);
                if (bestError < 0.03) break;
                if (count < targetDots) lo = scale;
                else hi = scale;
                double next = count == 0 ? scale * 2 : scale * Math.sqrt((double) targetDots / count);
                if (next <= lo || next >= hi) next = hi == Double.MAX_VALUE ? scale * 2 : (lo + hi) / 2;
                if (next > maxScale) {
                    if (scale >= maxScale) break;
                    next = maxScale;
                }
                scale = next;
            }
        }
        if (best == null || best.dotCount() < 2) throw new AuthoringException("the outlines give no path of two dots or more");
        new LabelPlacer(best).placeAll();
        if (best.dotCount() < 2) throw new AuthoringException("the outlines give no path of two dots or more");
        return best;
    }

    /** Keeps `r` when it comes nearer the target than the best so far; its dot count. */
    private int consider(Result r, int targetDots) {
        int count = r.dotCount();
        double error = Math.abs(count - targetDots) / (double) targetDots;
        if (count <= MakePuzzle.MAX_DOTS && error < bestError) {
            bestError = error;
            best = r;
        }
        return count;
    }

    /** Dots at one scale, without labels. */
    Result place(double scale) {
        Result result = new Result();
        result.width = (int) Math.ceil(bounds.getWidth() * scale + 2 * MARGIN);
        result.height = (int) Math.ceil(bounds.getHeight() * scale + 2 * MARGIN);
        AffineTransform toBoard = new AffineTransform();
        toBoard.translate(MARGIN, MARGIN);
        toBoard.scale(scale, scale);
        toBoard.translate(-bounds.getMinX(), -bounds.getMinY());
        PointGrid placed = new PointGrid(TELL_APART);
        for (ColoredShape s : shapes) {
            for (double[] outline : flatten(s, toBoard)) {
                boolean closed = outline[outline.length - 1] != 0;
                int n = (outline.length - 1) / 2;
                if (isTiny(outline, n)) continue;
                double[] simple = simplify(outline, n, closed);
                List<double[]> candidates = candidates(simple, closed);
                admit(candidates, s.rgb, placed, result);
            }
        }
        return result;
    }

    /** Sub-paths in board units as x0, y0, x1, y1, ..., closed flag. */
    private static List<double[]> flatten(ColoredShape s, AffineTransform toBoard) {
        List<double[]> out = new ArrayList<>();
        double[] c = new double[6];
        double[] buf = new double[64];
        int len = 0;
        for (PathIterator it = s.shape.getPathIterator(toBoard, FLATNESS); ; it.next()) {
            boolean done = it.isDone();
            int type = done ? PathIterator.SEG_MOVETO : it.currentSegment(c);
            if (type == PathIterator.SEG_MOVETO || type == PathIterator.SEG_CLOSE) {
                if (len >= 4) {
                    boolean closed = type == PathIterator.SEG_CLOSE
                            || (buf[0] == buf[len - 2] && buf[1] == buf[len - 1]);
                    if (closed && buf[0] == buf[len - 2] && buf[1] == buf[len - 1]) len -= 2;
                    double[] o = new double[len + 1];
                    System.arraycopy(buf, 0, o, 0, len);
                    o[len] = closed ? 1 : 0;
                    if (len >= 4) out.add(o);
                }
                len = 0;
                if (done) break;
                if (type == PathIterator.SEG_CLOSE) continue;
            }
            if (len + 2 > buf.length) buf = java.util.Arrays.copyOf(buf, buf.length * 2);
            if (len >= 2 && buf[len - 2] == c[0] && buf[len - 1] == c[1]) continue;
            buf[len++] = c[0];
            buf[len++] = c[1];
        }
        return out;
    }

    private static boolean isTiny(double[] o, int n) {
        double x0 = Double.MAX_VALUE, y0 = Double.MAX_VALUE, x1 = -Double.MAX_VALUE, y1 = -Double.MAX_VALUE;
        for (int i = 0; i < n; i++) {
            x0 = Math.min(x0, o[2 * i]);
            x1 = Math.max(x1, o[2 * i]);
            y0 = Math.min(y0, o[2 * i + 1]);
            y1 = Math.max(y1, o[2 * i + 1]);
        }
        return Math.max(x1 - x0, y1 - y0) < 1.5 * SPACING;
    }

    /** Douglas-Peucker; a closed outline keeps its first vertex as a fixed end. */
    private static double[] simplify(double[] o, int n, boolean closed) {
        int m = closed ? n + 1 : n;
        double[] pts = new double[2 * m];
        System.arraycopy(o, 0, pts, 0, 2 * n);
        if (closed) {
            pts[2 * n] = o[0];
            pts[2 * n + 1] = o[1];
        }
        boolean[] keep = new boolean[m];
        keep[0] = keep[m - 1] = true;
        if (closed && m > 2) {
            // Split the loop at its farthest vertex from the start so both halves have distinct ends.
            int far = 1;
            double best = -1;
            for (int i = 1; i < m - 1; i++) {
                double d = dist2(pts, 0, i);
                if (d > best) {
                    best = d;
                    far = i;
                }
            }
            keep[far] = true;
            dp(pts, 0, far, keep);
            dp(pts, far, m - 1, keep);
        } else {
            dp(pts, 0, m - 1, keep);
        }
        int count = 0;
        for (boolean k : keep) if (k) count++;
        double[] out = new double[2 * count];
        int j = 0;
        for (int i = 0; i < m; i++) {
            if (!keep[i]) continue;
            out[j++] = pts[2 * i];
            out[j++] = pts[2 * i + 1];
        }
        return out;
    }

    private static void dp(double[] p, int first, int last, boolean[] keep) {
        int[] stack = new int[2 * (last - first + 2)];
        int top = 0;
        stack[top++] = first;
        stack[top++] = last;
        while (top > 0) {
            int b = stack[--top];
            int a = stack[--top];
            if (b - a < 2) continue;
            double ax = p[2 * a], ay = p[2 * a + 1], bx = p[2 * b], by = p[2 * b + 1];
            double vx = bx - ax, vy = by - ay, vv = vx * vx + vy * vy;
            int worst = -1;
            double worstD = SIMPLIFY * SIMPLIFY;
            for (int i = a + 1; i < b; i++) {
                double px = p[2 * i] - ax, py = p[2 * i + 1] - ay;
                double d;
                if (vv == 0) {
                    d = px * px + py * py;
                } else {
                    double t = Math.max(0, Math.min(1, (px * vx + py * vy) / vv));
                    double qx = px - t * vx, qy = py - t * vy;
                    d = qx * qx + qy * qy;
                }
                if (d > worstD) {
                    worstD = d;
                    worst = i;
                }
            }
            if (worst < 0) continue;
            keep[worst] = true;
            if (top + 4 > stack.length) stack = java.util.Arrays.copyOf(stack, stack.length * 2);
            stack[top++] = a;
            stack[top++] = worst;
            stack[top++] = worst;
            stack[top++] = b;
        }
    }

    private static double dist2(double[] p, int i, int j) {
        double dx = p[2 * i] - p[2 * j], dy = p[2 * i + 1] - p[2 * j + 1];
        return dx * dx + dy * dy;
    }

    /**
     * Dots along a simplified outline: its vertices, merged where closer than SPACING, and
     * evenly spread extra dots on segments longer than maxSegment. A closed outline ends with a
     * dot just out of reach of its first one, so the gap left where it closes is as small as a
     * finger allows.
     */
    private List<double[]> candidates(double[] s, boolean closed) {
        int m = s.length / 2;
        List<double[]> out = new ArrayList<>();
        out.add(new double[] {s[0], s[1]});
        double lx = s[0], ly = s[1];
        for (int j = 1; j < m; j++) {
            double x = s[2 * j], y = s[2 * j + 1];
            double len = Math.hypot(x - lx, y - ly);
            boolean lastVertex = j == m - 1;
            if (len < SPACING) {
                if (lastVertex && !closed && out.size() > 1) {
                    double[] prev = out.get(out.size() - 2);
                    if (Math.hypot(x - prev[0], y - prev[1]) >= SPACING) out.set(out.size() - 1, new double[] {x, y});
                }
                continue;
            }
            int pieces = Math.max(1, (int) Math.floor(len / maxSegment));
            for (int t = 1; t < pieces; t++) {
                double f = (double) t / pieces;
                out.add(new double[] {lx + (x - lx) * f, ly + (y - ly) * f});
            }
            if (!(closed && lastVertex)) out.add(new double[] {x, y});
            lx = x;
            ly = y;
        }
        if (closed && out.size() >= 2) {
            double[] first = out.get(0);
            double[] last = out.get(out.size() - 1);
            double gap = Math.hypot(first[0] - last[0], first[1] - last[1]);
            double reach = TELL_APART + 0.5;
            if (gap > reach + SPACING) {
                double f = reach / gap;
                out.add(new double[] {first[0] + (last[0] - first[0]) * f, first[1] + (last[1] - first[1]) * f});
            }
        }
        return out;
    }

    /**
     * Accepts the candidates that no dot already placed is too close to. A rejected dot is
     * skipped when its neighbours stay close; a longer gap (an outline running along another)
     * ends the path and starts a new one after it.
     */
    private void admit(List<double[]> candidates, int rgb, PointGrid placed, Result result) {
        DotPath path = new DotPath(rgb);
        List<double[]> entries = new ArrayList<>();
        boolean skipped = false;
        for (double[] raw : candidates) {
            // Definitions hold whole units: every distance is judged on the rounded position.
            double[] c = {Math.round(raw[0]), Math.round(raw[1])};
            if (placed.anyWithin(c[0], c[1], TELL_APART, null)) {
                skipped = true;
                continue;
            }
            if (path.size > 0) {
                double dx = c[0] - path.xs[path.size - 1], dy = c[1] - path.ys[path.size - 1];
                boolean longGap = skipped && Math.hypot(dx, dy) > Math.max(maxSegment, 3 * SPACING);
                if (longGap || path.size >= MAX_PATH_DOTS) {
                    finish(path, entries, placed, result);
                    path = new DotPath(rgb);
                    entries = new ArrayList<>();
                }
            }
            skipped = false;
            path.add(c[0], c[1]);
            entries.add(placed.add(c[0], c[1]));
        }
        finish(path, entries, placed, result);
    }

    private static void finish(DotPath path, List<double[]> entries, PointGrid placed, Result result) {
        if (path.size >= 2) {
            result.paths.add(path);
        } else {
            for (double[] e : entries) placed.remove(e);
        }
    }
}
