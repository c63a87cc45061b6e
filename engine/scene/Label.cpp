/*
 * Rasterises text into a picture as soon as text or style changes, and turns that picture into a
 * texture once a graphics context is current. Changes go through layOut, which replaces the
 * picture and sets the content rectangle without needing GL. textureDirty_ marks a picture not yet
 * tried as a texture; ensureTexture, called from layOut, getTexture and draw, clears it.
 */
#include "engine/scene/Label.h"

#include <cmath>

#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureReloadRegistry.h"

namespace engine {

namespace {
int wholePoints(float size) {
    // The negated test also catches NaN. Clamping comes before the cast, which is undefined for
    // values an int cannot hold: 0.4 gives 1, 12.9 gives 12 and 5000 gives 4096.
    if (!(size >= 1.0f)) return 1;
    if (size > 4096.0f) return 4096;
    return static_cast<int>(size);
}
}  // namespace

Label* Label::create(const std::string& text, const std::string& fontFile, float fontSize) {
    return create(text, fontFile, fontSize, Size(), TextHAlignment::LEFT, TextVAlignment::TOP);
}

Label* Label::create(const std::string& text, const std::string& fontFile, float fontSize, const Size& box,
                     TextHAlignment hAlignment, TextVAlignment vAlignment) {
    FontDefinition definition;
    definition.fontName = fontFile;
    definition.fontSize = wholePoints(fontSize);
    definition.dimensions = box;
    definition.alignment = hAlignment;
    definition.vertAlignment = vAlignment;
    return create(text, definition);
}

Label* Label::create(const std::string& text, const FontDefinition& definition) {
    auto* label = new Label();
    if (!label->initWithString(text, definition)) {
        label->release();
        return nullptr;
    }
    return autoreleased(label);
}

Label::~Label() {
    releaseAndClear(image_);
}

// Fails only when the sprite's own init does; text that yields no picture still gives a valid,
// empty label.
bool Label::initWithString(const std::string& text, const FontDefinition& definition) {
    if (!Sprite::init()) return false;
    text_ = text;
    definition_ = definition;
    layOut();
    return true;
}

void Label::layOut() {
    releaseAndClear(image_);
    setTexture(nullptr);
    // Rounding works on a copy, so definition_ keeps the box as the caller gave it: a width of
    // 100.2 is laid out as 101, a negative one as 0.
    FontDefinition definition = definition_;
    // Boxes are whole points, so the picture has whole pixels.
    definition.dimensions = Size(std::ceil(std::fmax(0.0f, definition.dimensions.width)),
                                 std::ceil(std::fmax(0.0f, definition.dimensions.height)));
    const float scale = Renderer::getInstance().getContentScaleFactor();
    image_ = TextRenderer::getInstance().newImageForText(text_, definition, scale);
    if (!image_ || image_->isEmpty()) {
        releaseAndClear(image_);
        textureDirty_ = false;
        setTextureRect(Rect());
        return;
    }
    // From pixels back to points: a picture of 300 x 80 at scale 2 gives 150 x 40.
    const Size size(image_->getWidth() / scale, image_->getHeight() / scale);
    setTextureRect(Rect(Point(), size));
    textureDirty_ = true;
    if (Renderer::hasCurrentContext()) ensureTexture();
}

void Label::ensureTexture() {
    if (!textureDirty_ || !image_ || !Renderer::hasCurrentContext()) return;
    // Cleared before the attempt, so a failed creation is not repeated on every draw; the next
    // layOut sets it again.
    textureDirty_ = false;
    Texture2D* texture = Texture2D::createWithImage(image_);
    if (!texture) return;  // logged by the texture
    TextureReloadRegistry::getInstance().registerImage(texture, image_);
    setTexture(texture);
}

Texture2D* Label::getTexture() {
    ensureTexture();
    return texture_;
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    layOut();
}

void Label::setFontDefinition(const FontDefinition& definition) {
    definition_ = definition;
    layOut();
}

void Label::setFontName(const std::string& fontFile) {
    if (fontFile == definition_.fontName) return;
    definition_.fontName = fontFile;
    layOut();
}

void Label::setFontSize(float size) {
    // Compared after truncation, so going from 12.2 to 12.8 costs no new layout.
    const int points = wholePoints(size);
    if (points == definition_.fontSize) return;
    definition_.fontSize = points;
    layOut();
}

void Label::setDimensions(const Size& box) {
    if (box == definition_.dimensions) return;
    definition_.dimensions = box;
    layOut();
}

void Label::setHorizontalAlignment(TextHAlignment alignment) {
    if (alignment == definition_.alignment) return;
    definition_.alignment = alignment;
    layOut();
}

void Label::setVerticalAlignment(TextVAlignment alignment) {
    if (alignment == definition_.vertAlignment) return;
    definition_.vertAlignment = alignment;
    layOut();
}

void Label::setFontFillColor(const Color3B& color) {
    if (color == definition_.fontFillColor) return;
    definition_.fontFillColor = color;
    // The colour is part of the rasterised picture, so unlike a sprite tint it needs a new one.
    layOut();
}

void Label::draw() {
    // Must come first, so that the sprite draws with the texture of the latest picture.
    ensureTexture();
    Sprite::draw();
}

}  // namespace engine
