// Labels and render textures in the headless context.
#include <memory>
#include <string>

#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "tests/render/scene_render_support.h"
#include "tests/support/TestSupport.h"

using engine::Color3B;
using engine::Color4B;
using engine::Label;
using engine::Point;
using engine::Size;
using engine::TextHAlignment;
using render_test::colorNear;

namespace {

class SceneTextAndTargetsTest : public scene_render_test::SceneRenderTest {
protected:
    void SetUp() override {
        SceneRenderTest::SetUp();
        // Left empty when no font is found, on which the label test skips itself.
        font_ = render_test::findTestFont();
    }
    std::string font_;
};

// Lets a unique_ptr own a reference-counted image: it gives up its reference through release()
// instead of delete. A null result is fine, since unique_ptr does not call its deleter on null.
struct Release {
    void operator()(engine::Ref* r) const { r->release(); }
};

// Bands of rows (top first) holding a pixel brighter than half in any channel.
int litRowBands(const engine::Image& image, int fromX, int toX) {
    int bands = 0;
    bool previous = false;
    for (int y = 0; y < image.getHeight(); ++y) {
        bool lit = false;
        // Stops at the first lit pixel, as one is enough for the row; toX itself is excluded.
        for (int x = fromX; x < toX && !lit; ++x) {
            const Color4B p = image.getPixel(x, y);
            lit = p.r > 128 || p.g > 128 || p.b > 128;
        }
        // Counts only the step from dark to lit, so rows lit, lit, dark, lit make two bands.
        if (lit && !previous) ++bands;
        previous = lit;
    }
    return bands;
}

}  // namespace

TEST_F(SceneTextAndTargetsTest, ALabelWrapsInsideItsBoxAndShowsInItsFillColour) {
    if (font_.empty()) GTEST_SKIP() << "no test font installed";
    // The same text without a box, as the measure of one line's width and height.
    Label* line = Label::create("mmm mmm mmm", font_, 12);
    Label* wrapped = Label::create("mmm mmm mmm", font_, 12, Size(40, 0), TextHAlignment::LEFT);
    ASSERT_NE(wrapped, nullptr);
    EXPECT_GT(line->getContentSize().width, 40.0f);
    EXPECT_FLOAT_EQ(wrapped->getContentSize().width, 40.0f);
    // Three lines are expected; 2.5 heights leaves room for line spacing to differ but rules out
    // two lines.
    EXPECT_GE(wrapped->getContentSize().height, 2.5f * line->getContentSize().height);

    wrapped->setFontFillColor(Color3B(255, 0, 0));
    // Anchored at its top left corner, the box hangs down from y = 60 and covers x = 4 to 43, the
    // range checked for ink below.
    wrapped->setAnchorPoint(Point(0, 1));
    wrapped->setPosition(Point(4, 60));
    scene_->addChild(wrapped);
    frame();
    ASSERT_NE(wrapped->getTexture(), nullptr);
    std::unique_ptr<engine::Image, Release> shot(surface_->newImageFromFrame());
    ASSERT_NE(shot, nullptr);
    // The box fits one word per line, and an "m" has no detached parts, so each line of text makes
    // one band.
    EXPECT_EQ(litRowBands(*shot, 0, 64), 3);
    // Ink only inside the box, and red.
    int red = 0;
    for (int y = 0; y < shot->getHeight(); ++y) {
        for (int x = 0; x < shot->getWidth(); ++x) {
            const Color4B p = shot->getPixel(x, y);
            // Passes over the background and the faint edges of the glyphs.
            if (p.r < 128) continue;
            ++red;
            // White ink would pass the red test as well; low green tells the two apart.
            EXPECT_LT(p.g, 40);
            EXPECT_TRUE(x >= 4 && x < 44) << x;
        }
    }
    // Without this, a frame with no ink would pass the loop above with nothing checked.
    EXPECT_GT(red, 20);
}

TEST_F(SceneTextAndTargetsTest, AMissingFontGivesAnEmptyLabelAndALogLine) {
    testing_support::LogCapture log;
    Label* label = Label::create("text", "/nonexistent/font.ttf", 12);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize(), Size());
    EXPECT_FALSE(log.lines().empty());
    scene_->addChild(label);
    // An empty label must also get through a frame, and it still has no texture afterwards.
    frame();
    EXPECT_EQ(label->getTexture(), nullptr);
}

TEST_F(SceneTextAndTargetsTest, ARenderTextureKeepsWhatWasDrawnIntoItAndReadsItBack) {
    engine::RenderTexture* target = engine::RenderTexture::create(16, 8);
    ASSERT_NE(target, nullptr);
    ASSERT_NE(target->getTexture(), nullptr);
    EXPECT_EQ(target->getTexture()->getPixelsWide(), 16);
    EXPECT_EQ(target->getTexture()->getPixelsHigh(), 8);
    // Blue everywhere, red in the bottom-left quarter.
    engine::LayerColor* red = engine::LayerColor::create(Color4B(255, 0, 0, 255), 8, 4);
    target->beginWithClear(0, 0, 1, 1);
    // Visited by hand between begin and end, with no scene involved, so it is drawn into the
    // target and not the frame.
    red->visit();
    target->end();

    std::unique_ptr<engine::Image, Release> picture(target->newImage());
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(colorNear(picture->getPixel(0, 7), Color4B(255, 0, 0, 255)));  // bottom left, rows top first
    EXPECT_TRUE(colorNear(picture->getPixel(0, 0), Color4B(0, 0, 255, 255)));
    EXPECT_TRUE(colorNear(picture->getPixel(15, 7), Color4B(0, 0, 255, 255)));
    std::unique_ptr<engine::Image, Release> texels(target->newImage(true));
    EXPECT_TRUE(colorNear(texels->getPixel(0, 0), Color4B(255, 0, 0, 255)));  // texture order: bottom row first

    // On screen it shows the right way up.
    target->setPosition(Point(10, 10));
    scene_->addChild(target);
    frame();
    // The 16 x 8 picture has its lower left corner at (10, 10) and covers x = 10 to 25, with red
    // up to x = 17 and y = 13. Were it centred there, it would end at x = 17 and (20, 11) would be
    // black.
    EXPECT_TRUE(colorNear(pixel(11, 11), Color4B(255, 0, 0, 255)));
    EXPECT_TRUE(colorNear(pixel(11, 16), Color4B(0, 0, 255, 255)));
    EXPECT_TRUE(colorNear(pixel(20, 11), Color4B(0, 0, 255, 255)));
    EXPECT_TRUE(colorNear(pixel(27, 11), Color4B(0, 0, 0, 255)));
}

TEST_F(SceneTextAndTargetsTest, ARenderTextureOfARefusedSizeIsNotMade) {
    testing_support::LogCapture log;
    // An empty side and an oversized one are both turned down with null; the log check below needs
    // one error line from either.
    EXPECT_EQ(engine::RenderTexture::create(0, 10), nullptr);
    EXPECT_EQ(engine::RenderTexture::create(1e9f, 10), nullptr);
    EXPECT_TRUE(log.contains("refused", engine::kLogError));
}
