package com.brellinpuzzles.authoring;

import java.awt.Color;
import java.awt.Paint;
import java.awt.Shape;
import java.awt.geom.AffineTransform;
import java.awt.geom.PathIterator;
import java.awt.geom.Rectangle2D;
import java.io.ByteArrayInputStream;
import java.io.EOFException;
import java.io.IOException;
import java.io.StringReader;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.regex.Pattern;
import java.util.zip.GZIPInputStream;
import org.apache.batik.anim.dom.SAXSVGDocumentFactory;
import org.apache.batik.bridge.BridgeContext;
import org.apache.batik.bridge.DocumentLoader;
import org.apache.batik.bridge.ExternalResourceSecurity;
import org.apache.batik.bridge.GVTBuilder;
import org.apache.batik.bridge.NoLoadExternalResourceSecurity;
import org.apache.batik.bridge.NoLoadScriptSecurity;
import org.apache.batik.bridge.ScriptSecurity;
import org.apache.batik.bridge.UserAgentAdapter;
import org.apache.batik.ext.awt.MultipleGradientPaint;
import org.apache.batik.gvt.CompositeGraphicsNode;
import org.apache.batik.gvt.CompositeShapePainter;
import org.apache.batik.gvt.FillShapePainter;
import org.apache.batik.gvt.GraphicsNode;
import org.apache.batik.gvt.ShapeNode;
import org.apache.batik.gvt.ShapePainter;
import org.apache.batik.gvt.StrokeShapePainter;
import org.apache.batik.util.ParsedURL;
import org.apache.batik.util.XMLResourceDescriptor;
import org.w3c.dom.Attr;
import org.w3c.dom.Document;
import org.w3c.dom.Element;
import org.w3c.dom.NamedNodeMap;
import org.w3c.dom.Node;
import org.w3c.dom.ProcessingInstruction;
import org.xml.sax.InputSource;

/**
 * Reads an SVG drawing with Batik and hands back its painted outlines: Batik applies the
 * style sheets, presentation attributes, inheritance, transforms and use elements, and turns
 * every shape into a java.awt.Shape in the root's user space. Nothing is ever fetched: external
 * entities, DTDs Batik does not ship, scripts and every reference outside the file are refused.
 */
final class SvgOutlines {
    /** Larger files are refused before parsing. */
    static final long MAX_FILE_BYTES = 32L * 1024 * 1024;
    /** Coordinates beyond this (after transforms) are refused as hostile or broken. */
    static final double MAX_COORDINATE = 1e7;

    private static final Pattern EXTERNAL_ENTITY = Pattern.compile("<!ENTITY[^>]*\\b(SYSTEM|PUBLIC)\\b");
    private static final Pattern CSS_IMPORT = Pattern.compile("@import", Pattern.CASE_INSENSITIVE);
    private static final Pattern CSS_URL = Pattern.compile("url\\(\\s*['\"]?\\s*([^)'\"\\s]*)");

    private SvgOutlines() {}

    static List<ColoredShape> read(Path file) throws AuthoringException {
        byte[] bytes;
        try {
            if (!Files.isRegularFile(file)) throw new AuthoringException(file + ": no such file");
            if (Files.size(file) > MAX_FILE_BYTES) throw new AuthoringException(file + ": larger than 32 MB");
            bytes = Files.readAllBytes(file);
            if (bytes.length >= 2 && (bytes[0] & 0xFF) == 0x1F && (bytes[1] & 0xFF) == 0x8B) bytes = gunzip(file, bytes);
        } catch (IOException e) {
            throw new AuthoringException(file + ": cannot be read: " + e.getMessage(), e);
        }
        String text = new String(bytes, StandardCharsets.ISO_8859_1);
        if (EXTERNAL_ENTITY.matcher(text).find()) {
            throw new AuthoringException(file + ": declares an external entity; the tool fetches nothing");
        }

        Document document = parse(file, withSvgNamespace(bytes, text));
        for (Node child = document.getFirstChild(); child != null; child = child.getNextSibling()) {
            if (child instanceof ProcessingInstruction && "xml-stylesheet".equals(((ProcessingInstruction) child).getTarget())) {
                throw new AuthoringException(file + ": an xml-stylesheet instruction refers to a style sheet outside "
                        + "the file; the tool fetches nothing");
            }
        }
        refuseExternalReferences(file, document.getDocumentElement());

        List<String> problems = new ArrayList<>();
        UserAgentAdapter agent = new UserAgentAdapter() {
            @Override
            public ScriptSecurity getScriptSecurity(String type, ParsedURL script, ParsedURL doc) {
                return new NoLoadScriptSecurity(type);
            }

            @Override
            public ExternalResourceSecurity getExternalResourceSecurity(ParsedURL resource, ParsedURL doc) {
                return new NoLoadExternalResourceSecurity();
            }

            @Override
            public void displayError(Exception e) {
                problems.add(String.valueOf(e.getMessage()));
            }

            @Override
            public void displayMessage(String message) {}
        };
        BridgeContext context = new BridgeContext(agent, new DocumentLoader(agent));
        context.setDynamicState(BridgeContext.STATIC);
        GraphicsNode root;
        try {
            root = new GVTBuilder().build(context, document);
        } catch (RuntimeException e) {
            throw new AuthoringException(file + ": not a drawing Batik can read: " + e.getMessage(), e);
        } finally {
            context.dispose();
        }
        if (!problems.isEmpty()) throw new AuthoringException(file + ": " + problems.get(0));

        List<ColoredShape> shapes = new ArrayList<>();
        collect(root, shapes);
        if (shapes.isEmpty()) throw new AuthoringException(file + ": the drawing has no outlines");
        for (ColoredShape s : shapes) checkCoordinates(file, s.shape);
        return shapes;
    }

    /** A compressed drawing (.svgz), refused when it would grow past the size limit. */
    private static byte[] gunzip(Path file, byte[] compressed) throws AuthoringException {
        byte[] out;
        try (GZIPInputStream in = new GZIPInputStream(new ByteArrayInputStream(compressed))) {
            out = in.readNBytes((int) MAX_FILE_BYTES + 1);
        } catch (IOException e) {
            throw new AuthoringException(file + ": compressed, but it cannot be uncompressed ("
                    + (e instanceof EOFException ? "it ends too soon" : e.getMessage() != null ? e.getMessage() : "damaged")
                    + ")", e);
        }
        if (out.length > MAX_FILE_BYTES) throw new AuthoringException(file + ": larger than 32 MB uncompressed");
        return out;
    }

    private static final Pattern SVG_ROOT = Pattern.compile("<svg(?=[\\s>/])");
    private static final Pattern XMLNS = Pattern.compile("\\sxmlns\\s*=");

    /**
     * Many drawings in the wild leave out the SVG namespace on their root, which Batik then
     * refuses; such a root gets the namespace it obviously means.
     */
    static byte[] withSvgNamespace(byte[] bytes, String latin1) {
        var root = SVG_ROOT.matcher(latin1);
        if (!root.find()) return bytes;
        int end = latin1.indexOf('>', root.end());
        if (end < 0 || XMLNS.matcher(latin1.substring(root.end(), end)).find()) return bytes;
        byte[] ns = " xmlns=\"http://www.w3.org/2000/svg\"".getBytes(StandardCharsets.ISO_8859_1);
        byte[] out = new byte[bytes.length + ns.length];
        System.arraycopy(bytes, 0, out, 0, root.end());
        System.arraycopy(ns, 0, out, root.end(), ns.length);
        System.arraycopy(bytes, root.end(), out, root.end() + ns.length, bytes.length - root.end());
        return out;
    }

    private static Document parse(Path file, byte[] bytes) throws AuthoringException {
        SAXSVGDocumentFactory factory = new SAXSVGDocumentFactory(XMLResourceDescriptor.getXMLParserClassName()) {
            @Override
            public InputSource resolveEntity(String publicId, String systemId) {
                InputSource local = null;
                try {
                    local = super.resolveEntity(publicId, systemId);
                } catch (Exception e) {
                    local = null;
                }
                // A DTD Batik does not ship is read as empty rather than fetched.
                return local != null ? local : new InputSource(new StringReader(""));
            }
        };
        try {
            return factory.createDocument(file.toUri().toString(), new ByteArrayInputStream(bytes));
        } catch (IOException | RuntimeException e) {
            String message = e.getMessage() == null ? e.getClass().getSimpleName() : e.getMessage();
            throw new AuthoringException(file + ": not well-formed SVG: " + message, e);
        }
    }

    /** Any href, url() or @import that leaves the file is an error: the tool fetches nothing. */
    private static void refuseExternalReferences(Path file, Element element) throws AuthoringException {
        NamedNodeMap attributes = element.getAttributes();
        for (int i = 0; i < attributes.getLength(); i++) {
            Attr attr = (Attr) attributes.item(i);
            String name = attr.getLocalName() != null ? attr.getLocalName() : attr.getName();
            String value = attr.getValue().trim();
            if (name.equals("href") && !value.isEmpty() && !isLocal(value)) {
                throw new AuthoringException(file + ": <" + element.getTagName() + "> refers to \"" + value
                        + "\" outside the file; the tool fetches nothing");
            }
            refuseExternalCss(file, element, value);
        }
        if ("style".equals(element.getLocalName())) refuseExternalCss(file, element, element.getTextContent());
        for (Node child = element.getFirstChild(); child != null; child = child.getNextSibling()) {
            if (child instanceof Element) refuseExternalReferences(file, (Element) child);
        }
    }

    private static void refuseExternalCss(Path file, Element element, String css) throws AuthoringException {
        if (css == null) return;
        if (CSS_IMPORT.matcher(css).find()) {
            throw new AuthoringException(file + ": <" + element.getTagName() + "> imports a style sheet; the tool fetches nothing");
        }
        var m = CSS_URL.matcher(css);
        while (m.find()) {
            if (!isLocal(m.group(1))) {
                throw new AuthoringException(file + ": <" + element.getTagName() + "> refers to \"" + m.group(1)
                        + "\" outside the file; the tool fetches nothing");
            }
        }
    }

    private static boolean isLocal(String reference) {
        return reference.startsWith("#") || reference.regionMatches(true, 0, "data:", 0, 5);
    }

    private static void collect(GraphicsNode node, List<ColoredShape> out) {
        if (node == null || !node.isVisible()) return;
        if (node instanceof CompositeGraphicsNode) {
            for (Object child : ((CompositeGraphicsNode) node).getChildren()) collect((GraphicsNode) child, out);
            return;
        }
        if (!(node instanceof ShapeNode)) return;  // text and images carry no outlines here
        ShapeNode shapeNode = (ShapeNode) node;
        Shape shape = shapeNode.getShape();
        Integer rgb = colourOf(shapeNode.getShapePainter());
        if (shape == null || rgb == null) return;
        AffineTransform global = node.getGlobalTransform();
        Shape placed = global == null ? shape : global.createTransformedShape(shape);
        out.add(new ColoredShape(placed, rgb));
    }

    /** The stroke's colour when the outline is stroked, else the fill's; null when nothing is painted. */
    private static Integer colourOf(ShapePainter painter) {
        if (painter == null) return null;
        Integer stroke = null;
        Integer fill = null;
        List<ShapePainter> painters = new ArrayList<>();
        if (painter instanceof CompositeShapePainter) {
            CompositeShapePainter composite = (CompositeShapePainter) painter;
            for (int i = 0; i < composite.getShapePainterCount(); i++) painters.add(composite.getShapePainter(i));
        } else {
            painters.add(painter);
        }
        for (ShapePainter p : painters) {
            if (p instanceof StrokeShapePainter && stroke == null) stroke = rgbOf(((StrokeShapePainter) p).getPaint());
            if (p instanceof FillShapePainter && fill == null) fill = rgbOf(((FillShapePainter) p).getPaint());
        }
        return stroke != null ? stroke : fill;
    }

    private static Integer rgbOf(Paint paint) {
        if (paint instanceof Color) {
            Color c = (Color) paint;
            return c.getAlpha() == 0 ? null : (c.getRGB() & 0xFFFFFF);
        }
        if (paint instanceof MultipleGradientPaint) {
            Color[] colors = ((MultipleGradientPaint) paint).getColors();
            if (colors != null && colors.length > 0) return colors[colors.length / 2].getRGB() & 0xFFFFFF;
        }
        return null;
    }

    private static void checkCoordinates(Path file, Shape shape) throws AuthoringException {
        Rectangle2D bounds = shape.getBounds2D();
        double[] values = {bounds.getMinX(), bounds.getMinY(), bounds.getMaxX(), bounds.getMaxY()};
        for (double v : values) {
            if (!Double.isFinite(v) || Math.abs(v) > MAX_COORDINATE) {
                throw new AuthoringException(file + ": coordinates out of range (" + v + "); refusing the drawing");
            }
        }
        double[] coords = new double[6];
        for (PathIterator it = shape.getPathIterator(null); !it.isDone(); it.next()) {
            int type = it.currentSegment(coords);
            int n = type == PathIterator.SEG_CUBICTO ? 6 : type == PathIterator.SEG_QUADTO ? 4 : 2;
            if (type == PathIterator.SEG_CLOSE) continue;
            for (int i = 0; i < n; i++) {
                if (!Double.isFinite(coords[i]) || Math.abs(coords[i]) > MAX_COORDINATE) {
                    throw new AuthoringException(file + ": coordinates out of range (" + coords[i] + "); refusing the drawing");
                }
            }
        }
    }
}
