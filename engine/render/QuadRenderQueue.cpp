/*
 * Collects quads from many callers and draws them later in the order they were added, merging
 * neighbours that share texture and blending. addQuads() filters by the cull rectangle and
 * append() stores the quads and their runs; flush() draws and empties the queue, while discard()
 * empties it without drawing. Quads are drawn under an identity model-view, so callers must add
 * them already transformed.
 */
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
    // Quads added during a flush are dropped: growing quads_ or runs_ would invalidate the data
    // flush() is walking through.
    if (!quads || count == 0 || !texture || flushing_) return;
    const GLuint name = texture->getName();
    if (name == 0) return;
    if (culling_) {
        // Runs of kept quads go in one insert each.
        std::size_t i = 0;
        // For keep, keep, cull, keep this makes two appends, of 2 quads and 1 quad, which still
        // join the same run.
        while (i < count) {
            while (i < count && !meetsCullRect(quads[i])) ++i;
            std::size_t end = i;
            while (end < count && meetsCullRect(quads[end])) ++end;
            if (end > i) append(quads + i, end - i, texture, name, blend);
            i = end;
        }
        return;
    }
    append(quads, count, texture, name, blend);
}

void QuadRenderQueue::append(const V2F_C4B_T2F_Quad* quads, std::size_t count, Texture2D* texture, GLuint name,
                             const BlendFunc& blend) {
    // Only the last run is compared, so textures A, B, A make three runs; merging both A runs
    // would change what is drawn over what.
    if (runs_.empty() || runs_.back().name != name || runs_.back().blend != blend) {
        // The run stores an index, not a pointer, because quads_ may reallocate as it grows.
        runs_.push_back({name, blend, quads_.size(), 0});
        // One retain per run keeps the GL name usable until the draw; textures_ gets one entry for
        // each, so releases balance even when a texture repeats.
        texture->retain();
        textures_.push_back(texture);
    }
    quads_.insert(quads_.end(), quads, quads + count);
    runs_.back().count += count;
}

void QuadRenderQueue::setCullRect(float left, float bottom, float right, float top) {
    // Affects quads added from now on; those already queued are not tested again.
    culling_ = true;
    cullLeft_ = std::min(left, right);
    cullRight_ = std::max(left, right);
    cullBottom_ = std::min(bottom, top);
    cullTop_ = std::max(bottom, top);
}

bool QuadRenderQueue::meetsCullRect(const V2F_C4B_T2F_Quad& q) const {
    // Tests the bounding box, so a rotated quad may be kept although only its box meets the
    // rectangle. Touching edges count as meeting.
    const float minX = std::min(std::min(q.tl.x, q.bl.x), std::min(q.tr.x, q.br.x));
    const float maxX = std::max(std::max(q.tl.x, q.bl.x), std::max(q.tr.x, q.br.x));
    const float minY = std::min(std::min(q.tl.y, q.bl.y), std::min(q.tr.y, q.br.y));
    const float maxY = std::max(std::max(q.tl.y, q.bl.y), std::max(q.tr.y, q.br.y));
    return maxX >= cullLeft_ && minX <= cullRight_ && maxY >= cullBottom_ && minY <= cullTop_;
}

void QuadRenderQueue::releaseTextures(std::vector<Texture2D*>& textures) {
    // Released after the queue is empty again: a texture dying here reaches
    // GLStateCache, which would otherwise flush into the middle of this.
    for (Texture2D* texture : textures) texture->release();
    textures.clear();
}

void QuadRenderQueue::flush() {
    if (runs_.empty() || flushing_) return;
    // Drawing goes through GLStateCache, which can itself ask for a flush; the flag makes that
    // nested call return at once.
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
    // Swapped into a local list so that anything queued while textures are released goes into a
    // fresh textures_, not the list being walked.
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
