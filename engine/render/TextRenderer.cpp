/*
 * Turns UTF-8 text into an RGBA image with FreeType, with optional wrapping, alignment, stroke and
 * shadow. faceFor() loads and caches the font, layoutText() decodes the text, breaks it into lines
 * and fixes the image size, and newImageForText() draws the glyphs into 8-bit coverage planes that
 * are coloured and combined at the end. measureText() stops after the layout, so its result agrees
 * with the image. FreeType distances are 26.6 fixed point (64 units to a pixel) and are rounded up
 * to whole pixels for sizes. A cached face keeps the pixel size set last, so drawing must directly
 * follow its own layout.
 */
#include "engine/render/TextRenderer.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {
const char* kTag = "TextRenderer";
// Upper limit for the font size after scaling; layoutText() refuses anything larger.
constexpr int kMaxPixelSize = 1024;

FT_Library ft(void* library) {
    return static_cast<FT_Library>(library);
}

// UTF-8 to code points; a malformed sequence becomes U+FFFD and decoding
// resumes at the next byte. Carriage returns are dropped.
std::vector<char32_t> decodeUtf8(const std::string& text) {
    std::vector<char32_t> out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char c = s[i];
        int extra = 0;
        char32_t cp = 0;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The lead byte and its `extra` followers must all lie inside the text. A two-byte lead at
        // the last index n - 1 gives n >= n and is rejected before s[i + k] could read past the
        // end.
        if (i + static_cast<std::size_t>(extra) >= n) {
            out.push_back(0xFFFD);  // truncated sequence
            ++i;
            continue;
        }
        bool ok = true;
        for (int k = 1; ok && k <= extra; ++k) {
            const unsigned char cc = s[i + k];
            if ((cc & 0xC0) != 0x80) {
                ok = false;
            } else {
                // Each continuation byte adds six bits. E2 82 AC starts with 0x02, becomes 0x82
                // and ends as 0x20AC.
                cp = (cp << 6) | (cc & 0x3F);
            }
        }
        // Smallest value each length may encode, indexed by `extra`, so overlong forms are
        // rejected. C0 80 decodes to 0, below 0x80; it yields one U+FFFD for C0 and another for
        // the stray 80. Surrogates and values above 0x10FFFF are refused too.
        const char32_t minimum[] = {0, 0x80, 0x800, 0x10000};
        if (!ok || cp < minimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        if (cp != '\r') out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

// A range of indices into the arrays of Layout. An empty range is a blank line, which still takes
// up its line height.
struct Line {
    std::size_t begin = 0;
    std::size_t end = 0;  // exclusive, trailing spaces removed
    FT_Pos width = 0;     // 26.6
};

// Result of layoutText(), read by both measuring and drawing. text, glyphs and advances run in
// parallel, one entry per code point, and newlines stay in them with glyph 0 and advance 0 so that
// indices match.
struct Layout {
    std::vector<char32_t> text;
    std::vector<FT_UInt> glyphs;
    std::vector<FT_Pos> advances;  // 26.6
    std::vector<Line> lines;
    int width = 0;  // image, pixels
    int height = 0;
    int padX = 0;  // around the text when the image is sized by it
    int padY = 0;
    // Where lines are aligned: the box, or the text's own extent.
    int innerLeft = 0;
    int innerWidth = 0;
    int innerTop = 0;
    int innerHeight = 0;
    int lineHeight = 0;
    int ascender = 0;
    int strokePx = 0;
};

}  // namespace

// Owns one loaded font. The destructor body runs before the members are destroyed, so FreeType
// lets go of the face while `bytes` is still there.
struct TextRenderer::Face {
    std::string bytes;  // FreeType reads the face from this memory
    FT_Face face = nullptr;
    ~Face() {
        if (face) FT_Done_Face(face);
    }
};

namespace {

// Extra distance between two neighbouring glyphs in 26.6 at the face's current size, often
// negative. Glyph 0 stands for a missing character or a newline and is not kerned.
FT_Pos kerning(FT_Face face, FT_UInt left, FT_UInt right) {
    if (!FT_HAS_KERNING(face) || left == 0 || right == 0) return 0;
    FT_Vector delta{0, 0};
    if (FT_Get_Kerning(face, left, right, FT_KERNING_DEFAULT, &delta) != 0) return 0;
    return delta.x;
}

// Adds kerning only between pairs inside the range, the same way the pen moves in
// newImageForText(), so measured and drawn widths agree.
FT_Pos runWidth(FT_Face face, const Layout& layout, std::size_t begin, std::size_t end) {
    FT_Pos width = 0;
    for (std::size_t i = begin; i < end; ++i) {
        if (i > begin) width += kerning(face, layout.glyphs[i - 1], layout.glyphs[i]);
        width += layout.advances[i];
    }
    return width;
}

// Trailing spaces are cut before measuring; counted in, they would push centred and right-aligned
// lines to the left.
void addLine(FT_Face face, Layout& layout, std::size_t begin, std::size_t end) {
    while (end > begin && layout.text[end - 1] == U' ') --end;
    Line line;
    line.begin = begin;
    line.end = end;
    line.width = runWidth(face, layout, begin, end);
    layout.lines.push_back(line);
}

// Greedy breaking of one paragraph [begin, end) at `maxWidth` (26.6; 0: none).
void breakParagraph(FT_Face face, Layout& layout, std::size_t begin, std::size_t end, FT_Pos maxWidth) {
    // An empty paragraph still adds a line, which is how blank lines keep their height.
    if (maxWidth <= 0 || begin == end) {
        addLine(face, layout, begin, end);
        return;
    }
    std::size_t start = begin;
    while (start < end) {
        FT_Pos width = 0;
        std::size_t fit = start;
        std::size_t lastSpace = end;  // none
        for (std::size_t i = start; i < end; ++i) {
            // The `i > start` test in the break below lets at least one character onto a line
            // however narrow it is, so the outer loop advances on each round.
            FT_Pos next =
                width + layout.advances[i] + (i > start ? kerning(face, layout.glyphs[i - 1], layout.glyphs[i]) : 0);
            // A space may hang past the edge; it is trimmed from the line.
            if (next > maxWidth && i > start && layout.text[i] != U' ') break;
            if (layout.text[i] == U' ') lastSpace = i;
            width = next;
            fit = i + 1;
        }
        std::size_t lineEnd = fit;
        std::size_t nextStart = fit;
        // When the rest fits whole (fit == end) no break is needed. A space at `start` is not
        // used, as it would give an empty line. With 10-pixel characters and 45 pixels, "ab cd"
        // fits up to "c", so fit is 4; the space at 2 ends the line and "cd" starts the next at 3.
        // Without a usable space the word is split at `fit`.
        if (fit < end && lastSpace != end && lastSpace > start) {
            // Break after the last space that fits; the word moves down whole.
            lineEnd = lastSpace;
            nextStart = lastSpace + 1;
        }
        addLine(face, layout, start, lineEnd);
        // Spaces at the break are skipped so that the next line starts with a word; if only spaces
        // remain, no further line is added.
        start = nextStart;
        while (start < end && layout.text[start] == U' ') ++start;
    }
}

int ceilPixels(FT_Pos value) {
    // Rounds 26.6 up to whole pixels: 64 gives 1, 65 gives 2 and 0 stays 0.
    return static_cast<int>((value + 63) >> 6);
}

// Copies a glyph bitmap into a coverage plane and clips it to the image, so callers may pass
// positions that lie partly or wholly outside.
void blit(std::vector<std::uint8_t>& coverage, int width, int height, const FT_Bitmap& bitmap, int left, int top) {
    const int rows = static_cast<int>(bitmap.rows);
    const int cols = static_cast<int>(bitmap.width);
    const int pitch = bitmap.pitch;
    for (int r = 0; r < rows; ++r) {
        const int y = top + r;
        if (y < 0 || y >= height) continue;
        const unsigned char* src =
            pitch >= 0 ? bitmap.buffer + r * pitch : bitmap.buffer + (rows - 1 - r) * static_cast<long>(-pitch);
        for (int c = 0; c < cols; ++c) {
            const int x = left + c;
            if (x < 0 || x >= width) continue;
            std::uint8_t value;
            if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
                // One bit per pixel, leftmost in the highest bit: column 10 is in byte 1, shifted
                // right by 5.
                value = ((src[c >> 3] >> (7 - (c & 7))) & 1) ? 255 : 0;
            } else {
                value = src[c];
            }
            std::uint8_t& dst = coverage[static_cast<std::size_t>(y) * width + x];
            // Taking the maximum keeps neighbouring glyphs that overlap from erasing each other or
            // adding up beyond 255.
            dst = std::max(dst, value);
        }
    }
}

// One box-blur pass along `lines` runs of `length` samples, `step` apart
// within a run and `lineStep` apart between runs.
void blurPass(const std::vector<std::uint8_t>& in, std::vector<std::uint8_t>& out, int lines, int length, int step,
              int lineStep, int radius) {
    // A sliding window keeps the cost independent of the radius. Samples beyond either end count
    // as 0, yet the divisor stays `span`, so edges fade out. With radius 1, the run 0 0 90 0 0
    // becomes 0 30 30 30 0. `in` and `out` must be different buffers, because a sample is read
    // again when it leaves the window, after its place in `out` was written.
    const int span = 2 * radius + 1;
    for (int line = 0; line < lines; ++line) {
        const std::size_t base = static_cast<std::size_t>(line) * lineStep;
        auto at = [&](int i) { return base + static_cast<std::size_t>(i) * step; };
        int sum = 0;
        for (int i = 0; i <= radius && i < length; ++i) sum += in[at(i)];
        for (int i = 0; i < length; ++i) {
            out[at(i)] = static_cast<std::uint8_t>(sum / span);
            const int leaving = i - radius, entering = i + radius + 1;
            if (leaving >= 0) sum -= in[at(leaving)];
            if (entering < length) sum += in[at(entering)];
        }
    }
}

// A box blur of the given radius: a horizontal then a vertical pass.
void boxBlur(std::vector<std::uint8_t>& data, int width, int height, int radius) {
    if (radius <= 0) return;
    std::vector<std::uint8_t> tmp(data.size());
    // The first pass walks rows (samples 1 apart, rows `width` apart), the second walks columns
    // with the two steps swapped.
    blurPass(data, tmp, height, width, 1, width, radius);
    blurPass(tmp, data, width, height, width, 1, radius);
}

}  // namespace

TextRenderer& TextRenderer::getInstance() {
    static TextRenderer instance;
    return instance;
}

TextRenderer::TextRenderer() {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        logPrint(kLogError, kTag, "FreeType did not start; no text can be drawn");
        // With library_ null faceFor() finds no font, so measuring returns an empty size and
        // drawing returns null.
        library = nullptr;
    }
    library_ = library;
}

TextRenderer::~TextRenderer() {
    // Faces must go before the library: FT_Done_FreeType destroys the faces it still has, and
    // ~Face would then release them a second time.
    faces_.clear();
    if (library_) FT_Done_FreeType(ft(library_));
}

void TextRenderer::purgeFonts() {
    // Fonts are read from their files again at the next use. Pointers obtained from faceFor()
    // before this call are no longer valid.
    faces_.clear();
}

TextRenderer::Face* TextRenderer::faceFor(const std::string& fontName) {
    if (!library_) return nullptr;
    // The resolved path is the cache key, so different names that lead to the same file share one
    // face.
    const std::string path = Renderer::getInstance().resolveResourcePath(fontName);
    auto it = faces_.find(path);
    if (it != faces_.end()) return it->second.get();
    auto face = std::make_unique<Face>();
    // The file is read straight into the Face on the heap. FreeType keeps pointing into these
    // bytes, and they stay in place when the owning pointer moves into the cache. Failures are not
    // cached, so a font that turns up later is found.
    if (fontName.empty() || !FileUtils::getInstance().readFile(path, face->bytes) || face->bytes.empty()) {
        logPrint(kLogError, kTag, "font \"%s\" not found", fontName.c_str());
        return nullptr;
    }
    if (FT_New_Memory_Face(ft(library_), reinterpret_cast<const FT_Byte*>(face->bytes.data()),
                           static_cast<FT_Long>(face->bytes.size()), 0, &face->face) != 0) {
        // Keeps ~Face from releasing a face that was not opened.
        face->face = nullptr;
        logPrint(kLogError, kTag, "\"%s\" is not a usable font file", path.c_str());
        return nullptr;
    }
    Face* raw = face.get();
    faces_[path] = std::move(face);
    return raw;
}

namespace {

// Lays the text out in pixels; false (logged) when it cannot be drawn.
bool layoutText(FT_Face face, const std::string& utf8, const FontDefinition& def, float scale, Layout& layout) {
    const long pixelSize = std::lround(def.fontSize * scale);
    if (def.fontSize <= 0 || pixelSize <= 0 || pixelSize > kMaxPixelSize) {
        logPrint(kLogError, kTag, "font size %d at scale %g refused", def.fontSize, static_cast<double>(scale));
        return false;
    }
    // A width of 0 means the same as the height. The size is set on each call because the cached
    // face is shared between all sizes of the font.
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
        logPrint(kLogError, kTag, "font cannot be set to %ld pixels", pixelSize);
        return false;
    }
    // A width or height that is negative or not finite becomes 0, which means that side is sized
    // by the text. The two sides are independent.
    const float boxWidth = std::isfinite(def.dimensions.width) ? std::max(0.0f, def.dimensions.width * scale) : 0.0f;
    const float boxHeight = std::isfinite(def.dimensions.height) ? std::max(0.0f, def.dimensions.height * scale) : 0.0f;
    if (boxWidth > Image::kMaxDimension || boxHeight > Image::kMaxDimension) {
        logPrint(kLogError, kTag, "text box of %g x %g pixels refused", static_cast<double>(boxWidth),
                 static_cast<double>(boxHeight));
        return false;
    }

    layout.text = decodeUtf8(utf8);
    const std::size_t n = layout.text.size();
    layout.glyphs.resize(n);
    layout.advances.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const char32_t cp = layout.text[i];
        if (cp == U'\n') continue;
        layout.glyphs[i] = FT_Get_Char_Index(face, cp);
        // A glyph that fails to load keeps advance 0 and takes no room.
        if (FT_Load_Glyph(face, layout.glyphs[i], FT_LOAD_DEFAULT) == 0) layout.advances[i] = face->glyph->advance.x;
    }

    if (def.stroke.strokeEnabled && def.stroke.strokeSize > 0) {
        // Rounded up so that the space reserved covers the whole stroke: 0.6 pixels reserve 1. The
        // reserve is capped at 256.
        layout.strokePx = static_cast<int>(std::ceil(std::min(def.stroke.strokeSize * scale, 256.0f)));
    }
    // Wrapping width in 26.6 after room for the stroke on both sides: a 100-pixel box with a
    // stroke of 3 leaves 94 * 64 = 6016.
    const FT_Pos wrap = boxWidth > 0 ? static_cast<FT_Pos>((boxWidth - 2 * layout.strokePx) * 64) : 0;
    std::size_t paragraph = 0;
    // Running to i == n closes the last paragraph without a newline. Empty text gives one empty
    // line, and "a\n" gives two lines.
    for (std::size_t i = 0; i <= n; ++i) {
        if (i == n || layout.text[i] == U'\n') {
            // If the stroke uses up the whole box, passing 0 would turn wrapping off; 1 keeps it
            // on, at about one character a line.
            breakParagraph(face, layout, paragraph, i, wrap > 0 ? wrap : (boxWidth > 0 ? 1 : 0));
            paragraph = i + 1;
        }
    }

    const FT_Size_Metrics& metrics = face->size->metrics;
    // At least 1, even for a font that reports no height.
    layout.lineHeight = std::max(1, ceilPixels(metrics.height));
    layout.ascender = ceilPixels(metrics.ascender);
    FT_Pos widest = 0;
    bool anyInk = false;
    for (const Line& line : layout.lines) {
        widest = std::max(widest, line.width);
        // True once some line has characters left after trimming; text made only of spaces or
        // newlines has none.
        anyInk = anyInk || line.end > line.begin;
    }

    int shadowX = 0, shadowY = 0;
    if (def.shadow.shadowEnabled) {
        // The shadow can reach its offset plus its blur beyond the text. Offset 2 and blur 3 at
        // scale 1 reserve 5 pixels, on both sides whatever the direction, so the text stays
        // centred in the image.
        const float blur = std::min(std::max(0.0f, def.shadow.shadowBlur * scale), 256.0f);
        shadowX =
            static_cast<int>(std::ceil(std::min(std::fabs(def.shadow.shadowOffset.width * scale), 256.0f) + blur));
        shadowY =
            static_cast<int>(std::ceil(std::min(std::fabs(def.shadow.shadowOffset.height * scale), 256.0f) + blur));
    }
    const int textWidth = ceilPixels(widest);
    const int textHeight = static_cast<int>(layout.lines.size()) * layout.lineHeight;
    if (boxWidth > 0) {
        layout.width = static_cast<int>(std::ceil(boxWidth));
    } else {
        layout.padX = layout.strokePx + shadowX;
        // 50 pixels of text with a stroke of 2 and a shadow reach of 5 give 50 + 2 * 7 = 64. A
        // fixed box gets no such padding, and whatever reaches past it is clipped.
        layout.width = anyInk ? textWidth + 2 * layout.padX : 0;
    }
    if (boxHeight > 0) {
        layout.height = static_cast<int>(std::ceil(boxHeight));
    } else {
        layout.padY = layout.strokePx + shadowY;
        // Blank text in a box of fixed width still gets the height of its lines; without that
        // width the image is empty.
        layout.height = (anyInk || boxWidth > 0) ? textHeight + 2 * layout.padY : 0;
    }
    if (layout.width > Image::kMaxDimension || layout.height > Image::kMaxDimension) {
        logPrint(kLogError, kTag, "text of %d x %d pixels refused", layout.width, layout.height);
        return false;
    }
    // A stroke stays inside a fixed box.
    const int insetX = boxWidth > 0 ? layout.strokePx : layout.padX;
    const int insetY = boxHeight > 0 ? layout.strokePx : layout.padY;
    layout.innerLeft = insetX;
    layout.innerWidth = layout.width - 2 * insetX;
    layout.innerTop = insetY;
    layout.innerHeight = layout.height - 2 * insetY;
    return true;
}

}  // namespace

Size TextRenderer::measureText(const std::string& utf8, const FontDefinition& definition, float scale) {
    // A scale of 0 or less stands for the renderer's content scale factor.
    if (scale <= 0.0f) scale = Renderer::getInstance().getContentScaleFactor();
    Face* face = faceFor(definition.fontName);
    Layout layout;
    if (!face || !layoutText(face->face, utf8, definition, scale, layout)) return Size();
    // Back from pixels to points: 64 pixels at scale 2 are 32 points.
    return Size(layout.width / scale, layout.height / scale);
}

Image* TextRenderer::newImageForText(const std::string& utf8, const FontDefinition& def, float scale) {
    if (scale <= 0.0f) scale = Renderer::getInstance().getContentScaleFactor();
    Face* holder = faceFor(def.fontName);
    if (!holder) return nullptr;
    FT_Face face = holder->face;
    Layout layout;
    if (!layoutText(face, utf8, def, scale, layout)) return nullptr;
    // Text that needs no pixels gives null, the same answer as a failure.
    if (layout.width <= 0 || layout.height <= 0) return nullptr;

    const int width = layout.width;
    const int height = layout.height;
    const std::size_t pixels = static_cast<std::size_t>(width) * height;
    // Fill and stroke are gathered in separate planes, so the stroke of one glyph cannot cover the
    // fill of its neighbour.
    std::vector<std::uint8_t> fill(pixels, 0);
    std::vector<std::uint8_t> stroke;
    FT_Stroker stroker = nullptr;
    // Without a stroker the stroke plane stays empty and the text is drawn without an outline.
    if (layout.strokePx > 0 && FT_Stroker_New(ft(library_), &stroker) == 0) {
        stroke.assign(pixels, 0);
        // The stroker takes its radius in 26.6, hence the factor 64.
        FT_Stroker_Set(stroker, static_cast<FT_Fixed>(def.stroke.strokeSize * scale * 64), FT_STROKER_LINECAP_ROUND,
                       FT_STROKER_LINEJOIN_ROUND, 0);
    }

    // Block of lines placed in the inner box, then each line aligned in it.
    const int textHeight = static_cast<int>(layout.lines.size()) * layout.lineHeight;
    // With 100 inner pixels and 60 of text, CENTER starts 20 lower and BOTTOM 40. Text taller than
    // the box makes these offsets negative, and blit() clips what falls outside.
    int top = layout.innerTop;
    if (def.vertAlignment == TextVAlignment::CENTER) {
        top += (layout.innerHeight - textHeight) / 2;
    } else if (def.vertAlignment == TextVAlignment::BOTTOM) {
        top += layout.innerHeight - textHeight;
    }

    for (std::size_t li = 0; li < layout.lines.size(); ++li) {
        const Line& line = layout.lines[li];
        const int lineWidth = ceilPixels(line.width);
        int left = layout.innerLeft;
        if (def.alignment == TextHAlignment::CENTER) {
            left += (layout.innerWidth - lineWidth) / 2;
        } else if (def.alignment == TextHAlignment::RIGHT) {
            left += layout.innerWidth - lineWidth;
        }
        // Image rows count downwards: with top 0, a line height of 20 and an ascender of 15, the
        // third line has its baseline at row 55.
        const int baseline = top + static_cast<int>(li) * layout.lineHeight + layout.ascender;
        FT_Pos pen = static_cast<FT_Pos>(left) * 64;
        for (std::size_t i = line.begin; i < line.end; ++i) {
            if (i > line.begin) pen += kerning(face, layout.glyphs[i - 1], layout.glyphs[i]);
            const FT_UInt glyph = layout.glyphs[i];
            // Loaded again because a face holds only one glyph at a time, and the layout kept just
            // the advances.
            if (FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT) == 0) {
                // The stroke works on a copy and comes before FT_Render_Glyph, which turns the
                // outline in the face's slot into a bitmap.
                if (stroker && face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
                    FT_Glyph outline = nullptr;
                    if (FT_Get_Glyph(face->glyph, &outline) == 0) {
                        // The arguments 0 and 1 ask for the outer border and replace the glyph,
                        // freeing the old one. The conversion to a bitmap replaces it likewise, so
                        // `outline` names one live glyph whichever step fails.
                        if (FT_Glyph_StrokeBorder(&outline, stroker, 0, 1) == 0 &&
                            FT_Glyph_To_Bitmap(&outline, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0) {
                            auto* bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(outline);
                            blit(stroke, width, height, bitmapGlyph->bitmap,
                                 static_cast<int>(pen >> 6) + bitmapGlyph->left, baseline - bitmapGlyph->top);
                        }
                        FT_Done_Glyph(outline);
                    }
                }
                if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
                    // The bitmap's top is measured upwards from the baseline, so it is subtracted.
                    // The pen keeps its fraction between glyphs and drops it only for placing.
                    blit(fill, width, height, face->glyph->bitmap,
                         static_cast<int>(pen >> 6) + face->glyph->bitmap_left, baseline - face->glyph->bitmap_top);
                }
            }
            // Uses the advances from the layout, so the line ends where its measured width says.
            // This runs even when the glyph could not be drawn.
            pen += layout.advances[i];
        }
    }
    if (stroker) FT_Stroker_Done(stroker);

    std::vector<std::uint8_t> shadow;
    int shadowDx = 0, shadowDy = 0;
    if (def.shadow.shadowEnabled && def.shadow.shadowOpacity > 0) {
        shadow.assign(pixels, 0);
        shadowDx = static_cast<int>(std::lround(def.shadow.shadowOffset.width * scale));
        shadowDy = -static_cast<int>(std::lround(def.shadow.shadowOffset.height * scale));  // y up in points
        for (int y = 0; y < height; ++y) {
            // Each shadow pixel looks up its source: with shadowDx = 3, column 10 reads column 7.
            // Sources outside the image leave it at 0.
            const int sy = y - shadowDy;
            if (sy < 0 || sy >= height) continue;
            for (int x = 0; x < width; ++x) {
                const int sx = x - shadowDx;
                if (sx < 0 || sx >= width) continue;
                const std::size_t s = static_cast<std::size_t>(sy) * width + sx;
                // The shadow is cast by the stroked shape, fill and stroke together.
                shadow[static_cast<std::size_t>(y) * width + x] =
                    std::max(fill[s], stroke.empty() ? std::uint8_t(0) : stroke[s]);
            }
        }
        boxBlur(shadow, width, height, static_cast<int>(std::lround(std::min(def.shadow.shadowBlur * scale, 256.0f))));
    }

    // Premultiplied composition: fill over stroke over shadow.
    std::unique_ptr<std::uint8_t[]> rgba(new std::uint8_t[pixels * 4]);
    // Applies to fill and stroke; the shadow follows its own opacity only.
    const float alpha = def.fontAlpha / 255.0f;
    const float shadowOpacity = std::min(1.0f, std::max(0.0f, def.shadow.shadowOpacity));
    const Color3B& fc = def.fontFillColor;
    const Color3B& sc = def.stroke.strokeColor;
    for (std::size_t i = 0; i < pixels; ++i) {
        const float fa = fill[i] / 255.0f * alpha;
        const float sa = stroke.empty() ? 0.0f : stroke[i] / 255.0f * alpha;
        const float ha = shadow.empty() ? 0.0f : shadow[i] / 255.0f * shadowOpacity;
        float r = fc.r * fa, g = fc.g * fa, b = fc.b * fa, a = fa;
        // Each lower layer shows only through what is still uncovered, 1 - a. Where the fill
        // covers half and the stroke fully, the stroke adds 0.5, a reaches 1 and the shadow adds
        // nothing. The colours come before the update of a because they need its old value.
        r += sc.r * sa * (1 - a);
        g += sc.g * sa * (1 - a);
        b += sc.b * sa * (1 - a);
        a += sa * (1 - a);
        a += ha * (1 - a);  // black shadow adds coverage only
        std::uint8_t* p = rgba.get() + i * 4;
        // The limit catches float rounding slightly above 255, which would wrap around in a byte.
        p[0] = static_cast<std::uint8_t>(std::lround(std::min(255.0f, r)));
        p[1] = static_cast<std::uint8_t>(std::lround(std::min(255.0f, g)));
        p[2] = static_cast<std::uint8_t>(std::lround(std::min(255.0f, b)));
        p[3] = static_cast<std::uint8_t>(std::lround(std::min(255.0f, a * 255.0f)));
    }
    Image* image = new Image();
    if (!image->initWithBuffer(std::move(rgba), width, height, true)) {
        image->release();
        return nullptr;
    }
    return image;
}

}  // namespace engine
