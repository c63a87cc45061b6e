/*
 * Draws points, lines, outlines and filled shapes straight from the caller's vertex memory. The
 * draw methods pick a GL mode, build corner points where needed and go through drawArrays(), which
 * has prepare() set up the attribute, program and uniforms before the points are handed to GL. One
 * static record holds the colour, point size and looked-up program, so these carry over from draw
 * to draw. While the cache has no valid program, draws are dropped without a message.
 */
#include "engine/render/DrawPrimitives.h"

#include <GLES2/gl2.h>

#include "engine/render/GLProgramCache.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/Renderer.h"

namespace engine {

static_assert(sizeof(Point) == 2 * sizeof(GLfloat), "points are handed to GL as pairs of floats");

namespace {

struct PrimitiveState {
    GLProgram* program = nullptr;  // not retained; compared with the cache's
    GLint colorLocation = -1;
    GLint pointSizeLocation = -1;
    Color4F color{1.0f, 1.0f, 1.0f, 1.0f};
    float pointSize = 1.0f;
};

PrimitiveState& primitives() {
    static PrimitiveState s;
    return s;
}

// The program of the cache, with its uniform locations looked up again only
// when the cache holds a different object (after a reload).
GLProgram* prepare(const Color4F& color) {
    PrimitiveState& s = primitives();
    GLProgram* program = GLProgramCache::getInstance().getProgram(GLProgram::kShaderPosition_uColor);
    if (!program || !program->isValid()) return nullptr;
    if (program != s.program) {
        s.program = program;
        s.colorLocation = program->getUniformLocation(GLProgram::kUniformNameColor);
        s.pointSizeLocation = program->getUniformLocation(GLProgram::kUniformNamePointSize);
    }
    // Flushes the queued sprite quads and leaves only the position array enabled, the one
    // attribute this program reads.
    GLStateCache::enableVertexAttribs(kVertexAttribFlagPosition);
    // glUniform calls act on the program in use, so this must come before the uploads below.
    program->use();
    program->setUniformsForBuiltins();
    const GLfloat rgba[4] = {color.r, color.g, color.b, color.a};
    program->setUniformLocationWith4fv(s.colorLocation, rgba);
    program->setUniformLocationWith1f(s.pointSizeLocation, s.pointSize);
    return program;
}

void drawArrays(GLenum mode, const Point* points, unsigned count, const Color4F& color) {
    if (!points || count == 0) return;
    if (!prepare(color)) return;
    // Stride 0 means tightly packed pairs. The pointer is client memory, so no GL_ARRAY_BUFFER may
    // be bound here, or GL would take it as an offset. GL is done with the points when
    // glDrawArrays returns, which is why callers can pass local arrays.
    glVertexAttribPointer(kVertexAttribPosition, 2, GL_FLOAT, GL_FALSE, 0, points);
    glDrawArrays(mode, 0, static_cast<GLsizei>(count));
    Renderer::getInstance().addDrawCalls(1);
}

}  // namespace

void DrawPrimitives::init() {
    PrimitiveState& s = primitives();
    GLProgram* program = GLProgramCache::getInstance().getProgram(GLProgram::kShaderPosition_uColor);
    if (!program || program == s.program) return;
    s.program = program;
    s.colorLocation = program->getUniformLocation(GLProgram::kUniformNameColor);
    s.pointSizeLocation = program->getUniformLocation(GLProgram::kUniformNamePointSize);
}

// Clearing the record first makes init() look the locations up even if the cache still returns the
// same object.
void DrawPrimitives::reinit() {
    primitives() = PrimitiveState();
    if (Renderer::hasCurrentContext()) glLineWidth(1.0f);
    init();
}

// Keeps the colour and point size; the next draw finds no program recorded and looks the locations
// up again.
void DrawPrimitives::free() {
    PrimitiveState& s = primitives();
    s.program = nullptr;
    s.colorLocation = s.pointSizeLocation = -1;
}

void DrawPrimitives::setDrawColor4F(float r, float g, float b, float a) {
    primitives().color = Color4F(r, g, b, a);
}

void DrawPrimitives::setDrawColor4B(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    primitives().color = Color4F(Color4B(r, g, b, a));
}

Color4F DrawPrimitives::getDrawColor() {
    return primitives().color;
}

void DrawPrimitives::setPointSize(float size) {
    primitives().pointSize = size;
}

float DrawPrimitives::getPointSize() {
    return primitives().pointSize;
}

void DrawPrimitives::setLineWidth(float width) {
    glLineWidth(width);
}

void DrawPrimitives::drawPoint(const Point& point) {
    drawArrays(GL_POINTS, &point, 1, primitives().color);
}

void DrawPrimitives::drawPoints(const Point* points, unsigned count) {
    drawArrays(GL_POINTS, points, count, primitives().color);
}

void DrawPrimitives::drawLine(const Point& from, const Point& to) {
    const Point points[2] = {from, to};
    drawArrays(GL_LINES, points, 2, primitives().color);
}

// `count` is the number of points, not of segments; GL ignores a last point without a partner.
void DrawPrimitives::drawLines(const Point* points, unsigned count) {
    drawArrays(GL_LINES, points, count, primitives().color);
}

// The corners run around the outline: origin (0,0) and dest (10,5) give (0,0), (10,0), (10,5),
// (0,5).
void DrawPrimitives::drawRect(const Point& origin, const Point& dest) {
    const Point points[4] = {origin, Point(dest.x, origin.y), dest, Point(origin.x, dest.y)};
    drawArrays(GL_LINE_LOOP, points, 4, primitives().color);
}

void DrawPrimitives::drawPoly(const Point* points, unsigned count, bool closePolygon) {
    drawArrays(closePolygon ? GL_LINE_LOOP : GL_LINE_STRIP, points, count, primitives().color);
}

void DrawPrimitives::drawSolidRect(const Point& origin, const Point& dest, const Color4F& color) {
    const Point points[4] = {origin, Point(dest.x, origin.y), dest, Point(origin.x, dest.y)};
    drawArrays(GL_TRIANGLE_FAN, points, 4, color);
}

// Each triangle starts at points[0], so a convex outline fills correctly, while a concave one may
// spill over its edges. n points give n - 2 triangles.
void DrawPrimitives::drawSolidPoly(const Point* points, unsigned count, const Color4F& color) {
    drawArrays(GL_TRIANGLE_FAN, points, count, color);
}

void DrawPrimitives::drawSolidStrip(const Point* points, unsigned count, const Color4F& color) {
    drawArrays(GL_TRIANGLE_STRIP, points, count, color);
}

}  // namespace engine
