/*
 * Turns rectangles into textured quads and draws arrays of them straight from client memory.
 * makeQuad() computes the corners; drawQuads() resolves the texture to its GL name and passes on
 * to drawQuadsWithName(), which sets up program, blending, texture and attributes once, then
 * issues one indexed draw per chunk. All chunks share one index table, so it is the vertex
 * pointers that move from chunk to chunk.
 */
#include "engine/render/QuadBatch.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/render/GLProgramCache.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

namespace engine {

static_assert(sizeof(V2F_C4B_T2F) == 20, "vertex layout is handed to GL as is");
static_assert(sizeof(V2F_C4B_T2F_Quad) == 80, "quads are four packed vertices");

namespace {

// Two triangles per quad (tl, bl, tr) and (tr, bl, br), for the largest batch
// one draw call takes; built once, kept in client memory so a context loss
// does not touch it.
const GLushort* quadIndices() {
    static const std::vector<GLushort> indices = [] {
        std::vector<GLushort> v(QuadBatch::kMaxQuadsPerDraw * 6);
        for (std::size_t i = 0; i < QuadBatch::kMaxQuadsPerDraw; ++i) {
            // The last quad starts at 16382 * 4 = 65528 and its highest index is 65531, which
            // still fits in 16 bits.
            const auto base = static_cast<GLushort>(i * 4);
            GLushort* q = &v[i * 6];
            q[0] = base;
            q[1] = static_cast<GLushort>(base + 1);
            q[2] = static_cast<GLushort>(base + 2);
            q[3] = static_cast<GLushort>(base + 2);
            q[4] = static_cast<GLushort>(base + 1);
            q[5] = static_cast<GLushort>(base + 3);
        }
        return v;
    }();
    return indices.data();
}

}  // namespace

void QuadBatch::drawQuads(const V2F_C4B_T2F_Quad* quads, std::size_t count, Texture2D* texture,
                          const BlendFunc& blend) {
    if (!texture) return;
    drawQuadsWithName(quads, count, texture->getName(), blend);
}

void QuadBatch::drawQuadsWithName(const V2F_C4B_T2F_Quad* quads, std::size_t count, GLuint textureName,
                                  const BlendFunc& blend) {
    if (!quads || count == 0 || textureName == 0) return;
    GLProgram* program = GLProgramCache::getInstance().getProgram(GLProgram::kShaderPositionTextureColor);
    if (!program || !program->isValid()) return;
    // The program is made current before its uniforms are set, since glUniform calls act on the
    // program in use.
    program->use();
    program->setUniformsForBuiltins();
    GLStateCache::blendFunc(blend);
    GLStateCache::bindTexture2D(textureName);
    GLStateCache::enableVertexAttribs(kVertexAttribFlagPosColorTex);
    const GLushort* indices = quadIndices();
    for (std::size_t first = 0; first < count; first += kMaxQuadsPerDraw) {
        // 20000 quads go out as 16383 and then 3617.
        const std::size_t n = std::min(kMaxQuadsPerDraw, count - first);
        // Indices restart at 0 for each chunk, so the attribute pointers must start at its first
        // quad. They are client addresses, which GL reads as such only while no array buffer is
        // bound; the quads must stay alive until glDrawElements returns.
        const auto* base = reinterpret_cast<const unsigned char*>(quads + first);
        const GLsizei stride = sizeof(V2F_C4B_T2F);
        glVertexAttribPointer(kVertexAttribPosition, 2, GL_FLOAT, GL_FALSE, stride, base + offsetof(V2F_C4B_T2F, x));
        // GL_TRUE scales the colour bytes from 0..255 to 0..1 for the shader.
        glVertexAttribPointer(kVertexAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              base + offsetof(V2F_C4B_T2F, color));
        glVertexAttribPointer(kVertexAttribTexCoords, 2, GL_FLOAT, GL_FALSE, stride, base + offsetof(V2F_C4B_T2F, u));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n * 6), GL_UNSIGNED_SHORT, indices);
        Renderer::getInstance().addDrawCalls(1);
    }
}

V2F_C4B_T2F_Quad QuadBatch::makeQuad(const Rect& rect, const Rect& textureRect, const Size& texturePixels,
                                     const Color4B& color, bool flipX, bool flipY) {
    V2F_C4B_T2F_Quad q;
    const float left = rect.getMinX(), right = rect.getMaxX();
    const float bottom = rect.getMinY(), top = rect.getMaxY();
    // Without a usable texture size the quad shows the whole texture and textureRect is ignored.
    float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
    if (texturePixels.width > 0 && texturePixels.height > 0) {
        // A textureRect from x = 64 to 96 in a texture 256 wide gives u0 = 0.25 and u1 = 0.375.
        u0 = textureRect.getMinX() / texturePixels.width;
        u1 = textureRect.getMaxX() / texturePixels.width;
        v0 = textureRect.getMinY() / texturePixels.height;  // top edge of the picture
        v1 = textureRect.getMaxY() / texturePixels.height;
    }
    // Flipping swaps texture coordinates only, so the corners keep their positions and the
    // triangles their winding.
    if (flipX) std::swap(u0, u1);
    if (flipY) std::swap(v0, v1);
    // v0 goes to the upper corners because v grows downwards while y grows upwards.
    q.tl = {left, top, color, u0, v0};
    q.bl = {left, bottom, color, u0, v1};
    q.tr = {right, top, color, u1, v0};
    q.br = {right, bottom, color, u1, v1};
    return q;
}

}  // namespace engine
