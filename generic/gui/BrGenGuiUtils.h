#pragma once

#include <cstdint>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/render/FontDefinition.h"
#include "engine/render/Texture2D.h"
#include "engine/base/PointArray.h"

namespace engine {
class Array;
class Node;
}  // namespace engine

// The board views' drawing toolbox: static functions only, no instances.
class BrGenGuiUtils {
public:
    BrGenGuiUtils() = delete;

    // ---- Zoom factor, point clamps, colour arithmetic, outlines, number strips, hit test ----

    // Window width in points over a reference width: 320 on a phone; on a
    // tablet 1024 in landscape and 768 in portrait. Computed on the first call
    // that finds a window and kept for the life of the process, so later
    // rotations do not change it.
    static float getZoomFactor();
    // The same rule for a given window, uncached.
    static float zoomFactorForWindow(const engine::Size& winSize, bool tablet);

    // p with each coordinate clamped into r (edges included).
    static engine::Point boundPoint(const engine::Point& p, const engine::Rect& r);
    // Edges and corners count as inside.
    static bool isPointInRect(const engine::Point& p, const engine::Rect& r);
    // A point inside r moves to the corner of its quarter of r (the centre goes
    // to the top right); a point outside is returned as it is.
    static engine::Point outBoundPoint(const engine::Point& p, const engine::Rect& r);

    // Packed colours are 0xRRGGBB (bits 24 to 31 ignored). Brightness and colour
    // difference tests of the accessibility guidelines: 1 when both differences
    // reach their minimum, -1 when neither does, 0 when one does.
    static int getContrastMatchForColor(unsigned c1, unsigned c2, unsigned minBrightnessDifference,
                                        unsigned minColorDifference);
    // Whichever of a and b contrasts better with base (minimums 125 and 500); a
    // on a tie.
    static unsigned getBetterContrastForColor(unsigned base, unsigned a, unsigned b);
    // The colour seen at `opacity` (0 to 1) over white, made opaque.
    static engine::Color4F getColorWithOpacity(const engine::Color4F& color, float opacity);
    // The same with opacity 0 to 255.
    static engine::Color3B getColorWithOpacity(const engine::Color3B& color, int opacity);
    // a weighted by amount / 255 over b: 255 gives a, 0 gives b.
    static engine::Color3B getColorBlended(const engine::Color3B& a, const engine::Color3B& b, int amount);
    // (1 - t) a + t b; t is expected in 0..1 (channels are kept within 0..255).
    static engine::Color3B getColorInterpolated(const engine::Color3B& a, const engine::Color3B& b, float t);
    // Each channel moved `amount` (0 to 1) of the way to black (darken) or white.
    static unsigned getGradientForColor(unsigned packed, float amount, bool darken);

    // Polygons for paths and groups of grid cells. Results are new arrays
    // (deferred release); null input counts as empty.
    //
    // A triangle strip covering a band of `width` along an axis-parallel path,
    // with square ends of half the width beyond the first and last point.
    static engine::PointArray* getPolygonStripFromPath(const engine::PointArray* path, float width);
    // The closed outline of that band.
    static engine::PointArray* getPolygonOutlineFromPath(const engine::PointArray* path, float width);
    // Cells are lower-left corners of squares of side cellSize (truncated to
    // whole units). An array of point arrays: the corners of each outline, the
    // outer boundary of a group clockwise from its top-left corner, each hole
    // and each separate group on its own. Cells off the common grid, which do
    // not close, end the tracing with a warning.
    static engine::Array* getPolygonsOutlineFromGroup(const engine::PointArray* cells, int cellSize);
    // The first of those outlines, or null.
    static engine::PointArray* getPolygonOutlineFromBlock(const engine::PointArray* cells, int cellSize);
    // `count` points at the middles of count equal pieces of the segment; empty
    // for count 0.
    static engine::PointArray* getDottedLinePoints(const engine::Point& from, const engine::Point& to, unsigned count);

    // Number strips: the values rendered side by side into one texture, one
    // cell each (value k on texels k * ceil(cellSize.width) onwards), centred
    // unless `style` says otherwise. `values` holds string objects and boxed
    // integers; anything else leaves its cell empty. The flag is not used.
    // The texture belongs to a render texture released at the end of the
    // frame: retain it. Null, with a log line, when the strip would be empty
    // or larger than the largest texture, or cannot be drawn.
    static engine::Texture2D* textureForValues(const engine::Array* values, const engine::Size& cellSize,
                                               const char* fontName, float fontSize, bool flag,
                                               const engine::FontDefinition* style);
    // The integers first to first + count - 1.
    static engine::Texture2D* textureForValuesRange(int first, int count, const engine::Size& cellSize,
                                                    const char* fontName, float fontSize, bool flag,
                                                    const engine::FontDefinition* style);

    // Whether worldPosition falls in node's content rectangle shrunk by
    // `margin` world units on every side (a negative margin enlarges it).
    static bool hitTestNodeWithWorldPos(const engine::Node* node, const engine::Point& worldPosition, float margin);

    // ---- Textures drawn by the host ----------------------------------------
    //
    // Each builder has the host draw one picture (BrGenGuiImage, GenNativeBitmapDC),
    // makes a texture of it and registers the image with the texture reload
    // registry, so the texture comes back after a context loss without asking
    // the host again. Each returns a texture scheduled for deferred release, or
    // null when the host could not draw it. Float sizes are truncated to whole
    // pixels.

    static engine::Texture2D* textureTextInRect(const char* s1, const char* s2, int a, engine::TextHAlignment alignment,
                                                int b, int c, const engine::Color4F& color1,
                                                const engine::Color4F& color2);
    static engine::Texture2D* textureTextCenteredInRect(const char* s1, const char* s2, int a, int b,
                                                        const engine::Color4F& color1, const engine::Color4F& color2,
                                                        int c);
    static engine::Texture2D* textureRoundedRect(float width, float height, float radiusX, float radiusY,
                                                 const engine::Color4F& fill, const engine::Color4F& stroke,
                                                 float strokeWidth);
    static engine::Texture2D* textureRoundedRectAlt(float width, float height, float radiusX, float radiusY,
                                                    const engine::Color4F& fill, const engine::Color4F& stroke,
                                                    float strokeWidth);
    // color is a packed colour; it is sent opaque (bits 24 to 31 set).
    static engine::Texture2D* textureFromTintedAssetsImage(const char* name, std::uint32_t color);
    static engine::Texture2D* textureCircleInRect(float width, float height, float radius, const engine::Color4F& fill,
                                                  const engine::Color4F& stroke, float strokeWidth);
    static engine::Texture2D* textureCircleGradientInRect(float width, float height, float radius,
                                                          const engine::Color4F& color1, const engine::Color4F& color2,
                                                          float strokeWidth);
    static engine::Texture2D* textureXInRect(float width, float height, float length, const engine::Color4F& color,
                                             float lineWidth);
    static engine::Texture2D* textureStarInRect(float width, float height, const engine::Color4F& color);
    // start and end are bitmap pixels (y down) within size.
    static engine::Texture2D* textureLineInRect(const engine::Size& size, const engine::Point& start,
                                                const engine::Point& end, float lineWidth,
                                                const engine::Color4F& color);
    static engine::Texture2D* textureLineInRectAlt(const engine::Size& size, const engine::Point& start,
                                                   const engine::Point& end, float lineWidth,
                                                   const engine::Color4F& color);
    static engine::Texture2D* textureFromDrawable(const char* name, bool flag);
};
