#include "generic/gui/BrGenGuiUtils.h"

#include "engine/render/TextureAtlas.h"
#include "engine/render/TextureReloadRegistry.h"
#include "generic/gui/BrGenGuiImage.h"
#include "generic/gui/GenNativeBitmapDC.h"

using engine::Color4F;
using engine::Texture2D;

// ---- Zoom factor, point clamps, colour arithmetic, outlines, number strips, hit test ----

// ---- Textures drawn by the host ------------------------------------------------

namespace {

// Uses the receiver's own conversion, so sizes cut down here follow the same rule as in
// GenNativeBitmapDC; 63.9 becomes 63.
int wholePixels(float size) {
    return GenNativeBitmapDC::truncatedPixels(size);
}

// Makes a texture from an image that `fill` draws. The registry keeps the image
// alive for reloads; the builder's own reference is dropped either way. While
// pictures go into atlas pages, the host's pixels are put in order as they
// are copied into the page (one pass less over them); a picture that does not
// go into a page is put in order and made as any other.
template <class Fill>
Texture2D* textureFromHostImage(Fill fill) {
    auto* image = new BrGenGuiImage();
    Texture2D* texture = nullptr;
    if (engine::TextureAtlas::getInstance().isPlacingNewImages()) image->keepHostOrder();
    if (fill(*image)) {
        if (image->inHostOrder()) {
            texture = Texture2D::createInAtlasFromArgb(image->getData(), image->getWidth(), image->getHeight(),
                                                       image->isPremultipliedAlpha());
        }
        if (!texture) {
            image->toEngineOrder();
            texture = Texture2D::createWithImage(image);
            if (texture) engine::TextureReloadRegistry::getInstance().registerImage(texture, image);
        }
    }
    image->release();
    return texture;
}

}  // namespace

Texture2D* BrGenGuiUtils::textureTextInRect(const char* s1, const char* s2, int a, engine::TextHAlignment alignment,
                                            int b, int c, const Color4F& color1, const Color4F& color2) {
    // Capturing by reference is fine here because textureFromHostImage runs the lambda before it
    // returns and does not store it; the other builders rely on the same thing.
    return textureFromHostImage(
        [&](BrGenGuiImage& image) { return image.initWithTextInRect(s1, s2, a, alignment, b, c, color1, color2); });
}

Texture2D* BrGenGuiUtils::textureTextCenteredInRect(const char* s1, const char* s2, int a, int b, const Color4F& color1,
                                                    const Color4F& color2, int c) {
    return textureFromHostImage(
        [&](BrGenGuiImage& image) { return image.initWithTextCenteredInRect(s1, s2, a, b, color1, color2, c); });
}

Texture2D* BrGenGuiUtils::textureRoundedRect(float width, float height, float radiusX, float radiusY,
                                             const Color4F& fill, const Color4F& stroke, float strokeWidth) {
    // The order changes on the way: this builder takes the size first, the image takes the radii
    // first. Numbers convert silently between float and int, so swapped arguments would still
    // compile. Only the size is cut to whole pixels; the radii and stroke width keep their
    // fractions.
    return textureFromHostImage([&](BrGenGuiImage& image) {
        return image.initWithRoundedRect(radiusX, radiusY, wholePixels(width), wholePixels(height), fill, stroke,
                                         strokeWidth);
    });
}

Texture2D* BrGenGuiUtils::textureRoundedRectAlt(float width, float height, float radiusX, float radiusY,
                                                const Color4F& fill, const Color4F& stroke, float strokeWidth) {
    return textureFromHostImage([&](BrGenGuiImage& image) {
        return image.initWithRoundedRectAlt(radiusX, radiusY, wholePixels(width), wholePixels(height), fill, stroke,
                                            strokeWidth);
    });
}

Texture2D* BrGenGuiUtils::textureFromTintedAssetsImage(const char* name, std::uint32_t color) {
    // The OR replaces whatever the top eight bits held: 0x00336699 and 0x80336699 both go out as
    // 0xFF336699.
    return textureFromHostImage(
        [&](BrGenGuiImage& image) { return image.initWithTintedAssetsImage(name, color | 0xFF000000u); });
}

Texture2D* BrGenGuiUtils::textureCircleInRect(float width, float height, float radius, const Color4F& fill,
                                              const Color4F& stroke, float strokeWidth) {
    return textureFromHostImage([&](BrGenGuiImage& image) {
        return image.initWithCircle(radius, wholePixels(width), wholePixels(height), fill, stroke, strokeWidth);
    });
}

Texture2D* BrGenGuiUtils::textureCircleGradientInRect(float width, float height, float radius, const Color4F& color1,
                                                      const Color4F& color2, float strokeWidth) {
    // As in the plain circle, the radius moves ahead of the size and stays a float.
    return textureFromHostImage([&](BrGenGuiImage& image) {
        return image.initWithCircleGradient(radius, wholePixels(width), wholePixels(height), color1, color2,
                                            strokeWidth);
    });
}

Texture2D* BrGenGuiUtils::textureXInRect(float width, float height, float length, const Color4F& color,
                                         float lineWidth) {
    // `length` and `lineWidth` are passed on untruncated; only the bitmap size is made whole.
    return textureFromHostImage([&](BrGenGuiImage& image) {
        return image.initWithX(length, wholePixels(width), wholePixels(height), color, lineWidth);
    });
}

Texture2D* BrGenGuiUtils::textureStarInRect(float width, float height, const Color4F& color) {
    return textureFromHostImage(
        [&](BrGenGuiImage& image) { return image.initWithStar(wholePixels(width), wholePixels(height), color); });
}

Texture2D* BrGenGuiUtils::textureLineInRect(const engine::Size& size, const engine::Point& start,
                                            const engine::Point& end, float lineWidth, const Color4F& color) {
    // Unlike the builders with separate width and height, this one and its Alt variant pass `size`
    // on as it is, without wholePixels.
    return textureFromHostImage(
        [&](BrGenGuiImage& image) { return image.initWithLine(size, start, end, lineWidth, color); });
}

Texture2D* BrGenGuiUtils::textureLineInRectAlt(const engine::Size& size, const engine::Point& start,
                                               const engine::Point& end, float lineWidth, const Color4F& color) {
    return textureFromHostImage(
        [&](BrGenGuiImage& image) { return image.initWithLineAlt(size, start, end, lineWidth, color); });
}

Texture2D* BrGenGuiUtils::textureFromDrawable(const char* name, bool flag) {
    return textureFromHostImage([&](BrGenGuiImage& image) { return image.initWithDrawable(name, flag); });
}
