// Colour layers, sprites and sprite batches drawn by the director into the
// headless context, checked pixel by pixel.
#include <GLES2/gl2.h>

#include <vector>

#include "engine/render/BlendFunc.h"
#include "engine/render/Renderer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"
#include "tests/render/scene_render_support.h"
#include "tests/support/TestSupport.h"

using engine::BlendFunc;
using engine::Color3B;
using engine::Color4B;
using engine::LayerColor;
using engine::Point;
using engine::Rect;
using engine::Sprite;
using render_test::colorNear;

namespace {

// Adds nothing to the shared fixture but a suite name; scene_, frame(), pixel(), texture() and
// director() are inherited.
class SceneDrawingTest : public scene_render_test::SceneRenderTest {};

const Color4B kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255), kWhite(255, 255, 255, 255),
    kBlack(0, 0, 0, 255);

// Forces alpha to 255 so that only colour is compared. Blending changes the frame's alpha too:
// straight alpha at 128 over an opaque pixel leaves about 128 * 128/255 + 127 = 191, which would
// not match an expected 255.
Color4B rgbOf(const Color4B& c) {
    return Color4B(c.r, c.g, c.b, 255);
}

}  // namespace

TEST_F(SceneDrawingTest, ColourLayersBlendWithTheirBlendFunction) {
    // Half-opaque blue over red gives 255 * 128/255 = 128 blue and leaves 255 * 127/255 = 127 red.
    // The inverse cases scale each source channel by one minus the destination and drop the
    // destination: over red, 10 * (1 - 1) = 0, while green and blue stay 200 and 30.
    struct Case {
        const char* what;
        bool redBackground;
        Color4B color;
        BlendFunc blend;
        Color4B expected;  // red, green, blue; alpha not compared
    } cases[] = {
        {"straight alpha over red", true, {0, 0, 255, 128}, BlendFunc::ALPHA_NON_PREMULTIPLIED, {127, 0, 128, 255}},
        {"blending off replaces", true, {0, 0, 255, 128}, BlendFunc::DISABLE, {0, 0, 255, 255}},
        {"additive", true, {0, 255, 0, 255}, BlendFunc::ADDITIVE, {255, 255, 0, 255}},
        // The background layer of the board scene: its colour where the frame is black...
        {"inverse of black", false, {10, 200, 30, 255}, {GL_ONE_MINUS_DST_COLOR, GL_ZERO}, {10, 200, 30, 255}},
        // ...and nothing of it where the destination channel is full.
        {"inverse of red", true, {10, 200, 30, 255}, {GL_ONE_MINUS_DST_COLOR, GL_ZERO}, {0, 200, 30, 255}},
    };
    for (const Case& c : cases) {
        // The scene is shared by all cases, so the layers of the previous one must go or they
        // would be blended into this result.
        scene_->removeAllChildren();
        // Order -1 draws the red before the layer under test, making it the destination that the
        // blend function reads.
        if (c.redBackground) scene_->addChild(LayerColor::create(kRed), -1);
        LayerColor* layer = LayerColor::create(c.color);
        layer->setBlendFunc(c.blend);
        scene_->addChild(layer);
        frame();
        EXPECT_TRUE(colorNear(rgbOf(pixel(32, 32)), c.expected)) << c.what;
    }
}

TEST_F(SceneDrawingTest, AResizedColourLayerCoversOnlyItsRectangleInItsColourAndOpacity) {
    // Created black like the empty frame, so green pixels can come only from setColor.
    LayerColor* layer = LayerColor::create(Color4B(0, 0, 0, 255));
    EXPECT_EQ(layer->getContentSize(), engine::Size(64, 64));
    // 16 points wide from x = 8 covers columns 8 to 23. The samples below take both edge columns
    // and their outer neighbours, 7 and 24, so an error of one pixel shows.
    layer->changeWidthAndHeight(16, 64);
    layer->setPosition(Point(8, 0));
    layer->setColor(Color3B(0, 255, 0));
    layer->setOpacity(255);
    scene_->addChild(layer);
    frame();
    EXPECT_TRUE(colorNear(pixel(8, 10), kGreen));
    EXPECT_TRUE(colorNear(pixel(23, 60), kGreen));
    EXPECT_TRUE(colorNear(pixel(7, 10), kBlack));
    EXPECT_TRUE(colorNear(pixel(24, 10), kBlack));
}

TEST_F(SceneDrawingTest, SpritesShowTheirTextureFlippedAndTinted) {
    // Rows top first: red green / blue white.
    engine::Texture2D* picture = texture({kRed, kGreen, kBlue, kWhite}, 2, 2);
    ASSERT_NE(picture, nullptr);
    picture->retain();  // outlives the frames, which drain the pool
    // The tint multiplies each texel by channel: under red, the red and white texels come out red,
    // and green and blue come out black. Opacity 128 over the black frame leaves 255 * 128/255 =
    // 128 in each lit channel.
    struct Case {
        const char* what;
        bool flipX, flipY;
        Color3B tint;
        std::uint8_t opacity;
        Color4B topLeft, topRight, bottomLeft, bottomRight;
    } cases[] = {
        {"upright", false, false, Color3B::WHITE, 255, kRed, kGreen, kBlue, kWhite},
        {"flipped x", true, false, Color3B::WHITE, 255, kGreen, kRed, kWhite, kBlue},
        {"flipped y", false, true, Color3B::WHITE, 255, kBlue, kWhite, kRed, kGreen},
        {"flipped both", true, true, Color3B::WHITE, 255, kWhite, kBlue, kGreen, kRed},
        {"tinted red", false, false, Color3B(255, 0, 0), 255, kRed, kBlack, kBlack, kRed},
        {"half opaque",
         false,
         false,
         Color3B::WHITE,
         128,
         {128, 0, 0, 255},
         {0, 128, 0, 255},
         {0, 0, 128, 255},
         {128, 128, 128, 255}},
    };
    for (const Case& c : cases) {
        scene_->removeAllChildren();
        Sprite* sprite = Sprite::create(picture);
        sprite->setPosition(Point(32, 32));  // anchored at its centre
        sprite->setScale(16.0f);             // 32 x 32 points
        sprite->setFlipX(c.flipX);
        sprite->setFlipY(c.flipY);
        sprite->setColor(c.tint);
        sprite->setOpacity(c.opacity);
        scene_->addChild(sprite);
        frame();
        // The sprite covers 16 to 48 on both axes, 16 points to a texel, so 24 and 40 fall
        // mid-texel, away from the neighbouring colours. pixel() counts y upwards, so y = 40 is
        // the top row. The last sample, (10, 10), lies outside the sprite.
        EXPECT_TRUE(colorNear(rgbOf(pixel(24, 40)), c.topLeft)) << c.what;
        EXPECT_TRUE(colorNear(rgbOf(pixel(40, 40)), c.topRight)) << c.what;
        EXPECT_TRUE(colorNear(rgbOf(pixel(24, 24)), c.bottomLeft)) << c.what;
        EXPECT_TRUE(colorNear(rgbOf(pixel(40, 24)), c.bottomRight)) << c.what;
        EXPECT_TRUE(colorNear(rgbOf(pixel(10, 10)), kBlack)) << c.what;
    }
    // Balances the retain above. The checks in the loop are EXPECTs, so a failing case still
    // reaches this line.
    picture->release();
}

TEST_F(SceneDrawingTest, ASpriteOnARectangleShowsOnlyThatPartAndBlendsAsTold) {
    engine::Texture2D* picture = texture({kRed, kGreen, kBlue, kWhite}, 2, 2);
    scene_->addChild(LayerColor::create(kRed), -1);
    // Rectangles are in texels with y down from the top row: column 1, row 0 is the green texel,
    // and the hole's column 0, row 1 is the blue one.
    Sprite* green = Sprite::create(picture, Rect(1, 0, 1, 1));
    EXPECT_EQ(green->getContentSize(), engine::Size(1, 1));
    green->setScale(16.0f);
    green->setPosition(Point(16, 32));
    // Blending off: its transparent copy punches through the red.
    Sprite* hole = Sprite::create(picture, Rect(0, 1, 1, 1));
    hole->setOpacity(0);
    hole->setBlendFunc(BlendFunc::DISABLE);
    hole->setScale(16.0f);
    hole->setPosition(Point(48, 32));
    scene_->addChild(green);
    scene_->addChild(hole);
    frame();
    EXPECT_TRUE(colorNear(pixel(16, 32), kGreen));
    // Near the lower left corner of the green square, which spans 8 to 24 by 24 to 40, so colour
    // leaking in from a neighbouring texel would show here.
    EXPECT_TRUE(colorNear(pixel(10, 26), kGreen));
    // Compared with its alpha, unlike the other tests, because the hole is in the alpha as well.
    // Zero blue also shows that opacity scales the colour and not just the alpha.
    EXPECT_TRUE(colorNear(pixel(48, 32), Color4B(0, 0, 0, 0)));
    EXPECT_TRUE(colorNear(pixel(32, 10), kRed));
    // One call for the layer and one for each sprite, although the two sprites share a texture.
    EXPECT_EQ(director()->getDrawCallsLastFrame(), 3u);
}

TEST_F(SceneDrawingTest, ABatchDrawsAThousandSpritesAndTheirChildrenInOneDrawCall) {
    engine::Texture2D* strip = texture({kRed, kGreen}, 2, 1);
    engine::SpriteBatchNode* batch = engine::SpriteBatchNode::create(strip, 1000);
    ASSERT_NE(batch, nullptr);
    // 500 red sprites, each carrying a green child sprite two points to its right.
    for (int n = 0; n < 500; ++n) {
        // Sixteen columns of 4 points fill the 64 point width, and sprite 499 lands in row 31, at
        // y = 62, so the whole grid stays inside the frame.
        const int column = n % 16, row = n / 16;
        Sprite* parent = Sprite::create(strip, Rect(0, 0, 1, 1));
        // With the anchor at the bottom left, a 1 x 1 sprite on whole coordinates covers exactly
        // one pixel; centred, it would straddle four.
        parent->setAnchorPoint(Point(0, 0));
        parent->setPosition(Point(4.0f * column, 2.0f * row));
        Sprite* child = Sprite::create(strip, Rect(1, 0, 1, 1));
        child->setAnchorPoint(Point(0, 0));
        child->setPosition(Point(2, 0));
        // The child goes to its parent, not to the batch, so the batch has to reach it through the
        // tree and apply the parent's position.
        parent->addChild(child);
        batch->addChild(parent);
    }
    scene_->addChild(batch);
    frame();
    EXPECT_EQ(batch->getQuadCount(), 1000u);
    EXPECT_EQ(director()->getDrawCallsLastFrame(), 1u);
    EXPECT_LE(engine::Renderer::getInstance().getTextureBinds(), 1u);
    // Sprite 499 is column 3, row 31: red at (12, 62), green at (14, 62), and black at (13, 62)
    // and (12, 63).
    for (int n : {0, 17, 250, 499}) {
        const int x = 4 * (n % 16), y = 2 * (n / 16);
        EXPECT_TRUE(colorNear(pixel(x, y), kRed)) << n;
        EXPECT_TRUE(colorNear(pixel(x + 2, y), kGreen)) << n;
        EXPECT_TRUE(colorNear(pixel(x + 1, y), kBlack)) << n;
        EXPECT_TRUE(colorNear(pixel(x, y + 1), kBlack)) << n;
    }
}

TEST_F(SceneDrawingTest, ABatchKeepsDrawingOrderAndSkipsWhatItCannotDraw) {
    engine::Texture2D* strip = texture({kRed, kGreen}, 2, 1);
    engine::Texture2D* other = texture({kBlue}, 1, 1);
    engine::SpriteBatchNode* batch = engine::SpriteBatchNode::create(strip);
    // One texel of the strip, column 0 red or column 1 green, scaled to an 8 x 8 square centred on
    // (x, 32).
    auto square = [&](float x, int column) {
        Sprite* s = Sprite::create(strip, Rect(static_cast<float>(column), 0, 1, 1));
        s->setScale(8.0f);
        s->setPosition(Point(x, 32));
        return s;
    };
    // A red parent with a green child behind it, and one in front of it.
    Sprite* behind = square(12, 0);
    Sprite* greenBehind = square(0, 1);
    greenBehind->setScale(1.0f);  // in its parent's already scaled space
    // The middle of the parent's 1 x 1 content, so the child covers the parent exactly and drawing
    // order alone decides which colour shows.
    greenBehind->setPosition(Point(0.5f, 0.5f));
    // A negative order draws the child before its parent, so the red parent stays on top; order 1
    // below does the opposite.
    behind->addChild(greenBehind, -1);
    Sprite* inFront = square(28, 0);
    Sprite* greenInFront = square(0, 1);
    greenInFront->setScale(1.0f);
    greenInFront->setPosition(Point(0.5f, 0.5f));
    inFront->addChild(greenInFront, 1);
    // A textureless container holding a green sprite, a hidden one, a foreign one.
    Sprite* container = Sprite::create();
    container->setPosition(Point(44, 32));
    Sprite* held = square(0, 1);
    // Relative to the container, so the green square lands on (44, 32) and shows that a node
    // without a quad still passes on its position.
    held->setPosition(Point(0, 0));
    container->addChild(held);
    Sprite* hidden = square(52, 0);
    hidden->setVisible(false);
    Sprite* foreign = Sprite::create(other);
    foreign->setScale(8.0f);
    foreign->setPosition(Point(60, 32));
    for (Sprite* s : {behind, inFront, container, hidden, foreign}) batch->addChild(s);
    scene_->addChild(batch);
    // Started once the tree is built, so only messages logged while drawing are counted.
    testing_support::LogCapture log;
    frame();
    // The second frame shows that the foreign sprite is reported once, not once per frame.
    frame();
    EXPECT_EQ(log.count("another texture"), 1);
    // The two red parents, their two green children and the held sprite. The container has no
    // texture, one sprite is hidden and the foreign one uses another texture.
    EXPECT_EQ(batch->getQuadCount(), 5u);
    EXPECT_TRUE(colorNear(pixel(12, 32), kRed));
    EXPECT_TRUE(colorNear(pixel(28, 32), kGreen));
    EXPECT_TRUE(colorNear(pixel(44, 32), kGreen));
    EXPECT_TRUE(colorNear(pixel(52, 32), kBlack));
    EXPECT_TRUE(colorNear(pixel(60, 32), kBlack));
}
