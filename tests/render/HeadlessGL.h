#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/base/Color.h"
#include "engine/platform/EglSurface.h"

namespace render_test {

// The process's one headless context (surfaceless Mesa pbuffer), made on
// first use and kept until exit; null when it cannot be made.
engine::EglSurface* sharedSurface();

// A font from Debian's fonts-dejavu-core or fonts-liberation, "" when none is
// installed.
std::string findTestFont();

// Every render test starts from the same state: a current context with a
// kWidth x kHeight surface, viewport and projection of that size in points
// (origin bottom left), identity model-view, premultiplied blending, counters
// at zero, the frame cleared to transparent black.
class RenderTest : public ::testing::Test {
public:
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 64;

protected:
    void SetUp() override;
    void TearDown() override;

    // The frame's pixel at (x, y), GL coordinates: (0, 0) is the bottom left.
    engine::Color4B pixel(int x, int y) const;
    void clear(float r, float g, float b, float a);

    engine::EglSurface* surface_ = nullptr;
};

// Colour equality within `tolerance` per channel, with a readable message.
::testing::AssertionResult colorNear(const engine::Color4B& actual, const engine::Color4B& expected, int tolerance = 2);

}  // namespace render_test
