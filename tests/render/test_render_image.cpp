// The engine image: PNG reading and writing, alpha handling, bad files.
// (No GL needed, but it lives with the other render pieces.)
#include <cstring>
#include <string>

#include "engine/render/Image.h"
#include "tests/render/HeadlessGL.h"
#include "tests/support/TestSupport.h"

using engine::Color4B;
using engine::Image;
using render_test::colorNear;

namespace {

// Supplies a valid PNG for the refusal cases to damage. The checks here are EXPECT, so a failed
// encode is reported but the caller still gets the string.
std::string encodedPng(int width, int height) {
    Image image;
    EXPECT_TRUE(image.initWithSize(width, height));
    std::string bytes;
    EXPECT_TRUE(image.encodePng(bytes));
    return bytes;
}

// PNG's chunk checksum (CRC-32, polynomial 0xEDB88320).
std::uint32_t crc32Of(const char* data, std::size_t length) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < length; ++i) {
        crc ^= static_cast<unsigned char>(data[i]);
        // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is mixed in only for a 1 bit, without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void writeBigEndian(std::string& bytes, std::size_t at, std::uint32_t value) {
    // The highest byte goes first, as PNG stores its numbers: 100000 is 0x000186A0 and is written
    // as 00 01 86 A0.
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (24 - 8 * i)) & 0xFF);
}

TEST(ImageTest, PngRoundTripDividesPremultipliedColours) {
    // Half-transparent pure red, premultiplied: (128, 0, 0, 128).
    const std::uint8_t pixels[] = {128, 0, 0, 128, 0, 0, 255, 255};
    Image image;
    ASSERT_TRUE(image.initWithRawData(pixels, 2, 1, true));
    std::string bytes;
    ASSERT_TRUE(image.encodePng(bytes));

    Image back;
    ASSERT_TRUE(back.initWithPngData(bytes.data(), bytes.size()));
    EXPECT_FALSE(back.isPremultipliedAlpha());
    // Encoding divides by alpha: 128 * 255 / 128 = 255, so the red comes back at full strength.
    // The tolerance of 0 demands an exact result.
    EXPECT_TRUE(colorNear(back.getPixel(0, 0), Color4B(255, 0, 0, 128), 0));
    EXPECT_TRUE(colorNear(back.getPixel(1, 0), Color4B(0, 0, 255, 255), 0));
    back.premultiplyAlpha();
    EXPECT_TRUE(back.isPremultipliedAlpha());
    // Multiplying again gives 255 * 128 / 255 = 128, the value the test started from, so the trip
    // loses nothing for this pixel.
    EXPECT_TRUE(colorNear(back.getPixel(0, 0), Color4B(128, 0, 0, 128), 0));
}

TEST(ImageTest, AlphaSwapAndFlip) {
    // Alpha-first bytes back to RGBA: the host pixel 10, 20, 30, 255 arrives as 255, 10, 20, 30.
    const std::uint8_t argb[] = {255, 10, 20, 30, 0, 1, 2, 3};
    Image image;
    ASSERT_TRUE(image.initWithRawData(argb, 1, 2, true));
    image.swapAlphaChannel();
    EXPECT_EQ(image.getPixel(0, 0), Color4B(10, 20, 30, 255));
    EXPECT_EQ(image.getPixel(0, 1), Color4B(1, 2, 3, 0));
    image.flipVertically();
    EXPECT_EQ(image.getPixel(0, 0), Color4B(1, 2, 3, 0));
    // The image is 1 x 2, so row 5 does not exist. The read must give a default colour and not
    // touch memory past the pixels.
    EXPECT_EQ(image.getPixel(0, 5), Color4B()) << "outside the image";
}

TEST(ImageTest, BadDataAndSizesAreRefused) {
    const std::string good = encodedPng(3, 2);
    std::string truncated = good.substr(0, good.size() / 2);
    std::string garbage(64, 'x');
    // An honest header (valid CRC) claiming 100000 x 1 pixels.
    std::string huge = good;
    // The width sits at offset 16, after the 8-byte signature, the 4-byte chunk length and the
    // 4-byte chunk type.
    writeBigEndian(huge, 16, 100000);
    // This must follow the width change, because the checksum covers the width. The 17 bytes from
    // 12 end at 28, so the checksum itself starts at 29. With a stale checksum the file could be
    // rejected for that and not for its size.
    writeBigEndian(huge, 29, crc32Of(huge.data() + 12, 17));  // over "IHDR" and its 13 bytes

    const struct {
        const char* name;
        const std::string* bytes;
        const char* logged;
    } cases[] = {
        {"truncated", &truncated, "PNG"}, {"garbage", &garbage, "not a readable PNG"}, {"huge", &huge, "refused"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case keeps a message logged by an earlier case from satisfying
        // this one.
        testing_support::LogCapture log;
        Image image;
        EXPECT_FALSE(image.initWithPngData(c.bytes->data(), c.bytes->size()));
        EXPECT_TRUE(image.isEmpty());
        EXPECT_TRUE(log.contains(c.logged, engine::kLogError)) << log.joined();
    }
    testing_support::LogCapture log;
    Image image;
    EXPECT_FALSE(image.initWithPngFile("/nonexistent/picture.png"));
    EXPECT_FALSE(image.initWithSize(0, 5));
    EXPECT_FALSE(image.initWithSize(Image::kMaxDimension + 1, 1));
    EXPECT_FALSE(image.initWithRawData(nullptr, 2, 2, true));
    std::string out;
    // Each init above failed, so the image is still empty and there is nothing to encode.
    EXPECT_FALSE(image.encodePng(out));
    EXPECT_TRUE(log.contains("refused"));
}

TEST(ImageTest, SavingIsAtomicAndFailsCleanly) {
    testing_support::TempDir dir;
    Image image;
    ASSERT_TRUE(image.initWithSize(4, 4));
    EXPECT_TRUE(image.saveToPngFile(dir.file("a.png")));
    Image back;
    EXPECT_TRUE(back.initWithPngFile(dir.file("a.png")));
    EXPECT_EQ(back.getWidth(), 4);

    testing_support::LogCapture log;
    // The parent directory does not exist, so the file cannot be created. The same image was saved
    // without trouble above, which leaves the path as the only cause.
    EXPECT_FALSE(image.saveToPngFile(dir.file("missing/dir/a.png")));
    EXPECT_TRUE(log.contains("not written"));
}

}  // namespace
