/*
 * Sets up the GL state the 2-D drawing code relies on and rebuilds it when the context is
 * replaced. The singleton also holds the per-frame counters, the cached texture size limit, the
 * content scale factor and the list of resource directories. Queries that need GL check for a
 * current EGL context first and answer 0 or false without one. The context generation kept here is
 * what GL objects such as render targets compare with before they delete their names.
 */
#include "engine/render/Renderer.h"

#include <EGL/egl.h>
#include <GLES2/gl2.h>

#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/render/DrawPrimitives.h"
#include "engine/render/GLProgramCache.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/QuadRenderQueue.h"
#include "engine/render/TextureReloadRegistry.h"

namespace engine {

namespace {
const char* kTag = "Renderer";
}

Renderer& Renderer::getInstance() {
    static Renderer instance;
    return instance;
}

bool Renderer::initGLState() {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Vertices come from client memory; a bound buffer would reinterpret the pointers.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    GLStateCache::blendFunc(BlendFunc::ALPHA_PREMULTIPLIED);
    return GLProgramCache::getInstance().loadDefaultShaders();
}

bool Renderer::reloadAfterContextLoss() {
    // Must come first: framebuffers rebuilt further down record the generation they are made in.
    ++contextGeneration_;
    maxTextureSize_ = 0;
    // Their texture names died with the old context.
    QuadRenderQueue::getInstance().discard();
    // Comes after the discard, because state setters flush the queue and would otherwise draw with
    // dead texture names.
    GLStateCache::invalidate();
    // Both results are stored before they are combined, so a shader failure does not skip
    // initGLState() or the reloads after it.
    const bool shadersOk = GLProgramCache::getInstance().reloadDefaultShaders();
    const bool stateOk = initGLState();
    DrawPrimitives::reinit();
    TextureReloadRegistry::getInstance().reloadAllTextures();
    return shadersOk && stateOk;
}

void Renderer::beginFrame() {
    lastDrawCalls_ = drawCalls_;
    lastTextureBinds_ = textureBinds_;
    drawCalls_ = 0;
    textureBinds_ = 0;
}

void Renderer::resetCounters() {
    drawCalls_ = textureBinds_ = lastDrawCalls_ = lastTextureBinds_ = 0;
}

int Renderer::getMaxTextureSize() {
    if (maxTextureSize_ > 0) return maxTextureSize_;
    // Asking GL without a context is undefined; EGL tells us whether there is one.
    if (!hasCurrentContext()) return 0;
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    // A failed query leaves 0, which is not treated as cached, so the next call asks again.
    maxTextureSize_ = size > 0 ? size : 0;
    return maxTextureSize_;
}

bool Renderer::hasExtension(const char* extension) const {
    if (!extension || !*extension || !hasCurrentContext()) return false;
    const auto* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (!list) return false;
    // Whole names only: one extension's name may begin another's.
    const std::string names = std::string(" ") + list + " ";
    // The spaces added around the list let its first and last names match as well.
    return names.find(std::string(" ") + extension + " ") != std::string::npos;
}

bool Renderer::canMipmap(int pixelsWide, int pixelsHigh) const {
    if (pixelsWide <= 0 || pixelsHigh <= 0) return false;
    // A power of two has a single bit set: 8 & 7 is 0, while 6 & 5 is 4. Zero would pass too,
    // hence the check above.
    auto powerOfTwo = [](int v) { return (v & (v - 1)) == 0; };
    return (powerOfTwo(pixelsWide) && powerOfTwo(pixelsHigh)) || hasExtension("GL_OES_texture_npot");
}

void Renderer::setContentScaleFactor(float factor) {
    if (factor > 0.0f) contentScaleFactor_ = factor;
}

void Renderer::addResourceDirectory(const std::string& directory) {
    if (directory.empty()) return;
    // Directories are stored with a trailing slash, so resolveResourcePath() can simply append the
    // path. The order of adding is the order of searching.
    resourceDirectories_.push_back(directory.back() == '/' ? directory : directory + "/");
}

std::string Renderer::resolveResourcePath(const std::string& path) const {
    const FileUtils& files = FileUtils::getInstance();
    if (path.empty() || files.isFileExist(path)) return path;
    // An absolute path is not looked up in the resource directories.
    if (path.front() == '/') return path;
    for (const std::string& dir : resourceDirectories_) {
        std::string candidate = dir + path;
        if (files.isFileExist(candidate)) return candidate;
    }
    return path;
}

bool Renderer::hasCurrentContext() {
    return eglGetCurrentContext() != EGL_NO_CONTEXT;
}

bool Renderer::checkGLError(const char* where) {
    bool clean = true;
    // Bounded: a lost context may keep reporting errors.
    for (int i = 0; i < 16; ++i) {
        const GLenum error = glGetError();
        // Reading an error also clears it, so the loop goes on until none is left.
        if (error == GL_NO_ERROR) break;
        clean = false;
        logPrint(kLogError, kTag, "GL error 0x%04x at %s", static_cast<unsigned>(error), where ? where : "?");
    }
    return clean;
}

}  // namespace engine
