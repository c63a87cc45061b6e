#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/Color.h"
#include "engine/base/Ref.h"

namespace engine {

// An RGBA8 pixel buffer: 4 bytes per pixel (red, green, blue, alpha in
// memory), rows top first, no padding. Widths and heights are unsigned 16-bit
// and at most kMaxDimension. The premultiplied flag says whether colours are
// already multiplied by alpha; textures made from the image keep that flag.
class Image : public Ref {
public:
    static constexpr int kMaxDimension = 16384;

    Image() = default;
    ~Image() override = default;

    // An empty image (no pixels), scheduled for deferred release.
    static Image* create();

    // Every init replaces what the image held. Each returns false and leaves
    // the image empty, with a log line, when a size is 0, negative or larger
    // than kMaxDimension, or the data is missing.

    // Copies width * height * 4 bytes from `rgba`.
    bool initWithRawData(const void* rgba, int width, int height, bool premultiplied);
    // Takes `pixels` (width * height * 4 bytes) without copying.
    bool initWithBuffer(std::unique_ptr<std::uint8_t[]> pixels, int width, int height, bool premultiplied);
    // Transparent black pixels (premultiplied).
    bool initWithSize(int width, int height);
    // PNG of any colour type or depth, converted to 8-bit RGBA with straight
    // alpha (premultiplied false). A damaged file, a file larger than the
    // size limit, or one that cannot be read gives false and a log line.
    bool initWithPngData(const void* data, std::size_t length);
    bool initWithPngFile(const std::string& path);

    // 8-bit RGBA PNG with straight alpha (premultiplied pixels are divided
    // back). False for an empty image or when encoding fails.
    bool encodePng(std::string& out) const;
    // Writes atomically through FileUtils; false (logged) on failure.
    bool saveToPngFile(const std::string& path) const;

    bool isEmpty() const { return !data_; }
    std::uint8_t* getData() { return data_.get(); }
    const std::uint8_t* getData() const { return data_.get(); }
    std::size_t getDataLength() const { return static_cast<std::size_t>(width_) * height_ * 4; }
    std::uint16_t getWidth() const { return width_; }
    std::uint16_t getHeight() const { return height_; }
    int getBitsPerComponent() const { return 8; }
    bool hasAlpha() const { return hasAlpha_; }
    void setHasAlpha(bool hasAlpha) { hasAlpha_ = hasAlpha; }
    bool isPremultipliedAlpha() const { return premultiplied_; }
    // Changes the flag only; the pixels stay as they are.
    void setPremultipliedAlpha(bool premultiplied) { premultiplied_ = premultiplied; }

    // Multiplies colours by alpha and sets the flag (nothing when already set).
    void premultiplyAlpha();
    // Per pixel, the bytes b0 b1 b2 b3 become b1 b2 b3 b0: alpha-first
    // (A, R, G, B) pixels back to R, G, B, A.
    void swapAlphaChannel();
    void flipVertically();

    // (0, 0) is the top-left pixel; transparent black outside the image.
    Color4B getPixel(int x, int y) const;

private:
    void clear();

    std::unique_ptr<std::uint8_t[]> data_;
    std::uint16_t width_ = 0;
    std::uint16_t height_ = 0;
    bool hasAlpha_ = true;
    bool premultiplied_ = false;
};

}  // namespace engine
