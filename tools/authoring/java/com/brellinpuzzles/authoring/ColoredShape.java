package com.brellinpuzzles.authoring;

import java.awt.Shape;

/** One painted outline of the drawing, in the drawing's user space after all transforms. */
final class ColoredShape {
    final Shape shape;
    final int rgb;

    ColoredShape(Shape shape, int rgb) {
        this.shape = shape;
        this.rgb = rgb;
    }
}
