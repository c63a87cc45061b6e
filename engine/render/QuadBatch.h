#pragma once

#include <GLES2/gl2.h>

#include <cstddef>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/render/BlendFunc.h"

namespace engine {

class Texture2D;

// One vertex of a textured quad: position (points, in the drawing node's
// space), colour (bytes; multiply r, g, b by a yourself for premultiplied
// textures), texture coordinates (0 to 1, t = 0 at the texture's top row).
struct V2F_C4B_T2F {
    float x = 0.0f, y = 0.0f;
    Color4B color{255, 255, 255, 255};
    float u = 0.0f, v = 0.0f;
};

// Corners: top left, bottom left, top right, bottom right.
struct V2F_C4B_T2F_Quad {
    V2F_C4B_T2F tl, bl, tr, br;
};

// Textured quads drawn with ShaderPositionTextureColor and the current
// matrices in as few draw calls as possible: one per kMaxQuadsPerDraw quads.
// Sprite batches keep their sprites' quads here; a lone sprite draws one quad.
class QuadBatch {
public:
    // 16-bit indices: 4 vertices per quad.
    static constexpr std::size_t kMaxQuadsPerDraw = 16383;

    QuadBatch() = default;
    explicit QuadBatch(std::size_t capacity) { quads_.reserve(capacity); }

    std::size_t size() const { return quads_.size(); }
    bool empty() const { return quads_.empty(); }
    void reserve(std::size_t capacity) { quads_.reserve(capacity); }
    void clear() { quads_.clear(); }
    void resize(std::size_t count) { quads_.resize(count); }
    void addQuad(const V2F_C4B_T2F_Quad& quad) { quads_.push_back(quad); }
    // Out-of-range indices are ignored.
    void setQuad(std::size_t index, const V2F_C4B_T2F_Quad& quad) {
        if (index < quads_.size()) quads_[index] = quad;
    }
    void removeQuad(std::size_t index) {
        if (index < quads_.size()) quads_.erase(quads_.begin() + static_cast<std::ptrdiff_t>(index));
    }
    std::vector<V2F_C4B_T2F_Quad>& quads() { return quads_; }
    const std::vector<V2F_C4B_T2F_Quad>& quads() const { return quads_; }

    // Nothing when there is no quad or no valid texture.
    void draw(Texture2D* texture, const BlendFunc& blend) const {
        drawQuads(quads_.data(), quads_.size(), texture, blend);
    }
    // Drawn at once (not through QuadRenderQueue), with the current matrices.
    static void drawQuads(const V2F_C4B_T2F_Quad* quads, std::size_t count, Texture2D* texture, const BlendFunc& blend);
    static void drawQuadsWithName(const V2F_C4B_T2F_Quad* quads, std::size_t count, GLuint textureName,
                                  const BlendFunc& blend);

    // A quad covering `rect` (points) showing `textureRect` of the texture
    // (texels, origin at the texture's top left), flipped as asked, of one colour.
    static V2F_C4B_T2F_Quad makeQuad(const Rect& rect, const Rect& textureRect, const Size& texturePixels,
                                     const Color4B& color, bool flipX = false, bool flipY = false);

private:
    std::vector<V2F_C4B_T2F_Quad> quads_;
};

}  // namespace engine
