// The drawing toolbox's own arithmetic: zoom factor, point clamps, colours,
// polygons for grid paths and groups, number strips and the hit test. The
// host-drawn texture builders live in BrGenGuiUtils.cpp.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "engine/base/Array.h"
#include "engine/base/Boxed.h"
#include "engine/base/String.h"
#include "engine/core/Director.h"
#include "engine/platform/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureReloadRegistry.h"
#include "engine/scene/Node.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "generic/app/BrAppUtils.h"
#include "generic/gui/BrGenGuiUtils.h"

using engine::Color3B;
using engine::Color4F;
using engine::Point;
using engine::Rect;
using engine::Size;

namespace {

// Truncates toward zero into [lo, hi]; a value that is not a number gives 0.
long long wholeTowardZero(double value, long long lo, long long hi) {
    if (std::isnan(value)) return 0;
    if (value <= static_cast<double>(lo)) return lo;
    if (value >= static_cast<double>(hi)) return hi;
    return static_cast<long long>(value);
}

float clampUnit(float value) {
    if (std::isnan(value)) return 0.0f;
    return std::min(1.0f, std::max(0.0f, value));
}

unsigned redOf(unsigned c) {
    return (c >> 16) & 0xFFu;
}
unsigned greenOf(unsigned c) {
    return (c >> 8) & 0xFFu;
}
unsigned blueOf(unsigned c) {
    return c & 0xFFu;
}

unsigned brightnessOf(unsigned c) {
    return (redOf(c) * 299u + greenOf(c) * 587u + blueOf(c) * 114u) / 1000u;
}

unsigned absDiff(unsigned a, unsigned b) {
    return a > b ? a - b : b - a;
}

}  // namespace

// ---- Zoom factor ----------------------------------------------------------------

float BrGenGuiUtils::zoomFactorForWindow(const Size& winSize, bool tablet) {
    float reference = 320.0f;
    if (tablet) reference = winSize.width > winSize.height ? 1024.0f : 768.0f;
    return winSize.width / reference;
}

float BrGenGuiUtils::getZoomFactor() {
    // Fixed by the window's shape at the first call that finds a window.
    static float cached = 0.0f;
    if (cached == 0.0f) {
        const Size win = engine::Director::getInstance()->getWinSize();
        if (win.width > 0.0f && win.height > 0.0f) {
            cached = zoomFactorForWindow(win, BrAppUtils::isDeviceTablet());
        }
    }
    return cached;
}

// ---- Point clamps -------------------------------------------------------------

Point BrGenGuiUtils::boundPoint(const Point& p, const Rect& r) {
    return Point(std::max(r.getMinX(), std::min(p.x, r.getMaxX())), std::max(r.getMinY(), std::min(p.y, r.getMaxY())));
}

bool BrGenGuiUtils::isPointInRect(const Point& p, const Rect& r) {
    return boundPoint(p, r).equals(p);
}

Point BrGenGuiUtils::outBoundPoint(const Point& p, const Rect& r) {
    if (!isPointInRect(p, r)) return p;
    return Point(p.x < r.getMidX() ? r.getMinX() : r.getMaxX(), p.y < r.getMidY() ? r.getMinY() : r.getMaxY());
}

// ---- Colours ------------------------------------------------------------------

int BrGenGuiUtils::getContrastMatchForColor(unsigned c1, unsigned c2, unsigned minBrightnessDifference,
                                            unsigned minColorDifference) {
    const unsigned brightnessDifference = absDiff(brightnessOf(c1), brightnessOf(c2));
    const unsigned colorDifference =
        absDiff(redOf(c1), redOf(c2)) + absDiff(greenOf(c1), greenOf(c2)) + absDiff(blueOf(c1), blueOf(c2));
    const bool brightEnough = brightnessDifference >= minBrightnessDifference;
    const bool differentEnough = colorDifference >= minColorDifference;
    if (brightEnough && differentEnough) return 1;
    if (!brightEnough && !differentEnough) return -1;
    return 0;
}

unsigned BrGenGuiUtils::getBetterContrastForColor(unsigned base, unsigned a, unsigned b) {
    const int matchA = getContrastMatchForColor(base, a, 125, 500);
    if (matchA == 1) return a;
    const int matchB = getContrastMatchForColor(base, b, 125, 500);
    return (matchB == 1 || matchB > matchA) ? b : a;
}

Color4F BrGenGuiUtils::getColorWithOpacity(const Color4F& color, float opacity) {
    const float t = clampUnit(opacity);
    return Color4F(color.r * t + (1.0f - t), color.g * t + (1.0f - t), color.b * t + (1.0f - t), 1.0f);
}

// The byte forms are worked out in whole numbers: with t = n / 255 the mixes
// are exact fractions over 255, and truncating them in floats lands one
// below the exact value now and then.
Color3B BrGenGuiUtils::getColorWithOpacity(const Color3B& color, int opacity) {
    const int o = std::clamp(opacity, 0, 255);
    // ((c / 255)·t + (1 − t))·255 = (c·o + 255·(255 − o)) / 255
    auto channel = [o](std::uint8_t c) { return static_cast<std::uint8_t>((c * o + 255 * (255 - o)) / 255); };
    return Color3B(channel(color.r), channel(color.g), channel(color.b));
}

Color3B BrGenGuiUtils::getColorBlended(const Color3B& a, const Color3B& b, int amount) {
    const int m = std::clamp(amount, 0, 255);
    // ((a / 255)·t + (b / 255)·(1 − t))·255 = (a·m + b·(255 − m)) / 255
    auto channel = [m](std::uint8_t ca, std::uint8_t cb) {
        return static_cast<std::uint8_t>((ca * m + cb * (255 - m)) / 255);
    };
    return Color3B(channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b));
}

namespace {

// (1 − t)·a + t·b = a + t·(b − a), truncated and kept to a byte, exactly:
// t is a float, mantissa·2^exponent, so t·(b − a) is a whole number divided
// by a power of two.
std::uint8_t interpolatedChannel(int a, int b, float t) {
    const int d = b - a;
    if (d == 0 || std::isnan(t)) return static_cast<std::uint8_t>(a);
    // Far outside 0..1 the channel is pushed to an end whatever a and b are.
    if (std::fabs(t) > 512.0f) return (t > 0) == (d > 0) ? 255 : 0;
    int exponent = 0;
    const double mantissa = std::frexp(static_cast<double>(t), &exponent);
    const long long scaled = static_cast<long long>(std::ldexp(mantissa, 24)) * d;  // t·d·2^(24 − exponent)
    const int shift = 24 - exponent;                                                // at least 15
    long long whole;
    if (shift >= 62) {
        whole = scaled < 0 ? -1 : 0;  // |t·d| < 1
    } else {
        const long long divisor = 1LL << shift;
        whole = scaled / divisor;
        if (scaled % divisor != 0 && scaled < 0) --whole;  // floor
    }
    // The value is below 0 only when it truncates to 0 or is clamped there.
    return static_cast<std::uint8_t>(std::clamp<long long>(a + whole, 0, 255));
}

}  // namespace

Color3B BrGenGuiUtils::getColorInterpolated(const Color3B& a, const Color3B& b, float t) {
    return Color3B(interpolatedChannel(a.r, b.r, t), interpolatedChannel(a.g, b.g, t),
                   interpolatedChannel(a.b, b.b, t));
}

unsigned BrGenGuiUtils::getGradientForColor(unsigned packed, float amount, bool darken) {
    auto channel = [amount, darken](unsigned v) -> unsigned {
        const float value = static_cast<float>(v);
        const float moved = darken ? value - value * amount : value + (255.0f - value) * amount;
        // Amounts outside 0..1 are not expected; keep the conversion defined.
        return static_cast<unsigned>(wholeTowardZero(moved, 0, 0xFFFFFFFFll));
    };
    // No masking: a channel pushed past 255 spills into its neighbour, as it always has.
    return (channel(redOf(packed)) << 16) + (channel(greenOf(packed)) << 8) + channel(blueOf(packed));
}

// ---- Polygons -----------------------------------------------------------------

engine::PointArray* BrGenGuiUtils::getPolygonStripFromPath(const engine::PointArray* path, float width) {
    const std::size_t n = path ? path->count() : 0;
    engine::PointArray* strip = engine::PointArray::create(n);
    if (n == 0) return strip;
    const std::vector<Point>& points = path->getPoints();
    const float c = width / 2.0f;
    auto add = [strip](float x, float y) { strip->addPoint(Point(x, y)); };

    // For every point: first the vertex on the left of the direction of
    // travel, then the one on the right.
    {
        const float x = points[0].x, y = points[0].y;
        const Point next = n > 1 ? points[1] : points[0];
        if (x < next.x) {
            add(x - c, y + c), add(x - c, y - c);
        } else if (x > next.x) {
            add(x + c, y - c), add(x + c, y + c);
        } else if (y < next.y) {
            add(x - c, y - c), add(x + c, y - c);
        } else {
            add(x + c, y + c), add(x - c, y + c);
        }
    }
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const float x = points[i].x, y = points[i].y;
        const Point& a = points[i - 1];
        const Point& b = points[i + 1];
        if (a.x == x && a.y < y) {  // arriving upward
            if (x < b.x) {
                add(x - c, y + c), add(x + c, y - c);
            } else {
                add(x - c, y - c), add(x + c, y + c);
            }
        } else if (a.x == x) {  // arriving downward
            if (x > b.x) {
                add(x + c, y - c), add(x - c, y + c);
            } else {
                add(x + c, y + c), add(x - c, y - c);
            }
        } else if (a.x < x) {  // arriving rightward
            if (y > b.y) {
                add(x + c, y + c), add(x - c, y - c);
            } else {
                add(x - c, y + c), add(x + c, y - c);
            }
        } else {  // arriving leftward
            if (y < b.y) {
                add(x - c, y - c), add(x + c, y + c);
            } else {
                add(x + c, y - c), add(x - c, y + c);
            }
        }
    }
    {
        // A one-point path gets both ends: a square around the point.
        const float x = points[n - 1].x, y = points[n - 1].y;
        const Point& previous = n > 1 ? points[n - 2] : points[n - 1];
        if (x < previous.x) {
            add(x - c, y - c), add(x - c, y + c);
        } else if (x > previous.x) {
            add(x + c, y + c), add(x + c, y - c);
        } else if (y > previous.y) {
            add(x - c, y + c), add(x + c, y + c);
        } else {
            add(x + c, y - c), add(x - c, y - c);
        }
    }
    return strip;
}

engine::PointArray* BrGenGuiUtils::getPolygonOutlineFromPath(const engine::PointArray* path, float width) {
    engine::PointArray* outline = getPolygonStripFromPath(path, width);
    // The left-hand vertices in path order, then the right-hand ones backwards.
    engine::PointArray* rightSide = engine::PointArray::create(outline->count() / 2);
    // The strip has two vertices per path point: odd positions run total - 1, ..., 3, 1.
    for (std::size_t end = outline->count(); end >= 2; end -= 2) {
        rightSide->addPoint(outline->getPointAtIndex(end - 1));
        outline->removePointAtIndex(end - 1);
    }
    outline->addPointsFromArray(rightSide);
    return outline;
}

engine::Array* BrGenGuiUtils::getPolygonsOutlineFromGroup(const engine::PointArray* cells, int cellSize) {
    engine::Array* outlines = engine::Array::create();
    if (!cells || cells->empty()) return outlines;
    if (cellSize <= 0) {
        engine::logPrint(engine::kLogWarn, BrAppUtils::getLogTag(),
                         "BrGenGuiUtils::getPolygonsOutlineFromGroup: cell size %d gives no outline", cellSize);
        return outlines;
    }

    // rows[y]: x where a boundary edge of one cell starts on the line y;
    // columns[x]: likewise for vertical edges. Shared edges cancel.
    using Lines = std::map<long long, std::set<long long>>;
    Lines rows;
    Lines columns;
    auto toggle = [](Lines& lines, long long key, long long value) {
        std::set<long long>& set = lines[key];
        if (set.erase(value) == 0) set.insert(value);
    };
    // 64-bit corners: whole 32-bit coordinates plus a cell size cannot overflow.
    const long long kMin = -2147483648ll;
    const long long kMax = 2147483647ll;
    for (const Point& cell : cells->getPoints()) {
        const long long x = wholeTowardZero(cell.x, kMin, kMax);
        const long long y = wholeTowardZero(cell.y, kMin, kMax);
        const long long x2 = wholeTowardZero(static_cast<double>(cell.x) + cellSize, kMin, kMax + cellSize);
        const long long y2 = wholeTowardZero(static_cast<double>(cell.y) + cellSize, kMin, kMax + cellSize);
        toggle(rows, y, x);
        toggle(rows, y2, x);
        toggle(columns, x, y);
        toggle(columns, x2, y);
    }

    enum Direction { kUp, kRight, kDown, kLeft };
    const long long step = cellSize;
    while (rows.size() >= 2 && columns.size() >= 2) {
        auto top = std::prev(rows.end());
        if (top->second.empty()) {
            // A line whose edges all cancelled: nothing starts there.
            rows.erase(top);
            continue;
        }
        const long long startX = *top->second.begin();
        const long long startY = top->first;
        engine::PointArray* outline = engine::PointArray::create(100);
        outline->addPoint(Point(static_cast<float>(startX), static_cast<float>(startY)));
        Direction previous = kDown;
        long long x = startX;
        long long y = startY;
        for (;;) {
            auto column = columns.find(x);
            auto row = rows.find(y);
            std::set<long long>* vertical = column != columns.end() ? &column->second : nullptr;
            std::set<long long>* horizontal = row != rows.end() ? &row->second : nullptr;
            Direction move;
            long long nextX = x;
            long long nextY = y;
            if (previous != kDown && vertical && vertical->erase(y)) {
                move = kUp;
                nextY = y + step;
            } else if (previous != kLeft && horizontal && horizontal->erase(x)) {
                move = kRight;
                nextX = x + step;
            } else if (previous != kUp && vertical && vertical->erase(y - step)) {
                move = kDown;
                nextY = y - step;
            } else if (previous != kRight && horizontal && horizontal->erase(x - step)) {
                move = kLeft;
                nextX = x - step;
            } else {
                // Cells off the common grid leave an outline that does not
                // close; nothing further can be traced from here.
                engine::logPrint(engine::kLogWarn, BrAppUtils::getLogTag(),
                                 "BrGenGuiUtils::getPolygonsOutlineFromGroup: outline does not close at (%lld, %lld)",
                                 x, y);
                outlines->addObject(outline);
                return outlines;
            }
            if (vertical && vertical->empty()) columns.erase(column);
            if (horizontal && horizontal->empty()) rows.erase(row);
            // Straight runs keep only their corners.
            if (move == previous) outline->removeLastPoint();
            outline->addPoint(Point(static_cast<float>(nextX), static_cast<float>(nextY)));
            x = nextX;
            y = nextY;
            previous = move;
            if (x == startX && y == startY) {
                outline->removeLastPoint();
                outlines->addObject(outline);
                break;
            }
        }
    }
    return outlines;
}

engine::PointArray* BrGenGuiUtils::getPolygonOutlineFromBlock(const engine::PointArray* cells, int cellSize) {
    engine::Array* outlines = getPolygonsOutlineFromGroup(cells, cellSize);
    return outlines->objectAtIndexAs<engine::PointArray>(0);
}

engine::PointArray* BrGenGuiUtils::getDottedLinePoints(const Point& from, const Point& to, unsigned count) {
    engine::PointArray* points = engine::PointArray::create(count);
    if (count == 0) return points;
    const Point step = (to - from) / static_cast<float>(count);
    const Point first = from + step / 2.0f;
    for (unsigned i = 0; i < count; ++i) points->addPoint(first + step * static_cast<float>(i));
    return points;
}

// ---- Number strips ------------------------------------------------------------

namespace {

// Fills `text` with the k-th cell's text; false leaves the cell empty.
using CellText = std::function<bool(long long k, std::string& text)>;

engine::Texture2D* textureForCells(const char* caller, long long cellCount, const Size& cellSize, const char* fontName,
                                   float fontSize, const engine::FontDefinition* style, const CellText& cellText) {
    const double cellWide = std::ceil(static_cast<double>(cellSize.width));
    const double stripWide = std::trunc(cellWide * static_cast<double>(cellCount));
    const double stripHigh = std::ceil(static_cast<double>(cellSize.height));
    // Refused here, before the render texture touches GL, so an unusable strip
    // leaves no GL error behind.
    const double scale = engine::Renderer::getInstance().getContentScaleFactor();
    const int maxTexels = engine::Renderer::getInstance().getMaxTextureSize();
    const double texelsWide = std::floor(stripWide * scale);
    const double texelsHigh = std::floor(stripHigh * scale);
    if (!(cellCount > 0 && cellWide >= 1.0 && texelsWide >= 1.0 && texelsHigh >= 1.0)) {
        engine::logPrint(engine::kLogError, BrAppUtils::getLogTag(),
                         "BrGenGuiUtils::%s: empty strip (%lld cells of %g x %g) refused", caller, cellCount,
                         static_cast<double>(cellSize.width), static_cast<double>(cellSize.height));
        return nullptr;
    }
    if (maxTexels <= 0 || texelsWide > maxTexels || texelsHigh > maxTexels) {
        engine::logPrint(engine::kLogError, BrAppUtils::getLogTag(),
                         "BrGenGuiUtils::%s: strip of %g x %g texels refused (largest texture %d)", caller, texelsWide,
                         texelsHigh, maxTexels);
        return nullptr;
    }

    engine::FontDefinition definition;
    definition.fontName = fontName ? fontName : "";
    definition.fontSize = static_cast<int>(wholeTowardZero(fontSize, -2147483648ll, 2147483647ll));
    definition.dimensions = cellSize;
    if (style) {
        definition.alignment = style->alignment;
        definition.vertAlignment = style->vertAlignment;
        definition.fontFillColor = style->fontFillColor;
        definition.shadow = style->shadow;
        definition.stroke = style->stroke;
    } else {
        definition.alignment = engine::TextHAlignment::CENTER;
        definition.vertAlignment = engine::TextVAlignment::CENTER;
        definition.fontFillColor = Color3B::WHITE;
        definition.shadow = engine::FontShadow();
        definition.stroke = engine::FontStroke();
    }

    engine::RenderTexture* target =
        engine::RenderTexture::create(static_cast<float>(stripWide), static_cast<float>(stripHigh));
    if (!target) return nullptr;  // logged by the engine
    target->begin();
    std::string text;
    for (long long k = 0; k < cellCount; ++k) {
        text.clear();
        if (!cellText(k, text)) continue;
        auto* glyphs = new engine::Texture2D();
        if (glyphs->initWithString(text, definition)) {
            auto* sprite = new engine::Sprite();
            if (sprite->initWithTexture(glyphs, Rect(Point(), glyphs->getContentSize()))) {
                sprite->setAnchorPoint(Point(0.0f, 0.0f));
                sprite->setPosition(Point(static_cast<float>(k * cellWide), 0.0f));
                // The target keeps the bottom of what is drawn in texture row 0;
                // drawn upside down, the strip reads upright like any texture.
                sprite->setFlipY(true);
                sprite->visit();
            }
            sprite->release();
        }
        glyphs->release();
    }
    target->end();

    engine::Texture2D* texture = target->getTexture();
    texture->setPremultipliedAlpha(true);
    texture->setAntiAliasTexParameters();
    // The strip outlives its render target; its own pixels bring it back after
    // a context loss.
    engine::Image* image = target->newImage(true);
    if (image) {
        engine::TextureReloadRegistry::getInstance().registerImage(texture, image);
        image->release();
    }
    return texture;
}

}  // namespace

engine::Texture2D* BrGenGuiUtils::textureForValues(const engine::Array* values, const Size& cellSize,
                                                   const char* fontName, float fontSize, bool /*flag*/,
                                                   const engine::FontDefinition* style) {
    const long long count = values ? static_cast<long long>(values->count()) : 0;
    return textureForCells("textureForValues", count, cellSize, fontName, fontSize, style,
                           [values](long long k, std::string& text) {
                               engine::Ref* value = values->objectAtIndex(static_cast<std::size_t>(k));
                               if (auto* string = dynamic_cast<engine::String*>(value)) {
                                   text = string->str();
                                   return true;
                               }
                               if (auto* number = dynamic_cast<engine::Integer*>(value)) {
                                   text = std::to_string(number->getValue());
                                   return true;
                               }
                               return false;
                           });
}

engine::Texture2D* BrGenGuiUtils::textureForValuesRange(int first, int count, const Size& cellSize,
                                                        const char* fontName, float fontSize, bool /*flag*/,
                                                        const engine::FontDefinition* style) {
    return textureForCells("textureForValuesRange", count, cellSize, fontName, fontSize, style,
                           [first](long long k, std::string& text) {
                               // 64-bit so that a range ending past INT_MAX does not overflow.
                               text = std::to_string(static_cast<long long>(first) + k);
                               return true;
                           });
}

// ---- Hit test -----------------------------------------------------------------

bool BrGenGuiUtils::hitTestNodeWithWorldPos(const engine::Node* node, const Point& worldPosition, float margin) {
    if (!node) return false;
    const Point p = node->convertToNodeSpace(worldPosition);
    // The margin in world units becomes node units through every scale above.
    float mx = margin / node->getScaleX();
    float my = margin / node->getScaleY();
    for (const engine::Node* ancestor = node->getParent(); ancestor; ancestor = ancestor->getParent()) {
        mx /= ancestor->getScaleX();
        my /= ancestor->getScaleY();
    }
    const Size& size = node->getContentSize();
    return my <= p.y && p.y <= size.height - my && mx <= p.x && p.x <= size.width - mx;
}
