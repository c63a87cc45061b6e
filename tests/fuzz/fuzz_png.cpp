// PNG decoding (engine::Image::initWithPngData), as textures load pictures.
// A decoded image is encoded again and decoded again: the pixels must match.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/render/Image.h"
#include "tests/fuzz/FuzzSupport.h"

using fuzz_support::use;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_support::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto* image = new engine::Image();
    const bool ok = image->initWithPngData(data, size);
    use(ok);
    if (ok != !image->isEmpty()) {
        std::fprintf(stderr, "initWithPngData answered %d with %s image\n", ok, image->isEmpty() ? "an empty" : "an");
        std::abort();
    }
    if (ok) {
        const int width = image->getWidth();
        const int height = image->getHeight();
        use(image->getPixel(width - 1, height - 1).a);
        use(image->getPixel(width, 0).a);  // outside: transparent black
        // Small pictures only: a large one costs time and finds nothing new.
        if (image->getDataLength() <= 64 * 64 * 4) {
            std::string encoded;
            if (!image->encodePng(encoded)) std::abort();
            auto* again = new engine::Image();
            if (!again->initWithPngData(encoded.data(), encoded.size()) || again->getWidth() != width ||
                again->getHeight() != height ||
                std::memcmp(again->getData(), image->getData(), image->getDataLength()) != 0) {
                std::fprintf(stderr, "a %d x %d image changed through encodePng\n", width, height);
                std::abort();
            }
            again->release();
        }
    }
    image->release();
    return 0;
}
