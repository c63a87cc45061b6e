#include "generic/gui/BrGenGuiImage.h"

#include <utility>

#include "generic/gui/GenNativeBitmapDC.h"

using engine::Color4F;

namespace {
GenNativeBitmapDC& receiver() {
    return GenNativeBitmapDC::getInstance();
}
}  // namespace

bool BrGenGuiImage::fillFromReceiver(bool requested) {
    if (!requested) return false;
    GenNativeBitmapDC& dc = receiver();
    std::unique_ptr<std::uint8_t[]> pixels = dc.takePixels();
    const int width = dc.getWidth();
    const int height = dc.getHeight();
    dc.clearBitmap();
    if (!pixels) return false;
    // Refuses (and frees) sizes the engine's images cannot hold.
    if (!initWithBuffer(std::move(pixels), width, height, true)) return false;
    setHasAlpha(true);
    // The receiver holds alpha, red, green, blue; the engine wants red, green, blue, alpha.
    inHostOrder_ = true;
    if (!keepHostOrder_) toEngineOrder();
    return true;
}

void BrGenGuiImage::toEngineOrder() {
    if (!inHostOrder_) return;
    swapAlphaChannel();
    inHostOrder_ = false;
}

bool BrGenGuiImage::initWithTextInRect(const char* s1, const char* s2, int a, engine::TextHAlignment alignment, int b,
                                       int c, const Color4F& color1, const Color4F& color2) {
    return fillFromReceiver(receiver().getBitmapFromJavaTextInRect(s1, s2, a, alignment, b, c, color1, color2));
}

bool BrGenGuiImage::initWithTextCenteredInRect(const char* s1, const char* s2, int a, int b, const Color4F& color1,
                                               const Color4F& color2, int c) {
    return fillFromReceiver(receiver().getBitmapFromJavaCharCenteredInRectFillStroke(s1, s2, a, b, color1, color2, c));
}

bool BrGenGuiImage::initWithRoundedRect(float radiusX, float radiusY, int width, int height, const Color4F& fill,
                                        const Color4F& stroke, float strokeWidth) {
    return fillFromReceiver(
        receiver().getBitmapFromJavaRoundedRect(radiusX, radiusY, width, height, fill, stroke, strokeWidth));
}

bool BrGenGuiImage::initWithRoundedRectAlt(float radiusX, float radiusY, int width, int height, const Color4F& fill,
                                           const Color4F& stroke, float strokeWidth) {
    return fillFromReceiver(
        receiver().getBitmapFromJavaRoundedRectAlt(radiusX, radiusY, width, height, fill, stroke, strokeWidth));
}

bool BrGenGuiImage::initWithTintedAssetsImage(const char* name, std::uint32_t color) {
    // The color goes to the host as given; a caller that wants an opaque tint sets the top eight
    // bits itself, as BrGenGuiUtils does.
    return fillFromReceiver(receiver().getBitmapFromJavaTintedAssetsImage(name, color));
}

bool BrGenGuiImage::initWithCircle(float radius, int width, int height, const Color4F& fill, const Color4F& stroke,
                                   float strokeWidth) {
    return fillFromReceiver(receiver().getBitmapFromJavaCircle(radius, width, height, fill, stroke, strokeWidth));
}

bool BrGenGuiImage::initWithCircleGradient(float radius, int width, int height, const Color4F& color1,
                                           const Color4F& color2, float strokeWidth) {
    return fillFromReceiver(
        receiver().getBitmapFromJavaCircleGradient(radius, width, height, color1, color2, strokeWidth));
}

bool BrGenGuiImage::initWithX(float length, int width, int height, const Color4F& color, float lineWidth) {
    return fillFromReceiver(receiver().getBitmapFromJavaX(length, width, height, color, lineWidth));
}

bool BrGenGuiImage::initWithStar(int width, int height, const Color4F& color) {
    return fillFromReceiver(receiver().getBitmapFromJavaStar(width, height, color));
}

bool BrGenGuiImage::initWithLine(const engine::Size& size, const engine::Point& start, const engine::Point& end,
                                 float lineWidth, const Color4F& color) {
    return fillFromReceiver(receiver().getBitmapFromJavaLine(size, start, end, lineWidth, color));
}

bool BrGenGuiImage::initWithLineAlt(const engine::Size& size, const engine::Point& start, const engine::Point& end,
                                    float lineWidth, const Color4F& color) {
    return fillFromReceiver(receiver().getBitmapFromJavaLineAlt(size, start, end, lineWidth, color));
}

bool BrGenGuiImage::initWithDrawable(const char* name, bool flag) {
    return fillFromReceiver(receiver().getBitmapFromJavaDrawable(name, flag));
}
