// One touch move event through the engine's dispatch into the generic board's
// gesture handling, on a real dot puzzle of 3,000 dots (a picture of 100 x
// 100 cells) opened through the puzzle object: a one-finger drag that moves
// the cursor and selects its cell in the model, and a two-finger pinch that
// classifies the motion, zooms around the fingers' midpoint and pans. Every
// move costs a constant amount of work, whatever the picture's size, so the
// two sizes should take the same time per event.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "generic/app/BrGenPuzzle.h"
#include "support/DefinitionBuilder.h"
#include "support/MinimalGuiBoard.h"
#include "support/PuzzleSession.h"

namespace {

constexpr float kWidth = 768;
constexpr float kHeight = 1024;

std::string root;

// Opens a picture of `dots` dots and shows a minimal board of it in a
// running scene, after the frame that initialises it, in direct mode.
support::MinimalGuiBoard* showBoard(int dots) {
    const std::string directory = root + "Linkolo/puzzles/bg/bg" + std::to_string(dots) + "/";
    engine::FileUtils::getInstance().createDirectories(directory);
    engine::FileUtils::getInstance().writeFileAtomically(
        directory + "caf.xml", support::DefinitionBuilder().size(1000, 1000).consecutivePaths(dots, 50).cafXml());
    support::openPuzzle(directory, "bg" + std::to_string(dots));
    support::MinimalGuiBoard* board = support::showMinimalBoard(BrGenPuzzle::mainPuzzle(), kWidth, kHeight);
    board->setIsDirectTouch(true);
    return board;
}

void finish(support::MinimalGuiBoard* board) {
    support::hideBoard(board);
    support::tearDown();
}

void BM_OneFingerDragMove(benchmark::State& state) {
    support::MinimalGuiBoard* board = showBoard(static_cast<int>(state.range(0)));
    engine::GLView* view = engine::GLView::getInstance();
    view->handleTouchBegin(1, 384, 512);
    float x = 384;
    float step = 3;
    for (auto _ : state) {
        x += step;
        if (x > 584 || x < 184) step = -step;
        view->handleTouchMove(1, x, 512);
    }
    // Shown so that a run tells the drag was tracked all along.
    state.counters["dragging"] = board->getIsDragging() ? 1 : 0;
    view->handleTouchEnd(1, x, 512);
    finish(board);
}

void BM_TwoFingerPinchMove(benchmark::State& state) {
    support::MinimalGuiBoard* board = showBoard(static_cast<int>(state.range(0)));
    engine::GLView* view = engine::GLView::getInstance();
    view->handleTouchBegin(1, 284, 512);
    view->handleTouchBegin(2, 484, 512);
    float spread = 0;
    float step = 2;
    int finger = 1;
    for (auto _ : state) {
        // Fingers move apart and back together, one event at a time.
        if (finger == 1) {
            spread += step;
            if (spread > 150 || spread < 0) step = -step;
            view->handleTouchMove(1, 284 - spread, 512);
        } else {
            view->handleTouchMove(2, 484 + spread, 512);
        }
        finger = 3 - finger;
    }
    // Shown so that a run tells the pinch zoomed.
    state.counters["zooming"] = board->getIsZooming() ? 1 : 0;
    view->handleTouchEnd(1, 284 - spread, 512);
    view->handleTouchEnd(2, 484 + spread, 512);
    finish(board);
}

BENCHMARK(BM_OneFingerDragMove)->Arg(300)->Arg(3000);
BENCHMARK(BM_TwoFingerPinchMove)->Arg(300)->Arg(3000);

}  // namespace

int main(int argc, char** argv) {
    root = (std::filesystem::temp_directory_path() / ("linkolo-bench-gestures-" + std::to_string(getpid()) + "/"))
               .string();
    engine::FileUtils::getInstance().setWritablePath(root);
    // Without a host every device question logs its fallback; keep the output readable.
    engine::setLogToStderr(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(root);
    return 0;
}
