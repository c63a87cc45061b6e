#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

// Drawing helpers of the board views. The draw functions issue GL draw calls
// and so are called only while a node draws its own content (draw()), where
// the node's transform and the projection apply. Filled shapes use the
// engine's solid-polygon fill, one draw call per shape, counted in the
// engine's per-frame draw counter. Null points or a count of 0 draw nothing.

// A filled octagon of diameter `size` around each point, its vertices snapped
// to whole units toward the point; one draw call per point.
void drawOctoPoints(const engine::Point* points, unsigned count, float size, const engine::Color4F& color);
// A filled diamond of diagonal `size` around each point; one draw call per point.
void drawDiamondPoints(const engine::Point* points, unsigned count, float size, const engine::Color4F& color);
// `count` octagonal dots at the middles of count equal pieces of the segment.
void drawDottedLine(const engine::Point& from, const engine::Point& to, unsigned count, float size,
                    const engine::Color4F& color);
// `count` octagonal dots evenly on a circle, the first at `angle` radians. The
// dot centres are scaled by the content scale factor.
void drawDottedCircle(const engine::Point& centre, float radius, float angle, unsigned count, float size,
                      const engine::Color4F& color);
// A filled polygon of `segments` sides approximating the circle, its vertices
// scaled by the content scale factor.
void drawSolidCircle(const engine::Point& centre, float radius, unsigned segments, const engine::Color4F& color);
// One filled triangle strip (for example BrGenGuiUtils::getPolygonStripFromPath).
void drawStripPoly(const engine::Point* points, unsigned count, const engine::Color4F& color);
// Independent segments, one per pair of points, in the current line width.
void drawLines(const engine::Point* points, unsigned count, const engine::Color4F& color);

// Origin (minX, minY) and size (maxX - minX, maxY - minY) as the engine's
// rectangle accessors give them (which take the origin as the minimum, so a
// rectangle of negative size keeps its orientation).
engine::Rect rectStandardize(const engine::Rect& r);
// (x + dx, y + dy, width - 2 dx, height - 2 dy).
engine::Rect rectInset(const engine::Rect& r, float dx, float dy);
// The common part, or the zero rectangle when the two do not intersect
// (touching edges count as intersecting and give an empty common part).
engine::Rect rectIntersection(const engine::Rect& a, const engine::Rect& b);
