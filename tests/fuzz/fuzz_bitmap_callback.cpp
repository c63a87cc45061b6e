// The host's bitmap callback (nativeInitBitmapDC) as the host would call it
// from inside a request: the reported width and height and the byte array
// come from the input, and a stand-in JNI environment plays the host. The
// input is width (4 bytes, little-endian), height (4 bytes), one byte of
// flags, then the array's bytes.
//
// Checked for every input: the image is filled exactly when the host's
// answer is usable (both sides 1..65535, an array holding at least
// width x height x 4 bytes); then it has that size and holds the host's
// bytes as they were sent; otherwise it holds nothing and the receiver keeps
// nothing. A second request right after gives an image of its own and leaves
// the first as it was. Every Java reference made is deleted.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/base/Color.h"
#include "generic/gui/BrGenGuiImage.h"
#include "generic/gui/GenNativeBitmapDC.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/support/FakeJni.h"

namespace {

enum Flags : std::uint8_t {
    kNullArray = 1,     // the host hands back no array
    kNoCallback = 2,    // the host returns without calling back
    kSecondImage = 4,   // a second request follows, answered with a 1 x 1 bitmap
    kTextRequest = 8,   // a text request (two Java strings) instead of a star
};

std::int32_t readInt(const std::uint8_t* p) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | p[i];
    std::int32_t out;
    std::memcpy(&out, &value, sizeof out);
    return out;
}

[[noreturn]] void fail(const char* what, std::int32_t width, std::int32_t height, std::size_t bytes) {
    std::fprintf(stderr, "%s (host answered %d x %d with %zu bytes)\n", what, width, height, bytes);
    std::abort();
}

struct Answer {
    jint width = 0;
    jint height = 0;
    bool nullArray = false;
    bool callBack = true;
};

bool request(BrGenGuiImage* image, bool text) {
    const engine::Color4F colour(0.1f, 0.2f, 0.3f, 0.4f);
    if (text) {
        return image->initWithTextInRect("Ab", "font.ttf", 12, engine::TextHAlignment::CENTER, 20, 10, colour, colour);
    }
    return image->initWithStar(8, 8, colour);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_support::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 9) return 0;
    const std::int32_t width = readInt(data);
    const std::int32_t height = readInt(data + 4);
    const std::uint8_t flags = data[8];
    const std::vector<std::uint8_t> sent(data + 9, data + size);

    testing_support::FakeJni jni;
    jni.installAsJavaVM();
    Answer answer{width, height, (flags & kNullArray) != 0, (flags & kNoCallback) == 0};
    jni.onStaticCall = [&](const std::string&, const jvalue*) {
        if (!answer.callBack) return;
        Java_com_brellinpuzzles_generic_GenNativeBitmap_nativeInitBitmapDC(jni.env(), nullptr, answer.width,
                                                                           answer.height,
                                                                           answer.nullArray ? nullptr : jni.array());
    };
    jni.bytes = sent;

    auto* image = new BrGenGuiImage();
    const bool filled = request(image, (flags & kTextRequest) != 0);
    const std::uint64_t needed = static_cast<std::uint64_t>(width > 0 ? width : 0) *
                                 static_cast<std::uint64_t>(height > 0 ? height : 0) * 4;
    const bool usable = answer.callBack && !answer.nullArray && width >= 1 && width <= GenNativeBitmapDC::kMaxEdge &&
                        height >= 1 && height <= GenNativeBitmapDC::kMaxEdge && needed <= sent.size();
    if (filled != usable) fail(filled ? "unusable bitmap taken" : "usable bitmap refused", width, height, sent.size());
    if (GenNativeBitmapDC::getInstance().getPixels()) fail("the receiver kept a buffer", width, height, sent.size());
    std::vector<std::uint8_t> first;
    if (filled) {
        if (image->getWidth() != width || image->getHeight() != height || !image->getData() ||
            !image->isPremultipliedAlpha() || !image->hasAlpha()) {
            fail("wrong image", width, height, sent.size());
        }
        first.assign(image->getData(), image->getData() + needed);
        if (std::memcmp(first.data(), sent.data(), needed) != 0) fail("pixels not as sent", width, height, sent.size());
    } else if (!image->isEmpty()) {
        fail("a refused image holds pixels", width, height, sent.size());
    }

    if (flags & kSecondImage) {
        answer = Answer{1, 1, false, true};
        jni.bytes = {1, 2, 3, 4};
        auto* second = new BrGenGuiImage();
        if (!request(second, false) || second->getWidth() != 1 || std::memcmp(second->getData(), "\1\2\3\4", 4) != 0) {
            fail("second request", width, height, sent.size());
        }
        if (filled && std::memcmp(image->getData(), first.data(), needed) != 0) {
            fail("the second request changed the first image", width, height, sent.size());
        }
        second->release();
    }
    image->release();

    // Each request makes its class reference and, for text, two strings.
    const std::size_t made = jni.methods.size() + 2 * static_cast<std::size_t>((flags & kTextRequest) != 0);
    if (static_cast<std::size_t>(jni.deletedRefs) != made) fail("local references left", width, height, sent.size());
    GenNativeBitmapDC::getInstance().clearBitmap();
    fuzz_support::drain();
    return 0;
}
