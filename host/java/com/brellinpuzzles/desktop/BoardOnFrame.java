package com.brellinpuzzles.desktop;

/**
 * Where the board shows on a frame: the bounding box of its white pixels
 * (the board stands for the definition's dimensions), and the frame point of
 * a definition point. For scripts, benchmarks and tests that touch dots.
 */
public final class BoardOnFrame {
    public final int left;
    public final int top;
    public final int right;
    public final int bottom;

    private BoardOnFrame(int left, int top, int right, int bottom) {
        this.left = left;
        this.top = top;
        this.right = right;
        this.bottom = bottom;
    }

    /** The board on 0xAARRGGBB pixels, top row first; null when no white shows. */
    public static BoardOnFrame find(int[] pixels, int width, int height) {
        if (pixels == null || pixels.length != width * height)
            return null;
        int left = width, top = height, right = -1, bottom = -1;
        for (int y = 0; y < height; y++) {
            for (int x = 0; x < width; x++) {
                if ((pixels[y * width + x] & 0xFFFFFF) != 0xFFFFFF)
                    continue;
                left = Math.min(left, x);
                right = Math.max(right, x);
                top = Math.min(top, y);
                bottom = Math.max(bottom, y);
            }
        }
        return right > left && bottom > top ? new BoardOnFrame(left, top, right, bottom) : null;
    }

    public static BoardOnFrame find(java.awt.image.BufferedImage image) {
        if (image == null)
            return null;
        int w = image.getWidth();
        int h = image.getHeight();
        return find(image.getRGB(0, 0, w, h, null, 0, w), w, h);
    }

    public int width() { return right - left; }

    /** Frame x of a definition x on a board of the given definition width. */
    public double x(double definitionX, double definitionWidth) {
        return left + definitionX * (right - left + 1) / definitionWidth;
    }

    /** Frame y of a definition y (y down) on a board of the given definition height. */
    public double y(double definitionY, double definitionHeight) {
        return top + definitionY * (bottom - top + 1) / definitionHeight;
    }
}
