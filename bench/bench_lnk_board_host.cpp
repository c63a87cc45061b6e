// The real dot board (BrLnkGuiBoard) with the reference host drawing its
// pictures through a real JVM (Java2D, headless), in a headless GL context.
//
// Pictures (the first argument):
//   0 grid: paths of 30 on a jittered serpentine grid, every other line of
//     each path drawn (the move probes' picture);
//   1 drawing: support::makeDrawing, dots laid out as the shipped drawings
//     (paths of 20 to 400, dots 13 to 15 units apart, straight edges and
//     curves, 5 colours), about half the lines drawn, from its save;
//   2 sample: the shipped things06 (2,949 dots), about half its lines drawn
//     in runs of 1 to 12 with gaps of 1 to 12, from a save.
// Phone sizes (textureScale 8), the board fitted to a 1024 x 768 window.
// glFinish ends every frame so the GPU work is measured too.
//
// BM_OpenAgainstHost: in each iteration, the host drawing alone exactly the
//   bitmaps the board asks for (one disc and one star per colour, the halo,
//   one line bitmap per line shape and colour, at the sizes the board asks
//   for), then the open: definition and save on disk to the end of the
//   first frame, which shows the board (files closed and the scene dropped
//   after the timing). Both under the same load; the ratio open / host is
//   the one to read. Order 0, a first open: the earlier iteration's board is
//   gone and a frame has run since, so nothing of it is left to reuse (as
//   when the application opens its first puzzle). Order 1, the next
//   puzzle: the open follows the earlier board's close with no frame
//   between, as a scene change from one puzzle to the next does, so the
//   atlas may reuse the pages that board left.
// BM_FrameAgainstHandBatched: one frame of the open board, then one frame
//   of the same quads (every sprite of the board: lines, dots, halo, digits)
//   in one draw call of a minimal program, in turn. Mode 0: every sprite
//   drawn again (the cached layer invalidated: the worst case); mode 1: the
//   steady frame (from the layer). Reference 0: the sprites' quads alone;
//   reference 1: preceded by what the frame fills besides them (the scene's
//   background, the white board, its border and corner joints) as quads of
//   the same pixels, all in the one draw call. Reports both times, the
//   ratio and the board's draw calls.
// BM_Frame: one steady frame (lines, dots and labels from the board's cached
//   layer); reports the draw calls.
// BM_FrameRedrawn: every line, dot and label drawn again into the layer.
// BM_FrameDirect: the layer switched off: the node tree drawn every frame.
// BM_Move: on the grid, a tap that joins two dots and its undo, each
//   followed by a frame.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>
#include <jni.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>
#include <cstdio>
#include <cstdlib>
#include <array>
#include <map>
#include <set>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "bench/bench_gl_support.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/Clock.h"
#include "engine/platform/EglSurface.h"
#include "engine/platform/JniHelper.h"
#include "engine/platform/Log.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureAtlas.h"
#include "generic/app/BrGenNotifications.h"
#include "generic/gui/BrGenGuiImage.h"
#include "generic/gui/BrGenGuiUtils.h"
#include "linkolo/format/BrLnkFormatDot.h"
#include "linkolo/gui/BrLnkGuiBoard.h"
#include "linkolo/model/BrLnkModelBoard.h"
#include "linkolo/model/BrLnkModelLine.h"
#include "support/PuzzleFixtures.h"
#include "tests/host/HostBitmapCallback.h"
#include "tests/support/DotBoardScene.h"

namespace {

using dot_board_test::Dot;
using dot_board_test::DotBoardScene;
using engine::Point;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kPathLength = 30;

JavaVM* gVm = nullptr;
JNIEnv* gEnv = nullptr;
engine::EglSurface* gSurface = nullptr;

enum Kind { kGrid = 0, kDrawing = 1, kSample = 2 };

// The definition, its save, and for the grid the lines to draw before opening.
struct Picture {
    std::string caf;
    std::string save;
    // The view state ("gui.xml") the board wrote at its first open: a
    // half-drawn picture has been played, so it has one.
    std::string gui;
    std::vector<std::pair<int, int>> lines;  // (lower id, higher id)
};

Picture gridPicture(int dots) {
    Picture p;
    const int columns = static_cast<int>(std::ceil(std::sqrt(dots * 4.0 / 3.0)));
    const int rows = (dots + columns - 1) / columns;
    const int step = 6;
    const int width = (columns + 1) * step;
    const int height = (rows + 1) * step;
    std::mt19937 random(11);
    std::uniform_int_distribution<int> jitter(-1, 1);
    std::vector<std::vector<Dot>> paths;
    for (int i = 0; i < dots; ++i) {
        const int row = i / columns;
        const int k = i % columns;
        const int column = row % 2 ? columns - 1 - k : k;
        if (i % kPathLength == 0) paths.emplace_back();
        paths.back().push_back({i + 1, (i / kPathLength) % 8, step * (column + 1) + jitter(random),
                                step * (row + 1) + jitter(random), 0.5f, 3.0f});
        if (i % kPathLength % 2 == 1) p.lines.emplace_back(i, i + 1);
    }
    p.caf = dot_board_test::definition(
        width, height, {0xD02020, 0x2040D0, 0x20A040, 0xE0A020, 0x8040C0, 0x208080, 0x804020, 0x404040}, paths);
    return p;
}

// The shipped sample with about half its lines drawn, as a save.
Picture samplePicture() {
    Picture p;
    const std::string path = std::string(LINKOLO_SAMPLES_DIR) + "/things/things06/caf.xml";
    pugi::xml_document document;
    if (!document.load_file(path.c_str())) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return p;
    }
    std::ifstream in(path, std::ios::binary);
    p.caf.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    support::Puzzle puzzle;
    const pugi::xml_node root = document.child("puzzle");
    puzzle.serial = root.child("header").child_value("serialNumber");
    for (pugi::xml_node xmlPath : root.child("data").child("source").children("path")) {
        puzzle.paths.emplace_back();
        for (pugi::xml_node dot : xmlPath.children("dot")) {
            support::Dot d;
            d.id = dot.attribute("id").as_int();
            puzzle.paths.back().push_back(d);
        }
        if (puzzle.paths.back().empty()) puzzle.paths.pop_back();
    }
    support::Random random(6);
    // No probe path: every path gets runs of lines.
    support::layOutChains(puzzle, puzzle.paths.size(), random);
    p.save = support::saveXml(puzzle);
    return p;
}

Picture& picture(int kind, int dots) {
    static std::map<std::pair<int, int>, Picture> made;
    const auto key = std::make_pair(kind, kind == kSample ? 0 : dots);
    auto found = made.find(key);
    if (found != made.end()) return found->second;
    Picture& p = made[key];
    if (kind == kGrid) {
        p = gridPicture(dots);
    } else if (kind == kDrawing) {
        const support::Puzzle puzzle = support::makeDrawing(dots);
        p.caf = support::definitionXml(puzzle);
        p.save = support::saveXml(puzzle);
    } else {
        p = samplePicture();
    }
    return p;
}

void useWindow() {
    engine::GLView* view = engine::GLView::getInstance();
    view->setFrameSize(kWidth, kHeight);
    view->setDesignResolutionSize(kWidth, kHeight, engine::ResolutionPolicy::ShowAll);
    engine::Director::getInstance()->setOpenGLView(view);
    engine::Director::getInstance()->setContentScaleFactor(1.0f);
}

void frame() {
    engine::Director::getInstance()->mainLoop();
    glFinish();
}

// Opens the picture with its lines drawn: the frame that builds the board
// (and draws it) and the one after it.
std::unique_ptr<DotBoardScene> openPicture(int kind, int dots) {
    Picture& p = picture(kind, dots);
    auto scene = std::make_unique<DotBoardScene>(p.caf, p.gui, p.save);
    BrLnkModelBoard* model = scene->model();
    if (!model) return nullptr;
    for (const auto& line : p.lines) {
        model->addDotToDot(model->getSourceDot(line.second), model->getSourceDot(line.first), false, false);
    }
    if (!scene->open()) return nullptr;
    if (p.gui.empty()) {
        std::ifstream in(scene->dir().file("gui.xml"), std::ios::binary);
        p.gui.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return scene;
}

// Seconds from the definition and save on disk to the end of the first
// frame that shows the board: the puzzle opened, the board made and put in a
// running scene (over a background layer, as DotBoardScene does), and the
// frame on which it builds its view and draws it. Negative when the board
// was not made or that frame did not show it.
double openToFirstFrame(int kind, int dots, bool nextPuzzle) {
    const Picture& p = picture(kind, dots);
    const auto start = std::chrono::steady_clock::now();
    auto files = std::make_unique<DotBoardScene>(p.caf, p.gui, p.save);
    BrLnkModelBoard* model = files->model();
    if (!model) return -1.0;
    for (const auto& line : p.lines) {
        model->addDotToDot(model->getSourceDot(line.second), model->getSourceDot(line.first), false, false);
    }
    BrLnkGuiBoard* board = BrLnkGuiBoard::create();
    if (!board) return -1.0;
    board->retain();
    engine::Scene* scene = engine::Scene::create();
    scene->retain();
    scene->addChild(engine::LayerColor::create(engine::Color4B(236, 236, 236, 255)), 0);
    scene->addChild(board, 1);
    engine::Director::getInstance()->runWithScene(scene);
    frame();
    const double seconds = bench_gl::since(start);
    const bool shown = board->isVisible() && board->getChildByTag(BrLnkGuiBoard::kLinesTag) != nullptr;
    engine::Director::getInstance()->reset();
    board->release();
    scene->release();
    files.reset();
    if (!nextPuzzle) {
        // The closed board's last references go, then a frame without it.
        engine::AutoreleasePool::getInstance().drain();
        frame();
    }
    return shown ? seconds : -1.0;
}

// The bitmaps the board asks of the host for its picture as it stands: per
// colour a disc and a star, one halo, one line bitmap per line shape and
// colour (the board shares identical ones), at the board's sizes.
class HostBitmaps {
public:
    explicit HostBitmaps(const DotBoardScene& scene) {
        BrLnkGuiBoard* board = scene.board();
        BrLnkModelBoard* model = scene.model();
        std::set<std::array<float, 8>> seen;
        const float height = model->getBoardSize().height;
        // The sizes the board asks for: its line bitmaps follow the content
        // scale and the window's zoom factor.
        const float contentScale = engine::Renderer::getInstance().getContentScaleFactor();
        const float zoomFactor = BrGenGuiUtils::getZoomFactor();
        for (engine::Ref* element : *model->getLines()) {
            auto* line = static_cast<BrLnkModelLine*>(element);
            BrLnkFormatDot* a = model->getSourceDot(line->getDotId2_low());
            BrLnkFormatDot* b = model->getSourceDot(line->getDotId1_high());
            const BrLnkGuiBoard::LineBitmap bitmap = BrLnkGuiBoard::lineBitmapFor(
                Point(static_cast<float>(a->getX()), static_cast<float>(a->getY())),
                Point(static_cast<float>(b->getX()), static_cast<float>(b->getY())), height, board->getLineWidth(),
                1.0f / board->getTextureScale(), board->getTextureScale(), contentScale, zoomFactor, true,
                board->getMaxTextureSize());
            // Once per shape and colour (the lower dot's), as the board asks.
            const std::array<float, 8> key{{bitmap.size.width, bitmap.size.height, bitmap.start.x, bitmap.start.y,
                                            bitmap.end.x, bitmap.end.y, bitmap.stroke,
                                            static_cast<float>(board->paletteIndexOf(a->getColorId()))}};
            if (seen.insert(key).second) lines_.push_back(bitmap);
            ++drawnLines_;
        }
        disc_ = BrLnkGuiBoard::discTexels(board->getDotUnit(), board->getTextureScale());
        end_ = BrLnkGuiBoard::endTexels(board->getEndDotUnit(), board->getTextureScale());
        halo_ = BrLnkGuiBoard::haloTexels(board->getDotUnit(), board->getTextureScale());
        colors_ = board->getPathColors().size();
    }
    std::size_t count() const { return 2 * colors_ + 1 + lines_.size(); }
    std::size_t lineCount() const { return lines_.size(); }
    std::size_t drawnLines() const { return drawnLines_; }

    // Has the host draw them all and hand them back.
    void draw() const {
        const engine::Color4F red(0.8f, 0.1f, 0.1f, 1.0f);
        const engine::Color4F clear(0, 0, 0, 0);
        for (std::size_t c = 0; c < colors_; ++c) {
            BrGenGuiImage disc;
            BrGenGuiImage star;
            disc.initWithCircle(static_cast<float>(disc_ / 2 - 1), disc_, disc_, red, clear, 0.0f);
            star.initWithStar(end_, end_, red);
        }
        BrGenGuiImage halo;
        halo.initWithCircle(static_cast<float>(halo_ / 2 - 1), halo_, halo_, engine::Color4F(1, 1, 1, 0.3f), clear,
                            0.0f);
        for (const BrLnkGuiBoard::LineBitmap& bitmap : lines_) {
            BrGenGuiImage image;
            image.initWithLine(bitmap.size, bitmap.start, bitmap.end, bitmap.stroke, red);
        }
    }

private:
    std::vector<BrLnkGuiBoard::LineBitmap> lines_;
    std::size_t drawnLines_ = 0;
    int disc_ = 0;
    int end_ = 0;
    int halo_ = 0;
    std::size_t colors_ = 0;
};

void BM_OpenAgainstHost(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    const int dots = static_cast<int>(state.range(1));
    const bool nextPuzzle = state.range(2) == 1;
    std::unique_ptr<HostBitmaps> bitmaps;
    std::size_t sprites = 0;
    {
        std::unique_ptr<DotBoardScene> scene = openPicture(kind, dots);
        if (!scene) {
            state.SkipWithError("the board was not made");
            return;
        }
        bitmaps = std::make_unique<HostBitmaps>(*scene);
        std::vector<engine::V2F_C4B_T2F_Quad> quads;
        bench_gl::collectQuads(scene->board(), quads);
        sprites = quads.size();
    }
    // Once each before timing: the JVM compiles the drawing code.
    bitmaps->draw();
    double hostTotal = 0, openTotal = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        bitmaps->draw();
        hostTotal += bench_gl::since(start);
        const double open = openToFirstFrame(kind, dots, nextPuzzle);
        if (open < 0) {
            state.SkipWithError("the board was not shown on its first frame");
            return;
        }
        openTotal += open;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["host_ms"] = hostTotal / n * 1e3;
    state.counters["open_ms"] = openTotal / n * 1e3;
    state.counters["ratio"] = openTotal / hostTotal;
    state.counters["bitmaps"] = static_cast<double>(bitmaps->count());
    state.counters["line_bitmaps"] = static_cast<double>(bitmaps->lineCount());
    state.counters["lines"] = static_cast<double>(bitmaps->drawnLines());
    state.counters["sprites"] = static_cast<double>(sprites);
}

void BM_FrameAgainstHandBatched(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    const int dots = static_cast<int>(state.range(1));
    const bool redrawn = state.range(2) == 0;
    std::unique_ptr<DotBoardScene> scene = openPicture(kind, dots);
    if (!scene) {
        state.SkipWithError("the board was not made");
        return;
    }
    frame();
    std::vector<engine::V2F_C4B_T2F_Quad> quads;
    if (state.range(3) != 0) {
        // What the frame fills besides its sprites, as quads of the same
        // pixels: the scene's background, the white board, its border and
        // corner joints (the texel they sample changes nothing in the cost).
        BrLnkGuiBoard* board = scene->board();
        const engine::Size size = board->getBoardSize();
        const Point low = board->convertToWorldSpace(Point(0.0f, 0.0f));
        const Point high = board->convertToWorldSpace(Point(size.width, size.height));
        const float border = board->borderLineWidth();
        const float corner = board->cornerJointSize() * (high.x - low.x) / size.width;
        auto rect = [&quads](float x0, float y0, float x1, float y1, engine::Color4B color) {
            engine::V2F_C4B_T2F_Quad q{};
            q.bl = {x0, y0, color, 0.0f, 0.0f};
            q.br = {x1, y0, color, 0.0f, 0.0f};
            q.tl = {x0, y1, color, 0.0f, 0.0f};
            q.tr = {x1, y1, color, 0.0f, 0.0f};
            quads.push_back(q);
        };
        const engine::Color4B grey(128, 128, 128, 255);
        rect(0.0f, 0.0f, static_cast<float>(kWidth), static_cast<float>(kHeight), engine::Color4B(236, 236, 236, 255));
        rect(low.x, low.y, high.x, high.y, engine::Color4B(255, 255, 255, 255));
        rect(low.x - border / 2, low.y - border / 2, high.x + border / 2, low.y + border / 2, grey);
        rect(low.x - border / 2, high.y - border / 2, high.x + border / 2, high.y + border / 2, grey);
        rect(low.x - border / 2, low.y - border / 2, low.x + border / 2, high.y + border / 2, grey);
        rect(high.x - border / 2, low.y - border / 2, high.x + border / 2, high.y + border / 2, grey);
        for (const Point& c : {low, high, Point(low.x, high.y), Point(high.x, low.y)}) {
            rect(c.x - corner / 2, c.y - corner / 2, c.x + corner / 2, c.y + corner / 2, grey);
        }
    }
    bench_gl::collectQuads(engine::Director::getInstance()->getRunningScene(), quads);
    engine::Node* lines = scene->board()->getChildByTag(BrLnkGuiBoard::kLinesTag);
    auto* first = lines && !lines->getChildren().empty() ? dynamic_cast<engine::Sprite*>(lines->getChildren()[0])
                                                          : nullptr;
    if (!first || !first->getTexture()) {
        state.SkipWithError("the board has no line sprite");
        return;
    }
    bench_gl::HandBatchedDraw reference(kWidth, kHeight);
    if (!reference.init(quads, first->getTexture()->getName())) {
        state.SkipWithError("minimal program did not build");
        return;
    }
    double boardTotal = 0, handTotal = 0;
    unsigned drawCalls = 0;
    for (auto _ : state) {
        if (redrawn) scene->board()->invalidateLayer();
        auto start = std::chrono::steady_clock::now();
        frame();
        boardTotal += bench_gl::since(start);
        drawCalls = engine::Director::getInstance()->getDrawCallsLastFrame();
        start = std::chrono::steady_clock::now();
        reference.drawFrame();
        handTotal += bench_gl::since(start);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["board_ms"] = boardTotal / n * 1e3;
    state.counters["hand_batched_ms"] = handTotal / n * 1e3;
    state.counters["ratio"] = boardTotal / handTotal;
    state.counters["draw_calls"] = drawCalls;
    state.counters["quads"] = static_cast<double>(quads.size());
}

void BM_Frame(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    const int dots = static_cast<int>(state.range(1));
    std::unique_ptr<DotBoardScene> scene = openPicture(kind, dots);
    if (!scene) {
        state.SkipWithError("the board was not made");
        return;
    }
    frame();
    for (auto _ : state) frame();
    state.counters["draw_calls"] = engine::Renderer::getInstance().getLastFrameDrawCalls();
    // To look at: LINKOLO_BENCH_RENDER_DIR=dir writes the frame there.
    if (const char* dir = std::getenv("LINKOLO_BENCH_RENDER_DIR")) {
        frame();
        const std::string name = std::string(dir) + "/lnk_board_" + std::to_string(kind) + "_" + std::to_string(dots) + ".png";
        if (!gSurface->writeFramePng(name)) std::fprintf(stderr, "cannot write %s\n", name.c_str());
        // And 8 times closer around the board's middle (pictures at their
        // upper mip levels, neighbours in the atlas side by side).
        BrLnkGuiBoard* board = scene->board();
        const engine::Size size = board->getBoardSize();
        const Point middle = board->convertToWorldSpace(Point(size.width / 2.0f, size.height / 2.0f));
        const Point was = board->getPosition();
        const float scale = board->getScale();
        board->setScale(scale * 8.0f);
        board->setPosition(middle - (middle - was) * 8.0f);
        frame();
        const std::string closer = name.substr(0, name.size() - 4) + "_closer.png";
        if (!gSurface->writeFramePng(closer)) std::fprintf(stderr, "cannot write %s\n", closer.c_str());
        board->setScale(scale);
        board->setPosition(was);
        frame();
    }
    state.counters["pages"] = static_cast<double>(engine::TextureAtlas::getInstance().getPageCount());
    // How full the pages are: texels held by pictures and their clear space.
    double used = 0, total = 0;
    for (const auto& page : engine::TextureAtlas::getInstance().getPages()) {
        used += static_cast<double>(page.usedTexels);
        total += static_cast<double>(page.size) * page.size;
    }
    state.counters["page_fill"] = total > 0 ? used / total : 0.0;
    state.counters["lines"] = static_cast<double>(scene->board()->getChildByTag(100)->getChildrenCount());
}

void BM_FrameRedrawn(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    const int dots = static_cast<int>(state.range(1));
    std::unique_ptr<DotBoardScene> scene = openPicture(kind, dots);
    if (!scene) {
        state.SkipWithError("the board was not made");
        return;
    }
    frame();
    for (auto _ : state) {
        scene->board()->invalidateLayer();
        frame();
    }
    state.counters["draw_calls"] = engine::Renderer::getInstance().getLastFrameDrawCalls();
}

void BM_FrameDirect(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    const int dots = static_cast<int>(state.range(1));
    std::unique_ptr<DotBoardScene> scene = openPicture(kind, dots);
    if (!scene) {
        state.SkipWithError("the board was not made");
        return;
    }
    scene->board()->setLayerEnabled(false);
    frame();
    for (auto _ : state) frame();
    state.counters["draw_calls"] = engine::Renderer::getInstance().getLastFrameDrawCalls();
}

// In a path of the middle of the picture, dots 2 and 3 end two chains
// (1-2 and 3-4 are drawn): tap 2, then tap 3 to join them, and undo; each
// join and each undo followed by its frame.
void BM_Move(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    const int dots = static_cast<int>(state.range(1));
    std::unique_ptr<DotBoardScene> scene = openPicture(kind, dots);
    if (!scene) {
        state.SkipWithError("the board was not made");
        return;
    }
    BrLnkGuiBoard* board = scene->board();
    BrLnkModelBoard* model = scene->model();
    const int second = (dots / 2 / kPathLength) * kPathLength + 2;
    frame();
    board->handleTapGesture(scene->pointOf(second));
    frame();
    const std::size_t before = model->getLines()->count();
    std::size_t joined = 0;
    for (auto _ : state) {
        board->handleTapGesture(scene->pointOf(second + 1));
        frame();
        joined = model->getLines()->count();
        engine::NotificationCenter::getInstance().postNotification(NOTIFY_ACTION_UNDO);
        frame();
    }
    if (joined != before + 1 || model->getLines()->count() != before) state.SkipWithError("the move did not join");
}

// {picture, dots}: the drawings of 3,000 and 10,000 dots, the shipped sample.
void pictures(benchmark::internal::Benchmark* b) {
    b->Args({kDrawing, 3000})->Args({kDrawing, 10000})->Args({kSample, 2949});
}
// {picture, dots, order}: the pictures opened first (0) and as the next puzzle (1).
void picturesInOrder(benchmark::internal::Benchmark* b) {
    for (int order : {0, 1}) {
        b->Args({kDrawing, 3000, order})->Args({kDrawing, 10000, order})->Args({kSample, 2949, order});
    }
    b->Args({kGrid, 3000, 0});
}
// {picture, dots, mode, reference}: reference 0 the sprites' quads alone,
// 1 with the fills of the frame as quads too.
void picturesAndModes(benchmark::internal::Benchmark* b) {
    for (int reference : {0, 1}) {
        for (int mode : {0, 1}) {
            b->Args({kDrawing, 3000, mode, reference})
                ->Args({kDrawing, 10000, mode, reference})
                ->Args({kSample, 2949, mode, reference});
        }
    }
}

BENCHMARK(BM_OpenAgainstHost)->Apply(picturesInOrder)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_FrameAgainstHandBatched)->Apply(picturesAndModes)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Frame)->Apply(pictures)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_FrameRedrawn)->Apply(pictures)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_FrameDirect)->Args({kDrawing, 3000})->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Move)->Args({kGrid, 300})->Args({kGrid, 10000})->Unit(benchmark::kMillisecond)->MinTime(1.0);

bool startHost() {
    std::string classPath = std::string("-Djava.class.path=") + LINKOLO_HOST_CLASSPATH;
    std::string assets = std::string("-Dlinkolo.assets=") + LINKOLO_HOST_ASSETS;
    JavaVMOption options[] = {
        {const_cast<char*>(classPath.c_str()), nullptr},
        {const_cast<char*>(assets.c_str()), nullptr},
        {const_cast<char*>("-Djava.awt.headless=true"), nullptr},
        {const_cast<char*>("-Xss8m"), nullptr},
    };
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = sizeof options / sizeof options[0];
    args.options = options;
    if (JNI_CreateJavaVM(&gVm, reinterpret_cast<void**>(&gEnv), &args) != JNI_OK) return false;
    jclass loader = gEnv->FindClass("com/brellinpuzzles/generic/NativeLibrary");
    if (!loader) return false;
    jmethodID load = gEnv->GetStaticMethodID(loader, "load", "(Ljava/lang/String;)V");
    jstring path = gEnv->NewStringUTF(LINKOLO_LIBRARY);
    gEnv->CallStaticVoidMethod(loader, load, path);
    const bool ok = !gEnv->ExceptionCheck();
    if (!ok) gEnv->ExceptionDescribe();
    gEnv->ExceptionClear();
    gEnv->DeleteLocalRef(path);
    gEnv->DeleteLocalRef(loader);
    if (!ok) return false;
    engine::JniHelper::setJavaVM(gVm);
    return bindBitmapCallbackToThisProgram(gEnv);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!startHost()) {
        std::fprintf(stderr, "cannot start the reference host\n");
        return 1;
    }
    gSurface = new engine::EglSurface();
    if (!gSurface->init(kWidth, kHeight) || !engine::Renderer::getInstance().initGLState()) {
        std::fprintf(stderr, "no headless GL context\n");
        return 1;
    }
    engine::Renderer::getInstance().addResourceDirectory(LINKOLO_HOST_ASSETS);
    useWindow();
    // Quiet: the board logs nothing per frame, the host's misses are not measured.
    engine::ScopedManualClock clock;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    engine::Director::getInstance()->reset();
    return 0;
}
