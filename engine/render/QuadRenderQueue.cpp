#include "engine/render/QuadRenderQueue.h"

#include <algorithm>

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
    const std::size_t before = quads_.size();
    if (!culling_) {
        quads_.insert(quads_.end(), quads, quads + count);
    } else {
        const float left = cullRect_.origin.x, bottom = cullRect_.origin.y;
        const float right = left + cullRect_.size.width, top = bottom + cullRect_.size.height;
        for (std::size_t i = 0; i < count; ++i) {
            const V2F_C4B_T2F_Quad& q = quads[i];
            const float minX = std::min(std::min(q.tl.x, q.tr.x), std::min(q.bl.x, q.br.x));
            const float maxX = std::max(std::max(q.tl.x, q.tr.x), std::max(q.bl.x, q.br.x));
            const float minY = std::min(std::min(q.tl.y, q.tr.y), std::min(q.bl.y, q.br.y));
            const float maxY = std::max(std::max(q.tl.y, q.tr.y), std::max(q.bl.y, q.br.y));
            if (maxX < left || minX > right || maxY < bottom || minY > top) {
                ++culled_;
                continue;
            }
            quads_.push_back(q);
        }
    }
    const std::size_t added = quads_.size() - before;
    if (added == 0) return;
    if (runs_.empty() || runs_.back().name != name || runs_.back().blend != blend) {
        runs_.push_back({name, blend, before, 0});
        texture->retain();
        textures_.push_back(texture);
    }
    runs_.back().count += added;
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
    for (const Run& run : runs_)
        QuadBatch::drawQuadsWithName(quads_.data() + run.first, run.count, run.name, run.blend);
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
