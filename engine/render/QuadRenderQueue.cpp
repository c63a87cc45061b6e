#include "engine/render/QuadRenderQueue.h"

#include "engine/render/MatrixStack.h"
#include "engine/render/Texture2D.h"

namespace engine {

QuadRenderQueue& QuadRenderQueue::getInstance() {
    static QuadRenderQueue instance;
    return instance;
}

void QuadRenderQueue::addQuads(const V2F_C4B_T2F_Quad* quads, std::size_t count, Texture2D* texture,
                               const BlendFunc& blend) {
    if (!quads || count == 0 || !texture || flushing_) return;
    const GLuint name = texture->getName();
    if (name == 0) return;
    if (runs_.empty() || runs_.back().name != name || runs_.back().blend != blend) {
        runs_.push_back({name, blend, quads_.size(), 0});
        texture->retain();
        textures_.push_back(texture);
    }
    quads_.insert(quads_.end(), quads, quads + count);
    runs_.back().count += count;
}

void QuadRenderQueue::releaseTextures(std::vector<Texture2D*>& textures) {
    // Released after the queue is empty again: a texture dying here reaches
    // GLStateCache, which would otherwise flush into the middle of this.
    for (Texture2D* texture : textures) texture->release();
    textures.clear();
}

void QuadRenderQueue::flush() {
    if (runs_.empty() || flushing_) return;
    flushing_ = true;
    // The quads are in the target's space already.
    MatrixStack& matrices = MatrixStack::getInstance();
    matrices.pushModelView();
    matrices.loadModelViewIdentity();
    for (const Run& run : runs_) QuadBatch::drawQuadsWithName(quads_.data() + run.first, run.count, run.name, run.blend);
    matrices.popModelView();
    quads_.clear();
    runs_.clear();
    std::vector<Texture2D*> textures;
    textures.swap(textures_);
    flushing_ = false;
    releaseTextures(textures);
}

void QuadRenderQueue::discard() {
    quads_.clear();
    runs_.clear();
    std::vector<Texture2D*> textures;
    textures.swap(textures_);
    releaseTextures(textures);
}

}  // namespace engine
