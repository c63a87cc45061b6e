/*
 * Filters GL state changes by comparing each request with one static record and calling GL only
 * for what differs. Setters and deletes flush the queued quads before that comparison, even if
 * nothing turns out to change, because a draw that follows must still land after them. The record
 * starts out unknown and returns to that with invalidate(), which neither flushes nor calls GL.
 */
#include "engine/render/GLStateCache.h"

#include "engine/render/QuadRenderQueue.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {

// Sentinels that no real GL value takes, so the first call after
// invalidate() always reaches GL.
constexpr GLuint kUnknownName = 0xFFFFFFFFu;
constexpr GLenum kUnknownEnum = 0xFFFFFFFFu;
constexpr unsigned kUnknownFlags = 0xFFFFFFFFu;

struct CachedState {
    GLuint program = kUnknownName;
    GLuint texture = kUnknownName;
    GLenum blendSrc = kUnknownEnum;
    GLenum blendDst = kUnknownEnum;
    unsigned attribs = kUnknownFlags;
};

CachedState& state() {
    static CachedState s;
    return s;
}

// Whatever is drawn next must come after the quads sprites have queued.
void flushQueuedQuads() {
    QuadRenderQueue::getInstance().flushIfPending();
}

}  // namespace

void GLStateCache::invalidate() {
    state() = CachedState();
}

void GLStateCache::useProgram(GLuint program) {
    flushQueuedQuads();
    if (state().program == program) return;
    state().program = program;
    glUseProgram(program);
}

void GLStateCache::deleteProgram(GLuint program) {
    flushQueuedQuads();
    if (program == 0) return;
    // GL may hand the deleted name out again; if the record kept it, useProgram() would skip
    // glUseProgram for the new program.
    if (state().program == program) state().program = kUnknownName;
    glDeleteProgram(program);
}

GLuint GLStateCache::getUsedProgram() {
    return state().program == kUnknownName ? 0 : state().program;
}

void GLStateCache::bindTexture2D(GLuint texture) {
    flushQueuedQuads();
    if (state().texture == texture) return;
    state().texture = texture;
    // glBindTexture acts on the active unit, which other code may have changed.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    Renderer::getInstance().addTextureBinds(1);
}

void GLStateCache::deleteTexture(GLuint texture) {
    // Queued quads may still need this texture, so they are drawn before it is deleted.
    flushQueuedQuads();
    if (texture == 0) return;
    if (state().texture == texture) state().texture = kUnknownName;
    glDeleteTextures(1, &texture);
}

GLuint GLStateCache::getBoundTexture2D() {
    return state().texture == kUnknownName ? 0 : state().texture;
}

void GLStateCache::blendFunc(GLenum src, GLenum dst) {
    flushQueuedQuads();
    if (state().blendSrc == src && state().blendDst == dst) return;
    const bool wasOff = state().blendSrc == GL_ONE && state().blendDst == GL_ZERO;
    const bool unknown = state().blendSrc == kUnknownEnum;
    state().blendSrc = src;
    state().blendDst = dst;
    if (src == GL_ONE && dst == GL_ZERO) {
        glDisable(GL_BLEND);
    } else {
        // Between two blending pairs GL_BLEND is already on and only the factors change; coming
        // from ONE, ZERO or from the unknown state it must be enabled too.
        if (wasOff || unknown) glEnable(GL_BLEND);
        glBlendFunc(src, dst);
    }
}

BlendFunc GLStateCache::getBlendFunc() {
    // An unknown state is reported as the default; GL's actual factors may differ.
    if (state().blendSrc == kUnknownEnum) return BlendFunc::ALPHA_PREMULTIPLIED;
    return BlendFunc(state().blendSrc, state().blendDst);
}

void GLStateCache::enableVertexAttribs(unsigned flags) {
    flushQueuedQuads();
    const unsigned old = state().attribs;
    const struct {
        unsigned flag;
        GLuint index;
    } slots[] = {{kVertexAttribFlagPosition, kVertexAttribPosition},
                 {kVertexAttribFlagColor, kVertexAttribColor},
                 {kVertexAttribFlagTexCoords, kVertexAttribTexCoords}};
    for (const auto& slot : slots) {
        const bool want = (flags & slot.flag) != 0;
        // With old = 1 (position) and flags = 5 (position, texture coordinates), only the texture
        // coordinate slot reaches GL. An unknown old state sets all three.
        if (old != kUnknownFlags && ((old & slot.flag) != 0) == want) continue;
        if (want) {
            glEnableVertexAttribArray(slot.index);
        } else {
            glDisableVertexAttribArray(slot.index);
        }
    }
    // The mask drops stray bits, so the stored value cannot equal kUnknownFlags.
    state().attribs = flags & kVertexAttribFlagPosColorTex;
}

}  // namespace engine
