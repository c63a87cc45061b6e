#pragma once

#include <string>

#include "engine/render/FontDefinition.h"
#include "engine/scene/Sprite.h"

namespace engine {

class Image;

// A line or block of text from a font file, rasterised with FreeType: font
// size in points, an optional box (a box width wraps the text into lines; a
// box height places the block by the vertical alignment), horizontal
// alignment of the lines, fill colour. The content size is the box, or the
// text's own size where the box gives 0.
//
// The text is laid out when it changes, without GL, so the content size is
// known at once; the texture is made from that picture the first time the
// label is drawn (or asked for its texture) with a graphics context, and is
// registered so that it survives a context loss. A font that cannot be
// loaded gives an empty label and a log line. Sprite tint and opacity apply
// on top of the fill colour.
class Label : public Sprite {
public:
    // Sizes are truncated to whole points (at least 1).
    static Label* create(const std::string& text, const std::string& fontFile, float fontSize);
    static Label* create(const std::string& text, const std::string& fontFile, float fontSize, const Size& box,
                         TextHAlignment hAlignment, TextVAlignment vAlignment = TextVAlignment::TOP);
    static Label* create(const std::string& text, const FontDefinition& definition);
    ~Label() override;
    bool initWithString(const std::string& text, const FontDefinition& definition);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setFontDefinition(const FontDefinition& definition);
    const FontDefinition& getFontDefinition() const { return definition_; }
    void setFontName(const std::string& fontFile);
    void setFontSize(float size);
    void setDimensions(const Size& box);
    void setHorizontalAlignment(TextHAlignment alignment);
    void setVerticalAlignment(TextVAlignment alignment);
    void setFontFillColor(const Color3B& color);
    const Color3B& getFontFillColor() const { return definition_.fontFillColor; }

    // The rendered picture (null for an empty text or a font that failed).
    const Image* getImage() const { return image_; }
    // The texture, made now when a graphics context is current; null before.
    Texture2D* getTexture();

    void draw() override;

private:
    void layOut();
    void ensureTexture();

    std::string text_;
    FontDefinition definition_;
    Image* image_ = nullptr;  // retained
    bool textureDirty_ = false;
};

}  // namespace engine
