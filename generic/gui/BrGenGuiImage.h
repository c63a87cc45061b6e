#pragma once

#include <cstdint>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/render/FontDefinition.h"
#include "engine/render/Image.h"

// An image whose pixels the host draws (see GenNativeBitmapDC).
//
// Each fill operation makes one host request through the shared receiver,
// takes the bitmap the host handed back (the image becomes the buffer's only
// owner) and puts its pixels back into red, green, blue, alpha order: 8 bits
// per component, with alpha, premultiplied. Each returns true when the image
// holds pixels; false when the host method is missing or threw, or the host
// did not hand back a usable bitmap.
class BrGenGuiImage : public engine::Image {
public:
    BrGenGuiImage() = default;
    ~BrGenGuiImage() override = default;

    bool initWithTextInRect(const char* s1, const char* s2, int a, engine::TextHAlignment alignment, int b, int c,
                            const engine::Color4F& color1, const engine::Color4F& color2);
    bool initWithTextCenteredInRect(const char* s1, const char* s2, int a, int b, const engine::Color4F& color1,
                                    const engine::Color4F& color2, int c);
    bool initWithRoundedRect(float radiusX, float radiusY, int width, int height, const engine::Color4F& fill,
                             const engine::Color4F& stroke, float strokeWidth);
    bool initWithRoundedRectAlt(float radiusX, float radiusY, int width, int height, const engine::Color4F& fill,
                                const engine::Color4F& stroke, float strokeWidth);
    // color: 0xAARRGGBB as the host takes it.
    bool initWithTintedAssetsImage(const char* name, std::uint32_t color);
    bool initWithCircle(float radius, int width, int height, const engine::Color4F& fill, const engine::Color4F& stroke,
                        float strokeWidth);
    bool initWithCircleGradient(float radius, int width, int height, const engine::Color4F& color1,
                                const engine::Color4F& color2, float strokeWidth);
    bool initWithX(float length, int width, int height, const engine::Color4F& color, float lineWidth);
    bool initWithStar(int width, int height, const engine::Color4F& color);
    bool initWithLine(const engine::Size& size, const engine::Point& start, const engine::Point& end, float lineWidth,
                      const engine::Color4F& color);
    bool initWithLineAlt(const engine::Size& size, const engine::Point& start, const engine::Point& end,
                         float lineWidth, const engine::Color4F& color);
    bool initWithDrawable(const char* name, bool flag);

    // Fills made from now on leave the pixels in the host's alpha, red,
    // green, blue order, for a caller that puts them in order as it copies
    // them anyway (into an atlas page); inHostOrder() says whether the image
    // holds such pixels, toEngineOrder() puts them in order in place.
    void keepHostOrder() { keepHostOrder_ = true; }
    bool inHostOrder() const { return inHostOrder_; }
    void toEngineOrder();

private:
    bool keepHostOrder_ = false;
    bool inHostOrder_ = false;
    // After a request: takes the receiver's bitmap (when the request ran).
    bool fillFromReceiver(bool requested);
};
