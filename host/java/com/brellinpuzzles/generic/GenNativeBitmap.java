package com.brellinpuzzles.generic;

import java.awt.AlphaComposite;
import java.awt.BasicStroke;
import java.awt.Color;
import java.awt.Font;
import java.awt.FontFormatException;
import java.awt.Graphics2D;
import java.awt.MultipleGradientPaint;
import java.awt.RadialGradientPaint;
import java.awt.RenderingHints;
import java.awt.Shape;
import java.awt.font.FontRenderContext;
import java.awt.font.LineBreakMeasurer;
import java.awt.font.TextAttribute;
import java.awt.font.TextLayout;
import java.awt.geom.AffineTransform;
import java.awt.geom.Ellipse2D;
import java.awt.geom.Line2D;
import java.awt.geom.Path2D;
import java.awt.geom.Point2D;
import java.awt.geom.Rectangle2D;
import java.awt.geom.RoundRectangle2D;
import java.awt.image.BufferedImage;
import java.awt.image.DataBufferInt;
import java.io.IOException;
import java.lang.invoke.MethodHandle;
import java.lang.invoke.MethodHandles;
import java.lang.invoke.MethodType;
import java.lang.invoke.StringConcatFactory;
import java.text.AttributedCharacterIterator;
import java.text.AttributedString;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.function.Consumer;
import javax.imageio.ImageIO;

/**
 * Renders the bitmaps the native core asks for with Java2D and hands each one
 * back through {@link #nativeInitBitmapDC} before returning.
 *
 * <p>Colours arrive as alpha, red, green, blue floats from 0 to 1; pixels go back
 * as red, green, blue, alpha bytes with the colour multiplied by alpha. A request
 * that cannot be drawn (bad size, missing picture) returns without calling back,
 * which the core treats as "no texture".
 */
public final class GenNativeBitmap {
    /** Largest bitmap drawn, in pixels (64 MB of RGBA). */
    static final long MAX_PIXELS = 1L << 24;

    static final String REGULAR_FONT = "fonts/Arial Narrow.ttf";
    static final String BOLD_FONT = "fonts/Arial Narrow Bold.ttf";
    /** Drawables are drawn for this density and scaled to the device's on request. */
    static final float DRAWABLE_DENSITY = 2.0f;

    private static final Map<String, Font> FONTS = new HashMap<>();

    /** The thread warming Java2D up; what it draws is dropped, never handed to the core. */
    private static volatile Thread warmUpThread;

    private GenNativeBitmap() {}

    // ---- Warming up -------------------------------------------------------

    /**
     * Starts warming Java2D up on a background thread and returns that thread (started once
     * per process). A fresh JVM spends tens of milliseconds on its first picture (loading the
     * graphics classes, the anti-aliased raster pipeline, the fonts); the host starts this
     * first thing, so that this work overlaps with loading the core, making the surface and
     * opening the puzzle instead of delaying the board's first pictures. The warm-up draws
     * through the very requests the core makes, in the order the board first asks for them
     * (shapes, then text, then drawables), into bitmaps that are dropped; the fonts it loads
     * stay cached.
     */
    public static synchronized Thread startWarmUp() {
        if (warmUpThread != null) return warmUpThread;
        // Plain classes rather than lambdas: the first lambda's bootstrap would cost the
        // calling thread the very milliseconds this saves.
        Thread concat = new Thread(new ConcatWarmUp(), "concat-warmup");
        concat.setDaemon(true);
        concat.start();
        Thread thread = new Thread(new WarmUp(), "java2d-warmup");
        thread.setDaemon(true);
        warmUpThread = thread;
        thread.start();
        return thread;
    }

    /**
     * Java2D's own classes build their strings with invokedynamic (the host's are compiled
     * without it), and a fresh JVM's first such concatenations cost the thread that meets them
     * 15 to 20 ms of method-handle set-up, right on the way to the first picture. This thread
     * bootstraps the JDK's concatenation for the argument types that Java2D's start meets
     * (the toolkit's and the rendering hints' names, the rasterizer's and the font
     * configuration's), while the warm-up thread loads the graphics classes, so that Java2D
     * finds those forms made. The strings themselves are dropped.
     */
    private static final class ConcatWarmUp implements Runnable {
        @Override
        public void run() {
            try {
                MethodHandles.Lookup lookup = MethodHandles.lookup();
                String made = (String) concat(lookup, "\u0001\u0001", String.class, String.class).invokeExact("a", "b");
                made = (String) concat(lookup, "\u0001\u0001\u0001", String.class, String.class, String.class)
                        .invokeExact("a", "b", "c");
                made = (String) concat(lookup, "n\u0001", int.class).invokeExact(1);
                made = (String) concat(lookup, "s\u0001", String.class).invokeExact("a");
                made = (String) concat(lookup, "\u0001\u0001", String.class, int.class).invokeExact("a", 1);
            } catch (Throwable e) {
                // Only a head start is lost: Java2D bootstraps what it needs itself.
                System.err.println("W/GenNativeBitmap: concatenation warm-up stopped: " + e);
            }
        }

        private static MethodHandle concat(MethodHandles.Lookup lookup, String recipe, Class<?>... types)
                throws java.lang.invoke.StringConcatException {
            return StringConcatFactory.makeConcatWithConstants(lookup, "concat",
                    MethodType.methodType(String.class, types), recipe).getTarget();
        }
    }

    private static final class WarmUp implements Runnable {
        @Override
        public void run() {
            warmUp();
        }
    }

    private static void warmUp() {
        try {
            createCircleBitmapFillStroke(7.5f, 17, 17, 1, 0.2f, 0.3f, 0.5f, 1, 1, 1, 1, 1.5f);
            createStarBitmapFillStroke(29, 29, 1, 0.9f, 0.7f, 0.1f);
            createLineBitmapStroke(12, 40, 2, 2, 4, 34, 2.0f, 1, 0.1f, 0.1f, 0.4f);
            createCircleBitmapGradient(12, 26, 26, 1, 1, 1, 1, 1, 0.4f, 0.5f, 0.9f, 1.0f);
            createRoundedRectBitmapFillStroke(6, 6, 40, 24, 1, 1, 1, 1, 1, 0.5f, 0.5f, 0.5f, 1.0f);
            createXBitmapStroke(10, 14, 14, 1, 0.8f, 0.1f, 0.1f, 2.0f);
            createBitmapCharCenteredInRectFillStroke("8", "", 24, 24, 1, 1, 1, 1, 1, 0, 0, 0, 18);
            createBitmapForText("0123456789 Aa", "", 16, 0, 120, 24, 1, 0, 0, 0, 0, 0, 0, 0);
            createDrawableBitmap("barbutton_next", true);
        } catch (RuntimeException e) {
            // Only a head start is lost; the core's own requests report their failures.
            System.err.println("W/GenNativeBitmap: warm-up stopped: " + e);
        }
    }

    /** Receives a rendered bitmap: width × height pixels, 4 bytes each (R, G, B, A, premultiplied). */
    private static native void nativeInitBitmapDC(int width, int height, byte[] pixels);

    // ---- Text -------------------------------------------------------------

    /**
     * Text wrapped into a width × height bitmap, lines aligned left (-1), centred (0)
     * or right (1) and the block centred vertically, over a background.
     *
     * @param text the text; "\n" starts a new line
     * @param fontName asset path of the font ("fonts/Arial Narrow.ttf"); empty for the regular font
     * @param fontSize font size in pixels
     * @param align alignment code
     * @param width bitmap width
     * @param height bitmap height
     */
    public static void createBitmapForText(String text, String fontName, int fontSize, int align, int width,
            int height, float textA, float textR, float textG, float textB, float backA, float backR,
            float backG, float backB) {
        render("createBitmapForText", width, height, g -> {
            fillBackground(g, width, height, color(backA, backR, backG, backB));
            Font font = font(fontName, REGULAR_FONT);
            if (font == null || text == null || text.isEmpty()) return;
            Font sized = font.deriveFont((float) Math.max(1, fontSize));
            g.setColor(color(textA, textR, textG, textB));
            g.setRenderingHint(RenderingHints.KEY_TEXT_ANTIALIASING, RenderingHints.VALUE_TEXT_ANTIALIAS_ON);
            g.setRenderingHint(RenderingHints.KEY_FRACTIONALMETRICS, RenderingHints.VALUE_FRACTIONALMETRICS_ON);
            List<TextLayout> lines = layoutLines(text, sized, width, g.getFontRenderContext());
            float total = 0;
            for (TextLayout line : lines) total += line.getAscent() + line.getDescent() + line.getLeading();
            float y = (height - total) / 2.0f;
            for (TextLayout line : lines) {
                y += line.getAscent();
                float lineWidth = line.getAdvance();
                float x = align < 0 ? 0 : align > 0 ? width - lineWidth : (width - lineWidth) / 2.0f;
                line.draw(g, x, y);
                y += line.getDescent() + line.getLeading();
            }
        });
    }

    /**
     * One text (usually a character) centred by its ink in a width × height bitmap,
     * filled with the first colour and outlined with the second.
     *
     * @param text the text
     * @param fontName asset path of the font; empty for the bold font
     * @param width bitmap width
     * @param height bitmap height
     * @param fontSize font size in pixels
     */
    public static void createBitmapCharCenteredInRectFillStroke(String text, String fontName, int width, int height,
            float fillA, float fillR, float fillG, float fillB, float strokeA, float strokeR, float strokeG,
            float strokeB, int fontSize) {
        render("createBitmapCharCenteredInRectFillStroke", width, height, g -> {
            Font font = font(fontName, BOLD_FONT);
            if (font == null || text == null || text.isEmpty()) return;
            float size = Math.max(1, fontSize);
            Font sized = withFallback(font.deriveFont(size), text);
            TextLayout layout = new TextLayout(shaped(text, sized).getIterator(), g.getFontRenderContext());
            Shape outline = layout.getOutline(null);
            Rectangle2D ink = outline.getBounds2D();
            if (ink.isEmpty()) return;
            outline = AffineTransform.getTranslateInstance(
                    (width - ink.getWidth()) / 2.0 - ink.getX(), (height - ink.getHeight()) / 2.0 - ink.getY())
                    .createTransformedShape(outline);
            g.setColor(color(fillA, fillR, fillG, fillB));
            g.fill(outline);
            if (strokeA > 0) {
                g.setColor(color(strokeA, strokeR, strokeG, strokeB));
                g.setStroke(new BasicStroke(Math.max(1.0f, size / 16.0f), BasicStroke.CAP_ROUND, BasicStroke.JOIN_ROUND));
                g.draw(outline);
            }
        });
    }

    // ---- Shapes -----------------------------------------------------------

    /** A rounded rectangle filling the bitmap, its stroke drawn inside the edge. */
    public static void createRoundedRectBitmapFillStroke(float radiusX, float radiusY, int width, int height,
            float fillA, float fillR, float fillG, float fillB, float strokeA, float strokeR, float strokeG,
            float strokeB, float strokeWidth) {
        render("createRoundedRectBitmapFillStroke", width, height, g -> {
            float inset = positive(strokeWidth) / 2.0f;
            Shape shape = new RoundRectangle2D.Float(inset, inset, width - 2 * inset, height - 2 * inset,
                    2 * positive(radiusX), 2 * positive(radiusY));
            fillAndStroke(g, shape, color(fillA, fillR, fillG, fillB), color(strokeA, strokeR, strokeG, strokeB),
                    strokeWidth);
        });
    }

    /** A tab: rounded at the top corners only, square at the bottom, for panels that sit on an edge. */
    public static void createRoundedRectBitmapFillStrokeAlt(float radiusX, float radiusY, int width, int height,
            float fillA, float fillR, float fillG, float fillB, float strokeA, float strokeR, float strokeG,
            float strokeB, float strokeWidth) {
        render("createRoundedRectBitmapFillStrokeAlt", width, height, g -> {
            float inset = positive(strokeWidth) / 2.0f;
            float left = inset;
            float top = inset;
            float right = width - inset;
            float bottom = height - inset;
            float rx = Math.min(positive(radiusX), (right - left) / 2);
            float ry = Math.min(positive(radiusY), bottom - top);
            Path2D.Float tab = new Path2D.Float();
            tab.moveTo(left, bottom);
            tab.lineTo(left, top + ry);
            tab.quadTo(left, top, left + rx, top);
            tab.lineTo(right - rx, top);
            tab.quadTo(right, top, right, top + ry);
            tab.lineTo(right, bottom);
            tab.closePath();
            fillAndStroke(g, tab, color(fillA, fillR, fillG, fillB), color(strokeA, strokeR, strokeG, strokeB),
                    strokeWidth);
        });
    }

    /** A circle of the given radius centred in the bitmap; the stroke lies inside its edge. */
    public static void createCircleBitmapFillStroke(float radius, int width, int height, float fillA, float fillR,
            float fillG, float fillB, float strokeA, float strokeR, float strokeG, float strokeB,
            float strokeWidth) {
        render("createCircleBitmapFillStroke", width, height, g -> {
            float r = positive(radius);
            float inset = Math.min(positive(strokeWidth) / 2.0f, r);
            float cx = width / 2.0f;
            float cy = height / 2.0f;
            g.setColor(color(fillA, fillR, fillG, fillB));
            g.fill(new Ellipse2D.Float(cx - r, cy - r, 2 * r, 2 * r));
            if (positive(strokeWidth) > 0 && strokeA > 0) {
                float ri = r - inset;
                g.setColor(color(strokeA, strokeR, strokeG, strokeB));
                g.setStroke(new BasicStroke(positive(strokeWidth)));
                g.draw(new Ellipse2D.Float(cx - ri, cy - ri, 2 * ri, 2 * ri));
            }
        });
    }

    /** A circle shaded from the first colour at its centre to the second at its edge, with an optional rim. */
    public static void createCircleBitmapGradient(float radius, int width, int height, float innerA, float innerR,
            float innerG, float innerB, float outerA, float outerR, float outerG, float outerB, float strokeWidth) {
        render("createCircleBitmapGradient", width, height, g -> {
            float r = positive(radius);
            float cx = width / 2.0f;
            float cy = height / 2.0f;
            Color inner = color(innerA, innerR, innerG, innerB);
            Color outer = color(outerA, outerR, outerG, outerB);
            Ellipse2D.Float disc = new Ellipse2D.Float(cx - r, cy - r, 2 * r, 2 * r);
            if (r > 0) {
                g.setPaint(new RadialGradientPaint(new Point2D.Float(cx, cy), r, new float[] {0.0f, 1.0f},
                        new Color[] {inner, outer}, MultipleGradientPaint.CycleMethod.NO_CYCLE));
                g.fill(disc);
            }
            if (positive(strokeWidth) > 0 && r > 0) {
                float ri = r - Math.min(positive(strokeWidth) / 2.0f, r);
                g.setPaint(outer);
                g.setStroke(new BasicStroke(positive(strokeWidth)));
                g.draw(new Ellipse2D.Float(cx - ri, cy - ri, 2 * ri, 2 * ri));
            }
        });
    }

    /** A cross (two diagonals of a length × length square) centred in the bitmap, with round ends. */
    public static void createXBitmapStroke(float length, int width, int height, float alpha, float red, float green,
            float blue, float lineWidth) {
        render("createXBitmapStroke", width, height, g -> {
            float half = positive(length) / 2.0f;
            float cx = width / 2.0f;
            float cy = height / 2.0f;
            g.setColor(color(alpha, red, green, blue));
            g.setStroke(new BasicStroke(positive(lineWidth), BasicStroke.CAP_ROUND, BasicStroke.JOIN_ROUND));
            g.draw(new Line2D.Float(cx - half, cy - half, cx + half, cy + half));
            g.draw(new Line2D.Float(cx - half, cy + half, cx + half, cy - half));
        });
    }

    /** A filled five-pointed star, point up, as large as the bitmap allows and centred by its height. */
    public static void createStarBitmapFillStroke(int width, int height, float alpha, float red, float green,
            float blue) {
        render("createStarBitmapFillStroke", width, height, g -> {
            double cosTip = Math.cos(Math.PI / 5);  // lowest points lie cos(36°) × R below the centre
            double outer = Math.min(width / (2 * Math.sin(2 * Math.PI / 5)), height / (1 + cosTip));
            double inner = outer * 0.45;
            double cx = width / 2.0;
            double cy = height / 2.0 + outer * (1 - cosTip) / 2;
            Path2D.Double star = new Path2D.Double();
            for (int i = 0; i < 10; i++) {
                double radius = (i % 2 == 0) ? outer : inner;
                double angle = -Math.PI / 2 + i * Math.PI / 5;
                double x = cx + radius * Math.cos(angle);
                double y = cy + radius * Math.sin(angle);
                if (i == 0) {
                    star.moveTo(x, y);
                } else {
                    star.lineTo(x, y);
                }
            }
            star.closePath();
            g.setColor(color(alpha, red, green, blue));
            g.fill(star);
        });
    }

    /**
     * A segment with round ends. The points are in bitmap pixels (y down) relative to the
     * segment's own box, which is centred in the bitmap, so a bitmap that leaves a margin of
     * one line width around the segment holds the whole stroke.
     */
    public static void createLineBitmapStroke(int width, int height, float startX, float startY, float endX,
            float endY, float lineWidth, float alpha, float red, float green, float blue) {
        render("createLineBitmapStroke", width, height, g -> {
            float dx = (width - Math.abs(endX - startX)) / 2.0f - Math.min(startX, endX);
            float dy = (height - Math.abs(endY - startY)) / 2.0f - Math.min(startY, endY);
            g.setColor(color(alpha, red, green, blue));
            g.setStroke(new BasicStroke(positive(lineWidth), BasicStroke.CAP_ROUND, BasicStroke.JOIN_ROUND));
            g.draw(new Line2D.Float(startX + dx, startY + dy, endX + dx, endY + dy));
        });
    }

    /** A segment with flat ends, drawn exactly at the given bitmap points (y down). */
    public static void createLineBitmapStrokeAlt(int width, int height, float startX, float startY, float endX,
            float endY, float lineWidth, float alpha, float red, float green, float blue) {
        render("createLineBitmapStrokeAlt", width, height, g -> {
            g.setColor(color(alpha, red, green, blue));
            g.setStroke(new BasicStroke(positive(lineWidth), BasicStroke.CAP_BUTT, BasicStroke.JOIN_MITER));
            g.draw(new Line2D.Float(startX, startY, endX, endY));
        });
    }

    // ---- Pictures ---------------------------------------------------------

    /**
     * A picture from the assets ("name" or "name.png" under the asset folder) at its own
     * size, each pixel multiplied by the tint 0xAARRGGBB.
     */
    public static void createBitmapFromTintedAssetsImage(String name, int tint) {
        BufferedImage picture = readPicture("createBitmapFromTintedAssetsImage", name, "");
        if (picture == null) return;
        BufferedImage image = newImage("createBitmapFromTintedAssetsImage", picture.getWidth(), picture.getHeight());
        if (image == null) return;
        Graphics2D g = image.createGraphics();
        try {
            g.setComposite(AlphaComposite.Src);
            g.drawImage(picture, 0, 0, null);
        } finally {
            g.dispose();
        }
        int ta = (tint >>> 24) & 0xFF;
        int tr = (tint >> 16) & 0xFF;
        int tg = (tint >> 8) & 0xFF;
        int tb = tint & 0xFF;
        int[] data = pixels(image);
        for (int i = 0; i < data.length; i++) {
            int p = data[i];  // premultiplied: scaling every channel keeps it so
            int pa = ((p >>> 24) * ta + 127) / 255;
            int pr = (((p >> 16) & 0xFF) * tr * ta + 32512) / 65025;
            int pg = (((p >> 8) & 0xFF) * tg * ta + 32512) / 65025;
            int pb = ((p & 0xFF) * tb * ta + 32512) / 65025;
            data[i] = (pa << 24) | (Math.min(pr, pa) << 16) | (Math.min(pg, pa) << 8) | Math.min(pb, pa);
        }
        send(image);
    }

    /**
     * A drawable resource ("drawable/name.png"), drawn for density 2. With scaleToDevice it is
     * scaled to the device's density, else it keeps its own size.
     */
    public static void createDrawableBitmap(String name, boolean scaleToDevice) {
        BufferedImage picture = readPicture("createDrawableBitmap", name, "drawable/");
        if (picture == null) return;
        float scale = scaleToDevice ? GenAppUtils.getDeviceDensity() / DRAWABLE_DENSITY : 1.0f;
        if (!(scale > 0.0f) || scale > 8.0f) scale = 1.0f;
        int width = Math.max(1, Math.round(picture.getWidth() * scale));
        int height = Math.max(1, Math.round(picture.getHeight() * scale));
        render("createDrawableBitmap", width, height, g -> {
            g.setRenderingHint(RenderingHints.KEY_INTERPOLATION, RenderingHints.VALUE_INTERPOLATION_BICUBIC);
            g.setComposite(AlphaComposite.Src);
            g.drawImage(picture, 0, 0, width, height, null);
        });
    }

    // ---- Helpers ----------------------------------------------------------

    /** Paints one bitmap of the size and hands it to the core; nothing when the size is refused. */
    private static void render(String request, int width, int height, Consumer<Graphics2D> painter) {
        BufferedImage image = newImage(request, width, height);
        if (image == null) return;
        Graphics2D g = begin(image);
        try {
            painter.accept(g);
        } finally {
            g.dispose();
        }
        send(image);
    }

    static BufferedImage newImage(String request, int width, int height) {
        if (width <= 0 || height <= 0 || (long) width * height > MAX_PIXELS) {
            System.err.println("W/GenNativeBitmap: " + request + ": refused size " + width + " x " + height);
            return null;
        }
        return new BufferedImage(width, height, BufferedImage.TYPE_INT_ARGB_PRE);
    }

    private static Graphics2D begin(BufferedImage image) {
        Graphics2D g = image.createGraphics();
        g.setRenderingHint(RenderingHints.KEY_ANTIALIASING, RenderingHints.VALUE_ANTIALIAS_ON);
        g.setRenderingHint(RenderingHints.KEY_STROKE_CONTROL, RenderingHints.VALUE_STROKE_PURE);
        g.setRenderingHint(RenderingHints.KEY_RENDERING, RenderingHints.VALUE_RENDER_QUALITY);
        return g;
    }

    private static int[] pixels(BufferedImage image) {
        return ((DataBufferInt) image.getRaster().getDataBuffer()).getData();
    }

    /** Hands the bitmap to the core as R, G, B, A bytes, premultiplied. */
    private static void send(BufferedImage image) {
        if (Thread.currentThread() == warmUpThread) return;
        int[] data = pixels(image);
        byte[] bytes = new byte[data.length * 4];
        for (int i = 0, j = 0; i < data.length; i++, j += 4) {
            int p = data[i];
            bytes[j] = (byte) (p >> 16);
            bytes[j + 1] = (byte) (p >> 8);
            bytes[j + 2] = (byte) p;
            bytes[j + 3] = (byte) (p >>> 24);
        }
        nativeInitBitmapDC(image.getWidth(), image.getHeight(), bytes);
    }

    static Color color(float a, float r, float g, float b) {
        return new Color(unit(r), unit(g), unit(b), unit(a));
    }

    private static float unit(float v) {
        if (!(v > 0.0f)) return 0.0f;  // also NaN
        return Math.min(v, 1.0f);
    }

    private static float positive(float v) {
        return (v > 0.0f && v < 1.0e6f) ? v : 0.0f;
    }

    private static void fillBackground(Graphics2D g, int width, int height, Color background) {
        if (background.getAlpha() == 0) return;
        g.setColor(background);
        g.fillRect(0, 0, width, height);
    }

    private static void fillAndStroke(Graphics2D g, Shape shape, Color fill, Color stroke, float strokeWidth) {
        g.setColor(fill);
        g.fill(shape);
        if (positive(strokeWidth) > 0 && stroke.getAlpha() > 0) {
            g.setColor(stroke);
            g.setStroke(new BasicStroke(positive(strokeWidth), BasicStroke.CAP_BUTT, BasicStroke.JOIN_ROUND));
            g.draw(shape);
        }
    }

    /**
     * The text's lines as Java2D lays them out: "\n" starts a paragraph, each paragraph
     * is broken where its script allows to fit the width (a word wider than the width
     * stands alone), with kerning, ligatures and the bidirectional order of its script.
     */
    static List<TextLayout> layoutLines(String text, Font font, int width, FontRenderContext context) {
        List<TextLayout> lines = new ArrayList<>();
        for (String paragraph : text.split("\n", -1)) {
            if (paragraph.isEmpty()) {
                lines.add(new TextLayout(" ", font, context));
                continue;
            }
            AttributedCharacterIterator characters = shaped(paragraph, withFallback(font, paragraph)).getIterator();
            LineBreakMeasurer measurer = new LineBreakMeasurer(characters, context);
            while (measurer.getPosition() < characters.getEndIndex()) {
                TextLayout line = measurer.nextLayout(Math.max(1, width));
                if (line == null) break;
                lines.add(line);
            }
        }
        return lines;
    }

    /** The text with the font, kerning and ligatures on. */
    private static AttributedString shaped(String text, Font font) {
        Map<TextAttribute, Object> attributes = new HashMap<>();
        attributes.put(TextAttribute.FONT, font);
        attributes.put(TextAttribute.KERNING, TextAttribute.KERNING_ON);
        attributes.put(TextAttribute.LIGATURES, TextAttribute.LIGATURES_ON);
        return new AttributedString(text, attributes);
    }

    /** The font, or the platform's sans-serif of its size when it lacks glyphs of the text. */
    private static Font withFallback(Font font, String text) {
        if (font.canDisplayUpTo(text) < 0) return font;
        return new Font(Font.SANS_SERIF, font.getStyle(), 1).deriveFont(font.getSize2D());
    }

    /** The font at an asset path, else the fallback asset; null (text not drawn) when neither loads. */
    static Font font(String assetPath, String fallbackPath) {
        Font font = loadFont(assetPath);
        return font != null ? font : loadFont(fallbackPath);
    }

    private static synchronized Font loadFont(String assetPath) {
        if (assetPath == null || assetPath.isEmpty() || !isSafeAssetName(assetPath)) return null;
        if (FONTS.containsKey(assetPath)) return FONTS.get(assetPath);
        Font font = null;
        Path path = HostAssets.file(assetPath);
        if (Files.isRegularFile(path)) {
            try {
                font = Font.createFont(Font.TRUETYPE_FONT, path.toFile());
            } catch (FontFormatException | IOException e) {
                System.err.println("W/GenNativeBitmap: cannot read font " + path + ": " + e.getMessage());
            }
        } else {
            System.err.println("W/GenNativeBitmap: no font " + path + " (run ./run setup)");
        }
        FONTS.put(assetPath, font);
        return font;
    }

    /** A PNG under the assets: prefix + name, or prefix + name + ".png"; null (with a warning) when missing. */
    private static BufferedImage readPicture(String request, String name, String prefix) {
        if (name == null || !isSafeAssetName(name)) {
            System.err.println("W/GenNativeBitmap: " + request + ": refused name " + name);
            return null;
        }
        Path path = HostAssets.file(prefix + name);
        if (!Files.isRegularFile(path)) path = HostAssets.file(prefix + name + ".png");
        if (!Files.isRegularFile(path)) {
            System.err.println("W/GenNativeBitmap: " + request + ": no picture " + prefix + name);
            return null;
        }
        try {
            BufferedImage picture = ImageIO.read(path.toFile());
            if (picture == null) System.err.println("W/GenNativeBitmap: " + request + ": not a picture " + path);
            return picture;
        } catch (IOException e) {
            System.err.println("W/GenNativeBitmap: " + request + ": cannot read " + path + ": " + e.getMessage());
            return null;
        }
    }

    /** Relative names below the asset folder only. */
    static boolean isSafeAssetName(String name) {
        if (name.isEmpty() || name.startsWith("/") || name.indexOf('\\') >= 0 || name.indexOf('\0') >= 0) {
            return false;
        }
        for (String part : name.split("/")) {
            if (part.equals("..")) return false;
        }
        return true;
    }
}
