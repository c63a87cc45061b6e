// Number strips: values rendered with FreeType side by side into one texture,
// one cell each, readable upright, surviving the loss of the context.
#include <GLES2/gl2.h>

#include <cstdlib>
#include <string>

#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Boxed.h"
#include "engine/base/String.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/MatrixStack.h"
#include "engine/render/QuadBatch.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureReloadRegistry.h"
#include "generic/gui/BrGenGuiUtils.h"
#include "tests/render/HeadlessGL.h"
#include "tests/support/TestSupport.h"

using engine::Color4B;
using engine::Image;
using engine::Rect;
using engine::Renderer;
using engine::Size;
using engine::Texture2D;

namespace {

// Ink of the columns x0..x1 (exclusive) of an image: how much, and where.
struct Ink {
    double amount = 0;
    double sumX = 0;
    double sumY = 0;
    double centreX() const { return sumX / amount; }
    double centreY() const { return sumY / amount; }
};

Ink inkIn(const Image& image, int x0, int x1) {
    Ink ink;
    for (int y = 0; y < image.getHeight(); ++y) {
        for (int x = x0; x < x1; ++x) {
            const double a = image.getPixel(x, y).a;
            ink.amount += a;
            ink.sumX += a * (x + 0.5);
            ink.sumY += a * (y + 0.5);
        }
    }
    return ink;
}

// How many pixels of light text lie on the topmost and on the lowest row of
// the columns x0..x1 (exclusive) that have any, in a frame of dark background.
void topAndBottomTextWidths(const Image& frame, int x0, int x1, int& top, int& bottom) {
    auto widthOfRow = [&](int y) {
        int count = 0;
        for (int x = x0; x < x1; ++x) count += frame.getPixel(x, y).r > 128 ? 1 : 0;
        return count;
    };
    top = bottom = 0;
    for (int y = 0; y < frame.getHeight() && top == 0; ++y) top = widthOfRow(y);
    for (int y = frame.getHeight() - 1; y >= 0 && bottom == 0; --y) bottom = widthOfRow(y);
}

class GuiNumberStripTest : public render_test::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        if (HasFatalFailure()) return;
        // The host's narrow font when the assets are installed, else a system one.
        const std::string assets = std::string(LINKOLO_SOURCE_DIR) + "/host/assets/";
        if (engine::FileUtils::getInstance().isFileExist(assets + "fonts/Arial Narrow Bold.ttf")) {
            Renderer::getInstance().addResourceDirectory(assets);
            font_ = "fonts/Arial Narrow Bold.ttf";
        } else {
            font_ = render_test::findTestFont();
        }
        if (font_.empty()) GTEST_SKIP() << "no font installed (fonts-liberation or fonts-dejavu-core)";
    }
    void TearDown() override {
        Renderer::getInstance().clearResourceDirectories();
        RenderTest::TearDown();
    }
    // The texture 1:1 with its bottom left at (x, y) of the frame.
    void draw(Texture2D* texture, float x, float y) {
        const Size px = texture->getContentSizeInPixels();
        const auto quad = engine::QuadBatch::makeQuad(Rect(x, y, px.width, px.height), Rect(0, 0, px.width, px.height),
                                                      px, Color4B(255, 255, 255, 255));
        engine::QuadBatch::drawQuads(&quad, 1, texture, engine::BlendFunc::ALPHA_PREMULTIPLIED);
    }
    // The frame resized to hold a strip, with its projection.
    void useFrame(int wide, int high) {
        ASSERT_TRUE(surface_->resize(wide, high));
        ASSERT_TRUE(surface_->makeCurrent());
        glViewport(0, 0, wide, high);
        engine::MatrixStack::getInstance().setOrthographicProjection(static_cast<float>(wide),
                                                                     static_cast<float>(high));
    }

    std::string font_;
};

TEST_F(GuiNumberStripTest, DigitsSitCentredInConsecutiveCells) {
    for (const float cellWide : {20.0f, 19.2f}) {  // a fraction of a unit counts as a whole one
        SCOPED_TRACE(cellWide);
        Texture2D* strip =
            BrGenGuiUtils::textureForValuesRange(0, 10, Size(cellWide, 30), font_.c_str(), 20, false, nullptr);
        ASSERT_NE(strip, nullptr);
        EXPECT_EQ(strip->getPixelsWide(), 200);
        EXPECT_EQ(strip->getPixelsHigh(), 30);
        EXPECT_TRUE(strip->hasPremultipliedAlpha());
        EXPECT_TRUE(strip->isAntiAliased());

        // The pixels the strip comes back from after a context loss are its own.
        const Image* image = engine::TextureReloadRegistry::getInstance().getImage(strip);
        ASSERT_NE(image, nullptr);
        ASSERT_EQ(image->getWidth(), 200);
        ASSERT_EQ(image->getHeight(), 30);
        for (int k = 0; k < 10; ++k) {
            const Ink ink = inkIn(*image, k * 20, k * 20 + 20);
            ASSERT_GT(ink.amount, 255 * 8) << "digit " << k;
            EXPECT_NEAR(ink.centreX(), k * 20 + 10, 2.5) << "digit " << k;
            EXPECT_NEAR(ink.centreY(), 15, 4.0) << "digit " << k;
            // Nothing spills to the cell's border columns.
            EXPECT_EQ(inkIn(*image, k * 20, k * 20 + 1).amount, 0) << "digit " << k;
            EXPECT_EQ(inkIn(*image, k * 20 + 19, k * 20 + 20).amount, 0) << "digit " << k;
        }
    }
}

TEST_F(GuiNumberStripTest, StripReadsUprightAndSurvivesAContextLoss) {
    Texture2D* strip = BrGenGuiUtils::textureForValuesRange(0, 10, Size(20, 30), font_.c_str(), 20, false, nullptr);
    ASSERT_NE(strip, nullptr);
    strip->retain();
    // The render texture that drew it goes with the pool; the texture stays.
    engine::AutoreleasePool::getInstance().drain();

    useFrame(220, 40);
    clear(0.1f, 0.1f, 0.3f, 1);
    draw(strip, 10, 5);
    Image* before = surface_->newImageFromFrame();
    ASSERT_NE(before, nullptr);
    // A 7 has its bar at the top: on screen (image rows top first) the first
    // inked row is wide and the last one narrow.
    int top = 0, bottom = 0;
    topAndBottomTextWidths(*before, 10 + 7 * 20, 10 + 8 * 20, top, bottom);
    EXPECT_GT(top, bottom + 2) << "top row " << top << ", bottom row " << bottom;
    if (const char* out = std::getenv("LINKOLO_RENDER_OUT")) before->saveToPngFile(std::string(out) + "/strip.png");

    ASSERT_TRUE(surface_->recreateContext());
    ASSERT_TRUE(Renderer::getInstance().reloadAfterContextLoss());
    useFrame(220, 40);
    clear(0.1f, 0.1f, 0.3f, 1);
    draw(strip, 10, 5);
    Image* after = surface_->newImageFromFrame();
    ASSERT_NE(after, nullptr);
    int differing = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 220; ++x) differing += before->getPixel(x, y) != after->getPixel(x, y) ? 1 : 0;
    }
    EXPECT_EQ(differing, 0);
    before->release();
    after->release();
    strip->release();
}

TEST_F(GuiNumberStripTest, ValuesOfOtherKindsLeaveTheirCellEmpty) {
    engine::Array* values = engine::Array::create();
    values->addObject(engine::String::create("ab"));
    values->addObject(engine::Integer::create(42));
    values->addObject(engine::Float::create(3.5f));
    values->addObject(engine::String::create("7"));
    engine::FontDefinition style;
    style.alignment = engine::TextHAlignment::LEFT;
    style.vertAlignment = engine::TextVAlignment::CENTER;
    Texture2D* strip = BrGenGuiUtils::textureForValues(values, Size(30, 24), font_.c_str(), 16, true, &style);
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->getPixelsWide(), 120);
    const Image* image = engine::TextureReloadRegistry::getInstance().getImage(strip);
    ASSERT_NE(image, nullptr);
    for (int k : {0, 1, 3}) {
        const Ink ink = inkIn(*image, k * 30, k * 30 + 30);
        EXPECT_GT(ink.amount, 255 * 4) << k;
        // Left aligned by the style: the ink leans to the cell's left half.
        EXPECT_LT(ink.centreX(), k * 30 + 15) << k;
    }
    EXPECT_EQ(inkIn(*image, 60, 90).amount, 0);
}

TEST_F(GuiNumberStripTest, UnusableStripsAreRefusedWithALogLine) {
    const int largest = Renderer::getInstance().getMaxTextureSize();
    ASSERT_GT(largest, 0);
    struct Case {
        const char* name;
        int count;
        Size cell;
    } cases[] = {
        {"no values", 0, Size(20, 30)},
        {"negative count", -5, Size(20, 30)},
        {"no width", 10, Size(0, 30)},
        {"no height", 10, Size(20, 0)},
        {"wider than the largest texture", largest / 10 + 1, Size(10, 30)},
        {"higher than the largest texture", 1, Size(20, static_cast<float>(largest) + 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::LogCapture log;
        EXPECT_EQ(BrGenGuiUtils::textureForValuesRange(1, c.count, c.cell, font_.c_str(), 12, false, nullptr), nullptr);
        EXPECT_TRUE(log.contains("refused", engine::kLogError)) << log.joined();
        EXPECT_TRUE(Renderer::checkGLError(c.name));
    }
    testing_support::LogCapture log;
    EXPECT_EQ(BrGenGuiUtils::textureForValues(nullptr, Size(20, 30), font_.c_str(), 12, false, nullptr), nullptr);
}

}  // namespace
