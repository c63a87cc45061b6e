// Draws the host's drawables for the congratulations overlay, in white on
// transparent (the core tints them), for density 2. Run from the repository root:
//   java tools/drawables/MakeDrawables.java host/assets/drawable
// The title uses the host's bold font, so run ./run setup first.
import java.awt.BasicStroke;
import java.awt.Color;
import java.awt.Font;
import java.awt.Graphics2D;
import java.awt.RenderingHints;
import java.awt.font.TextLayout;
import java.awt.geom.AffineTransform;
import java.awt.geom.Ellipse2D;
import java.awt.geom.Path2D;
import java.awt.geom.Rectangle2D;
import java.awt.image.BufferedImage;
import java.io.File;
import javax.imageio.ImageIO;

public class MakeDrawables {
    public static void main(String[] args) throws Exception {
        File out = new File(args.length > 0 ? args[0] : "host/assets/drawable");
        out.mkdirs();
        write(icon(), new File(out, "icon_puzzlesolved.png"));
        write(title(), new File(out, "title_puzzlesolved.png"));
        write(arrow(false), new File(out, "barbutton_prev.png"));
        write(arrow(true), new File(out, "barbutton_next.png"));
    }

    static Graphics2D begin(BufferedImage image) {
        Graphics2D g = image.createGraphics();
        g.setRenderingHint(RenderingHints.KEY_ANTIALIASING, RenderingHints.VALUE_ANTIALIAS_ON);
        g.setRenderingHint(RenderingHints.KEY_STROKE_CONTROL, RenderingHints.VALUE_STROKE_PURE);
        g.setColor(Color.WHITE);
        return g;
    }

    // A ring with a check mark.
    static BufferedImage icon() {
        BufferedImage image = new BufferedImage(96, 96, BufferedImage.TYPE_INT_ARGB);
        Graphics2D g = begin(image);
        g.setStroke(new BasicStroke(7f));
        g.draw(new Ellipse2D.Float(6, 6, 84, 84));
        Path2D.Float check = new Path2D.Float();
        check.moveTo(28, 50);
        check.lineTo(42, 64);
        check.lineTo(70, 34);
        g.setStroke(new BasicStroke(9f, BasicStroke.CAP_ROUND, BasicStroke.JOIN_ROUND));
        g.draw(check);
        g.dispose();
        return image;
    }

    // "SOLVED" between two short rules.
    static BufferedImage title() throws Exception {
        Font font;
        File file = new File("host/assets/fonts/Arial Narrow Bold.ttf");
        font = file.isFile() ? Font.createFont(Font.TRUETYPE_FONT, file) : new Font(Font.SANS_SERIF, Font.BOLD, 1);
        font = font.deriveFont(44f);
        BufferedImage image = new BufferedImage(260, 56, BufferedImage.TYPE_INT_ARGB);
        Graphics2D g = begin(image);
        TextLayout layout = new TextLayout("SOLVED", font, g.getFontRenderContext());
        Rectangle2D ink = layout.getBounds();
        double x = (260 - ink.getWidth()) / 2 - ink.getX();
        double y = (56 - ink.getHeight()) / 2 - ink.getY();
        g.fill(layout.getOutline(AffineTransform.getTranslateInstance(x, y)));
        g.setStroke(new BasicStroke(4f, BasicStroke.CAP_ROUND, BasicStroke.JOIN_ROUND));
        int gap = 14;
        g.drawLine(12, 28, (int) (x + ink.getX()) - gap, 28);
        g.drawLine((int) (x + ink.getX() + ink.getWidth()) + gap, 28, 248, 28);
        g.dispose();
        return image;
    }

    // A chevron pointing left or right.
    static BufferedImage arrow(boolean right) {
        BufferedImage image = new BufferedImage(20, 32, BufferedImage.TYPE_INT_ARGB);
        Graphics2D g = begin(image);
        Path2D.Float chevron = new Path2D.Float();
        chevron.moveTo(right ? 5 : 15, 5);
        chevron.lineTo(right ? 15 : 5, 16);
        chevron.lineTo(right ? 5 : 15, 27);
        g.setStroke(new BasicStroke(4.5f, BasicStroke.CAP_ROUND, BasicStroke.JOIN_ROUND));
        g.draw(chevron);
        g.dispose();
        return image;
    }

    static void write(BufferedImage image, File file) throws Exception {
        if (!ImageIO.write(image, "png", file)) throw new IllegalStateException("no PNG writer");
        System.out.println(file + ": " + image.getWidth() + " x " + image.getHeight());
    }
}
