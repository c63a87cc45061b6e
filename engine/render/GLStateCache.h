#pragma once

#include <GLES2/gl2.h>

#include "engine/render/BlendFunc.h"

namespace engine {

// Vertex attribute slots every program binds its attributes to.
enum VertexAttrib : GLuint {
    kVertexAttribPosition = 0,
    kVertexAttribColor = 1,
    kVertexAttribTexCoords = 2,
};

// Bit flags for GLStateCache::enableVertexAttribs.
enum VertexAttribFlags : unsigned {
    kVertexAttribFlagNone = 0,
    kVertexAttribFlagPosition = 1u << 0,
    kVertexAttribFlagColor = 1u << 1,
    kVertexAttribFlagTexCoords = 1u << 2,
    kVertexAttribFlagPosColorTex = kVertexAttribFlagPosition | kVertexAttribFlagColor | kVertexAttribFlagTexCoords,
};

// Remembers the GL state the engine last set (program, texture on unit 0,
// blend factors, enabled vertex attributes) so repeated settings cost no GL
// call. Anything that changes this state behind the cache's back, and every
// loss of the context, must be followed by invalidate().
//
// Every setter (and the deletes) first draws the quads still waiting in
// QuadRenderQueue, so that anything drawn with the new state lands after
// them, in the node tree's order.
class GLStateCache {
public:
    // Forgets everything; the next call of each setter reaches GL.
    static void invalidate();

    static void useProgram(GLuint program);
    // Deletes the program and forgets it when it is the one in use.
    static void deleteProgram(GLuint program);
    static GLuint getUsedProgram();

    // Binds on texture unit 0; each real bind counts in Renderer's texture binds.
    static void bindTexture2D(GLuint texture);
    // Deletes the texture and forgets it when it is the bound one.
    static void deleteTexture(GLuint texture);
    static GLuint getBoundTexture2D();

    // ONE, ZERO switches GL_BLEND off; anything else switches it on.
    static void blendFunc(GLenum src, GLenum dst);
    static void blendFunc(const BlendFunc& blend) { blendFunc(blend.src, blend.dst); }
    static BlendFunc getBlendFunc();

    // Enables exactly the attributes named by `flags` (VertexAttribFlags) and
    // disables the other two.
    static void enableVertexAttribs(unsigned flags);
};

}  // namespace engine
