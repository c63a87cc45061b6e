#pragma once

#include <cstdint>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/render/FontDefinition.h"
#include "engine/render/Texture2D.h"

// The board views' drawing toolbox: static functions only, no instances.
class BrGenGuiUtils {
public:
    BrGenGuiUtils() = delete;

    // ---- Zoom factor, point clamps, colour arithmetic, outlines, number strips, hit test ----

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
