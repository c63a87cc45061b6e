#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace engine {

// Immediate drawing of points, lines and polygons with the
// "ShaderPosition_uColor" program and the current matrices, in the current
// blend function (set it with GLStateCache::blendFunc). Each call is one draw
// call in Renderer's counter. The colour and point size are kept here; the
// line width is GL state (glLineWidth).
class DrawPrimitives {
public:
    // Looks up the program and its uniform locations; done lazily by every
    // draw, so calling it is optional.
    static void init();
    // Forgets the program (after the context was rebuilt or the shaders were
    // reloaded) and resets colour (opaque white), point size and line width
    // (1); the next draw looks everything up again.
    static void reinit();
    static void free();

    static void setDrawColor4F(float r, float g, float b, float a);
    static void setDrawColor4B(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);
    static Color4F getDrawColor();
    static void setPointSize(float size);
    static float getPointSize();
    // glLineWidth; values outside the driver's range are clamped by GL.
    static void setLineWidth(float width);

    // All coordinates are points in the drawing node's space.
    static void drawPoint(const Point& point);
    static void drawPoints(const Point* points, unsigned count);
    static void drawLine(const Point& from, const Point& to);
    // GL_LINES: each pair of points is one segment.
    static void drawLines(const Point* points, unsigned count);
    // Outline of the axis-aligned rectangle with opposite corners origin, dest.
    static void drawRect(const Point& origin, const Point& dest);
    // Line loop when closed, line strip otherwise.
    static void drawPoly(const Point* points, unsigned count, bool closePolygon);
    // Filled with `color` (the draw colour is kept).
    static void drawSolidRect(const Point& origin, const Point& dest, const Color4F& color);
    // Triangle fan.
    static void drawSolidPoly(const Point* points, unsigned count, const Color4F& color);
    // Triangle strip.
    static void drawSolidStrip(const Point* points, unsigned count, const Color4F& color);
};

}  // namespace engine
