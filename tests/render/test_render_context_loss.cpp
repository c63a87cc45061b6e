// A real loss of the GL context (the context is destroyed and a new one made)
// followed by Renderer::reloadAfterContextLoss: textures come back from their
// registered sources, programs are rebuilt, render targets work again, and
// nothing left over from the old context deletes a live object.
#include <GLES2/gl2.h>

#include "engine/render/DrawPrimitives.h"
#include "engine/render/GLProgramCache.h"
#include "engine/render/Image.h"
#include "engine/render/QuadBatch.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/render/TextureReloadRegistry.h"
#include "tests/render/HeadlessGL.h"
#include "tests/support/TestSupport.h"

using engine::Color4B;
using engine::Image;
using engine::QuadBatch;
using engine::Rect;
using engine::Renderer;
using engine::Size;
using engine::Texture2D;
using engine::TextureReloadRegistry;
using render_test::colorNear;

namespace {

// kBlank is also the colour loseContext clears to, so a pixel that nothing has drawn on reads as
// kBlank.
const Color4B kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlank(0, 0, 0, 0);

class ContextLossTest : public render_test::RenderTest {
protected:
    // Stands for the whole loss: a new context, the renderer's reload, then a known viewport and
    // an empty frame. A failed ASSERT returns from this helper only, so the calling test still
    // runs on, already marked as failed.
    void loseContext() {
        ASSERT_TRUE(surface_->recreateContext());
        ASSERT_TRUE(Renderer::getInstance().reloadAfterContextLoss());
        // Viewport and clear colour are context state, so nothing set before the loss carries over
        // to the new context.
        glViewport(0, 0, kWidth, kHeight);
        clear(0, 0, 0, 0);
    }
    // The texture drawn 1:1 at (x, y) (bottom left), nearest texels.
    void draw(Texture2D* texture, float x, float y) {
        texture->setAliasTexParameters();
        const Size px = texture->getContentSizeInPixels();
        // Target size and source size are both the pixel size, so one texel covers one pixel: a 2
        // x 2 texture drawn at x = 20 fills columns 20 and 21.
        const auto quad = QuadBatch::makeQuad(Rect(x, y, px.width, px.height), Rect(0, 0, px.width, px.height), px,
                                              Color4B(255, 255, 255, 255));
        // With premultiplied blending a fully transparent texel leaves the frame as it was.
        QuadBatch::drawQuads(&quad, 1, texture, engine::BlendFunc::ALPHA_PREMULTIPLIED);
    }
};

// Builds size * size RGBA texels, 16 bytes for size 2, and registers no image for them. The caller
// owns the reference from new and must release it.
Texture2D* solidTexture(const Color4B& c, int size) {
    std::vector<std::uint8_t> data;
    for (int i = 0; i < size * size; ++i) data.insert(data.end(), {c.r, c.g, c.b, c.a});
    Texture2D* texture = new Texture2D();
    EXPECT_TRUE(texture->initWithData(data.data(), size, size));
    return texture;
}

TEST_F(ContextLossTest, TexturesComeBackFromTheirSources) {
    testing_support::TempDir dir;
    // From an image registered with the registry.
    Image* image = new Image();
    const std::uint8_t red[] = {255, 0, 0, 255};
    ASSERT_TRUE(image->initWithRawData(red, 1, 1, true));
    Texture2D* fromImage = Texture2D::createWithImage(image);
    ASSERT_NE(fromImage, nullptr);
    // Holds the texture across the reload; the release at the end of the test pairs with it.
    fromImage->retain();
    TextureReloadRegistry::getInstance().registerImage(fromImage, image);
    image->release();  // the registry keeps it
    // From a PNG file through the cache.
    Image green;
    // The temporary vector lives until the end of the full expression, so the pointer stays valid
    // for the whole call.
    ASSERT_TRUE(green.initWithRawData(std::vector<std::uint8_t>{0, 255, 0, 255}.data(), 1, 1, false));
    ASSERT_TRUE(green.saveToPngFile(dir.file("green.png")));
    Texture2D* fromFile = engine::TextureCache::getInstance().addImage(dir.file("green.png"));
    ASSERT_NE(fromFile, nullptr);
    EXPECT_EQ(engine::TextureCache::getInstance().addImage(dir.file("green.png")), fromFile) << "cached by path";
    // Without a source.
    Texture2D* bare = solidTexture(kRed, 2);

    loseContext();

    // The draws start ten pixels apart, so the small textures cannot overlap and each pixel read
    // belongs to one of them.
    draw(fromImage, 0, 0);
    draw(fromFile, 10, 0);
    draw(bare, 20, 0);
    EXPECT_TRUE(colorNear(pixel(0, 0), kRed));
    EXPECT_TRUE(colorNear(pixel(10, 0), kGreen));
    EXPECT_TRUE(colorNear(pixel(20, 0), kBlank)) << "no source: same size, transparent";
    EXPECT_EQ(bare->getPixelsWide(), 2);
    EXPECT_NE(bare->getName(), 0u);

    bare->release();
    fromImage->release();
    // The cache is shared by the whole process; emptying it keeps the entry for this temporary
    // path out of later tests.
    engine::TextureCache::getInstance().removeAllTextures();
}

TEST_F(ContextLossTest, TextTexturesAreRasterisedAgain) {
    const std::string font = render_test::findTestFont();
    if (font.empty()) GTEST_SKIP() << "no font installed";
    engine::FontDefinition def;
    def.fontName = font;
    def.fontSize = 30;
    def.dimensions = Size(32, 32);
    def.vertAlignment = engine::TextVAlignment::CENTER;
    Texture2D* label = Texture2D::createWithString("W", def);
    ASSERT_NE(label, nullptr);
    draw(label, 0, 0);
    // Reads the frame into an Image while the old context still exists; after the loss there would
    // be nothing to read.
    Image* before = surface_->newImageFromFrame();

    loseContext();
    draw(label, 0, 0);
    Image* after = surface_->newImageFromFrame();
    ASSERT_TRUE(before && after);
    int inked = 0, differing = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // Adds 1 for each pixel more than about half opaque, as the bool converts to int.
            inked += before->getPixel(x, y).a > 128;
            // Compares exactly, without the tolerance of colorNear: the same text and definition
            // must give the same pixels.
            differing += before->getPixel(x, y) != after->getPixel(x, y);
        }
    }
    // Without this check two empty frames would pass as equal.
    EXPECT_GT(inked, 20);
    EXPECT_EQ(differing, 0);
    before->release();
    after->release();
}

TEST_F(ContextLossTest, ProgramsAreNewObjectsAndOldOnesDeleteNothing) {
    engine::GLProgramCache& cache = engine::GLProgramCache::getInstance();
    engine::GLProgram* old = cache.getProgram(engine::GLProgram::kShaderPosition_uColor);
    ASSERT_NE(old, nullptr);
    // Also keeps the old object's memory in use, so the new program cannot land at the same
    // address and the pointer comparison below means something.
    old->retain();  // as a node that kept it would

    loseContext();
    engine::GLProgram* fresh = cache.getProgram(engine::GLProgram::kShaderPosition_uColor);
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, old);
    EXPECT_FALSE(old->isValid());
    // Releasing the stale object must not delete the new program, which may
    // well carry the same GL name.
    old->release();
    EXPECT_TRUE(glIsProgram(fresh->getProgram()));
    // Shows that the new program really draws: pixel (4, 4) lies inside the rectangle from (0, 0)
    // to (8, 8).
    engine::DrawPrimitives::drawSolidRect(engine::Point(0, 0), engine::Point(8, 8), engine::Color4F(0, 1, 0, 1));
    EXPECT_TRUE(colorNear(pixel(4, 4), kGreen));
}

TEST_F(ContextLossTest, RenderTargetsWorkAfterwardsAndTheirImageSurvives) {
    engine::RenderTarget* target = engine::RenderTarget::create(8, 8);
    ASSERT_NE(target, nullptr);
    target->retain();
    target->beginWithClear(1, 0, 0, 1);
    target->end();
    // As the number strips do: read the result back and register it.
    Image* snapshot = target->newImage();
    ASSERT_NE(snapshot, nullptr);
    TextureReloadRegistry::getInstance().registerImage(target->getTexture(), snapshot);
    // The registry holds its own reference, which keeps the snapshot alive for the reload.
    snapshot->release();

    loseContext();
    draw(target->getTexture(), 0, 0);
    EXPECT_TRUE(colorNear(pixel(4, 4), kRed));

    // The second half renders into the target in the new context, with green so that the result
    // differs from the restored red.
    target->beginWithClear(0, 1, 0, 1);
    target->end();
    // Wipes the red drawn above, so green at (4, 4) can come only from the next draw.
    clear(0, 0, 0, 0);
    draw(target->getTexture(), 0, 0);
    EXPECT_TRUE(colorNear(pixel(4, 4), kGreen));
    target->release();
}

TEST_F(ContextLossTest, RegistryForgetsDestroyedTexturesAndReleasesTheirImages) {
    TextureReloadRegistry& registry = TextureReloadRegistry::getInstance();
    // Counts are compared with this starting value, since other textures may be alive already.
    const std::size_t live = registry.getLiveTextureCount();
    Texture2D* texture = solidTexture(kRed, 1);
    EXPECT_EQ(registry.getLiveTextureCount(), live + 1);
    Image* image = new Image();
    ASSERT_TRUE(image->initWithSize(1, 1));
    registry.registerImage(texture, image);
    // One reference from new and one held by the registry.
    EXPECT_EQ(image->getReferenceCount(), 2u);
    EXPECT_EQ(registry.getImage(texture), image);
    registry.registerImage(texture, image);  // again: still one reference held
    EXPECT_EQ(image->getReferenceCount(), 2u);
    // Drops the only reference, which destroys the texture; the registry then forgets it and gives
    // up its image, taking the count from 2 to 1.
    texture->release();
    EXPECT_EQ(registry.getLiveTextureCount(), live);
    EXPECT_EQ(image->getReferenceCount(), 1u);
    image->release();
}

}  // namespace
