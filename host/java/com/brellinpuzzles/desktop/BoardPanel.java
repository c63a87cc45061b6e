package com.brellinpuzzles.desktop;

import java.awt.Dimension;
import java.awt.Graphics;
import java.awt.Graphics2D;
import java.awt.GraphicsConfiguration;
import java.awt.event.MouseAdapter;
import java.awt.event.MouseEvent;
import java.awt.event.MouseWheelEvent;
import java.awt.image.BufferedImage;
import java.awt.image.DataBufferInt;
import javax.swing.JComponent;
import javax.swing.SwingUtilities;

/**
 * The engine's frames, filling the component at the display's own pixel
 * density, and the mouse as touch: the left button is a finger, the wheel
 * (and a trackpad's pinch, which arrives as a wheel with Ctrl) zooms around
 * the pointer as two fingers would, a right or middle drag pans as two
 * fingers would. Touches are queued for the renderer thread, so the window
 * never waits for a frame.
 */
final class BoardPanel extends JComponent {
    /** Zoom factor of one wheel notch. */
    static final double WHEEL_ZOOM = 1.15;

    private final PlayerHost host;
    private final FrameLoop loop;
    private volatile BufferedImage image;
    private boolean twoFingersDown;
    private float twoX;
    private float twoY;

    BoardPanel(PlayerHost host) {
        this.host = host;
        this.loop = new FrameLoop(host, this::show);
        setPreferredSize(new Dimension(960, 640));
        setFocusable(true);
        MouseAdapter mouse = new MouseAdapter() {
            @Override
            public void mousePressed(MouseEvent e) {
                requestFocusInWindow();
                // A press ends a wheel burst's pinch: its fingers lift before others come down.
                endPinch();
                float x = surfaceX(e.getX());
                float y = surfaceY(e.getY());
                if (SwingUtilities.isLeftMouseButton(e)) {
                    post(() -> host.press(x, y));
                } else if (!twoFingersDown) {
                    twoFingersDown = true;
                    twoX = x;
                    twoY = y;
                    post(() -> {
                        host.twoFingersDown(x, y);
                        host.twoFingersMoved(x + 1, y);
                    });
                }
            }

            @Override
            public void mouseDragged(MouseEvent e) {
                float x = surfaceX(e.getX());
                float y = surfaceY(e.getY());
                if (SwingUtilities.isLeftMouseButton(e)) {
                    post(() -> host.move(x, y));
                } else if (twoFingersDown) {
                    twoX = x;
                    twoY = y;
                    post(() -> host.twoFingersMoved(x, y));
                }
            }

            @Override
            public void mouseReleased(MouseEvent e) {
                float x = surfaceX(e.getX());
                float y = surfaceY(e.getY());
                if (SwingUtilities.isLeftMouseButton(e)) {
                    post(() -> host.release(x, y));
                } else if (twoFingersDown) {
                    twoFingersDown = false;
                    post(() -> host.twoFingersUp(twoX, twoY));
                }
            }

            @Override
            public void mouseWheelMoved(MouseWheelEvent e) {
                zoom(surfaceX(e.getX()), surfaceY(e.getY()), Math.pow(WHEEL_ZOOM, -e.getPreciseWheelRotation()));
            }
        };
        addMouseListener(mouse);
        addMouseMotionListener(mouse);
        addMouseWheelListener(mouse);
        addComponentListener(new java.awt.event.ComponentAdapter() {
            @Override
            public void componentResized(java.awt.event.ComponentEvent e) {
                resizeSurface();
            }
        });
    }

    FrameLoop loop() { return loop; }

    /** The last frame shown (null before the first). */
    BufferedImage image() { return image; }

    /** Device pixels per component pixel (2 on a HiDPI display scaled 200 %). */
    double density() {
        GraphicsConfiguration config = getGraphicsConfiguration();
        return config == null ? 1 : config.getDefaultTransform().getScaleX();
    }

    void resizeSurface() {
        double d = density();
        int w = (int) Math.max(1, Math.round(getWidth() * d));
        int h = (int) Math.max(1, Math.round(getHeight() * d));
        loop.resize(w, h);
    }

    /** A wheel burst ends when no notch has come for this long: the two fingers lift. */
    static final int PINCH_IDLE_MS = 250;

    private boolean pinching;
    private double pinchFactor;
    private final javax.swing.Timer pinchIdle = new javax.swing.Timer(PINCH_IDLE_MS, e -> endPinch());

    /**
     * Two fingers around the surface point (x, y) spread by a factor. Notches
     * that come in a burst are one pinch: the fingers stay down and keep
     * spreading, as on a trackpad, so the board's zoom threshold is crossed
     * once per burst, not once per notch.
     */
    void zoom(float x, float y, double factor) {
        if (!pinching) {
            pinching = true;
            pinchFactor = 1;
            post(() -> host.pinchBegin(x, y, host::frame));
        }
        pinchFactor = Math.max(0.05, Math.min(20, pinchFactor * factor));
        float total = (float) pinchFactor;
        post(() -> host.pinchTo(total, host::frame));
        pinchIdle.setRepeats(false);
        pinchIdle.restart();
    }

    private void endPinch() {
        if (!pinching)
            return;
        pinching = false;
        pinchIdle.stop();
        post(() -> host.pinchEnd(host::frame));
    }

    /** Two fingers at the middle moved by (dx, dy) component pixels. */
    void pan(float dx, float dy) {
        float d = (float) density();
        post(() -> host.pan(host.width() / 2f, host.height() / 2f, dx * d, dy * d, 6, host::frame));
    }

    /** Runs on the renderer thread after what is queued there, then draws. */
    void post(Runnable task) {
        host.post(() -> {
            task.run();
            loop.wake();
        });
    }

    private float surfaceX(int x) { return (float) (x * density()); }

    private float surfaceY(int y) { return (float) (y * density()); }

    /** A new frame from the loop's thread. */
    private void show(int[] pixels) {
        int w = host.width();
        int h = host.height();
        if (pixels.length != w * h)
            return;
        BufferedImage next = new BufferedImage(w, h, BufferedImage.TYPE_INT_RGB);
        int[] data = ((DataBufferInt) next.getRaster().getDataBuffer()).getData();
        System.arraycopy(pixels, 0, data, 0, data.length);
        image = next;
        repaint();
    }

    @Override
    protected void paintComponent(Graphics g) {
        BufferedImage frame = image;
        if (frame == null) {
            g.setColor(getBackground());
            g.fillRect(0, 0, getWidth(), getHeight());
            return;
        }
        Graphics2D g2 = (Graphics2D) g.create();
        // One frame pixel to one device pixel: drawn at 1/density in component units.
        double d = density();
        g2.drawImage(
            frame, 0, 0, (int) Math.round(frame.getWidth() / d), (int) Math.round(frame.getHeight() / d), null);
        g2.dispose();
    }
}
