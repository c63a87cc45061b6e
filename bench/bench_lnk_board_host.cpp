// The real dot board (BrLnkGuiBoard) with the reference host drawing its
// pictures through a real JVM (Java2D, headless), in a headless GL context.
//
// Puzzles: generated pictures of 300, 3,000 and 10,000 dots in paths of 30
// on a jittered serpentine grid, every other line of each path drawn, phone
// sizes (textureScale 8), the board fitted to a 1024 x 768 window. glFinish
// ends every frame so the GPU work is measured too.
//
// BM_OpenToFirstFrame: definition on disk to the first drawn frame, with
//   every disc, star, halo, number strip and line bitmap the host draws.
// BM_HostBitmapsAlone/3000/0: the host drawing one disc and one star per
//   colour, the halo and one line bitmap per drawn line (the sizes the board
//   asks for), handing them back, without any of the board around them.
// BM_HostBitmapsAlone/3000/1: the same with one line bitmap per shape and
//   colour: the pictures the board asks for, since it shares identical ones.
// BM_Frame: one steady frame of the open board (its lines, dots and labels
//   come from the board's cached layer); reports the draw calls.
// BM_FrameRedrawn: a frame after a change of the whole board: every line,
//   dot and label drawn again into the layer, then shown.
// BM_FrameDirect: a frame with the layer switched off: the node tree drawn
//   as it stands, every frame.
// BM_Move: a tap that joins two dots and its undo, each followed by a frame.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>
#include <jni.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <array>
#include <map>
#include <set>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/Clock.h"
#include "engine/platform/EglSurface.h"
#include "engine/platform/JniHelper.h"
#include "engine/platform/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureAtlas.h"
#include "generic/app/BrGenNotifications.h"
#include "generic/gui/BrGenGuiImage.h"
#include "generic/gui/BrGenGuiUtils.h"
#include "linkolo/format/BrLnkFormatDot.h"
#include "linkolo/gui/BrLnkGuiBoard.h"
#include "linkolo/model/BrLnkModelBoard.h"
#include "linkolo/model/BrLnkModelLine.h"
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

// The definition and the lines to draw before opening, per dot count.
struct Picture {
    std::string caf;
    std::vector<std::pair<int, int>> lines;  // (lower id, higher id)
};

const Picture& picture(int dots) {
    static std::map<int, Picture> made;
    auto found = made.find(dots);
    if (found != made.end()) return found->second;
    Picture& p = made[dots];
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

// Opens the picture with its lines drawn and runs the first frame.
std::unique_ptr<DotBoardScene> openPicture(int dots) {
    const Picture& p = picture(dots);
    auto scene = std::make_unique<DotBoardScene>(p.caf);
    BrLnkModelBoard* model = scene->model();
    for (const auto& line : p.lines) {
        model->addDotToDot(model->getSourceDot(line.second), model->getSourceDot(line.first), false, false);
    }
    if (!scene->open()) return nullptr;
    frame();
    return scene;
}

void BM_OpenToFirstFrame(benchmark::State& state) {
    const int dots = static_cast<int>(state.range(0));
    picture(dots);
    for (auto _ : state) {
        std::unique_ptr<DotBoardScene> scene = openPicture(dots);
        if (!scene) {
            state.SkipWithError("the board was not made");
            return;
        }
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
}

// The bitmaps the board asks of the host for the picture: per colour a disc
// and a star, one halo, and one line bitmap per drawn line.
void BM_HostBitmapsAlone(benchmark::State& state) {
    const int dots = static_cast<int>(state.range(0));
    std::unique_ptr<DotBoardScene> scene = openPicture(dots);
    if (!scene) {
        state.SkipWithError("the board was not made");
        return;
    }
    BrLnkGuiBoard* board = scene->board();
    BrLnkModelBoard* model = scene->model();
    struct LineRequest {
        BrLnkGuiBoard::LineBitmap bitmap;
    };
    std::vector<LineRequest> lines;
    const bool distinctOnly = state.range(1) != 0;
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
        // The board asks once per shape and colour (the lower dot's).
        const std::array<float, 8> key{{bitmap.size.width, bitmap.size.height, bitmap.start.x, bitmap.start.y,
                                        bitmap.end.x, bitmap.end.y, bitmap.stroke,
                                        static_cast<float>(board->paletteIndexOf(a->getColorId()))}};
        if (distinctOnly && !seen.insert(key).second) continue;
        lines.push_back({bitmap});
    }
    const int d = BrLnkGuiBoard::discTexels(board->getDotUnit(), board->getTextureScale());
    const int e = BrLnkGuiBoard::endTexels(board->getEndDotUnit(), board->getTextureScale());
    const int h = BrLnkGuiBoard::haloTexels(board->getDotUnit(), board->getTextureScale());
    const std::size_t colors = board->getPathColors().size();
    scene.reset();
    const engine::Color4F red(0.8f, 0.1f, 0.1f, 1.0f);
    const engine::Color4F clear(0, 0, 0, 0);
    for (auto _ : state) {
        for (std::size_t c = 0; c < colors; ++c) {
            BrGenGuiImage disc;
            BrGenGuiImage star;
            disc.initWithCircle(static_cast<float>(d / 2 - 1), d, d, red, clear, 0.0f);
            star.initWithStar(e, e, red);
        }
        BrGenGuiImage halo;
        halo.initWithCircle(static_cast<float>(h / 2 - 1), h, h, engine::Color4F(1, 1, 1, 0.3f), clear, 0.0f);
        for (const LineRequest& r : lines) {
            BrGenGuiImage image;
            image.initWithLine(r.bitmap.size, r.bitmap.start, r.bitmap.end, r.bitmap.stroke, red);
        }
    }
    state.counters["bitmaps"] = static_cast<double>(2 * colors + 1 + lines.size());
}

void BM_Frame(benchmark::State& state) {
    const int dots = static_cast<int>(state.range(0));
    std::unique_ptr<DotBoardScene> scene = openPicture(dots);
    if (!scene) {
        state.SkipWithError("the board was not made");
        return;
    }
    frame();
    for (auto _ : state) frame();
    state.counters["draw_calls"] = engine::Renderer::getInstance().getLastFrameDrawCalls();
    state.counters["pages"] = static_cast<double>(engine::TextureAtlas::getInstance().getPageCount());
    state.counters["lines"] = static_cast<double>(scene->board()->getChildByTag(100)->getChildrenCount());
}

void BM_FrameRedrawn(benchmark::State& state) {
    const int dots = static_cast<int>(state.range(0));
    std::unique_ptr<DotBoardScene> scene = openPicture(dots);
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
    const int dots = static_cast<int>(state.range(0));
    std::unique_ptr<DotBoardScene> scene = openPicture(dots);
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
    const int dots = static_cast<int>(state.range(0));
    std::unique_ptr<DotBoardScene> scene = openPicture(dots);
    if (!scene) {
        state.SkipWithError("the board was not made");
        return;
    }
    BrLnkGuiBoard* board = scene->board();
    BrLnkModelBoard* model = scene->model();
    const int second = (dots / 2 / kPathLength) * kPathLength + 2;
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

BENCHMARK(BM_HostBitmapsAlone)->Args({3000, 0})->Args({3000, 1})->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OpenToFirstFrame)->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Frame)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_FrameRedrawn)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_FrameDirect)->Arg(3000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Move)->Arg(300)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(1.0);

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
