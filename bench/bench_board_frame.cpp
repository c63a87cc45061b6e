// One frame of a node tree built the way the dot board builds its view: plain
// nodes of sprites, one host-sized bitmap per line, the palette's discs, stars
// and halo, number labels of digit sprites in a batch node on one strip, and
// the board's own drawing (white board, grey border, corner joints). Nothing
// is batched by hand: the engine's atlas pages and automatic batching do it.
// Measured against a minimal GL program that draws the same quads in one draw
// call in the same context. Prints the ratio and the draw calls per frame.
//
// Puzzle: 3,000 dots on a jittered 400 x 300 board in paths of 30 (the first
// and last of each a star), 3,000 lines between neighbours, each its own
// bitmap at the board's half resolution (4 texels per board unit), labels of
// the identifiers 1 to 3,000 (10,893 digits); phone sizes at textureScale 8,
// 1024 x 768 pbuffer on llvmpipe, the board fitted to the window. glFinish
// ends every frame so the GPU work is measured too.
//
// BM_BoardFrameWithoutAtlas: the same tree with every picture in a GL texture
// of its own, as it would be without atlas pages (batching still merges the
// sprites of one texture).
//
// BM_MoveFrame: one line is replaced by a new bitmap and the frame drawn, as a
// join does: the page takes the new picture and its mip levels are rebuilt.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "bench/bench_gl_support.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/render/DrawPrimitives.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/QuadBatch.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureAtlas.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"
#include "generic/gui/BrGenGuiDrawPrimitives.h"

namespace {

using engine::Color4B;
using engine::Point;
using engine::Texture2D;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kDots = 3000;
constexpr int kPathLength = 30;
constexpr float kBoardW = 400, kBoardH = 300;
constexpr float kTextureScale = 8;
constexpr float kDotUnit = 2.2f, kEndDotUnit = 3.7f;
constexpr float kLineWidth = kDotUnit * 0.44f;
constexpr float kLineTexels = kTextureScale / 2;  // half resolution while played
constexpr int kColors = 8;

engine::EglSurface* surface() {
    return bench_gl::surface(kWidth, kHeight);
}

const Color4B kPalette[kColors] = {{200, 30, 30, 255},  {30, 140, 40, 255}, {30, 60, 200, 255}, {220, 150, 0, 255},
                                   {140, 40, 160, 255}, {0, 150, 160, 255}, {120, 80, 40, 255}, {90, 90, 90, 255}};

// Premultiplied coverage of a disc, a five-pointed star's hull (a disc is
// close enough for the cost) or a thick segment: what the host would draw.
std::vector<Color4B> disc(int side, Color4B color, float alpha = 1.0f) {
    std::vector<Color4B> texels(static_cast<std::size_t>(side) * side);
    const float r = side / 2.0f - 1, c = side / 2.0f;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const float d = std::hypot(x + 0.5f - c, y + 0.5f - c);
            const float a = std::max(0.0f, std::min(1.0f, r - d + 0.5f)) * alpha;
            texels[static_cast<std::size_t>(y) * side + x] =
                Color4B(static_cast<std::uint8_t>(color.r * a), static_cast<std::uint8_t>(color.g * a),
                        static_cast<std::uint8_t>(color.b * a), static_cast<std::uint8_t>(255 * a));
        }
    }
    return texels;
}

std::vector<Color4B> segment(int wide, int high, Point from, Point to, float stroke, Color4B color) {
    std::vector<Color4B> texels(static_cast<std::size_t>(wide) * high);
    const Point d = to - from;
    const float length2 = std::max(1e-6f, d.x * d.x + d.y * d.y);
    for (int y = 0; y < high; ++y) {
        for (int x = 0; x < wide; ++x) {
            const Point p(x + 0.5f, y + 0.5f);
            const float t = std::max(0.0f, std::min(1.0f, ((p.x - from.x) * d.x + (p.y - from.y) * d.y) / length2));
            const float dist = std::hypot(p.x - (from.x + t * d.x), p.y - (from.y + t * d.y));
            const float a = std::max(0.0f, std::min(1.0f, stroke / 2 - dist + 0.5f));
            texels[static_cast<std::size_t>(y) * wide + x] =
                Color4B(static_cast<std::uint8_t>(color.r * a), static_cast<std::uint8_t>(color.g * a),
                        static_cast<std::uint8_t>(color.b * a), static_cast<std::uint8_t>(255 * a));
        }
    }
    return texels;
}

// Off for BM_BoardFrameWithoutAtlas: every picture a GL texture of its own.
bool gUseAtlas = true;

Texture2D* inAtlas(const std::vector<Color4B>& texels, int wide, int high) {
    Texture2D* t = gUseAtlas ? Texture2D::createWithDataInAtlas(texels.data(), wide, high, true)
                             : Texture2D::createWithData(texels.data(), wide, high, true);
    t->retain();
    return t;
}

struct Dot {
    Point at;  // definition space, y down
    int color;
    bool end;
};

std::vector<Dot> makeDots() {
    std::vector<Dot> dots;
    std::mt19937 random(11);
    std::uniform_real_distribution<float> jitter(-1.5f, 1.5f);
    const int columns = 63;
    const float step = kBoardW / (columns + 1);
    for (int i = 0; i < kDots; ++i) {
        // Serpentine rows, so a path's neighbours are close as in a picture.
        const int row = i / columns, k = i % columns;
        const int column = row % 2 ? columns - 1 - k : k;
        Dot d;
        d.at = Point(step * (column + 1) + jitter(random), 6.0f * (row + 1) + jitter(random));
        d.color = (i / kPathLength) % kColors;
        d.end = i % kPathLength == 0 || i % kPathLength == kPathLength - 1;
        dots.push_back(d);
    }
    return dots;
}

// The board's own drawing before its children, as the dot board does it.
class BoardDrawing : public engine::Node {
public:
    static BoardDrawing* create() {
        auto* node = new BoardDrawing();
        node->init();
        return engine::autoreleased(node);
    }
    void draw() override {
        engine::GLStateCache::blendFunc(GL_ONE, GL_ZERO);
        engine::DrawPrimitives::setDrawColor4F(128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1);
        engine::DrawPrimitives::drawSolidRect(corners_[0], corners_[2], engine::Color4F(1, 1, 1, 1));
        engine::DrawPrimitives::setLineWidth(4);
        engine::DrawPrimitives::drawPoly(corners_, 4, true);
        drawOctoPoints(corners_, 4, 4 / getScale() * 0.8f, engine::Color4F(0.5f, 0.5f, 0.5f, 1));
    }

private:
    Point corners_[4] = {Point(0, 0), Point(0, kBoardH), Point(kBoardW, kBoardH), Point(kBoardW, 0)};
};

struct Board {
    std::vector<Texture2D*> textures;  // retained
    std::vector<Dot> dots;
    engine::Node* lines = nullptr;
    std::size_t digits = 0;
    std::mt19937 random{5};
    int nextLine = 0;
};

Board* gBoard = nullptr;

// The line sprite between dots a and b, its bitmap at half resolution.
engine::Sprite* lineSprite(Board& board, const Dot& a, const Dot& b, int tag) {
    const float s = kLineTexels, ns = 1 / kLineTexels;
    const Dot& left = b.at.x < a.at.x ? b : a;
    const Dot& right = &left == &a ? b : a;
    const float ymin = std::min(a.at.y, b.at.y);
    const float stroke = kLineWidth * s;
    const Point start(stroke, (left.at.y - ymin) * s + stroke);
    const Point end(std::fabs(b.at.x - a.at.x) * s + stroke, (right.at.y - ymin) * s + stroke);
    const int wide = std::max(1, static_cast<int>(std::fabs(b.at.x - a.at.x) * s + 2 * stroke));
    const int high = std::max(1, static_cast<int>(std::fabs(b.at.y - a.at.y) * s + 2 * stroke));
    Texture2D* texture = inAtlas(segment(wide, high, start, end, stroke, kPalette[a.color]), wide, high);
    board.textures.push_back(texture);
    engine::Sprite* sprite = engine::Sprite::create(texture);
    sprite->setScale(ns);
    sprite->setTag(tag);
    sprite->setPosition(Point(std::min(a.at.x, b.at.x) + std::fabs(b.at.x - a.at.x) / 2,
                              kBoardH - (std::min(a.at.y, b.at.y) + std::fabs(b.at.y - a.at.y) / 2)));
    return sprite;
}

engine::Scene* buildBoard(Board& board) {
    board.dots = makeDots();
    // Palette textures first (the board makes them at creation), then the
    // digit strip, then the lines: the order their pictures reach the pages.
    std::vector<Texture2D*> discs, stars;
    const int d = static_cast<int>(kDotUnit * kTextureScale), e = static_cast<int>(kEndDotUnit * kTextureScale);
    for (const Color4B& c : kPalette) {
        discs.push_back(inAtlas(disc(d, c), d, d));
        stars.push_back(inAtlas(disc(e, c), e, e));
    }
    const int h = static_cast<int>(std::ceil(kDotUnit * 2.5f * kTextureScale));
    Texture2D* halo = inAtlas(disc(h, Color4B(255, 255, 255, 255), 0.3f), h, h);
    const int cell = static_cast<int>(7 * kTextureScale);
    std::vector<Color4B> strip(static_cast<std::size_t>(cell) * 10 * cell);
    for (std::size_t i = 0; i < strip.size(); ++i) {
        const int x = static_cast<int>(i % (cell * 10)) % cell, y = static_cast<int>(i / (cell * 10));
        if (x > cell / 3 && x < cell * 2 / 3 && y > cell / 6 && y < cell * 5 / 6)
            strip[i] = Color4B(255, 255, 255, 255);
    }
    Texture2D* digits = inAtlas(strip, cell * 10, cell);
    board.textures.insert(board.textures.end(), discs.begin(), discs.end());
    board.textures.insert(board.textures.end(), stars.begin(), stars.end());
    board.textures.push_back(halo);
    board.textures.push_back(digits);

    engine::Scene* scene = engine::Scene::create();
    BoardDrawing* root = BoardDrawing::create();
    const float zoom = std::min(kWidth / kBoardW, kHeight / kBoardH) * 0.95f;
    root->setAnchorPoint(Point(0, 0));
    root->setScale(zoom);
    root->setPosition(Point((kWidth - kBoardW * zoom) / 2, (kHeight - kBoardH * zoom) / 2));
    scene->addChild(root);

    board.lines = engine::Node::create();
    root->addChild(board.lines, 0, 100);
    root->addChild(engine::Node::create(), 1, 101);
    engine::Node* dotNode = engine::Node::create();
    root->addChild(dotNode, 2, 102);
    engine::SpriteBatchNode* hints = engine::SpriteBatchNode::create(digits, 10);
    root->addChild(hints, 3, 103);

    // Number labels: a container of digit sprites, least significant digit rightmost.
    const float advance = 19, labelHigh = 0.7f * cell;
    for (int id = 1; id <= kDots; ++id) {
        const Dot& dot = board.dots[static_cast<std::size_t>(id - 1)];
        int count = 0;
        for (int n = id; n > 0; n /= 10) ++count;
        engine::Sprite* label = engine::Sprite::create();
        label->setContentSize(engine::Size(count * advance, labelHigh));
        label->setScale(1 / kTextureScale);
        int n = id;
        for (int i = count; i >= 1; --i, n /= 10) {
            const int digit = n % 10;
            engine::Sprite* glyph = engine::Sprite::create(
                digits,
                engine::Rect(static_cast<float>(digit * cell), 0, static_cast<float>(cell), static_cast<float>(cell)));
            glyph->setColor(engine::Color3B(kPalette[dot.color].r, kPalette[dot.color].g, kPalette[dot.color].b));
            glyph->setPosition(Point(i * advance - advance / 2, labelHigh / 2 + labelHigh * 0.15f));
            label->addChild(glyph);
            ++board.digits;
        }
        label->setPosition(Point(dot.at.x + 2.0f, kBoardH - dot.at.y - 1.5f));
        hints->addChild(label);
    }
    // Dots, the first one active with its halo behind it.
    const float dotScale = 1 / kTextureScale;
    for (int id = 1; id <= kDots; ++id) {
        const Dot& dot = board.dots[static_cast<std::size_t>(id - 1)];
        engine::Sprite* sprite = engine::Sprite::create(dot.end ? stars[static_cast<std::size_t>(dot.color)]
                                                                : discs[static_cast<std::size_t>(dot.color)]);
        sprite->setScale(dotScale);
        sprite->setPosition(Point(dot.at.x, kBoardH - dot.at.y));
        dotNode->addChild(sprite);
        if (id == 1) {
            engine::Sprite* glow = engine::Sprite::create(halo);
            glow->setColor(engine::Color3B(kPalette[dot.color].r, kPalette[dot.color].g, kPalette[dot.color].b));
            glow->setPosition(Point(sprite->getContentSize().width / 2, sprite->getContentSize().height / 2));
            sprite->addChild(glow, -1, 111);
        }
    }
    // Lines between consecutive dots, and one closing the serpentine.
    for (int i = 1; i <= kDots; ++i) {
        const Dot& a = board.dots[static_cast<std::size_t>(i - 1)];
        const Dot& b = board.dots[static_cast<std::size_t>(i % kDots)];
        board.lines->addChild(lineSprite(board, a, b, i));
    }
    return scene;
}

void setUpDirector() {
    engine::GLView* view = engine::GLView::getInstance();
    view->setFrameSize(kWidth, kHeight);
    view->setDesignResolutionSize(kWidth, kHeight, engine::ResolutionPolicy::ShowAll);
    engine::Director* director = engine::Director::getInstance();
    director->setOpenGLView(view);
    director->setContentScaleFactor(1.0f);
    if (!gBoard) gBoard = new Board();
    director->runWithScene(buildBoard(*gBoard));
    director->mainLoop();  // enter the scene, upload the pages
    glFinish();
}

void tearDownDirector() {
    engine::Director::getInstance()->reset();
    engine::AutoreleasePool::getInstance().drain();
    for (Texture2D* t : gBoard->textures) t->release();
    delete gBoard;
    gBoard = nullptr;
    engine::AutoreleasePool::getInstance().drain();
}

double gEngineSeconds = 0, gMinimalSeconds = 0, gMoveSeconds = 0, gNoAtlasSeconds = 0;
double gPairEngineSeconds = 0, gPairMinimalSeconds = 0;
unsigned gDrawCalls = 0, gTextureBinds = 0, gNoAtlasDrawCalls = 0;
std::size_t gQuads = 0, gPages = 0, gDigits = 0;

// The floor: the same quads, taken from the same tree, with the first atlas
// page as the one texture.
bool initHandBatched(bench_gl::HandBatchedDraw& reference) {
    std::vector<engine::V2F_C4B_T2F_Quad> quads;
    bench_gl::collectQuads(engine::Director::getInstance()->getRunningScene(), quads);
    gQuads = quads.size();
    return reference.init(quads, gBoard->textures.front()->getName());
}

void BM_BoardFrame(benchmark::State& state) {
    if (!surface()) {
        state.SkipWithError("no headless EGL context");
        return;
    }
    setUpDirector();
    gEngineSeconds = bench_gl::timeDirectorFrames(state);
    gDrawCalls = engine::Director::getInstance()->getDrawCallsLastFrame();
    gTextureBinds = engine::Renderer::getInstance().getLastFrameTextureBinds();
    gPages = engine::TextureAtlas::getInstance().getPageCount();
    gDigits = gBoard->digits;
    state.counters["draw_calls"] = gDrawCalls;
    state.counters["texture_binds"] = gTextureBinds;
    state.counters["atlas_pages"] = static_cast<double>(gPages);
    tearDownDirector();
}

void BM_HandBatchedFrame(benchmark::State& state) {
    if (!surface()) {
        state.SkipWithError("no headless EGL context");
        return;
    }
    setUpDirector();
    {
        bench_gl::HandBatchedDraw reference(kWidth, kHeight);
        if (!initHandBatched(reference)) {
            state.SkipWithError("minimal program did not build");
        } else {
            gMinimalSeconds = reference.timeFrames(state);
            state.counters["draw_calls"] = 1;
            state.counters["quads"] = static_cast<double>(gQuads);
        }
    }
    tearDownDirector();
}

// Both frames in turn, so that both see the same load on a shared machine;
// the ratio this prints is the one to read.
void BM_BoardAgainstHandBatched(benchmark::State& state) {
    if (!surface()) {
        state.SkipWithError("no headless EGL context");
        return;
    }
    setUpDirector();
    engine::Director* director = engine::Director::getInstance();
    {
        bench_gl::HandBatchedDraw reference(kWidth, kHeight);
        if (!initHandBatched(reference)) {
            state.SkipWithError("minimal program did not build");
        } else {
            double engineTotal = 0, minimalTotal = 0;
            for (auto _ : state) {
                auto start = std::chrono::steady_clock::now();
                director->mainLoop();
                glFinish();
                engineTotal += bench_gl::since(start);
                start = std::chrono::steady_clock::now();
                reference.drawFrame();
                minimalTotal += bench_gl::since(start);
            }
            const double n = static_cast<double>(state.iterations());
            gPairEngineSeconds = engineTotal / n;
            gPairMinimalSeconds = minimalTotal / n;
            state.counters["engine_ms"] = gPairEngineSeconds * 1e3;
            state.counters["hand_batched_ms"] = gPairMinimalSeconds * 1e3;
            state.counters["ratio"] = gPairEngineSeconds / gPairMinimalSeconds;
        }
    }
    tearDownDirector();
}

void BM_BoardFrameWithoutAtlas(benchmark::State& state) {
    if (!surface()) {
        state.SkipWithError("no headless EGL context");
        return;
    }
    gUseAtlas = false;
    setUpDirector();
    gNoAtlasSeconds = bench_gl::timeDirectorFrames(state);
    gNoAtlasDrawCalls = engine::Director::getInstance()->getDrawCallsLastFrame();
    state.counters["draw_calls"] = gNoAtlasDrawCalls;
    tearDownDirector();
    gUseAtlas = true;
}

// A join: one line sprite goes, a new one with a bitmap of its own comes, the frame is drawn.
void BM_MoveFrame(benchmark::State& state) {
    if (!surface()) {
        state.SkipWithError("no headless EGL context");
        return;
    }
    setUpDirector();
    engine::Director* director = engine::Director::getInstance();
    Board& board = *gBoard;
    std::uniform_int_distribution<int> pick(1, kDots - 1);
    double total = 0;
    for (auto _ : state) {
        const int i = pick(board.random);
        const auto start = std::chrono::steady_clock::now();
        board.lines->removeChildByTag(i, true);
        // The same dots, another colour: a picture the page does not have yet.
        Dot a = board.dots[static_cast<std::size_t>(i - 1)];
        a.color = (a.color + 1 + board.nextLine++ % (kColors - 1)) % kColors;
        board.lines->addChild(lineSprite(board, a, board.dots[static_cast<std::size_t>(i)], i));
        director->mainLoop();
        glFinish();
        total += bench_gl::since(start);
        // Its texture stays with the sprite only, as the board's do.
        board.textures.back()->release();
        board.textures.pop_back();
    }
    gMoveSeconds = total / static_cast<double>(state.iterations());
    state.counters["atlas_pages"] = static_cast<double>(engine::TextureAtlas::getInstance().getPageCount());
    tearDownDirector();
}

}  // namespace

BENCHMARK(BM_HandBatchedFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_BoardAgainstHandBatched)->Unit(benchmark::kMillisecond)->MinTime(4.0);
BENCHMARK(BM_BoardFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_MoveFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_BoardFrameWithoutAtlas)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (gPairEngineSeconds > 0 && gPairMinimalSeconds > 0) {
        std::printf("frames in turn: board %.3f ms, hand-batched %.3f ms, ratio %.2f (target at most 1.5)\n",
                    gPairEngineSeconds * 1e3, gPairMinimalSeconds * 1e3, gPairEngineSeconds / gPairMinimalSeconds);
    }
    if (gEngineSeconds > 0 && gMinimalSeconds > 0) {
        std::printf("board frame %.3f ms, hand-batched %.3f ms (%zu quads, %zu digits), ratio %.2f\n",
                    gEngineSeconds * 1e3, gMinimalSeconds * 1e3, gQuads, gDigits, gEngineSeconds / gMinimalSeconds);
        std::printf("board per frame: %u draw calls (target at most 16), %u texture binds, %zu atlas pages\n",
                    gDrawCalls, gTextureBinds, gPages);
    }
    if (gNoAtlasSeconds > 0 && gMinimalSeconds > 0) {
        std::printf("without atlas pages: %.3f ms, ratio %.2f, %u draw calls\n", gNoAtlasSeconds * 1e3,
                    gNoAtlasSeconds / gMinimalSeconds, gNoAtlasDrawCalls);
    }
    if (gMoveSeconds > 0) std::printf("join (one line replaced) to finished frame %.3f ms\n", gMoveSeconds * 1e3);
    return 0;
}
