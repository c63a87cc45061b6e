// Text rasterised with FreeType: where the ink lands for each alignment, how
// lines wrap, colours, and bad fonts or sizes.
#include <string>

#include "engine/render/Image.h"
#include "engine/render/QuadBatch.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/render/Texture2D.h"
#include "tests/render/HeadlessGL.h"
#include "tests/support/TestSupport.h"

using engine::FontDefinition;
using engine::Image;
using engine::Size;
using engine::TextHAlignment;
using engine::TextRenderer;
using engine::TextVAlignment;

namespace {

// The bounds start inside out, so the first inked pixel replaces all four. With no ink they keep
// these starting values, so check any() before using them.
struct Ink {
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
    int count = 0;
    bool any() const { return count > 0; }
};

// Bounding box of the pixels with alpha above a threshold (image rows, top first).
Ink inkOf(const Image& image) {
    Ink ink;
    for (int y = 0; y < image.getHeight(); ++y) {
        for (int x = 0; x < image.getWidth(); ++x) {
            // Half coverage is the limit, so the faint antialiased rim of a glyph does not stretch
            // the box.
            if (image.getPixel(x, y).a < 128) continue;
            ++ink.count;
            ink.minX = std::min(ink.minX, x);
            ink.maxX = std::max(ink.maxX, x);
            ink.minY = std::min(ink.minY, y);
            ink.maxY = std::max(ink.maxY, y);
        }
    }
    return ink;
}

// Number of separate bands of rows holding ink.
int inkRowBands(const Image& image) {
    int bands = 0;
    bool previous = false;
    for (int y = 0; y < image.getHeight(); ++y) {
        bool row = false;
        for (int x = 0; x < image.getWidth() && !row; ++x) row = image.getPixel(x, y).a >= 128;
        // A band is counted where a blank row is followed by an inked one. A letter such as i,
        // whose dot stands apart from its stem, would count as two bands, so the texts measured
        // here avoid it.
        if (row && !previous) ++bands;
        previous = row;
    }
    return bands;
}

// Text is drawn into an image in memory here, so this fixture uses the plain test base and not the
// one with a GL frame.
class TextTest : public ::testing::Test {
protected:
    void SetUp() override {
        font_ = render_test::findTestFont();
        // Skipping in SetUp also skips the test body, so no test runs with an empty font name.
        if (font_.empty()) GTEST_SKIP() << "no DejaVu or Liberation font installed (./run setup)";
        // With a scale of 1 a point equals a pixel, so box sizes in points can be compared
        // directly with image sizes.
        engine::Renderer::getInstance().setContentScaleFactor(1.0f);
        def_.fontName = font_;
        def_.fontSize = 20;
    }
    // The definition is read at the time of the call, so tests change def_ between calls. The
    // result may be null, and the caller must release it.
    Image* render(const std::string& text) { return TextRenderer::getInstance().newImageForText(text, def_); }

    std::string font_;
    FontDefinition def_;
};

TEST_F(TextTest, InkFollowsTheAlignmentInTheBox) {
    def_.dimensions = Size(120, 60);
    struct Case {
        TextHAlignment h;
        TextVAlignment v;
        // Ink must lie in this part of the 120 x 60 box (image rows, top first).
        int minX, maxX, minY, maxY;
    };
    // The ranges are wider than the text so that different fonts can pass. The centred case allows
    // 20 pixels either side of x = 60 and 15 rows either side of y = 30.
    const Case cases[] = {
        {TextHAlignment::LEFT, TextVAlignment::TOP, 0, 40, 0, 30},
        {TextHAlignment::RIGHT, TextVAlignment::TOP, 80, 119, 0, 30},
        {TextHAlignment::CENTER, TextVAlignment::CENTER, 40, 80, 15, 45},
        {TextHAlignment::LEFT, TextVAlignment::BOTTOM, 0, 40, 30, 59},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "h " << int(c.h) << " v " << int(c.v));
        def_.alignment = c.h;
        def_.vertAlignment = c.v;
        Image* image = render("Ho");
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->getWidth(), 120);
        EXPECT_EQ(image->getHeight(), 60);
        EXPECT_TRUE(image->isPremultipliedAlpha());
        const Ink ink = inkOf(*image);
        // This has to come before the bounds. With no ink the minimum stays at 1 << 30 and the
        // maximum at -1, and all four checks below would pass.
        ASSERT_TRUE(ink.any());
        EXPECT_GE(ink.minX, c.minX);
        EXPECT_LE(ink.maxX, c.maxX);
        EXPECT_GE(ink.minY, c.minY);
        EXPECT_LE(ink.maxY, c.maxY);
        image->release();
    }
}

TEST_F(TextTest, WrapsAtSpacesInsideTheBoxWidth) {
    def_.alignment = TextHAlignment::LEFT;
    Image* single = render("one two three");
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(inkRowBands(*single), 1);
    // The height of one line depends on the font, so it is measured here and used as the unit for
    // the wrapped text.
    const int oneLineHeight = single->getHeight();
    // The text is wider than 80 on one line, so the 70-point box below is certain to force a
    // break.
    EXPECT_GT(single->getWidth(), 80);
    single->release();

    def_.dimensions = Size(70, 0);  // height follows the lines
    Image* wrapped = render("one two three");
    ASSERT_NE(wrapped, nullptr);
    EXPECT_EQ(wrapped->getWidth(), 70);
    EXPECT_EQ(wrapped->getHeight(), 3 * oneLineHeight) << "\"one two\" does not fit in 70 points at 20";
    EXPECT_EQ(inkRowBands(*wrapped), 3);
    EXPECT_LT(inkOf(*wrapped).maxX, 70);
    wrapped->release();

    // A word wider than the box is broken between characters, and '\n' breaks too.
    def_.dimensions = Size(30, 0);
    Image* broken = render("WWWWWW\nW");
    ASSERT_NE(broken, nullptr);
    // The six wide letters need at least two lines of 30 points, and the letter after the newline
    // adds one more, giving three or more.
    EXPECT_GE(inkRowBands(*broken), 3);
    broken->release();

    // def_ still has the 30-point box, and the measured width is that of the box, not of the
    // longest line.
    EXPECT_EQ(TextRenderer::getInstance().measureText("one two three", def_).width, 30.0f);
}

TEST_F(TextTest, FillColourAndOpacityArePremultiplied) {
    def_.fontFillColor = engine::Color3B(255, 128, 0);
    def_.fontAlpha = 128;
    Image* image = render("I");
    ASSERT_NE(image, nullptr);
    // The densest pixel of the stem is (255, 128, 0) times alpha 128/255.
    engine::Color4B best;
    // The search keeps the pixel with the highest alpha, which is one the stem covers fully.
    // Partly covered edge pixels would give a weaker colour than the one expected.
    for (int y = 0; y < image->getHeight(); ++y)
        for (int x = 0; x < image->getWidth(); ++x)
            if (image->getPixel(x, y).a > best.a) best = image->getPixel(x, y);
    // The fill is scaled by 128 / 255: 255 becomes 128, and 128 becomes about 64.
    EXPECT_TRUE(render_test::colorNear(best, engine::Color4B(128, 64, 0, 128), 2));
    image->release();
}

TEST_F(TextTest, StrokeAndShadowWidenTheInk) {
    def_.alignment = TextHAlignment::LEFT;
    Image* plain = render("l");
    def_.stroke.strokeEnabled = true;
    def_.stroke.strokeSize = 2;
    def_.stroke.strokeColor = engine::Color3B(0, 0, 255);
    Image* stroked = render("l");
    // The stroke is reset before the shadow is turned on, so each effect is compared with the
    // plain letter on its own.
    def_.stroke = engine::FontStroke();
    def_.shadow.shadowEnabled = true;
    def_.shadow.shadowOffset = Size(4, -4);
    def_.shadow.shadowOpacity = 1.0f;
    Image* shadowed = render("l");
    // All three images are checked together before the first one is dereferenced.
    ASSERT_TRUE(plain && stroked && shadowed);
    const Ink p = inkOf(*plain), s = inkOf(*stroked), h = inkOf(*shadowed);
    // A stroke of 2 on both sides adds about 4 pixels. Asking for 3 leaves one pixel for
    // antialiased edges that fall below the ink threshold.
    EXPECT_GE(s.maxX - s.minX, p.maxX - p.minX + 3);
    // Blue at the stroke's edge.
    const engine::Color4B edge = stroked->getPixel(s.minX, (s.minY + s.maxY) / 2);
    // The leftmost inked pixel belongs to the stroke and may be only partly covered, so the test
    // compares two channels instead of expecting an exact blue.
    EXPECT_GT(edge.b, edge.r);
    // Shadow 4 points right and down (y up in points).
    EXPECT_GE(h.maxX - h.minX, p.maxX - p.minX + 3);
    EXPECT_GE(h.maxY - h.minY, p.maxY - p.minY + 3);
    plain->release();
    stroked->release();
    shadowed->release();
}

TEST_F(TextTest, BadFontsSizesAndTextFailSafely) {
    testing_support::LogCapture log;
    // The bad values go into copies, so def_ keeps its working font for the later cases.
    FontDefinition missing = def_;
    missing.fontName = "/nonexistent/font.ttf";
    EXPECT_EQ(TextRenderer::getInstance().newImageForText("x", missing), nullptr);
    EXPECT_TRUE(log.contains("not found"));

    testing_support::TempDir dir;
    // The file exists but holds no font, so the lookup succeeds and the failure has to come from
    // loading it.
    testing_support::writeFile(dir.file("fake.ttf"), "this is not a font");
    FontDefinition fake = def_;
    fake.fontName = dir.file("fake.ttf");
    EXPECT_EQ(TextRenderer::getInstance().newImageForText("x", fake), nullptr);
    EXPECT_TRUE(log.contains("not a usable font"));

    // Zero, a negative size and a huge size must each give no image. The name of the font is good
    // in all three, so only the size can be the reason.
    for (int size : {0, -3, 100000}) {
        FontDefinition odd = def_;
        odd.fontSize = size;
        EXPECT_EQ(TextRenderer::getInstance().newImageForText("x", odd), nullptr) << size;
    }
    EXPECT_TRUE(log.contains("font size"));

    // An empty text has no image unless it has a box.
    EXPECT_EQ(render(""), nullptr);
    def_.dimensions = Size(10, 10);
    Image* blank = render("");
    // With a 10 x 10 box there is a size to allocate, so the same empty text gives an image, just
    // one without ink.
    ASSERT_NE(blank, nullptr);
    EXPECT_FALSE(inkOf(*blank).any());
    blank->release();

    // Malformed UTF-8 draws replacement glyphs instead of reading past the end.
    def_.dimensions = Size();
    // 0xC3 promises one more byte but is followed by 0xF0, which cannot continue it. 0xF0 promises
    // three more, but the text ends after one.
    Image* odd = render(std::string("a\xC3", 2) + "\xF0\x9F");
    ASSERT_NE(odd, nullptr);
    odd->release();
}

// The label is uploaded and drawn on screen, so this test needs the fixture with a GL frame.
class TextTextureTest : public render_test::RenderTest {};

TEST_F(TextTextureTest, LabelTextureShowsInkOnScreen) {
    const std::string font = render_test::findTestFont();
    if (font.empty()) GTEST_SKIP() << "no font installed";
    FontDefinition def;
    def.fontName = font;
    def.fontSize = 24;
    def.dimensions = Size(64, 32);
    def.vertAlignment = TextVAlignment::CENTER;
    engine::Texture2D* texture = engine::Texture2D::createWithString("Hi!", def);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getContentSize(), Size(64, 32));
    const auto quad = engine::QuadBatch::makeQuad(engine::Rect(0, 16, 64, 32), engine::Rect(0, 0, 64, 32), Size(64, 32),
                                                  engine::Color4B(255, 255, 255, 255));
    // Text images are premultiplied, so the quad needs the matching blend. The other one would
    // multiply by alpha a second time and darken the glyph edges.
    engine::QuadBatch::drawQuads(&quad, 1, texture, engine::BlendFunc::ALPHA_PREMULTIPLIED);
    Image* frame = surface_->newImageFromFrame();
    ASSERT_NE(frame, nullptr);
    const Ink ink = inkOf(*frame);
    ASSERT_TRUE(ink.any());
    // Inside the label's quad (frame rows 16 to 47 from the top), nowhere else.
    EXPECT_GE(ink.minY, 16);
    // The quad covers y = 16 to 47 counted from the bottom. In a frame 64 high that is also rows
    // 16 to 47 from the top, as 63 - 47 = 16, so the limits hold in either row order.
    EXPECT_LE(ink.maxY, 47);
    // The picture is written only when the variable is set, and no check depends on it.
    if (const char* out = std::getenv("LINKOLO_RENDER_OUT")) frame->saveToPngFile(std::string(out) + "/label.png");
    frame->release();
}

}  // namespace
