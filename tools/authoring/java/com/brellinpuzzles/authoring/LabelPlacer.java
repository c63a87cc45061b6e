package com.brellinpuzzles.authoring;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/**
 * Chooses each dot's label angle and radius. The dot board puts a number's centre at the dot
 * plus radius × (cos angle, sin angle) in definition coordinates, pushed further out by half the
 * label and half the dot; this class reproduces that box for the phone's and the tablet's dot
 * sizes and picks, nearest first, a place where the number covers no other dot and, where it
 * can, crosses no line and no other number. A dot that has no such place is taken out and the
 * labels are placed again.
 */
final class LabelPlacer {
    static final double TEXTURE_SCALE = 8;
    static final double ADVANCE = Math.ceil(7 * TEXTURE_SCALE * 0.33) / TEXTURE_SCALE;
    static final double LABEL_HEIGHT = 0.7 * 7;
    static final double[] DOT_UNITS = {2.2, 2.75};
    /** Free space kept between a label and any other dot's centre. */
    static final double CLEARANCE = 2.0;
    static final double[] RADII = {1.5, 3.0, 5.0};
    static final int DIRECTIONS = 16;
    private static final double CELL = 16;

    private final DotLayout.Result result;
    private PointGrid dots;
    private final Map<Long, List<double[]>> segments = new HashMap<>();
    private final Map<Long, List<double[]>> labels = new HashMap<>();

    LabelPlacer(DotLayout.Result result) {
        this.result = result;
    }

    void placeAll() throws AuthoringException {
        for (int round = 0; round < 10; round++) {
            int total = result.dotCount();
            boolean[] failed = new boolean[total];
            boolean anyFailed = false;
            index();
            int id = 1;
            int offset = 0;
            List<double[][]> refs = dotRefs;
            for (int p = 0; p < result.paths.size(); p++) {
                DotPath path = result.paths.get(p);
                for (int i = 0; i < path.size; i++, id++) {
                    if (!place(path, i, id, refs.get(p)[i])) {
                        failed[offset + i] = true;
                        anyFailed = true;
                    }
                }
                offset += path.size;
            }
            if (!anyFailed) return;
            offset = 0;
            List<DotPath> kept = new ArrayList<>();
            for (DotPath path : result.paths) {
                int n = path.size;
                path.removeFlagged(failed, offset);
                offset += n;
                if (path.size >= 2) kept.add(path);
            }
            result.paths.clear();
            result.paths.addAll(kept);
        }
        throw new AuthoringException("could not place the dot numbers clear of other dots");
    }

    private List<double[][]> dotRefs;

    private void index() {
        dots = new PointGrid(8);
        segments.clear();
        labels.clear();
        dotRefs = new ArrayList<>();
        for (DotPath path : result.paths) {
            double[][] refs = new double[path.size][];
            for (int i = 0; i < path.size; i++) {
                refs[i] = dots.add(path.xs[i], path.ys[i]);
                if (i > 0) {
                    double[] s = {path.xs[i - 1], path.ys[i - 1], path.xs[i], path.ys[i]};
                    addToCells(segments, Math.min(s[0], s[2]), Math.min(s[1], s[3]), Math.max(s[0], s[2]),
                            Math.max(s[1], s[3]), s);
                }
            }
            dotRefs.add(refs);
        }
    }

    private static long key(long cx, long cy) {
        return (cx << 32) ^ (cy & 0xFFFFFFFFL);
    }

    private static void addToCells(Map<Long, List<double[]>> map, double x0, double y0, double x1, double y1,
                                   double[] item) {
        for (long gx = (long) Math.floor(x0 / CELL); gx <= (long) Math.floor(x1 / CELL); gx++) {
            for (long gy = (long) Math.floor(y0 / CELL); gy <= (long) Math.floor(y1 / CELL); gy++) {
                map.computeIfAbsent(key(gx, gy), k -> new ArrayList<>()).add(item);
            }
        }
    }

    static int digits(int id) {
        return id < 10 ? 1 : id < 100 ? 2 : id < 1000 ? 3 : 4;
    }

    /** The label's box as the board builds it, united over the phone's and the tablet's dot size. */
    static double[] labelBox(double x, double y, float angle, float radius, int id) {
        double w = digits(id) * ADVANCE;
        double h = LABEL_HEIGHT;
        double[] box = {Double.MAX_VALUE, Double.MAX_VALUE, -Double.MAX_VALUE, -Double.MAX_VALUE};
        for (double unit : DOT_UNITS) {
            double dx = radius * (float) Math.cos(angle);
            double dy = radius * (float) Math.sin(angle);
            if (Math.abs(dx) < 0.001) dx = 0;
            if (Math.abs(dy) < 0.001) dy = 0;
            double hx = unit / 2 + w / 2 - 0.5;
            double hy = unit / 2 + h / 2 - 1.5;
            dx += Math.signum(dx) * hx;
            dy += Math.signum(dy) * hy;
            double cx = x + dx, cy = y + dy;
            box[0] = Math.min(box[0], cx - w / 2);
            box[1] = Math.min(box[1], cy - h / 2);
            box[2] = Math.max(box[2], cx + w / 2);
            box[3] = Math.max(box[3], cy + h / 2);
        }
        return box;
    }

    private boolean place(DotPath path, int i, int id, double[] self) {
        double x = path.xs[i], y = path.ys[i];
        double ax = 0, ay = 0;
        if (i > 0) {
            double[] u = unit(path.xs[i - 1] - x, path.ys[i - 1] - y);
            ax += u[0];
            ay += u[1];
        }
        if (i + 1 < path.size) {
            double[] u = unit(path.xs[i + 1] - x, path.ys[i + 1] - y);
            ax += u[0];
            ay += u[1];
        }
        double preferred;
        if (Math.hypot(ax, ay) < 1e-6) {
            double[] u = i + 1 < path.size ? unit(path.xs[i + 1] - x, path.ys[i + 1] - y)
                                           : unit(path.xs[i - 1] - x, path.ys[i - 1] - y);
            preferred = Math.atan2(u[0], -u[1]);
        } else {
            preferred = Math.atan2(-ay, -ax);
        }
        double bestScore = Double.MAX_VALUE;
        float bestAngle = 0, bestRadius = 0;
        double[] bestBox = null;
        outer:
        for (double r : RADII) {
            for (int k = 0; k < DIRECTIONS; k++) {
                int step = (k + 1) / 2 * (k % 2 == 1 ? 1 : -1);
                double a = preferred + step * (2 * Math.PI / DIRECTIONS);
                a = Math.atan2(Math.sin(a), Math.cos(a));
                float angle = (float) (Math.round(a * 10000) / 10000.0);
                float radius = (float) r;
                double[] box = labelBox(x, y, angle, radius, id);
                if (dots.anyInBox(box[0], box[1], box[2], box[3], CLEARANCE, self)) continue;
                double score = crossings(box) * 4 + overlaps(box) * 2;
                if (box[0] < 0 || box[1] < 0 || box[2] > result.width || box[3] > result.height) score += 3;
                score += r * 0.1;
                if (score < bestScore) {
                    bestScore = score;
                    bestAngle = angle;
                    bestRadius = radius;
                    bestBox = box;
                }
                if (score < 1) break outer;
            }
        }
        if (bestBox == null) return false;
        path.angles[i] = bestAngle;
        path.radii[i] = bestRadius;
        addToCells(labels, bestBox[0], bestBox[1], bestBox[2], bestBox[3], bestBox);
        return true;
    }

    private static double[] unit(double x, double y) {
        double l = Math.hypot(x, y);
        return l == 0 ? new double[] {0, 0} : new double[] {x / l, y / l};
    }

    private int crossings(double[] box) {
        int n = 0;
        for (double[] s : near(segments, box)) {
            if (segmentHitsBox(s, box[0] - 0.3, box[1] - 0.3, box[2] + 0.3, box[3] + 0.3)) n++;
        }
        return n;
    }

    private int overlaps(double[] box) {
        int n = 0;
        for (double[] b : near(labels, box)) {
            if (b[0] < box[2] && box[0] < b[2] && b[1] < box[3] && box[1] < b[3]) n++;
        }
        return n;
    }

    private static List<double[]> near(Map<Long, List<double[]>> map, double[] box) {
        List<double[]> out = new ArrayList<>();
        for (long gx = (long) Math.floor(box[0] / CELL); gx <= (long) Math.floor(box[2] / CELL); gx++) {
            for (long gy = (long) Math.floor(box[1] / CELL); gy <= (long) Math.floor(box[3] / CELL); gy++) {
                List<double[]> list = map.get(key(gx, gy));
                if (list == null) continue;
                for (double[] item : list) if (!out.contains(item)) out.add(item);
            }
        }
        return out;
    }

    /** Liang-Barsky clip of the segment against the box. */
    static boolean segmentHitsBox(double[] s, double x0, double y0, double x1, double y1) {
        double t0 = 0, t1 = 1;
        double dx = s[2] - s[0], dy = s[3] - s[1];
        double[] p = {-dx, dx, -dy, dy};
        double[] q = {s[0] - x0, x1 - s[0], s[1] - y0, y1 - s[1]};
        for (int i = 0; i < 4; i++) {
            if (p[i] == 0) {
                if (q[i] < 0) return false;
            } else {
                double t = q[i] / p[i];
                if (p[i] < 0) t0 = Math.max(t0, t);
                else t1 = Math.min(t1, t);
                if (t0 > t1) return false;
            }
        }
        return true;
    }
}
