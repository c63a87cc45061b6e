// One frame of the dot board's sprite load, through the engine, against a
// minimal GL program drawing the same quads in one draw call in the same
// context. Prints the ratio and the draw calls and texture binds per frame.
//
// Load: 3,000 dot sprites, 3,000 line sprites and 12,000 digit sprites (6,000
// two-digit labels, each a container node holding its digits, as the board
// builds them), each kind in its own sprite batch; 1024 x 768 pbuffer on
// llvmpipe. glFinish ends every frame so the GPU work is measured too.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include "bench/bench_gl_support.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/platform/EglSurface.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/QuadBatch.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kDots = 3000;
constexpr int kLines = 3000;
constexpr int kLabels = 6000;  // two digits each

// Both benchmarks call this first and skip when it returns null, because the textures they build
// next need a current GL context.
engine::EglSurface* surface() {
    return bench_gl::surface(kWidth, kHeight);
}

// The retain keeps the texture alive when BM_EngineFrame drains the autorelease pool. No release
// matches it, since textures() hands out the same pointers for the whole program.
engine::Texture2D* solidTexture(int wide, int high, engine::Color4B color) {
    std::vector<engine::Color4B> texels(static_cast<std::size_t>(wide) * high, color);
    engine::Texture2D* texture = engine::Texture2D::createWithData(texels.data(), wide, high, true);
    texture->retain();
    return texture;
}

// What both programs draw: the same quads in window points.
struct Layout {
    struct Item {
        engine::Rect rect;    // on screen
        engine::Rect texels;  // in its texture
        int kind;             // 0 dot, 1 line, 2 digit
    };
    // Order matters: dots, then lines, then digits, with the two digits of a label next to each
    // other. setUpDirector takes digits in pairs and relies on this.
    std::vector<Item> items;
};

// Built once from a fixed seed, so both benchmarks and every repeated run place the same 18,000
// quads (3,000 + 3,000 + 2 x 6,000). Subtracting 20 from the ranges keeps every quad inside the
// window: the widest, a line at x = 1004, ends at 1016 of 1024.
const Layout& layout() {
    static Layout l = [] {
        Layout out;
        std::mt19937 random(7);
        std::uniform_real_distribution<float> x(0, kWidth - 20), y(0, kHeight - 20);
        for (int i = 0; i < kDots; ++i)
            out.items.push_back({engine::Rect(x(random), y(random), 6, 6), engine::Rect(0, 0, 17, 17), 0});
        for (int i = 0; i < kLines; ++i)
            out.items.push_back({engine::Rect(x(random), y(random), 12, 3), engine::Rect(0, 0, 32, 8), 1});
        for (int i = 0; i < kLabels; ++i) {
            const float lx = x(random), ly = y(random);
            for (int d = 0; d < 2; ++d) {
                // Label 19 gets digits 9 and 0, whose cells start at texel 504 and 0. The last
                // cell ends at 504 + 56 = 560, exactly the texture's width.
                const float digit = static_cast<float>((i + d) % 10);
                out.items.push_back({engine::Rect(lx + d * 3, ly, 5, 7), engine::Rect(digit * 56, 0, 56, 56), 2});
            }
        }
        return out;
    }();
    return l;
}

// The sizes must match the texel rectangles in layout(): 17 x 17 for a dot, 32 x 8 for a line and
// ten 56-texel cells side by side for the digits.
struct Textures {
    engine::Texture2D* dot = solidTexture(17, 17, {255, 0, 0, 255});
    engine::Texture2D* line = solidTexture(32, 8, {0, 128, 0, 255});
    engine::Texture2D* digits = solidTexture(560, 56, {255, 255, 255, 255});
    engine::Texture2D* forKind(int kind) const { return kind == 0 ? dot : kind == 1 ? line : digits; }
};

// A function-local static puts off creating the textures until the first call, after surface() has
// succeeded. A namespace-scope object would be built before main, with no context.
const Textures& textures() {
    static Textures t;
    return t;
}

// Each benchmark overwrites its values on every run, so main reads those of the last one. They
// stay 0 when a benchmark is skipped or filtered out.
double gEngineSeconds = 0, gMinimalSeconds = 0;
unsigned gDrawCalls = 0, gTextureBinds = 0;

void setUpDirector() {
    engine::GLView* view = engine::GLView::getInstance();
    view->setFrameSize(kWidth, kHeight);
    // Design and frame sizes are equal, so the scale is 1 and the layout's points are window
    // pixels.
    view->setDesignResolutionSize(kWidth, kHeight, engine::ResolutionPolicy::ShowAll);
    engine::Director* director = engine::Director::getInstance();
    director->setOpenGLView(view);
    director->setContentScaleFactor(1.0f);

    engine::Scene* scene = engine::Scene::create();
    engine::SpriteBatchNode* batches[3] = {};
    for (int kind = 0; kind < 3; ++kind) {
        batches[kind] = engine::SpriteBatchNode::create(textures().forKind(kind), kind == 2 ? 12000 : 3000);
        scene->addChild(batches[kind], kind);
    }
    const auto& items = layout().items;
    // The loop header has no increment: a label moves i on by two in its inner loop, a dot or line
    // by one at the end.
    for (std::size_t i = 0; i < items.size();) {
        const Layout::Item& item = items[i];
        if (item.kind == 2) {
            // A label: a container at the first digit's corner holding both digits.
            engine::Node* label = engine::Node::create();
            label->setAnchorPoint(engine::Point(0, 0));
            label->setPosition(item.rect.origin);
            for (int d = 0; d < 2; ++d, ++i) {
                const Layout::Item& digit = items[i];
                engine::Sprite* sprite = engine::Sprite::create(textures().digits, digit.texels);
                sprite->setAnchorPoint(engine::Point(0, 0));
                // Relative to the label, so the digits sit at (0, 0) and (3, 0).
                sprite->setPosition(digit.rect.origin - item.rect.origin);
                sprite->setScaleX(digit.rect.size.width / digit.texels.size.width);
                sprite->setScaleY(digit.rect.size.height / digit.texels.size.height);
                sprite->setColor(engine::Color3B(40, 40, 200));
                label->addChild(sprite);
            }
            batches[2]->addChild(label);
            continue;
        }
        engine::Sprite* sprite = engine::Sprite::create(textures().forKind(item.kind), item.texels);
        sprite->setAnchorPoint(engine::Point(0, 0));
        sprite->setPosition(item.rect.origin);
        // Scaling brings the texel size to the layout's size: a dot by 6/17, a line by 12/32
        // across and 3/8 down.
        sprite->setScaleX(item.rect.size.width / item.texels.size.width);
        sprite->setScaleY(item.rect.size.height / item.texels.size.height);
        batches[item.kind]->addChild(sprite);
        ++i;
    }
    director->runWithScene(scene);
}

void BM_EngineFrame(benchmark::State& state) {
    if (!surface()) {
        state.SkipWithError("no headless EGL context");
        return;
    }
    setUpDirector();
    engine::Director* director = engine::Director::getInstance();
    // This first frame and its glFinish stay outside the timing, so the cost of entering the scene
    // does not fall on the first measured frame.
    director->mainLoop();  // enter the scene
    glFinish();
    engine::Renderer& renderer = engine::Renderer::getInstance();
    const double seconds = bench_gl::timeDirectorFrames(state);
    // Read before the reset below, while the counts still describe the last timed frame.
    gDrawCalls = director->getDrawCallsLastFrame();
    gTextureBinds = renderer.getLastFrameTextureBinds();
    gEngineSeconds = seconds;
    state.counters["draw_calls"] = gDrawCalls;
    state.counters["texture_binds"] = gTextureBinds;
    director->reset();
    engine::AutoreleasePool::getInstance().drain();
}

// The floor: the same quads, one texture, one program, one draw call.
void BM_MinimalFrame(benchmark::State& state) {
    if (!surface()) {
        state.SkipWithError("no headless EGL context");
        return;
    }
    std::vector<engine::V2F_C4B_T2F_Quad> quads;
    engine::Texture2D* texture = textures().digits;
    const engine::Size pixels = texture->getContentSizeInPixels();
    // Every quad, whatever its kind, samples the first digit cell, so one bound texture serves the
    // whole draw.
    for (const auto& item : layout().items) {
        quads.push_back(
            engine::QuadBatch::makeQuad(item.rect, engine::Rect(0, 0, 56, 56), pixels, {255, 255, 255, 255}));
    }
    bench_gl::HandBatchedDraw reference(kWidth, kHeight);
    if (!reference.init(quads, texture->getName())) {
        state.SkipWithError("minimal program did not build");
        return;
    }
    gMinimalSeconds = reference.timeFrames(state);
    state.counters["draw_calls"] = 1;
    state.counters["texture_binds"] = 1;
}

}  // namespace

BENCHMARK(BM_MinimalFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Needs both results: with only one benchmark run there is no ratio, and the check also rules
    // out dividing by zero.
    if (gEngineSeconds > 0 && gMinimalSeconds > 0) {
        // Seconds become milliseconds here; 6 ms against 4 ms prints a ratio of 1.50. The target
        // is only printed and does not affect the exit code.
        std::printf("engine frame %.3f ms, minimal program %.3f ms, ratio %.2f (target at most 1.5)\n",
                    gEngineSeconds * 1e3, gMinimalSeconds * 1e3, gEngineSeconds / gMinimalSeconds);
        std::printf("engine per frame: %u draw calls, %u texture binds\n", gDrawCalls, gTextureBinds);
    }
    return 0;
}
