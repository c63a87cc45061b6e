#pragma once

#include <GLES2/gl2.h>

#include <cstddef>
#include <vector>

#include "engine/render/BlendFunc.h"
#include "engine/render/QuadBatch.h"

namespace engine {

class Texture2D;

// Automatic batching of textured quads.
//
// Sprites and sprite batches do not draw when they are visited: they append
// their quads, already transformed by the model-view into the drawing
// target's space, to this queue. Consecutive quads that use the same GL
// texture (an atlas page counts as one texture for all its entries) and the
// same blend function form one run, and each run is one draw call (one per
// QuadBatch::kMaxQuadsPerDraw quads) with ShaderPositionTextureColor and the
// projection alone. Runs are drawn in the order their quads arrived, so the
// node tree's drawing order is kept exactly; only the number of draw calls
// changes.
//
// The queue is drawn (flushed) before anything else touches GL drawing state:
// every GLStateCache setter flushes first, and so do render targets, frame
// read-backs and the director at the end of a frame. Code that issues GL
// calls of its own without GLStateCache (a scissor box, say) calls flush()
// first. The queue retains the texture of each pending run, so a texture
// released right after its sprite was visited is still alive when drawn.
class QuadRenderQueue {
public:
    static QuadRenderQueue& getInstance();

    // The cull rectangle set last (setCullRect below), meaningful while
    // isCulling(). The director culls its frame to the window; a render
    // target culls to its own bounds between begin() and end() and gives
    // the rectangle it found back at end().
    void getCullRect(float& left, float& bottom, float& right, float& top) const {
        left = cullLeft_;
        bottom = cullBottom_;
        right = cullRight_;
        top = cullTop_;
    }

    // Appends `count` quads of `texture` (ignored when it has no GL name).
    void addQuads(const V2F_C4B_T2F_Quad* quads, std::size_t count, Texture2D* texture, const BlendFunc& blend);

    // Draws and empties the queue. Does nothing while it is already flushing.
    void flush();
    void flushIfPending() {
        if (!runs_.empty() && !flushing_) flush();
    }
    // Drops the pending quads without drawing them (the context was lost).
    void discard();

    // Culling: while a cull rectangle is set (target space, the space the
    // quads arrive in), addQuads() keeps only the quads whose bounds meet
    // it; the others would draw nothing inside it (a redraw of part of a
    // cached layer under a scissor box of that rectangle, say). Quads that
    // touch its edge are kept.
    void setCullRect(float left, float bottom, float right, float top);
    void clearCullRect() { culling_ = false; }
    bool isCulling() const { return culling_; }

    std::size_t getPendingQuadCount() const { return quads_.size(); }
    std::size_t getPendingRunCount() const { return runs_.size(); }

private:
    QuadRenderQueue() = default;

    struct Run {
        GLuint name;
        BlendFunc blend;
        std::size_t first;
        std::size_t count;
    };
    void releaseTextures(std::vector<Texture2D*>& textures);
    void append(const V2F_C4B_T2F_Quad* quads, std::size_t count, Texture2D* texture, GLuint name,
                const BlendFunc& blend);
    bool meetsCullRect(const V2F_C4B_T2F_Quad& quad) const;

    std::vector<V2F_C4B_T2F_Quad> quads_;
    std::vector<Run> runs_;
    std::vector<Texture2D*> textures_;  // retained, one per run
    bool flushing_ = false;
    bool culling_ = false;
    float cullLeft_ = 0.0f, cullBottom_ = 0.0f, cullRight_ = 0.0f, cullTop_ = 0.0f;
};

}  // namespace engine
