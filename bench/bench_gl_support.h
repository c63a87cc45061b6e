#pragma once

// What the rendering benchmarks share: the headless surface, the timing of
// director frames, and the floor they are measured against, a minimal GL
// program drawing given quads in one draw call.

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "engine/core/Director.h"
#include "engine/platform/EglSurface.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/QuadBatch.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace bench_gl {

// The process's one headless surface of that size (the first call's), with
// the engine's GL state; null when no context can be made.
inline engine::EglSurface* surface(int wide, int high) {
    static engine::EglSurface* s = [wide, high] {
        auto* made = new engine::EglSurface();
        if (!made->init(wide, high)) {
            delete made;
            return static_cast<engine::EglSurface*>(nullptr);
        }
        engine::Renderer::getInstance().initGLState();
        return made;
    }();
    return s;
}

// Seconds from `start` to now.
inline double since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The mean time of one director frame finished with glFinish, over the
// benchmark's iterations.
inline double timeDirectorFrames(benchmark::State& state) {
    engine::Director* director = engine::Director::getInstance();
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        director->mainLoop();
        glFinish();
        total += since(start);
    }
    // The last frame's counts become "last frame".
    engine::Renderer::getInstance().beginFrame();
    return state.iterations() > 0 ? total / static_cast<double>(state.iterations()) : 0.0;
}

// Every sprite quad under `node` in window space, in drawing order: what a
// frame drawing every sprite of the tree asks the GL for.
inline void collectQuads(const engine::Node* node, std::vector<engine::V2F_C4B_T2F_Quad>& out) {
    if (!node->isVisible()) return;
    const auto& children = node->getChildren();
    std::size_t i = 0;
    for (; i < children.size() && children[i]->getZOrder() < 0; ++i) collectQuads(children[i], out);
    if (const auto* sprite = dynamic_cast<const engine::Sprite*>(node)) {
        engine::V2F_C4B_T2F_Quad quad;
        if (sprite->makeQuad(sprite->getNodeToWorldTransform(), quad)) out.push_back(quad);
    }
    for (; i < children.size(); ++i) collectQuads(children[i], out);
}

// The floor: quads in window points, vertices prepared once, one texture, one
// program, one draw call of independent triangles; per frame only the clear,
// the draw and glFinish.
class HandBatchedDraw {
public:
    HandBatchedDraw(int wide, int high) : wide_(wide), high_(high) {}
    ~HandBatchedDraw() {
        if (program_) program_->release();
    }
    HandBatchedDraw(const HandBatchedDraw&) = delete;
    HandBatchedDraw& operator=(const HandBatchedDraw&) = delete;

    // False when the program does not build.
    bool init(const std::vector<engine::V2F_C4B_T2F_Quad>& quads, GLuint texture) {
        texture_ = texture;
        program_ = engine::GLProgram::createWithSources(kVertex, kFragment);
        if (!program_) return false;
        program_->retain();
        vertices_.clear();
        vertices_.reserve(quads.size() * 6);
        for (const auto& q : quads) vertices_.insert(vertices_.end(), {q.tl, q.bl, q.tr, q.tr, q.bl, q.br});
        return true;
    }

    void drawFrame() const {
        glViewport(0, 0, wide_, high_);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glUseProgram(program_->getProgram());
        const float w = static_cast<float>(wide_), h = static_cast<float>(high_);
        const float ortho[16] = {2.0f / w, 0, 0, 0, 0, 2.0f / h, 0, 0, 0, 0, -1, 0, -1, -1, 0, 1};
        glUniformMatrix4fv(program_->getMVPMatrixLocation(), 1, GL_FALSE, ortho);
        glUniform1i(program_->getUniformLocation("u_texture"), 0);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glBindTexture(GL_TEXTURE_2D, texture_);
        const GLsizei stride = sizeof(engine::V2F_C4B_T2F);
        const auto* base = reinterpret_cast<const unsigned char*>(vertices_.data());
        glEnableVertexAttribArray(engine::kVertexAttribPosition);
        glEnableVertexAttribArray(engine::kVertexAttribColor);
        glEnableVertexAttribArray(engine::kVertexAttribTexCoords);
        glVertexAttribPointer(engine::kVertexAttribPosition, 2, GL_FLOAT, GL_FALSE, stride, base);
        glVertexAttribPointer(engine::kVertexAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, base + 8);
        glVertexAttribPointer(engine::kVertexAttribTexCoords, 2, GL_FLOAT, GL_FALSE, stride, base + 12);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
        glFinish();
        // Drawn behind the engine's back: its state cache forgets what it knew.
        engine::GLStateCache::invalidate();
    }

    // The mean time of drawFrame() over the benchmark's iterations.
    double timeFrames(benchmark::State& state) const {
        double total = 0;
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            drawFrame();
            total += since(start);
        }
        return state.iterations() > 0 ? total / static_cast<double>(state.iterations()) : 0.0;
    }

private:
    static constexpr const char* kVertex = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
uniform mat4 u_MVPMatrix;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
void main() { gl_Position = u_MVPMatrix * a_position; v_color = a_color; v_texCoord = a_texCoord; }
)";
    static constexpr const char* kFragment = R"(
precision mediump float;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
void main() { gl_FragColor = v_color * texture2D(u_texture, v_texCoord); }
)";

    int wide_;
    int high_;
    engine::GLProgram* program_ = nullptr;
    GLuint texture_ = 0;
    std::vector<engine::V2F_C4B_T2F> vertices_;
};

}  // namespace bench_gl
