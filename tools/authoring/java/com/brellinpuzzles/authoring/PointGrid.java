package com.brellinpuzzles.authoring;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/** Points bucketed in square cells, for "is any point near here" questions. */
final class PointGrid {
    private final double cell;
    private final Map<Long, List<double[]>> cells = new HashMap<>();

    PointGrid(double cell) {
        this.cell = cell;
    }

    private long key(long cx, long cy) {
        return (cx << 32) ^ (cy & 0xFFFFFFFFL);
    }

    double[] add(double x, double y) {
        double[] p = {x, y};
        cells.computeIfAbsent(key((long) Math.floor(x / cell), (long) Math.floor(y / cell)), k -> new ArrayList<>()).add(p);
        return p;
    }

    void remove(double[] p) {
        List<double[]> list = cells.get(key((long) Math.floor(p[0] / cell), (long) Math.floor(p[1] / cell)));
        if (list != null) list.remove(p);
    }

    /** True when a point other than `except` lies closer than `distance` to (x, y). */
    boolean anyWithin(double x, double y, double distance, double[] except) {
        return anyInBox(x - distance, y - distance, x + distance, y + distance, distance, x, y, except);
    }

    /** True when a point other than `except` lies inside the box grown by `grow`. */
    boolean anyInBox(double x0, double y0, double x1, double y1, double grow, double[] except) {
        return anyInBox(x0 - grow, y0 - grow, x1 + grow, y1 + grow, -1, 0, 0, except);
    }

    private boolean anyInBox(double x0, double y0, double x1, double y1, double radius, double cx, double cy,
                             double[] except) {
        long gx0 = (long) Math.floor(x0 / cell), gx1 = (long) Math.floor(x1 / cell);
        long gy0 = (long) Math.floor(y0 / cell), gy1 = (long) Math.floor(y1 / cell);
        for (long gx = gx0; gx <= gx1; gx++) {
            for (long gy = gy0; gy <= gy1; gy++) {
                List<double[]> list = cells.get(key(gx, gy));
                if (list == null) continue;
                for (double[] p : list) {
                    if (p == except) continue;
                    if (radius >= 0) {
                        double dx = p[0] - cx, dy = p[1] - cy;
                        if (dx * dx + dy * dy < radius * radius) return true;
                    } else if (p[0] >= x0 && p[0] <= x1 && p[1] >= y0 && p[1] <= y1) {
                        return true;
                    }
                }
            }
        }
        return false;
    }
}
