#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace engine {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

struct FontShadow {
    bool shadowEnabled = false;
    // In points; y up, as everywhere in the engine.
    Size shadowOffset;
    // Blur radius in points.
    float shadowBlur = 0.0f;
    // 0 to 1; the shadow is black.
    float shadowOpacity = 0.0f;
};

struct FontStroke {
    bool strokeEnabled = false;
    Color3B strokeColor = Color3B::WHITE;
    // Outline width in points, drawn outside the glyphs.
    float strokeSize = 0.0f;
};

// How TextRenderer lays out and paints a text.
struct FontDefinition {
    // A font file (TrueType/OpenType), absolute or relative to the working
    // directory or to one of Renderer's resource directories.
    std::string fontName;
    // Em size in points.
    int fontSize = 12;
    // The box in points. Width 0: no wrapping, the text is as wide as its
    // longest line. Height 0: as high as its lines.
    Size dimensions;
    TextHAlignment alignment = TextHAlignment::CENTER;
    TextVAlignment vertAlignment = TextVAlignment::TOP;
    Color3B fontFillColor = Color3B::WHITE;
    std::uint8_t fontAlpha = 255;
    FontShadow shadow;
    FontStroke stroke;
};

}  // namespace engine
