// Textures, quad batches, render targets, images and PNG files.
#include <GLES2/gl2.h>

#include <cstring>
#include <vector>

#include "engine/render/GLStateCache.h"
#include "engine/render/Image.h"
#include "engine/render/QuadBatch.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "tests/render/HeadlessGL.h"
#include "tests/support/TestSupport.h"

using engine::Color4B;
using engine::Image;
using engine::QuadBatch;
using engine::Rect;
using engine::Renderer;
using engine::Size;
using engine::Texture2D;
using render_test::colorNear;

namespace {

const Color4B kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255), kWhite(255, 255, 255, 255);
const Color4B kBlank(0, 0, 0, 0);

// 2 x 2 texels: red, green on the top row; blue, white below.
std::vector<std::uint8_t> quadrantPixels() {
    const Color4B texels[] = {kRed, kGreen, kBlue, kWhite};
    std::vector<std::uint8_t> data;
    // The bytes are packed as RGBA with no padding between rows, 16 bytes for the four texels.
    for (const Color4B& c : texels) data.insert(data.end(), {c.r, c.g, c.b, c.a});
    return data;
}

// Stretches the whole texture over rect. The source area is given in pixels and rect in points,
// and the white tint leaves the texel colours as they are.
void drawTexture(Texture2D* texture, const Rect& rect, bool flipX = false, bool flipY = false) {
    const Size pixels = texture->getContentSizeInPixels();
    const auto quad = QuadBatch::makeQuad(rect, Rect(0, 0, pixels.width, pixels.height), pixels,
                                          Color4B(255, 255, 255, 255), flipX, flipY);
    QuadBatch::drawQuads(&quad, 1, texture, engine::BlendFunc::ALPHA_PREMULTIPLIED);
}

class TextureTest : public render_test::RenderTest {};

TEST_F(TextureTest, RawPixelsRoundTripUprightAndFlipped) {
    const auto data = quadrantPixels();
    Texture2D* texture = Texture2D::createWithData(data.data(), 2, 2);
    ASSERT_NE(texture, nullptr);
    // Nearest sampling turns each texel into a flat block, 16 x 16 pixels when the texture is
    // drawn over 32 x 32.
    texture->setAliasTexParameters();
    EXPECT_EQ(texture->getPixelsWide(), 2);
    EXPECT_TRUE(texture->hasPremultipliedAlpha());
    EXPECT_EQ(texture->getContentSize(), Size(2, 2));

    struct Case {
        bool flipX, flipY;
        Color4B topLeft, topRight, bottomLeft, bottomRight;
    };
    const Case cases[] = {
        {false, false, kRed, kGreen, kBlue, kWhite},
        {true, false, kGreen, kRed, kWhite, kBlue},
        {false, true, kBlue, kWhite, kRed, kGreen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "flipX " << c.flipX << " flipY " << c.flipY);
        clear(0, 0, 0, 0);
        drawTexture(texture, Rect(0, 0, 32, 32), c.flipX, c.flipY);
        // Frame pixels count from the bottom, so y = 24 is in the upper half of the square and y =
        // 8 in the lower. Each check hits the middle of one block.
        EXPECT_TRUE(colorNear(pixel(8, 24), c.topLeft));
        EXPECT_TRUE(colorNear(pixel(24, 24), c.topRight));
        EXPECT_TRUE(colorNear(pixel(8, 8), c.bottomLeft));
        EXPECT_TRUE(colorNear(pixel(24, 8), c.bottomRight));
        // The square ends at x = 32, so this pixel must stay blank in each flip.
        EXPECT_TRUE(colorNear(pixel(40, 8), kBlank));
    }
}

TEST_F(TextureTest, SubRectangleAndContentScale) {
    const auto data = quadrantPixels();
    // The factor matters when the texture is created: 2 pixels / 2 = 1 point. It is restored at
    // once, and the size checked below is still 1 x 1, so the texture keeps the factor it was made
    // with.
    Renderer::getInstance().setContentScaleFactor(2.0f);
    Texture2D* texture = Texture2D::createWithData(data.data(), 2, 2);
    Renderer::getInstance().setContentScaleFactor(1.0f);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getContentSize(), Size(1, 1));
    // With smooth sampling the pixels near the edge of the quad would mix in the red, blue and
    // white neighbours, and the green checks would fail.
    texture->setAliasTexParameters();
    // The green texel only: x 1..2, y 0..1 from the top.
    const auto quad = QuadBatch::makeQuad(Rect(0, 0, 16, 16), Rect(1, 0, 1, 1), Size(2, 2), kWhite);
    QuadBatch::drawQuads(&quad, 1, texture, engine::BlendFunc::ALPHA_PREMULTIPLIED);
    EXPECT_TRUE(colorNear(pixel(2, 2), kGreen));
    EXPECT_TRUE(colorNear(pixel(14, 14), kGreen));
}

TEST_F(TextureTest, ColourTintMultipliesTexels) {
    const std::uint8_t white[] = {255, 255, 255, 255};
    Texture2D* texture = Texture2D::createWithData(white, 1, 1);
    ASSERT_NE(texture, nullptr);
    // The texel is white, so the product with the tint is the tint itself and any error in the
    // multiplication shows directly.
    const auto quad = QuadBatch::makeQuad(Rect(0, 0, 8, 8), Rect(0, 0, 1, 1), Size(1, 1), Color4B(255, 128, 0, 255));
    QuadBatch::drawQuads(&quad, 1, texture, engine::BlendFunc::ALPHA_PREMULTIPLIED);
    EXPECT_TRUE(colorNear(pixel(4, 4), Color4B(255, 128, 0, 255)));
}

TEST_F(TextureTest, RefusedSizesLogAndLeaveNoGLError) {
    const int maxSize = Renderer::getInstance().getMaxTextureSize();
    GLint queried = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &queried);
    ASSERT_GT(maxSize, 0);
    // The renderer's own limit has to agree with what GL reports, because the sizes below are
    // built from it.
    EXPECT_EQ(maxSize, queried);
    // The list has zero on both sides and on each side alone, a negative width, and one past the
    // limit in each direction.
    const struct { int wide, high; } sizes[] = {{0, 0}, {0, 4}, {4, 0}, {-1, 4}, {maxSize + 1, 1}, {1, maxSize + 1}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(::testing::Message() << size.wide << " x " << size.high);
        testing_support::LogCapture log;
        // The missing data is not what causes the refusal: the same null pointer is accepted below
        // with an allowed size.
        EXPECT_EQ(Texture2D::createWithData(nullptr, size.wide, size.high), nullptr);
        EXPECT_TRUE(log.contains("refused", engine::kLogError)) << log.joined();
        // Passing a negative or oversized texture to GL would leave an error behind, so a clean
        // state shows the size was turned down first.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    // The largest size itself is allowed (content left undefined: no upload of data).
    Texture2D* largest = Texture2D::createWithData(nullptr, maxSize, 1);
    ASSERT_NE(largest, nullptr);
    EXPECT_EQ(largest->getPixelsWide(), maxSize);

    testing_support::LogCapture log;
    // An image that was never filled has no size, so it must be refused like a texture of zero
    // width.
    Image empty;
    EXPECT_EQ(Texture2D::createWithImage(&empty), nullptr);
    EXPECT_EQ(engine::RenderTarget::create(0, 8), nullptr);
    EXPECT_TRUE(log.contains("refused"));
}

TEST_F(TextureTest, ABatchIsOneDrawCallPerIndexRange) {
    const std::uint8_t white[] = {255, 255, 255, 255};
    Texture2D* texture = Texture2D::createWithData(white, 1, 1);
    ASSERT_NE(texture, nullptr);
    QuadBatch batch;
    // 1,000 quads of 1 x 1 point in a 40 x 25 grid.
    for (int i = 0; i < 1000; ++i) {
        // i % 40 is the column and i / 40 the row. The last quad, 999, lands on (39, 24), the far
        // corner checked below.
        const float x = static_cast<float>(i % 40), y = static_cast<float>(i / 40);
        batch.addQuad(QuadBatch::makeQuad(Rect(x, y, 1, 1), Rect(0, 0, 1, 1), Size(1, 1), kRed));
    }
    Renderer& renderer = Renderer::getInstance();
    // Creating the texture may have left it bound. Forgetting the cached state makes the first
    // draw bind it, so the expected count of 1 does not depend on what ran before.
    engine::GLStateCache::invalidate();
    renderer.resetCounters();
    batch.draw(texture, engine::BlendFunc::ALPHA_PREMULTIPLIED);
    EXPECT_EQ(renderer.getDrawCalls(), 1u);
    EXPECT_EQ(renderer.getTextureBinds(), 1u);
    EXPECT_TRUE(colorNear(pixel(0, 0), kRed));
    EXPECT_TRUE(colorNear(pixel(39, 24), kRed));
    EXPECT_TRUE(colorNear(pixel(0, 25), kBlank));
    batch.draw(texture, engine::BlendFunc::ALPHA_PREMULTIPLIED);
    // The counters were not reset between the two draws, so a count still at 1 means the second
    // draw bound nothing.
    EXPECT_EQ(renderer.getTextureBinds(), 1u) << "the same texture is not bound again";

    // Past the 16-bit index range the batch splits.
    batch.quads().resize(QuadBatch::kMaxQuadsPerDraw + 10, batch.quads().front());
    renderer.resetCounters();
    batch.draw(texture, engine::BlendFunc::ALPHA_PREMULTIPLIED);
    // The batch holds ten quads more than one draw can take, so it needs one full draw and a
    // second for the rest.
    EXPECT_EQ(renderer.getDrawCalls(), 2u);
    // Nothing to draw, nothing counted.
    renderer.resetCounters();
    QuadBatch().draw(texture, engine::BlendFunc::ALPHA_PREMULTIPLIED);
    // The batch is still full of quads here, so only the missing texture can explain why nothing
    // is counted.
    batch.draw(nullptr, engine::BlendFunc::ALPHA_PREMULTIPLIED);
    EXPECT_EQ(renderer.getDrawCalls(), 0u);
}

TEST_F(TextureTest, RenderTargetCapturesDrawingAndRestoresTheFrame) {
    engine::RenderTarget* target = engine::RenderTarget::create(16, 8);
    ASSERT_NE(target, nullptr);
    target->beginWithClear(0, 0, 1, 1);
    EXPECT_TRUE(target->isActive());
    // Red over the left half of the target's 16 x 8 points.
    const std::uint8_t red[] = {255, 0, 0, 255};
    Texture2D* texel = Texture2D::createWithData(red, 1, 1);
    ASSERT_NE(texel, nullptr);
    // Only the left 8 of the 16 points are painted red. The right half keeps the blue of the
    // clear, so both the clear and the drawing can be checked.
    drawTexture(texel, Rect(0, 0, 8, 8));
    // Drawing goes to the target until this call. It has to come before the checks on the frame
    // below.
    target->end();

    // The frame was not touched and its viewport is back.
    EXPECT_TRUE(colorNear(pixel(4, 4), kBlank));
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    // GL fills in x, y, width and height, so index 2 is the width. It must be the frame's again,
    // not the target's 16.
    EXPECT_EQ(viewport[2], kWidth);

    Image* image = target->newImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getWidth(), 16);
    EXPECT_EQ(image->getHeight(), 8);
    // The colours change only from left to right, so these two checks do not depend on the row
    // order of the image.
    EXPECT_TRUE(colorNear(image->getPixel(2, 4), kRed));
    EXPECT_TRUE(colorNear(image->getPixel(13, 4), kBlue));
    image->release();

    // Drawn on screen: the target's texture shows what was drawn into it.
    target->getTexture()->setAliasTexParameters();
    // A target's first row in memory is its bottom one, while a quad takes the first row as the
    // top. The vertical flip makes up for that.
    drawTexture(target->getTexture(), Rect(0, 0, 16, 8), false, true);
    EXPECT_TRUE(colorNear(pixel(2, 4), kRed));
    EXPECT_TRUE(colorNear(pixel(13, 4), kBlue));
}

TEST_F(TextureTest, RenderTargetImageRebuildsTheSameTexture) {
    engine::RenderTarget* target = engine::RenderTarget::create(4, 4);
    ASSERT_NE(target, nullptr);
    target->beginWithClear(0, 0, 0, 0);
    const auto data = quadrantPixels();
    Texture2D* source = Texture2D::createWithData(data.data(), 2, 2);
    // Each source texel covers 2 x 2 pixels of the target. Nearest sampling keeps those blocks
    // pure, so the corner pixels can be compared with plain colours.
    source->setAliasTexParameters();
    // Drawn flipped, so the target's texture reads upright as a texture.
    drawTexture(source, Rect(0, 0, 4, 4), false, true);
    target->end();
    // The flip put red at the bottom of the target, which is row 0 in memory. The image must keep
    // that order, because createWithImage takes row 0 as the top.
    Image* image = target->newImage();
    ASSERT_NE(image, nullptr);
    // In texture order the first row is the top of the picture: red, green.
    EXPECT_TRUE(colorNear(image->getPixel(0, 0), kRed));
    EXPECT_TRUE(colorNear(image->getPixel(3, 0), kGreen));
    EXPECT_TRUE(colorNear(image->getPixel(0, 3), kBlue));
    Texture2D* copy = Texture2D::createWithImage(image);
    // The image is released before the copy is drawn, so the texture must have its own pixels by
    // then.
    image->release();
    ASSERT_NE(copy, nullptr);
    copy->setAliasTexParameters();
    drawTexture(copy, Rect(0, 0, 32, 32));
    // Frame y = 28 is near the top of the 32 x 32 square, so red is at the upper left and white at
    // the lower right, as in the source.
    EXPECT_TRUE(colorNear(pixel(4, 28), kRed));
    EXPECT_TRUE(colorNear(pixel(28, 4), kWhite));
}

TEST_F(TextureTest, FrameReadBackWritesAPngThatReadsBack) {
    testing_support::TempDir dir;
    // The background is opaque black, so the pixels around the texture read back with alpha 255.
    clear(0, 0, 0, 1);
    const auto data = quadrantPixels();
    Texture2D* texture = Texture2D::createWithData(data.data(), 2, 2);
    texture->setAliasTexParameters();
    drawTexture(texture, Rect(16, 16, 32, 32));
    const std::string path = dir.file("frame.png");
    ASSERT_TRUE(surface_->writeFramePng(path));

    Image image;
    ASSERT_TRUE(image.initWithPngFile(path));
    EXPECT_EQ(image.getWidth(), kWidth);
    // PNG stores colours that are not premultiplied, and loading leaves them that way until
    // premultiplyAlpha is called.
    EXPECT_FALSE(image.isPremultipliedAlpha());
    // Picture order: row 0 is the top of the frame.
    EXPECT_TRUE(colorNear(image.getPixel(20, 20), kRed));
    // The quad spans 16 to 48 on both axes, with its middle at 32. Picture row 20 is in its upper
    // half and row 44 in its lower, so an upside-down file would swap red for blue and white for
    // green.
    EXPECT_TRUE(colorNear(image.getPixel(44, 44), kWhite));
    EXPECT_TRUE(colorNear(image.getPixel(2, 2), Color4B(0, 0, 0, 255)));
}

}  // namespace
