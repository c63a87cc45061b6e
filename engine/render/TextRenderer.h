#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/render/FontDefinition.h"
#include "engine/render/Image.h"

namespace engine {

// Rasterises text with FreeType into premultiplied RGBA images.
//
// Layout: the UTF-8 text is split into lines at '\n'; with a box width, a
// line is also broken at the last space that keeps it inside the box (a word
// wider than the box is broken between characters). Lines are
// font-height apart; each is aligned horizontally in the image, and the block
// of lines vertically in the box. Sizes scale by `scale` pixels per point
// (Renderer's content scale factor by default).
class TextRenderer {
public:
    static TextRenderer& getInstance();

    // A new image (reference count 1, owned by the caller) of the box's size
    // in pixels, or of the text's size where the box gives 0. Null, with a log
    // line, when the font cannot be loaded or the size is out of range; null
    // without a log line for an empty text and no box.
    Image* newImageForText(const std::string& utf8, const FontDefinition& definition, float scale = 0.0f);

    // The size in points that newImageForText would give (zero on failure).
    Size measureText(const std::string& utf8, const FontDefinition& definition, float scale = 0.0f);

    // Closes every font file opened so far.
    void purgeFonts();

    struct Face;  // internal

private:
    TextRenderer();
    ~TextRenderer();
    Face* faceFor(const std::string& fontName);

    void* library_ = nullptr;  // FT_Library
    std::map<std::string, std::unique_ptr<Face>> faces_;
};

}  // namespace engine
