/*
 * Holds a picture as rows of four-byte pixels without padding and converts it from and to PNG. The
 * loaders check their input and end in initWithBuffer(), which takes over the pixel buffer and
 * sets size and flags; after a failed load the image is empty. PNG carries straight alpha, so
 * premultiplied_ records which form the colours are in, and premultiplyAlpha() and encodePng()
 * consult it before converting.
 */
#include "engine/render/Image.h"

#include <png.h>

#include <algorithm>
#include <cstring>

#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"

namespace engine {

namespace {
const char* kTag = "Image";

bool sizeAllowed(int width, int height) {
    return width > 0 && height > 0 && width <= Image::kMaxDimension && height <= Image::kMaxDimension;
}

// libpng allocates a chunk's declared length before reading it, so four
// damaged bytes could ask it for gigabytes: every chunk up to "IEND" must fit
// in the data. Null when they do, else the name of the first that does not.
const char* chunkPastEnd(const std::uint8_t* bytes, std::size_t length, char name[5]) {
    if (length < 8 || png_sig_cmp(bytes, 0, 8) != 0) return nullptr;  // libpng says what is wrong
    std::size_t at = 8;
    while (at + 8 <= length) {
        const std::uint32_t size = (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
                                   (std::uint32_t{bytes[at + 2]} << 8) | bytes[at + 3];
        // `size` counts the chunk's data only, which follows 4 bytes of length and 4 of type. The
        // loop condition keeps the subtraction from wrapping: with length 100 and at 33, up to 59
        // bytes fit. The checksum is not counted, so a chunk cut off there is left to libpng.
        if (size > length - at - 8) {
            for (int i = 0; i < 4; ++i) {
                const std::uint8_t c = bytes[at + 4 + i];
                // A damaged name may hold unprintable bytes; '?' keeps the log line readable.
                name[i] = c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
            }
            name[4] = '\0';
            return name;
        }
        if (std::memcmp(bytes + at + 4, "IEND", 4) == 0) break;
        // The 12 bytes are length, type and checksum: a first chunk with 13 data bytes moves `at`
        // from 8 to 33.
        at += 12 + static_cast<std::size_t>(size);  // at most length + 4: no overflow
    }
    return nullptr;
}
}  // namespace

Image* Image::create() {
    return autoreleased(new Image());
}

// Leaves the alpha flags as they are; initWithBuffer() sets both again.
void Image::clear() {
    data_.reset();
    width_ = height_ = 0;
}

// `pixels` must hold width * height * 4 bytes, which cannot be checked here. Ownership passes in
// even when the image is refused, and the buffer is then freed.
bool Image::initWithBuffer(std::unique_ptr<std::uint8_t[]> pixels, int width, int height, bool premultiplied) {
    clear();
    if (!pixels || !sizeAllowed(width, height)) {
        logPrint(kLogError, kTag, "image of %d x %d refused (1 to %d pixels a side, with pixels)", width, height,
                 kMaxDimension);
        return false;
    }
    data_ = std::move(pixels);
    // The casts lose nothing as long as kMaxDimension fits in 16 bits.
    width_ = static_cast<std::uint16_t>(width);
    height_ = static_cast<std::uint16_t>(height);
    hasAlpha_ = true;
    premultiplied_ = premultiplied;
    return true;
}

bool Image::initWithRawData(const void* rgba, int width, int height, bool premultiplied) {
    if (!rgba || !sizeAllowed(width, height)) {
        clear();
        logPrint(kLogError, kTag, "image of %d x %d refused (1 to %d pixels a side, with pixels)", width, height,
                 kMaxDimension);
        return false;
    }
    const std::size_t length = static_cast<std::size_t>(width) * height * 4;
    // Copying comes before initWithBuffer() drops the old pixels, so `rgba` may point into this
    // image's own data.
    std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[length]);
    std::memcpy(copy.get(), rgba, length);
    return initWithBuffer(std::move(copy), width, height, premultiplied);
}

bool Image::initWithSize(int width, int height) {
    if (!sizeAllowed(width, height)) {
        clear();
        logPrint(kLogError, kTag, "image of %d x %d refused (1 to %d pixels a side)", width, height, kMaxDimension);
        return false;
    }
    const std::size_t length = static_cast<std::size_t>(width) * height * 4;
    // The trailing () zeroes the buffer, giving fully transparent pixels, which are the same in
    // premultiplied and straight form.
    std::unique_ptr<std::uint8_t[]> pixels(new std::uint8_t[length]());
    return initWithBuffer(std::move(pixels), width, height, true);
}

bool Image::initWithPngData(const void* data, std::size_t length) {
    clear();
    if (!data || length == 0) {
        logPrint(kLogError, kTag, "PNG data empty");
        return false;
    }
    char chunk[5];
    if (chunkPastEnd(static_cast<const std::uint8_t*>(data), length, chunk)) {
        logPrint(kLogError, kTag, "damaged PNG: chunk \"%s\" runs past the end of the data", chunk);
        return false;
    }
    png_image png;
    // libpng wants the structure zeroed and its version set before the first call.
    std::memset(&png, 0, sizeof(png));
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, data, length)) {
        logPrint(kLogError, kTag, "not a readable PNG: %s", png.message);
        png_image_free(&png);
        return false;
    }
    // The header's size is checked before it sizes the buffer.
    if (!sizeAllowed(static_cast<int>(std::min<png_uint_32>(png.width, 0x7FFFFFFF)),
                     static_cast<int>(std::min<png_uint_32>(png.height, 0x7FFFFFFF)))) {
        logPrint(kLogError, kTag, "PNG of %u x %u refused (at most %d pixels a side)", png.width, png.height,
                 kMaxDimension);
        png_image_free(&png);
        return false;
    }
    // Set after the header is read, because that step fills in the file's own format. libpng then
    // converts whatever the file holds to 8-bit RGBA with straight alpha, and pixels without alpha
    // become opaque.
    png.format = PNG_FORMAT_RGBA;
    const int width = static_cast<int>(png.width);
    const int height = static_cast<int>(png.height);
    std::unique_ptr<std::uint8_t[]> pixels(new std::uint8_t[static_cast<std::size_t>(width) * height * 4]);
    if (!png_image_finish_read(&png, nullptr, pixels.get(), width * 4, nullptr)) {
        logPrint(kLogError, kTag, "damaged PNG: %s", png.message);
        png_image_free(&png);
        return false;
    }
    png_image_free(&png);
    return initWithBuffer(std::move(pixels), width, height, false);
}

bool Image::initWithPngFile(const std::string& path) {
    std::string bytes;
    if (!FileUtils::getInstance().readFile(path, bytes)) {
        // initWithPngData() is not reached on this path, so the old picture has to be dropped
        // here.
        clear();
        logPrint(kLogError, kTag, "cannot read \"%s\"", path.c_str());
        return false;
    }
    if (!initWithPngData(bytes.data(), bytes.size())) {
        logPrint(kLogError, kTag, "\"%s\" not loaded", path.c_str());
        return false;
    }
    return true;
}

bool Image::encodePng(std::string& out) const {
    out.clear();
    if (isEmpty()) return false;
    const std::uint8_t* source = data_.get();
    std::unique_ptr<std::uint8_t[]> straight;
    if (premultiplied_) {
        // PNG stores straight alpha.
        straight.reset(new std::uint8_t[getDataLength()]);
        const std::size_t count = static_cast<std::size_t>(width_) * height_;
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint8_t* p = source + i * 4;
            std::uint8_t* q = straight.get() + i * 4;
            const unsigned a = p[3];
            for (int c = 0; c < 3; ++c) {
                // Divides the alpha back out, rounding to nearest: a colour of 64 at alpha 128
                // gives (16320 + 64) / 128 = 128. Alpha 0 would divide by zero and becomes black.
                // A colour above its alpha would exceed 255 and is capped.
                q[c] = a == 0 ? 0 : static_cast<std::uint8_t>(std::min(255u, (p[c] * 255u + a / 2) / a));
            }
            q[3] = p[3];
        }
        source = straight.get();
    }
    png_image png;
    std::memset(&png, 0, sizeof(png));
    png.version = PNG_IMAGE_VERSION;
    png.width = width_;
    png.height = height_;
    png.format = hasAlpha_ ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    std::unique_ptr<std::uint8_t[]> rgb;
    if (!hasAlpha_) {
        const std::size_t count = static_cast<std::size_t>(width_) * height_;
        rgb.reset(new std::uint8_t[count * 3]);
        // Drops every fourth byte, since PNG_FORMAT_RGB expects three bytes per pixel.
        for (std::size_t i = 0; i < count; ++i) std::memcpy(rgb.get() + i * 3, source + i * 4, 3);
        source = rgb.get();
    }
    const png_int_32 stride = static_cast<png_int_32>(width_) * (hasAlpha_ ? 4 : 3);
    png_alloc_size_t size = 0;
    // With a null buffer libpng only reports the size needed; the second call writes into `out`.
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, source, stride, nullptr)) {
        logPrint(kLogError, kTag, "PNG encoding failed: %s", png.message);
        return false;
    }
    out.resize(size);
    if (!png_image_write_to_memory(&png, &out[0], &size, 0, source, stride, nullptr)) {
        logPrint(kLogError, kTag, "PNG encoding failed: %s", png.message);
        out.clear();
        return false;
    }
    // Trims `out` to the bytes written, which the second call stored in size.
    out.resize(size);
    return true;
}

bool Image::saveToPngFile(const std::string& path) const {
    std::string bytes;
    if (!encodePng(bytes)) {
        logPrint(kLogError, kTag, "\"%s\" not written: nothing to encode", path.c_str());
        return false;
    }
    if (!FileUtils::getInstance().writeFileAtomically(path, bytes)) {
        logPrint(kLogError, kTag, "\"%s\" not written", path.c_str());
        return false;
    }
    return true;
}

void Image::premultiplyAlpha() {
    // The flag keeps a second call from multiplying again, which would darken the colours. An
    // empty image only gets the flag.
    if (premultiplied_ || isEmpty()) {
        premultiplied_ = true;
        return;
    }
    const std::size_t count = static_cast<std::size_t>(width_) * height_;
    std::uint8_t* p = data_.get();
    for (std::size_t i = 0; i < count; ++i, p += 4) {
        const unsigned a = p[3];
        // Adding 127 rounds to nearest: 200 at alpha 128 gives (25600 + 127) / 255 = 100. Alpha
        // 255 leaves the colour unchanged and alpha 0 makes it 0.
        for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>((p[c] * a + 127) / 255);
    }
    premultiplied_ = true;
}

// Rotates each pixel's bytes one place to the left, so A, R, G, B becomes R, G, B, A. It is not
// its own inverse: a second call rotates further. The alpha flags are not touched.
void Image::swapAlphaChannel() {
    const std::size_t count = static_cast<std::size_t>(width_) * height_;
    std::uint8_t* p = data_.get();
    for (std::size_t i = 0; i < count && p; ++i, p += 4) {
        const std::uint8_t first = p[0];
        p[0] = p[1];
        p[1] = p[2];
        p[2] = p[3];
        p[3] = first;
    }
}

void Image::flipVertically() {
    if (isEmpty()) return;
    const std::size_t stride = static_cast<std::size_t>(width_) * 4;
    std::unique_ptr<std::uint8_t[]> row(new std::uint8_t[stride]);
    // Swaps rows from the outside in; with 5 rows, 0 and 4 then 1 and 3 change places and row 2
    // stays.
    for (int top = 0, bottom = height_ - 1; top < bottom; ++top, --bottom) {
        std::uint8_t* a = data_.get() + top * stride;
        std::uint8_t* b = data_.get() + bottom * stride;
        std::memcpy(row.get(), a, stride);
        std::memcpy(a, b, stride);
        std::memcpy(b, row.get(), stride);
    }
}

Color4B Image::getPixel(int x, int y) const {
    if (isEmpty() || x < 0 || y < 0 || x >= width_ || y >= height_) return Color4B();
    // Row y starts y * width_ pixels in: in an image 10 wide, pixel (3, 2) is at byte (20 + 3) * 4
    // = 92. The colour is returned as stored, premultiplied or not.
    const std::uint8_t* p = data_.get() + (static_cast<std::size_t>(y) * width_ + x) * 4;
    return Color4B(p[0], p[1], p[2], p[3]);
}

}  // namespace engine
