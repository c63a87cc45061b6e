// Inputs the fuzz targets (tests/fuzz) found faults with, kept as plain tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/render/Image.h"
#include "tests/support/TestSupport.h"

namespace {

std::string bigEndian(std::uint32_t value) {
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((value >> (24 - 8 * i)) & 0xFF);
    return bytes;
}

std::uint32_t crc32Of(const std::string& data) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : data) {
        crc ^= byte;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

std::string chunk(const std::string& type, const std::string& data) {
    return bigEndian(static_cast<std::uint32_t>(data.size())) + type + data + bigEndian(crc32Of(type + data));
}

}  // namespace

// libpng allocates what a chunk's length field says before it reads the
// chunk: four damaged bytes made it ask for 1.2 GB. Such a file is refused
// before libpng sees it; well-formed extra chunks and bytes after "IEND" are not.
TEST(FuzzRegressionTest, PngChunkLongerThanTheDataIsRefusedUpFront) {
    engine::Image source;
    ASSERT_TRUE(source.initWithSize(1, 1));
    std::string png;
    ASSERT_TRUE(source.encodePng(png));
    const std::size_t afterHeader = 8 + 25;  // signature, then "IHDR" with its 13 bytes

    const struct {
        const char* name;
        std::string bytes;
        bool accepted;
    } cases[] = {
        // The fuzzer's input: "IDAT" read as the length of an "iTXt" chunk.
        {"length past the end",
         png.substr(0, afterHeader) + "IDATiTXt" + std::string(12, 'K') + png.substr(afterHeader), false},
        {"length past the end, last chunk", png.substr(0, png.size() - 12) + bigEndian(64) + "IEND", false},
        {"extra text chunk",
         png.substr(0, afterHeader) + chunk("tEXt", std::string("Title\0Dots", 10)) + png.substr(afterHeader), true},
        {"bytes after IEND", png + bigEndian(0xFFFFFFF0u) + "junk", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::LogCapture log;
        engine::Image image;
        EXPECT_EQ(image.initWithPngData(c.bytes.data(), c.bytes.size()), c.accepted) << log.joined();
        EXPECT_EQ(log.contains("runs past the end of the data", engine::kLogError), !c.accepted) << log.joined();
    }
}
