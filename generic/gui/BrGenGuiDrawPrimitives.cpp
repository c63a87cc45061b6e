/*
 * Computes vertices for dots, circles, strips and line segments and submits them for drawing, and
 * does plain rectangle arithmetic. The dotted helpers only work out centres in a temporary buffer
 * and leave the shapes to drawOctoPoints, which fills one engine polygon per dot. drawLines alone
 * talks to GL directly, with a shader program from the engine's cache and uniform locations kept
 * between calls. The rectangle functions at the end touch no GL state.
 */
#include "generic/gui/BrGenGuiDrawPrimitives.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>

#include "engine/core/Director.h"
#include "engine/render/DrawPrimitives.h"
#include "engine/render/GLProgramCache.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/Renderer.h"

using engine::Color4F;
using engine::Point;
using engine::Rect;

namespace {

// 2 pi as the float the circle helpers have always used.
constexpr float kTwoPi = 6.2831855f;

float contentScale() {
    return engine::Director::getInstance()->getContentScaleFactor();
}

// A temporary point buffer; null when it cannot be had (nothing is drawn then).
std::unique_ptr<Point[]> pointBuffer(std::size_t count) {
    return std::unique_ptr<Point[]>(new (std::nothrow) Point[count]);
}

// drawLines keeps its own program and uniform locations, looked up again
// only when the cache holds a different program (after a context rebuild).
struct LineShaderCache {
    engine::GLProgram* program = nullptr;  // compared, never dereferenced when stale
    // Compared along with the pointer, because a rebuilt program can carry a new GL name while its
    // object sits at the same address.
    GLuint programName = 0;
    // -1 is GL's value for a uniform that does not exist; setting a uniform at that location is
    // silently ignored.
    GLint colorLocation = -1;
    GLint pointSizeLocation = -1;
};

LineShaderCache& lineShaderCache() {
    static LineShaderCache cache;
    return cache;
}

}  // namespace

void drawOctoPoints(const Point* points, unsigned count, float size, const Color4F& color) {
    if (!points) return;
    const float r = size * 0.5f;
    // With size 8 at (10, 10), r is 4 and k is 3, so x runs through 6, 7, 10, 13 and 14. With size
    // 5 the outer x values 7.5 and 12.5 snap to 8 and 12, so the dot shrinks slightly and never
    // grows.
    const float k = size * 0.375f;
    for (unsigned i = 0; i < count; ++i) {
        const float x = points[i].x;
        const float y = points[i].y;
        // Whole units toward the dot's centre keep small dots crisp.
        const Point octagon[8] = {
            Point(std::ceil(x - r), y),  Point(std::ceil(x - k), std::ceil(y - k)),
            Point(x, std::ceil(y - r)),  Point(std::floor(x + k), std::ceil(y - k)),
            Point(std::floor(x + r), y), Point(std::floor(x + k), std::floor(y + k)),
            Point(x, std::floor(y + r)), Point(std::ceil(x - k), std::floor(y + k)),
        };
        engine::DrawPrimitives::drawSolidPoly(octagon, 8, color);
    }
}

void drawDiamondPoints(const Point* points, unsigned count, float size, const Color4F& color) {
    if (!points) return;
    const float half = size / 2.0f;
    for (unsigned i = 0; i < count; ++i) {
        const float x = points[i].x;
        const float y = points[i].y;
        const Point diamond[4] = {Point(x - half, y), Point(x, y - half), Point(x + half, y), Point(x, y + half)};
        engine::DrawPrimitives::drawSolidPoly(diamond, 4, color);
    }
}

void drawDottedLine(const Point& from, const Point& to, unsigned count, float size, const Color4F& color) {
    if (count == 0) return;
    std::unique_ptr<Point[]> dots = pointBuffer(count);
    if (!dots) return;
    const Point step = (to - from) / static_cast<float>(count);
    // Starting half a step in keeps dots off both ends: from x = 0 to 100 with 4 dots, the step is
    // 25 and the dots land at 12.5, 37.5, 62.5 and 87.5.
    const Point first = from + step / 2.0f;
    for (unsigned i = 0; i < count; ++i) dots[i] = first + step * static_cast<float>(i);
    drawOctoPoints(dots.get(), count, size, color);
}

void drawDottedCircle(const Point& centre, float radius, float angle, unsigned count, float size,
                      const Color4F& color) {
    if (count == 0) return;
    std::unique_ptr<Point[]> dots = pointBuffer(count);
    if (!dots) return;
    const float scale = contentScale();
    // Divided by count, not count - 1, so the last dot stops one step short of the first instead
    // of covering it.
    const float step = kTwoPi / static_cast<float>(count);
    for (unsigned i = 0; i < count; ++i) {
        const float theta = static_cast<float>(i) * step + angle;
        dots[i] = Point((centre.x + radius * std::cos(theta)) * scale, (centre.y + radius * std::sin(theta)) * scale);
    }
    drawOctoPoints(dots.get(), count, size, color);
}

void drawSolidCircle(const Point& centre, float radius, unsigned segments, const Color4F& color) {
    if (segments == 0) return;
    // Room for segments + 2 points, zeroed; the fan uses segments + 1 (the last
    // repeats the first).
    const std::size_t slots = static_cast<std::size_t>(segments) + 2;
    // This memory comes from calloc and must go back through free; a return added between here and
    // the end would leak it.
    auto* vertices = static_cast<Point*>(std::calloc(slots, sizeof(Point)));
    if (!vertices) return;
    const float scale = contentScale();
    const float step = kTwoPi / static_cast<float>(segments);
    for (unsigned i = 0; i <= segments; ++i) {
        const float theta = static_cast<float>(i) * step;
        vertices[i] =
            Point((centre.x + radius * std::cos(theta)) * scale, (centre.y + radius * std::sin(theta)) * scale);
    }
    engine::DrawPrimitives::drawSolidPoly(vertices, segments + 1, color);
    std::free(vertices);
}

void drawStripPoly(const Point* points, unsigned count, const Color4F& color) {
    engine::DrawPrimitives::drawSolidStrip(points, count, color);
}

void drawLines(const Point* points, unsigned count, const Color4F& color) {
    if (!points || count == 0) return;
    engine::DrawPrimitives::init();
    engine::GLProgram* program =
        engine::GLProgramCache::getInstance().getProgram(engine::GLProgram::kShaderPosition_uColor);
    if (!program || !program->isValid()) return;
    LineShaderCache& cache = lineShaderCache();
    // True on the first call as well, since the cache starts with a null program. Locations belong
    // to one linked program and mean nothing in another.
    if (program != cache.program || program->getProgram() != cache.programName) {
        cache.program = program;
        cache.programName = program->getProgram();
        cache.colorLocation = program->getUniformLocation(engine::GLProgram::kUniformNameColor);
        cache.pointSizeLocation = program->getUniformLocation(engine::GLProgram::kUniformNamePointSize);
    }
    engine::GLStateCache::enableVertexAttribs(engine::kVertexAttribFlagPosition);
    // The program has to be current before its uniforms are set, because GL writes uniforms to the
    // program in use.
    program->use();
    program->setUniformsForBuiltins();
    const GLfloat rgba[4] = {color.r, color.g, color.b, color.a};
    program->setUniformLocationWith4fv(cache.colorLocation, rgba, 1);
    // Stride 0 means tightly packed pairs, so Point must hold exactly two floats. GL reads this
    // client memory during glDrawArrays, so the points must stay valid until then.
    glVertexAttribPointer(engine::kVertexAttribPosition, 2, GL_FLOAT, GL_FALSE, 0, points);
    // GLsizei is signed, so a larger count could turn negative and be rejected. GL_LINES ignores
    // an unpaired last point: 5 points draw two segments.
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(std::min<unsigned>(count, INT_MAX)));
    // Raw GL calls bypass the engine's drawing helpers, so this call is added to the counter by
    // hand.
    engine::Renderer::getInstance().addDrawCalls(1);
}

Rect rectStandardize(const Rect& r) {
    return Rect(r.getMinX(), r.getMinY(), r.getMaxX() - r.getMinX(), r.getMaxY() - r.getMinY());
}

// The result is not clamped: a width of 10 with dx 6 becomes -2. Negative dx or dy enlarges the
// rectangle.
Rect rectInset(const Rect& r, float dx, float dy) {
    return Rect(r.origin.x + dx, r.origin.y + dy, r.size.width - 2.0f * dx, r.size.height - 2.0f * dy);
}

Rect rectIntersection(const Rect& a, const Rect& b) {
    // Without this exit, disjoint rectangles would give a negative size: x ranges 0 to 10 and 20
    // to 30 would yield a width of -10.
    if (!a.intersectsRect(b)) return Rect(0.0f, 0.0f, 0.0f, 0.0f);
    const float minX = std::max(a.getMinX(), b.getMinX());
    const float minY = std::max(a.getMinY(), b.getMinY());
    const float maxX = std::min(a.getMaxX(), b.getMaxX());
    const float maxY = std::min(a.getMaxY(), b.getMaxY());
    return Rect(minX, minY, maxX - minX, maxY - minY);
}
