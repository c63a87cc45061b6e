// Atlas pages and automatic batching drawn by the director: the same picture
// as standalone textures in fewer draw calls, no bleeding between neighbours
// at small scales, mip levels where a picture is shown far below its size,
// pages rebuilt after a real context loss.
#include <GLES2/gl2.h>

#include <algorithm>
#include <random>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/render/Image.h"
#include "engine/render/QuadRenderQueue.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureAtlas.h"
#include "engine/render/TextureReloadRegistry.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"
#include "tests/render/scene_render_support.h"

using engine::Color3B;
using engine::Color4B;
using engine::Point;
using engine::Rect;
using engine::Sprite;
using engine::Texture2D;
using engine::TextureAtlas;

namespace {

// The fixture holds its own reference to the pictures a test makes through keep(), so they outlive
// the pool drain in frame(). Tests read results in two ways: by pixels, with framePixels() for a
// whole picture or pixel() for one spot, and by the director's draw call count, which shows
// whether sprites shared a page.
class AtlasRenderTest : public scene_render_test::SceneRenderTest {
protected:
    void TearDown() override {
        // The order matters: first the fixture's references go, then the base class resets the
        // director, and the drain last drops what was still autoreleased. The page count can reach
        // zero after all three steps and no sooner. A test that retains a picture without keep()
        // has to release it itself, or the check below fails.
        for (Texture2D* t : kept_) t->release();
        kept_.clear();
        SceneRenderTest::TearDown();
        engine::AutoreleasePool::getInstance().drain();
        EXPECT_EQ(TextureAtlas::getInstance().getPageCount(), 0u) << "pages of released textures are deleted";
    }

    // A picture whose every texel differs (so a wrong texel shows), premultiplied.
    static std::vector<Color4B> pattern(int wide, int high, int seed) {
        // Red tells the column, green the row and blue the seed. The casts wrap: seed 2 at x 15
        // gives 140 + 135 = 275, stored as 19. Texels still differ, because the steps 9 and 13 are
        // odd and so repeat only after 256 columns or rows. Row 0 is the top of the picture.
        std::vector<Color4B> texels;
        for (int y = 0; y < high; ++y) {
            for (int x = 0; x < wide; ++x) {
                texels.emplace_back(static_cast<std::uint8_t>(40 + 50 * seed + 9 * x),
                                    static_cast<std::uint8_t>(20 + 13 * y), static_cast<std::uint8_t>(200 - 30 * seed),
                                    255);
            }
        }
        return texels;
    }
    // One-texel columns, black and white in turn: sampled from level 0 at a
    // small scale they alias; from mip levels they average to grey.
    static std::vector<Color4B> blackAndWhiteColumns(int side) {
        std::vector<Color4B> texels;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                texels.push_back(x % 2 ? Color4B(255, 255, 255, 255) : Color4B(0, 0, 0, 255));
        return texels;
    }
    // Null passes straight through, so callers can wrap a create call and check the result
    // afterwards. The reference taken here is dropped in TearDown().
    Texture2D* keep(Texture2D* t) {
        if (t) {
            t->retain();
            kept_.push_back(t);
        }
        return t;
    }
    // EXPECT is used because gtest's ASSERT macros need a function returning void. A failed
    // placement is therefore reported here, but the texture, perhaps null, still reaches the
    // caller.
    Texture2D* inAtlas(const std::vector<Color4B>& texels, int wide, int high) {
        Texture2D* t = keep(Texture2D::createWithDataInAtlas(texels.data(), wide, high, true));
        EXPECT_TRUE(t && t->isInAtlas());
        return t;
    }
    Texture2D* standalone(const std::vector<Color4B>& texels, int wide, int high) {
        return keep(Texture2D::createWithData(texels.data(), wide, high, true));
    }

    // Quads still waiting in the queue are not in the frame yet, so they are flushed before
    // reading. Rows come bottom first: pixel (x, y) is at index y * kWidth + x. The buffer has no
    // gaps between rows, 64 * 4 = 256 bytes each, which is what the pack alignment of 1 asks for.
    std::vector<Color4B> framePixels() const {
        engine::QuadRenderQueue::getInstance().flush();
        std::vector<Color4B> out(static_cast<std::size_t>(kWidth) * kHeight);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
        return out;
    }
    // A pixel counts once however many of its channels differ, and a difference equal to the
    // tolerance still passes. Alpha is not compared. The loop runs over the size of a, so b must
    // be at least as long.
    static int countDifferent(const std::vector<Color4B>& a, const std::vector<Color4B>& b, int tolerance) {
        int different = 0;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (std::abs(a[i].r - b[i].r) > tolerance || std::abs(a[i].g - b[i].g) > tolerance ||
                std::abs(a[i].b - b[i].b) > tolerance)
                ++different;
        }
        return different;
    }

    // A plain node of sprites on `textures` in turn, at whole points, scale 1.
    // Every third sprite shows a part of its picture, every fifth is flipped.
    engine::Node* spriteField(const std::vector<Texture2D*>& textures, int count) {
        engine::Node* node = engine::Node::create();
        for (int i = 0; i < count; ++i) {
            Texture2D* t = textures[static_cast<std::size_t>(i) % textures.size()];
            const engine::Size size = t->getContentSize();
            // The part leaves out two columns on the left, one on the right and a row at top and
            // bottom: 11 x 8 from a 14 x 10 picture, 2 x 5 from the smallest, 5 x 7. The rectangle
            // is in the picture's own coordinates, so an atlas texture has to add its place in the
            // page.
            Sprite* s = i % 3 == 2 ? Sprite::create(t, Rect(2, 1, size.width - 3, size.height - 2)) : Sprite::create(t);
            s->setAnchorPoint(Point(0, 0));
            // Four columns 16 apart and rows 12 apart: sprite 19 stands at (48, 48). Pictures up
            // to 16 x 12 do not overlap, and at whole points and scale 1 texels fall on pixels, so
            // two fields can be compared pixel by pixel.
            s->setPosition(Point(static_cast<float>(i % 4 * 16), static_cast<float>(i / 4 * 12)));
            s->setFlipX(i % 5 == 4);
            node->addChild(s);
        }
        return node;
    }

    std::vector<Texture2D*> kept_;
};

}  // namespace

TEST_F(AtlasRenderTest, AtlasTexturesDrawTheSamePictureAsStandaloneOnesInOneDrawCall) {
    std::vector<Texture2D*> atlas, own;
    const int sizes[][2] = {{14, 10}, {9, 12}, {16, 11}, {5, 7}};
    // The same texels go into both lists in the same order, so the two fields differ in nothing
    // but where their textures live. With four textures taken in turn, no two consecutive sprites
    // share one, which is why the standalone field needs a call for each of its 20 sprites.
    for (int k = 0; k < 4; ++k) {
        const auto texels = pattern(sizes[k][0], sizes[k][1], k);
        atlas.push_back(inAtlas(texels, sizes[k][0], sizes[k][1]));
        own.push_back(standalone(texels, sizes[k][0], sizes[k][1]));
    }
    ASSERT_EQ(TextureAtlas::getInstance().getPageCount(), 1u);
    EXPECT_EQ(atlas[0]->getName(), atlas[3]->getName()) << "one page";
    EXPECT_EQ(atlas[1]->getContentSize().width, 9.0f) << "sizes stay their own";

    scene_->addChild(spriteField(own, 20));
    frame();
    const auto unbatched = framePixels();
    const unsigned unbatchedCalls = director()->getDrawCallsLastFrame();

    scene_->removeAllChildren();
    scene_->addChild(spriteField(atlas, 20));
    frame();
    const auto batched = framePixels();
    EXPECT_EQ(unbatchedCalls, 20u) << "each sprite changes texture";
    EXPECT_EQ(director()->getDrawCallsLastFrame(), 1u);
    EXPECT_EQ(countDifferent(batched, unbatched, 1), 0);
    // Sprite 0 shows all of the 14 x 10 picture of seed 0 at the origin. Its bottom row is y = 9,
    // since texel rows start at the top, so green is 20 + 117 = 137.
    EXPECT_TRUE(render_test::colorNear(batched[0], Color4B(40, 20 + 13 * 9, 200, 255))) << "bottom left texel";
}

TEST_F(AtlasRenderTest, DrawCallsSplitOnlyWhereTexturePageOrBlendChange) {
    const auto texels = pattern(8, 8, 1);
    Texture2D* a = inAtlas(texels, 8, 8);
    Texture2D* b = inAtlas(texels, 8, 8);
    Texture2D* alone = standalone(texels, 8, 8);
    struct Case {
        const char* what;
        std::vector<int> sprites;  // 0, 1: atlas textures; 2: standalone; 3: atlas, additive blend
        unsigned calls;
    } cases[] = {
        {"one page", {0, 1, 0, 1, 1, 0}, 1},
        {"a standalone texture in the middle", {0, 1, 2, 0, 1}, 3},
        {"a blend change", {0, 3, 3, 1}, 3},
        {"nested plain nodes still join", {0, 1, -1, 1, 0}, 1},
    };
    // Sprites are drawn in child order, and a run that was interrupted is not joined to a later
    // one on the same page. So 0, 1, 2, 0, 1 gives the calls (0, 1), (2), (0, 1), and 0, 3, 3, 1
    // gives (0), (3, 3), (1).
    for (const Case& c : cases) {
        scene_->removeAllChildren();
        engine::Node* node = engine::Node::create();
        scene_->addChild(node);
        engine::Node* target = node;
        for (int kind : c.sprites) {
            // A negative entry adds no sprite: it opens a child node that receives the sprites
            // after it. The case shows that a change of parent alone does not end a batch.
            if (kind < 0) {
                target = engine::Node::create();
                node->addChild(target);
                continue;
            }
            Sprite* s = Sprite::create(kind == 2 ? alone : kind == 1 ? b : a);
            if (kind == 3) s->setBlendFunc(engine::BlendFunc::ADDITIVE);
            target->addChild(s);
        }
        frame();
        EXPECT_EQ(director()->getDrawCallsLastFrame(), c.calls) << c.what;
    }
    // A batch node on an atlas texture takes sprites of any texture of its page.
    scene_->removeAllChildren();
    auto* batch = engine::SpriteBatchNode::create(a, 4);
    batch->addChild(Sprite::create(a));
    batch->addChild(Sprite::create(b));
    scene_->addChild(batch);
    scene_->addChild(Sprite::create(b));
    frame();
    EXPECT_EQ(director()->getDrawCallsLastFrame(), 1u) << "the batch and the sprite after it";
}

TEST_F(AtlasRenderTest, NeighboursNeverBleedIntoEachOtherDownToOneSixteenth) {
    // Red and green pictures of the board's sizes side by side in one page.
    const int side = 40;
    std::vector<Color4B> red(side * side, Color4B(255, 0, 0, 255)), green(side * side, Color4B(0, 255, 0, 255));
    std::vector<Texture2D*> greens;
    // One green picture goes in before the red one and eight after it, so that the red one has a
    // green neighbour on either side in its row.
    greens.push_back(inAtlas(green, side, side));
    Texture2D* r = inAtlas(red, side, side);
    for (int i = 0; i < 8; ++i) greens.push_back(inAtlas(green, side, side));
    ASSERT_EQ(TextureAtlas::getInstance().getPageCount(), 1u);
    // Neighbours on both sides, the padding between.
    EXPECT_EQ(r->getTexelOrigin().x - greens[0]->getTexelOrigin().x, 64.0f);
    // The pictures are 40 wide and start 64 apart, which leaves 24 texels between one picture and
    // the next.
    EXPECT_EQ(greens[1]->getTexelOrigin().x - r->getTexelOrigin().x, 64.0f);
    EXPECT_EQ(greens[1]->getTexelOrigin().y, r->getTexelOrigin().y);

    // At the smallest scale the 40 texel side covers 2.5 pixels. The fractional offset moves the
    // sprite's edges off the pixel grid, so samples fall at other places near the picture's border
    // than they do at whole points.
    for (float scale : {1.0f, 0.5f, 0.25f, 0.125f, 0.0625f}) {
        for (float offset : {0.0f, 0.37f}) {
            scene_->removeAllChildren();
            Sprite* s = Sprite::create(r);
            s->setScale(scale);
            s->setPosition(Point(20.0f + offset, 20.0f + offset));
            scene_->addChild(s);
            frame();
            const auto pixels = framePixels();
            int reddest = 0;
            for (const Color4B& p : pixels) {
                // No tolerance here: the background is black and the picture pure red, so any
                // green at all came from a neighbour. The break below ends the scan at the first
                // such pixel, which keeps a failure from printing thousands of lines.
                EXPECT_EQ(p.g, 0) << "green reached a pixel at scale " << scale;
                EXPECT_EQ(p.b, 0);
                if (p.g != 0) break;
                reddest = std::max(reddest, static_cast<int>(p.r));
            }
            // Without this check a sprite that drew nothing would pass, because an empty frame has
            // no green either.
            EXPECT_GE(reddest, 250) << "the picture itself shows at scale " << scale;
        }
    }
}

TEST_F(AtlasRenderTest, AFreshPageSendsOnlyWhatItsPicturesTouchedAndLaterPicturesBringTheirOwn) {
    TextureAtlas& atlas = TextureAtlas::getInstance();
    const int side = 40;
    std::vector<Color4B> red(side * side, Color4B(255, 0, 0, 255)), blue(side * side, Color4B(0, 0, 255, 255));
    Texture2D* first = inAtlas(red, side, side);
    ASSERT_EQ(atlas.getPageCount(), 1u);
    const long long pageTexels = static_cast<long long>(atlas.getPageSize()) * atlas.getPageSize();
    const long long before = atlas.getUploadedTexelCount();
    Sprite* a = Sprite::create(first);
    a->setPosition(Point(30.0f, 30.0f));
    scene_->addChild(a);
    frame();
    // Its cell with a texel of margin at each level: far below one level 0.
    const long long sent = atlas.getUploadedTexelCount() - before;
    EXPECT_GT(sent, static_cast<long long>(side) * side);
    EXPECT_LT(sent, pageTexels / 64);

    // A later picture elsewhere in the page: its own texels go up, and it
    // shows alone at every level, its neighbours never mixed in.
    Texture2D* second = inAtlas(blue, side, side);
    EXPECT_EQ(second->getName(), first->getName());
    const long long beforeSecond = atlas.getUploadedTexelCount();
    scene_->removeAllChildren();
    for (float scale : {1.0f, 0.25f, 0.0625f}) {
        scene_->removeAllChildren();
        Sprite* b = Sprite::create(second);
        b->setScale(scale);
        b->setPosition(Point(40.0f, 40.0f));
        scene_->addChild(b);
        frame();
        int bluest = 0;
        for (const Color4B& p : framePixels()) {
            EXPECT_EQ(p.r, 0) << "red reached a pixel at scale " << scale;
            if (p.r != 0) break;
            bluest = std::max(bluest, static_cast<int>(p.b));
        }
        EXPECT_GE(bluest, 250) << "the picture shows at scale " << scale;
    }
    EXPECT_LT(atlas.getUploadedTexelCount() - beforeSecond, pageTexels / 64);
}

TEST_F(AtlasRenderTest, PicturesShownFarBelowTheirSizeAverageTheirMipLevels) {
    // One-texel black and white stripes at 1/8: the mean grey with mip levels;
    // sampled at level 0 the stripes would alias to black or white.
    const int side = 64;
    const std::vector<Color4B> stripes = blackAndWhiteColumns(side);
    Texture2D* t = inAtlas(stripes, side, side);
    Sprite* s = Sprite::create(t);
    s->setScale(0.125f);
    // The fraction keeps level 0 from passing by luck. At 32.0 the samples would fall midway
    // between a black and a white column, and linear filtering would give grey even without mip
    // levels. At 32.3 the sprite starts at 28.3, so pixel 30 samples texel position (30.5 - 28.3)
    // * 8 = 17.6, nearly the middle of white column 17, for a value of about 230.
    s->setPosition(Point(32.3f, 32.3f));
    scene_->addChild(s);
    frame();
    // The 8 x 8 pixels it covers, less a pixel at each edge.
    for (int y = 30; y <= 34; ++y) {
        for (int x = 30; x <= 34; ++x) EXPECT_NEAR(pixel(x, y).r, 128, 12) << x << ", " << y;
    }
}

TEST_F(AtlasRenderTest, PagesComeBackAfterARealContextLoss) {
    std::vector<Texture2D*> atlas;
    for (int k = 0; k < 3; ++k) atlas.push_back(inAtlas(pattern(12, 10, k), 12, 10));
    scene_->addChild(spriteField(atlas, 12));
    frame();
    const auto before = framePixels();

    // The new context has none of the old GL objects, so the reload has to run before the next
    // frame. The sprites and textures are left alone: they must find the rebuilt page by
    // themselves.
    ASSERT_TRUE(surface_->recreateContext());
    EXPECT_TRUE(engine::Renderer::getInstance().reloadAfterContextLoss());
    const auto pages = TextureAtlas::getInstance().getPages();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NE(pages[0].name, 0u);
    EXPECT_EQ(pages[0].textures, 3u);
    frame();
    EXPECT_EQ(countDifferent(framePixels(), before, 1), 0);

    // Pictures placed after the loss join the rebuilt page.
    Texture2D* later = inAtlas(pattern(6, 6, 2), 6, 6);
    // Equal names mean that the old textures report the rebuilt page's name and that the page
    // still accepts pictures.
    EXPECT_EQ(later->getName(), atlas[0]->getName());
    scene_->addChild(Sprite::create(later));
    frame();
    EXPECT_EQ(director()->getDrawCallsLastFrame(), 1u);
}

TEST_F(AtlasRenderTest, WhatCannotShareAPageStaysStandaloneAndFreedSpaceIsReused) {
    TextureAtlas& atlas = TextureAtlas::getInstance();
    // Above a quarter of a page.
    const int big = atlas.getPageSize() / 2 + 1;
    std::vector<Color4B> texels(static_cast<std::size_t>(big) * 8, Color4B(0, 0, 255, 255));
    Texture2D* wide = keep(Texture2D::createWithDataInAtlas(texels.data(), big, 8, true));
    ASSERT_NE(wide, nullptr);
    EXPECT_TRUE(wide->isInAtlas()) << "wide but thin fits";
    std::vector<Color4B> square(static_cast<std::size_t>(big) * big, Color4B(0, 0, 255, 255));
    // What counts is area, not the longest side. With a page side of 256, big is 129: 129 x 129 =
    // 16641 texels is just over a quarter page of 16384, while the 129 x 8 picture above needs
    // only 1032.
    Texture2D* huge = keep(Texture2D::createWithDataInAtlas(square.data(), big, big, true));
    ASSERT_NE(huge, nullptr);
    EXPECT_FALSE(huge->isInAtlas()) << "too big to share";
    EXPECT_NE(huge->getName(), 0u);
    EXPECT_EQ(huge->isMipmapped(), engine::Renderer::getInstance().canMipmap(big, big))
        << "meant to be shown small, so levels of its own";
    {
        // The variable hides the fixture's inAtlas() method until the block ends. Even inside a
        // placement scope, a picture that is too big must fall back to a texture of its own.
        TextureAtlas::ScopedPlacement inAtlas;
        auto* image = new engine::Image();
        ASSERT_TRUE(image->initWithRawData(square.data(), big, big, true));
        Texture2D* fromImage = keep(Texture2D::createWithImage(image));
        image->release();
        EXPECT_FALSE(fromImage->isInAtlas());
        EXPECT_EQ(fromImage->isMipmapped(), engine::Renderer::getInstance().canMipmap(big, big));
    }

    // The texture of a live render target keeps its own GL texture.
    auto* target = new engine::RenderTarget();
    ASSERT_TRUE(target->initWithSize(16, 16));
    EXPECT_FALSE(atlas.addTexture(target->getTexture()));
    target->release();

    // A released picture's place goes to the next one.
    const auto small = pattern(20, 20, 0);
    // Held by hand and not through keep(), since its place must be freed in mid-test. That takes
    // both the release and the drain, as the pool has a reference too. The kept wide picture keeps
    // its page alive meanwhile, so getPages()[0] is still there to read afterwards.
    Texture2D* first = Texture2D::createWithDataInAtlas(small.data(), 20, 20, true);
    first->retain();
    const Point place = first->getTexelOrigin();
    const long long usedWith = atlas.getPages()[0].usedTexels;
    first->release();
    engine::AutoreleasePool::getInstance().drain();
    EXPECT_LT(atlas.getPages()[0].usedTexels, usedWith);
    Texture2D* second = inAtlas(small, 20, 20);
    EXPECT_EQ(second->getTexelOrigin().x, place.x);
    EXPECT_EQ(second->getTexelOrigin().y, place.y);
}

TEST_F(AtlasRenderTest, StandaloneTexturesGetMipLevelsThatSurviveAContextLoss) {
    const int side = 64;
    const std::vector<Color4B> stripes = blackAndWhiteColumns(side);
    Texture2D* t = standalone(stripes, side, side);
    // The registered image is what the texture is rebuilt from after the context loss. It is
    // autoreleased, and frame() drains the pool before the reload happens, so the pixels have to
    // live on through the registry.
    engine::TextureReloadRegistry::getInstance().registerImage(t, [&] {
        auto* image = new engine::Image();
        image->initWithRawData(reinterpret_cast<const std::uint8_t*>(stripes.data()), side, side, true);
        image->autorelease();
        return image;
    }());
    ASSERT_TRUE(t->setMipmapTexParameters());
    EXPECT_TRUE(t->isMipmapped());
    Sprite* s = Sprite::create(t);
    s->setScale(0.125f);
    s->setPosition(Point(32.3f, 32.3f));
    scene_->addChild(s);
    // Round 0 checks the levels made by the call above, round 1 the ones made again by the reload.
    // The same 32.3 position is used as in the atlas stripe test, so level 0 alone would not give
    // grey.
    for (int round = 0; round < 2; ++round) {
        frame();
        for (int x = 30; x <= 34; ++x) EXPECT_NEAR(pixel(x, 32).r, 128, 12) << "round " << round << ", x " << x;
        if (round == 0) {
            ASSERT_TRUE(surface_->recreateContext());
            ASSERT_TRUE(engine::Renderer::getInstance().reloadAfterContextLoss());
        }
    }
    // A side that is not a power of two gets mip levels only where the driver can.
    const auto odd = pattern(24, 10, 0);
    Texture2D* npot = standalone(odd, 24, 10);
    EXPECT_EQ(npot->setMipmapTexParameters(), engine::Renderer::getInstance().hasExtension("GL_OES_texture_npot"));
    t->setAntiAliasTexParameters();
    EXPECT_FALSE(t->isMipmapped());
}

TEST_F(AtlasRenderTest, AScopedPlacementPutsNewImagesIntoPages) {
    const auto texels = pattern(10, 10, 1);
    auto* image = new engine::Image();
    ASSERT_TRUE(image->initWithRawData(reinterpret_cast<const std::uint8_t*>(texels.data()), 10, 10, true));
    engine::TextureReloadRegistry& registry = engine::TextureReloadRegistry::getInstance();
    Texture2D* placed = nullptr;
    {
        TextureAtlas::ScopedPlacement inAtlas;
        { TextureAtlas::ScopedPlacement nested; }
        // The inner scope has already ended on the line above, so its end must not switch
        // placement off for the outer one.
        EXPECT_TRUE(TextureAtlas::getInstance().isPlacingNewImages()) << "scopes nest";
        placed = keep(Texture2D::createWithImage(image));
        registry.registerImage(placed, image);
    }
    EXPECT_FALSE(TextureAtlas::getInstance().isPlacingNewImages());
    ASSERT_NE(placed, nullptr);
    EXPECT_TRUE(placed->isInAtlas());
    EXPECT_EQ(registry.getImage(placed), nullptr) << "the page keeps the pixels, not the registry";
    EXPECT_EQ(placed->getContentSize().width, 10.0f);

    Texture2D* own = keep(Texture2D::createWithImage(image));
    EXPECT_FALSE(own->isInAtlas()) << "outside a scope";
    // Moved in afterwards, from its registered image.
    registry.registerImage(own, image);
    image->release();
    // The registry's image is the source of the pixels, so it must be registered before this call.
    // Once the page has them the registry entry is gone, as the next line checks.
    EXPECT_TRUE(TextureAtlas::getInstance().addTexture(own));
    EXPECT_EQ(registry.getImage(own), nullptr);
    EXPECT_EQ(own->getName(), placed->getName());

    Sprite* a = Sprite::create(placed);
    Sprite* b = Sprite::create(own);
    a->setPosition(Point(10, 10));
    b->setPosition(Point(30, 10));
    scene_->addChild(a);
    scene_->addChild(b);
    frame();
    EXPECT_EQ(director()->getDrawCallsLastFrame(), 1u);
    // The 10 x 10 sprite centred at (30, 10) covers x 25..35 and y 5..15, so (25, 14) is its top
    // left pixel, with texel values 90, 20, 170.
    EXPECT_TRUE(render_test::colorNear(pixel(25, 14), texels[0])) << "its top left texel";
}

TEST_F(AtlasRenderTest, ARenderTargetsTextureJoinsAPageOnceItsTargetIsGone) {
    auto* target = new engine::RenderTarget();
    ASSERT_TRUE(target->initWithSize(24, 8));
    target->beginWithClear(1, 0, 0, 1);
    target->end();
    // The extra reference lets the texture outlive its target, which is released halfway through
    // the test.
    Texture2D* strip = keep(target->getTexture());
    engine::Image* image = target->newImage(true);
    ASSERT_NE(image, nullptr);
    engine::TextureReloadRegistry::getInstance().registerImage(strip, image);
    image->release();

    TextureAtlas& atlas = TextureAtlas::getInstance();
    Texture2D* neighbour = inAtlas(pattern(8, 8, 0), 8, 8);
    // The target is still alive, so the strip waits instead of moving. Its pixels were registered
    // above so that it can be copied into a page later.
    atlas.addTextureWhenPossible(strip);
    EXPECT_EQ(atlas.getWaitingTextureCount(), 1u);
    Sprite* onStrip = Sprite::create(strip);
    onStrip->setPosition(Point(32, 32));
    scene_->addChild(onStrip);
    Sprite* other = Sprite::create(neighbour);
    other->setPosition(Point(10, 10));
    scene_->addChild(other);
    frame();
    EXPECT_FALSE(strip->isInAtlas()) << "its target still draws into it";
    EXPECT_EQ(director()->getDrawCallsLastFrame(), 2u);
    EXPECT_TRUE(render_test::colorNear(pixel(32, 32), Color4B(255, 0, 0, 255)));

    target->release();
    // The move happens before this frame's sprites are drawn: the same frame already needs one
    // call, where the last needed two.
    frame();
    EXPECT_EQ(atlas.getWaitingTextureCount(), 0u);
    EXPECT_TRUE(strip->isInAtlas());
    EXPECT_EQ(director()->getDrawCallsLastFrame(), 1u);
    // The 24 x 8 strip centred at (32, 32) covers x 20..44 and y 28..36. This is its top right
    // pixel, so the sprite made before the move keeps its full size and place.
    EXPECT_TRUE(render_test::colorNear(pixel(43, 35), Color4B(255, 0, 0, 255))) << "drawn from the page";
}

TEST_F(AtlasRenderTest, ACompactedPageMovesItsPicturesAndTheirSpritesFollow) {
    TextureAtlas& atlas = TextureAtlas::getInstance();
    const int pageSize = atlas.getPageSize();
    // The atlas is shared by the whole process, so the old page size is put back at the end. A
    // side of 256 holds 4 x 4 places of 64.
    atlas.setPageSize(256);
    // Sixteen 48 x 48 pictures (64 x 64 with padding) fill the page.
    std::vector<Texture2D*> pictures;
    for (int i = 0; i < 16; ++i) {
        const Color4B c(static_cast<std::uint8_t>(15 * i), static_cast<std::uint8_t>(255 - 15 * i), 100, 255);
        // The temporary vector lives until the end of this statement, so its pixels have to be
        // taken over within the call.
        pictures.push_back(Texture2D::createWithDataInAtlas(std::vector<Color4B>(48 * 48, c).data(), 48, 48, true));
        pictures.back()->retain();
    }
    ASSERT_EQ(atlas.getPageCount(), 1u);
    // Every other one goes: half the page is free, but in 64 x 64 holes.
    for (int i = 0; i < 16; i += 2) pictures[static_cast<std::size_t>(i)]->release();
    engine::AutoreleasePool::getInstance().drain();
    const std::size_t compactions = atlas.getCompactionCount();
    // The eight freed places add up to 32768 of the page's 65536 texels, more than enough area,
    // but no hole is 100 wide. The picture fits only after the survivors have been moved together.
    Texture2D* big = inAtlas(std::vector<Color4B>(100 * 100, Color4B(255, 255, 255, 255)), 100, 100);
    EXPECT_EQ(atlas.getCompactionCount(), compactions + 1);
    EXPECT_EQ(atlas.getPageCount(), 1u) << "made room instead of a new page";

    // Each survivor still shows its own colour, drawn from where it moved to.
    for (int i = 1; i < 16; i += 2) {
        scene_->removeAllChildren();
        Sprite* s = Sprite::create(pictures[static_cast<std::size_t>(i)]);
        s->setPosition(Point(32, 32));
        scene_->addChild(s);
        frame();
        EXPECT_TRUE(render_test::colorNear(pixel(32, 32), Color4B(static_cast<std::uint8_t>(15 * i),
                                                                  static_cast<std::uint8_t>(255 - 15 * i), 100, 255)))
            << "picture " << i;
    }
    Sprite* s = Sprite::create(big);
    s->setPosition(Point(32, 32));
    scene_->removeAllChildren();
    scene_->addChild(s);
    frame();
    EXPECT_TRUE(render_test::colorNear(pixel(10, 10), Color4B(255, 255, 255, 255)));
    scene_->removeAllChildren();
    for (int i = 1; i < 16; i += 2) pictures[static_cast<std::size_t>(i)]->release();
    atlas.setPageSize(pageSize);
}

TEST_F(AtlasRenderTest, PicturesMadeInASequenceFillTheirPagesInRunsAndDrawInAsFewCalls) {
    TextureAtlas& atlas = TextureAtlas::getInstance();
    const int pageSize = atlas.getPageSize();
    atlas.setPageSize(256);
    // Line bitmaps of mixed sizes, as a board makes them one after another.
    std::mt19937 random(4);
    std::uniform_int_distribution<int> side(4, 60);
    engine::Node* lines = engine::Node::create();
    scene_->addChild(lines);
    std::vector<GLuint> pages;
    for (int i = 0; i < 120; ++i) {
        const int w = side(random), h = side(random);
        Texture2D* t =
            Texture2D::createWithDataInAtlas(std::vector<Color4B>(w * h, Color4B(0, 0, 255, 255)).data(), w, h, true);
        ASSERT_TRUE(t->isInAtlas());
        Sprite* s = Sprite::create(t);
        s->setScale(0.1f);
        lines->addChild(s);
        // A name is added only when it differs from the last one, so the list counts runs, not
        // pages. Going back to an earlier page would list it twice: names 5, 5, 7, 5 give three
        // entries for two pages, and the comparison below would fail.
        if (pages.empty() || pages.back() != t->getName()) pages.push_back(t->getName());
    }
    ASSERT_GE(atlas.getPageCount(), 3u);
    EXPECT_EQ(pages.size(), atlas.getPageCount()) << "each page took one run of the sequence";
    frame();
    EXPECT_EQ(director()->getDrawCallsLastFrame(), atlas.getPageCount());

    // After removals the next pictures go where there is room, still in one run.
    for (std::size_t i = 0; i < 40; ++i) lines->removeChild(lines->getChildren().front(), true);
    engine::AutoreleasePool::getInstance().drain();
    const std::size_t before = atlas.getPageCount();
    pages.clear();
    for (int i = 0; i < 20; ++i) {
        Texture2D* t = Texture2D::createWithDataInAtlas(std::vector<Color4B>(30 * 30, Color4B(0, 0, 255, 255)).data(),
                                                        30, 30, true);
        lines->addChild(Sprite::create(t));
        if (pages.empty() || pages.back() != t->getName()) pages.push_back(t->getName());
    }
    EXPECT_LE(atlas.getPageCount(), before) << "freed room is used before new pages";
    EXPECT_LE(pages.size(), 2u);
    scene_->removeAllChildren();
    atlas.setPageSize(pageSize);
}

TEST_F(AtlasRenderTest, QuadsWhollyOutsideTheTargetAreDroppedAndTheRestDrawAsBefore) {
    engine::QuadRenderQueue& queue = engine::QuadRenderQueue::getInstance();
    Texture2D* t = inAtlas(std::vector<Color4B>(8 * 8, Color4B(255, 0, 0, 255)), 8, 8);
    struct Case {
        Point at;
        bool shows;
    } cases[] = {
        {{20, 20}, true},    {{-10, 20}, false}, {{20, 80}, false}, {{-3, 40}, true},  // straddles the left edge
        {{67, 40}, true},                                                              // straddles the right edge
        {{200, -50}, false},
    };
    engine::Node* node = engine::Node::create();
    scene_->addChild(node);
    // The quads are 8 x 8 around their position. The one at (-3, 40) spans x -7..1 and the one at
    // (67, 40) spans 63..71, so each keeps one column in the 64 wide window, while (-10, 20) ends
    // at x -6 and is dropped.
    for (const Case& c : cases) {
        Sprite* s = Sprite::create(t);
        s->setPosition(c.at);
        node->addChild(s);
    }
    // Visited as the director's frame visits: three of the six reach the queue.
    queue.setCullRect(0, 0, kWidth, kHeight);
    node->visit();
    EXPECT_EQ(queue.getPendingQuadCount(), 3u);
    // The quads of this manual visit must not be drawn along with the director's frame, and with
    // the rectangle cleared, the isCulling() check after frame() tells of the director's own
    // clean-up.
    queue.discard();
    queue.clearCullRect();
    frame();
    EXPECT_FALSE(queue.isCulling()) << "only during the director's frame";
    EXPECT_EQ(director()->getDrawCallsLastFrame(), 1u);
    EXPECT_TRUE(render_test::colorNear(pixel(20, 20), Color4B(255, 0, 0, 255)));
    EXPECT_TRUE(render_test::colorNear(pixel(0, 40), Color4B(255, 0, 0, 255))) << "a quad across the edge still draws";
    EXPECT_TRUE(render_test::colorNear(pixel(63, 40), Color4B(255, 0, 0, 255)));

    // A render target bigger than the window culls against its own bounds.
    auto* target = new engine::RenderTarget();
    // The window's rectangle is set first, as it would be in the middle of a director's frame.
    // beginWithClear() has to replace it with the target's 128 x 128 and end() has to bring it
    // back. A sprite at (100, 100) lies outside the one and inside the other.
    ASSERT_TRUE(target->initWithSize(128, 128));
    queue.setCullRect(0, 0, kWidth, kHeight);
    target->beginWithClear(0, 0, 0, 0);
    float left = 0, bottom = 0, right = 0, top = 0;
    queue.getCullRect(left, bottom, right, top);
    EXPECT_EQ(right, 128.0f);
    Sprite* far = Sprite::create(t);
    far->setPosition(Point(100, 100));
    far->visit();
    target->end();
    EXPECT_TRUE(queue.isCulling());
    queue.getCullRect(left, bottom, right, top);
    EXPECT_EQ(right, static_cast<float>(kWidth)) << "the window's bounds again";
    queue.clearCullRect();
    engine::Image* image = target->newImage(false);
    ASSERT_NE(image, nullptr);
    // Texture order: row 0 is the bottom of what was drawn.
    const std::uint8_t* texel = image->getData() + (100 * 128 + 100) * 4;
    // The byte offset is (100 * 128 + 100) * 4 = 51600, the middle of the sprite. Read with rows
    // top first, the same offset would mean y 27, where nothing was drawn.
    EXPECT_EQ(texel[0], 255) << "drawn into the target, not culled by the window";
    image->release();
    target->release();
}

TEST_F(AtlasRenderTest, APageMadeAfterOneWasDeletedTakesItsTextureAndShowsOnlyItsOwnPictures) {
    TextureAtlas& atlas = TextureAtlas::getInstance();
    const int pageSize = atlas.getPageSize();
    atlas.setPageSize(256);
    const Color4B red(255, 0, 0, 255), blue(0, 0, 255, 255);
    auto make = [](int count, int side, Color4B color) {
        std::vector<Texture2D*> made;
        for (int i = 0; i < count; ++i) {
            made.push_back(Texture2D::createWithDataInAtlas(std::vector<Color4B>(side * side, color).data(), side,
                                                            side, true));
            made.back()->retain();
        }
        return made;
    };
    auto drop = [this](std::vector<Texture2D*>& textures) {
        scene_->removeAllChildren();
        for (Texture2D* t : textures) t->release();
        textures.clear();
        engine::AutoreleasePool::getInstance().drain();
    };
    struct Case {
        const char* what;
        int count, side;
    };
    // One picture: the page is sent in parts; sixteen 48 x 48 fill it and it
    // is sent whole.
    for (const Case& c : {Case{"one picture", 1, 40}, Case{"a full page", 16, 48}}) {
        // The page before: sixteen red pictures filling it, drawn once.
        std::vector<Texture2D*> before = make(16, 48, red);
        scene_->addChild(Sprite::create(before[5]));
        frame();
        const GLuint old = before[0]->getName();
        ASSERT_NE(old, 0u);
        drop(before);
        ASSERT_EQ(atlas.getPageCount(), 0u);

        std::vector<Texture2D*> now = make(c.count, c.side, blue);
        // At 1/128 the smallest levels show, where neighbours mix: what the
        // old page held there must be gone too.
        for (float scale : {1.0f, 0.25f, 0.0625f, 1.0f / 128.0f}) {
            scene_->removeAllChildren();
            Sprite* s = Sprite::create(now.back());
            s->setScale(scale);
            s->setPosition(Point(40.5f, 40.5f));
            scene_->addChild(s);
            frame();
            EXPECT_EQ(now.back()->getName(), old) << c.what << ": the deleted page's texture is taken";
            int bluest = 0, reddest = 0;
            for (const Color4B& p : framePixels()) {
                reddest = std::max(reddest, static_cast<int>(p.r));
                bluest = std::max(bluest, static_cast<int>(p.b));
            }
            EXPECT_EQ(reddest, 0) << c.what << ": the old pictures show at scale " << scale;
            EXPECT_GE(bluest, scale >= 0.0625f ? 250 : 1) << c.what << ": the picture shows at scale " << scale;
        }
        // Not taken by the next frame: deleted then.
        drop(now);
        frame();
        EXPECT_EQ(glIsTexture(old), GL_FALSE) << c.what;
    }
    atlas.setPageSize(pageSize);
}

TEST_F(AtlasRenderTest, APictureThatReturnsToAPageLeftByItsSequenceShowsAtEveryLevel) {
    // A page's levels (and, its texture made in the background, its texels)
    // are made in the background once a sequence of pictures moves on to
    // another page; a later picture that goes back to it still shows, down
    // to its smallest levels.
    TextureAtlas& atlas = TextureAtlas::getInstance();
    const int pageSize = atlas.getPageSize();
    atlas.setPageSize(256);
    const std::size_t fills = atlas.getBackgroundFillCount();
    const Color4B red(255, 0, 0, 255), green(0, 255, 0, 255), blue(0, 0, 255, 255);
    // Three quarters of the first page.
    std::vector<Texture2D*> reds;
    for (int i = 0; i < 3; ++i) reds.push_back(inAtlas(std::vector<Color4B>(100 * 100, red), 100, 100));
    // Too wide for the quarter left: a second page, four rows of them.
    std::vector<Texture2D*> blues;
    for (int i = 0; i < 4; ++i) blues.push_back(inAtlas(std::vector<Color4B>(200 * 40, blue), 200, 40));
    ASSERT_EQ(atlas.getPageCount(), 2u);
    ASSERT_NE(blues[0]->getAtlasPage(), reds[0]->getAtlasPage());
    // No room in the second page: back to the quarter of the first.
    Texture2D* back = inAtlas(std::vector<Color4B>(100 * 100, green), 100, 100);
    ASSERT_EQ(back->getAtlasPage(), reds[0]->getAtlasPage());
    struct Shown {
        Texture2D* texture;
        Color4B color;
    };
    for (const Shown& shown : {Shown{back, green}, Shown{reds[1], red}, Shown{blues[3], blue}}) {
        for (float scale : {1.0f, 0.25f, 0.0625f}) {
            scene_->removeAllChildren();
            Sprite* s = Sprite::create(shown.texture);
            s->setScale(scale);
            s->setPosition(Point(40.0f, 40.0f));
            scene_->addChild(s);
            frame();
            EXPECT_TRUE(render_test::colorNear(pixel(40, 40), shown.color, 8))
                << "colour " << int(shown.color.r) << "," << int(shown.color.g) << "," << int(shown.color.b)
                << " at scale " << scale;
        }
    }
    // The first page when the blues moved on, the second when the green went back.
    EXPECT_EQ(atlas.getBackgroundFillCount() - fills, atlas.isBackgroundAllocation() ? 2u : 0u);
    scene_->removeAllChildren();
    atlas.setPageSize(pageSize);
}

TEST_F(AtlasRenderTest, ManyPicturesPlacedInAFullSizePageShowTheirOwnColourFarBelowTheirSize) {
    // Hundreds of pictures in one page of the default size, its levels
    // made at the upload: each shows its own colour at 1/4 and 1/16.
    TextureAtlas& atlas = TextureAtlas::getInstance();
    ASSERT_EQ(atlas.getPageSize(), TextureAtlas::kDefaultPageSize);
    const int count = 420;
    auto colorOf = [](int i) {
        return Color4B(static_cast<std::uint8_t>(40 + i * 37 % 200), static_cast<std::uint8_t>(30 + i * 53 % 210),
                       static_cast<std::uint8_t>(20 + i * 91 % 220), 255);
    };
    std::vector<Texture2D*> pictures;
    for (int i = 0; i < count; ++i) pictures.push_back(inAtlas(std::vector<Color4B>(64 * 64, colorOf(i)), 64, 64));
    ASSERT_EQ(atlas.getPageCount(), 1u);
    for (int i = 0; i < count; i += 13) {
        for (float scale : {0.25f, 0.0625f}) {
            scene_->removeAllChildren();
            Sprite* s = Sprite::create(pictures[static_cast<std::size_t>(i)]);
            s->setScale(scale);
            s->setPosition(Point(40.0f, 40.0f));
            scene_->addChild(s);
            frame();
            EXPECT_TRUE(render_test::colorNear(pixel(40, 40), colorOf(i), 3)) << "picture " << i << " at " << scale;
        }
    }
    scene_->removeAllChildren();
}

TEST_F(AtlasRenderTest, HostOrderedTexelsArePutInOrderAsTheyGoIntoAPage) {
    // Alpha, red, green, blue as a host hands them over: the same picture
    // as from red, green, blue, alpha; what cannot go into a page is refused.
    struct Case {
        int wide, high;
        bool fits;
    } cases[] = {{13, 9, true}, {1, 1, true}, {1100, 1100, false}};
    for (const Case& c : cases) {
        std::vector<Color4B> rgba = pattern(c.wide, c.high, 2);
        for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i].a = static_cast<std::uint8_t>(i % 2 ? 255 : 128);
        for (Color4B& t : rgba) {
            // Premultiplied.
            t.r = static_cast<std::uint8_t>(t.r * t.a / 255);
            t.g = static_cast<std::uint8_t>(t.g * t.a / 255);
            t.b = static_cast<std::uint8_t>(t.b * t.a / 255);
        }
        std::vector<Color4B> argb;
        for (const Color4B& t : rgba) argb.emplace_back(t.a, t.r, t.g, t.b);
        Texture2D* fromArgb = Texture2D::createInAtlasFromArgb(argb.data(), c.wide, c.high, true);
        if (!c.fits) {
            EXPECT_EQ(fromArgb, nullptr) << c.wide << " x " << c.high;
            continue;
        }
        ASSERT_NE(fromArgb, nullptr);
        keep(fromArgb);
        EXPECT_TRUE(fromArgb->isInAtlas());
        Texture2D* fromRgba = inAtlas(rgba, c.wide, c.high);
        std::vector<std::vector<Color4B>> shown;
        for (Texture2D* t : {fromArgb, fromRgba}) {
            scene_->removeAllChildren();
            Sprite* s = Sprite::create(t);
            s->setAnchorPoint(Point(0, 0));
            s->setPosition(Point(5, 5));
            scene_->addChild(s);
            frame();
            shown.push_back(framePixels());
        }
        EXPECT_EQ(countDifferent(shown[0], shown[1], 0), 0) << c.wide << " x " << c.high;
        EXPECT_TRUE(render_test::colorNear(pixel(5, 5 + c.high - 1), Color4B(rgba[0].r, rgba[0].g, rgba[0].b, 255), 2))
            << "its first texel where it should be";
    }
    scene_->removeAllChildren();
}

TEST_F(AtlasRenderTest, APageAllocatedOnItsOwnThreadShowsWhatOneAllocatedAtItsUploadShows) {
    TextureAtlas& atlas = TextureAtlas::getInstance();
    const int pageSize = atlas.getPageSize();
    const bool background = atlas.isBackgroundAllocation();
    atlas.setPageSize(256);
    struct Case {
        const char* what;
        int count, side;  // pictures of side x side, each its own pattern
        bool lossBeforeUpload;
    } cases[] = {
        {"one picture: the page sent in parts", 1, 40, false},
        {"a full page: sent whole", 16, 48, false},
        {"two pages: the first filled in the background", 24, 48, false},
        {"the context lost before the first upload", 16, 48, true},
        {"two pages, the context lost after the first was filled", 24, 48, true},
    };
    for (const Case& c : cases) {
        std::vector<Color4B> shown[2];
        for (int on = 0; on < 2; ++on) {
            atlas.setBackgroundAllocation(on == 1);
            std::vector<Texture2D*> made;
            const std::size_t fills = atlas.getBackgroundFillCount();
            for (int i = 0; i < c.count; ++i) made.push_back(inAtlas(pattern(c.side, c.side, i % 4), c.side, c.side));
            if (c.lossBeforeUpload) {
                ASSERT_TRUE(surface_->recreateContext());
                ASSERT_TRUE(engine::Renderer::getInstance().reloadAfterContextLoss());
            }
            scene_->removeAllChildren();
            // Each picture whole at scale 1, and the last ones far below
            // their size, where the smaller levels show.
            for (int i = 0; i < c.count; ++i) {
                Sprite* s = Sprite::create(made[static_cast<std::size_t>(i)]);
                s->setAnchorPoint(Point(0, 0));
                s->setPosition(Point(static_cast<float>(i % 6 * 10), static_cast<float>(i / 6 * 10)));
                s->setScale(i < 4 ? 0.2f : 1.0f / 16.0f);
                scene_->addChild(s);
            }
            frame();
            for (const auto& page : atlas.getPages()) EXPECT_NE(page.name, 0u) << c.what;
            // Only a page left by its sequence, with its texture of this context.
            const bool filledAway = on == 1 && c.count > 16 && !c.lossBeforeUpload;
            EXPECT_EQ(atlas.getBackgroundFillCount() - fills, filledAway ? 1u : 0u) << c.what;
            shown[on] = framePixels();
            scene_->removeAllChildren();
            for (Texture2D* t : made) {
                kept_.erase(std::find(kept_.begin(), kept_.end(), t));
                t->release();
            }
            engine::AutoreleasePool::getInstance().drain();
            frame();
            ASSERT_EQ(atlas.getPageCount(), 0u) << c.what;
        }
        EXPECT_EQ(countDifferent(shown[1], shown[0], 0), 0) << c.what;
        int lit = 0;
        for (const Color4B& p : shown[1]) lit += p.b > 0 ? 1 : 0;
        EXPECT_GT(lit, c.count) << c.what << ": the pictures show";
    }

    // A page deleted before its first upload gives its texture back, and
    // the next page is made and shown as usual.
    atlas.setBackgroundAllocation(true);
    Texture2D* gone = Texture2D::createWithDataInAtlas(pattern(20, 20, 1).data(), 20, 20, true);
    ASSERT_TRUE(gone && gone->isInAtlas());
    gone->retain();
    gone->release();
    engine::AutoreleasePool::getInstance().drain();
    EXPECT_EQ(atlas.getPageCount(), 0u);
    Texture2D* next = inAtlas(pattern(20, 20, 2), 20, 20);
    scene_->addChild(Sprite::create(next));
    frame();
    EXPECT_NE(next->getName(), 0u);
    EXPECT_EQ(director()->getDrawCallsLastFrame(), 1u);

    atlas.setBackgroundAllocation(background);
    atlas.setPageSize(pageSize);
}
