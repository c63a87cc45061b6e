#pragma once

#include <string>
#include <vector>

namespace engine {

// Process-wide rendering facts and the context lifecycle.
//
// Counters: draw calls and texture binds since beginFrame(); the director
// calls beginFrame() at the start of each frame, so the last-frame values are
// what one whole frame cost.
//
// Context generation: bumped whenever the context is lost. GL objects
// remember the generation they were made in and are deleted only when it is
// still current, so a dead name never deletes a live object that happens to
// share its number.
class Renderer {
public:
    static Renderer& getInstance();

    // Default 2-D state in the current context: blending on with premultiplied
    // factors, no depth test, byte-aligned unpacking, the built-in programs
    // loaded. False when a built-in program fails to build.
    bool initGLState();
    // Call right after a new context (the old one lost) is made current,
    // before anything else touches GL: bumps the context generation,
    // invalidates GLStateCache, reloads the shaders, re-initialises
    // DrawPrimitives and re-queries the largest texture size, then reloads all
    // textures and render targets, and applies initGLState().
    bool reloadAfterContextLoss();
    unsigned getContextGeneration() const { return contextGeneration_; }

    void beginFrame();
    void addDrawCalls(unsigned count = 1) { drawCalls_ += count; }
    void addTextureBinds(unsigned count = 1) { textureBinds_ += count; }
    unsigned getDrawCalls() const { return drawCalls_; }
    unsigned getTextureBinds() const { return textureBinds_; }
    unsigned getLastFrameDrawCalls() const { return lastDrawCalls_; }
    unsigned getLastFrameTextureBinds() const { return lastTextureBinds_; }
    void resetCounters();

    // GL_MAX_TEXTURE_SIZE of the current context, asked once per context;
    // 0 when no context is current.
    int getMaxTextureSize();
    // Whether the current context's GL_EXTENSIONS names `extension`; false
    // without a context.
    bool hasExtension(const char* extension) const;
    // Mip levels for textures whose sides are not powers of two
    // (GL_OES_texture_npot; GLES 2 itself mipmaps powers of two only).
    bool canMipmap(int pixelsWide, int pixelsHigh) const;

    // Pixels per point; set by the director. Values <= 0 are ignored.
    float getContentScaleFactor() const { return contentScaleFactor_; }
    void setContentScaleFactor(float factor);

    // Directories (ending with '/' or not) searched for fonts and image files
    // given by relative path, after the path as it stands.
    void addResourceDirectory(const std::string& directory);
    void clearResourceDirectories() { resourceDirectories_.clear(); }
    // The first existing candidate, or `path` unchanged when none exists.
    std::string resolveResourcePath(const std::string& path) const;

    // True when some GL context is current on this thread (GL calls without
    // one are skipped in destructors that may run at process exit).
    static bool hasCurrentContext();

    // Logs every pending GL error with `where`; true when there was none.
    static bool checkGLError(const char* where);

private:
    Renderer() = default;

    unsigned contextGeneration_ = 1;
    unsigned drawCalls_ = 0;
    unsigned textureBinds_ = 0;
    unsigned lastDrawCalls_ = 0;
    unsigned lastTextureBinds_ = 0;
    int maxTextureSize_ = 0;
    float contentScaleFactor_ = 1.0f;
    std::vector<std::string> resourceDirectories_;
};

}  // namespace engine
