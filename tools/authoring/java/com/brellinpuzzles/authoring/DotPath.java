package com.brellinpuzzles.authoring;

import java.util.Arrays;

/** A path of dots in definition coordinates (y downward), with one colour and the label of each dot. */
final class DotPath {
    final int rgb;
    double[] xs = new double[16];
    double[] ys = new double[16];
    double[] angles = new double[16];
    double[] radii = new double[16];
    int size;

    DotPath(int rgb) {
        this.rgb = rgb;
    }

    void add(double x, double y) {
        if (size == xs.length) {
            int n = size * 2;
            xs = Arrays.copyOf(xs, n);
            ys = Arrays.copyOf(ys, n);
            angles = Arrays.copyOf(angles, n);
            radii = Arrays.copyOf(radii, n);
        }
        xs[size] = x;
        ys[size] = y;
        size++;
    }

    /** Keeps only the dots whose flag is false, in order. */
    void removeFlagged(boolean[] flags, int offset) {
        int out = 0;
        for (int i = 0; i < size; i++) {
            if (flags[offset + i]) continue;
            xs[out] = xs[i];
            ys[out] = ys[i];
            angles[out] = angles[i];
            radii[out] = radii[i];
            out++;
        }
        size = out;
    }
}
