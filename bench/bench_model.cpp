// The dot model at scale: opening a puzzle with its save and history against
// a bare parse of the same files, and joins, undo, redo and save at 300, 3,000
// and 10,000 dots. After the runs it prints the ratios the model is held to:
// opening within 3x the bare parse, and one join (or one undo) at 3,000 dots
// within 2x its cost at 300 dots.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "generic/app/BrGenNotifications.h"
#include "generic/app/BrGenPuzzle.h"
#include "generic/app/BrGenPuzzleFactory.h"
#include "generic/app/BrGenPuzzleParams.h"
#include "generic/model/BrGenModelHistory.h"
#include "linkolo/app/BrLnkPuzzleFactory.h"
#include "linkolo/model/BrLnkModelBoard.h"
#include "support/PuzzleSession.h"

namespace {

constexpr int kPathLength = 50;
const int kSizes[] = {300, 3000, 10000};

std::string root;
// Undo steps of the history saved with each fixture.
std::map<int, int> stepsFor;

std::string directoryFor(int dots, const char* kind) {
    return root + "Linkolo/puzzles/bn" + kind + "/bn" + kind + std::to_string(dots) + "/";
}

std::string readWhole(const std::string& path) {
    return engine::FileUtils::getInstance().getStringFromFile(path);
}

void writeWhole(const std::string& path, const std::string& text) {
    engine::FileUtils::getInstance().writeFileAtomically(path, text);
}

// A definition of `dots` dots in paths of 50, spread over a 1000 x 1000 picture.
std::string makeDefinition(int dots) {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<puzzle>\n\t<header>\n\t\t<serialNumber>BENCH-" +
        std::to_string(dots) +
        "</serialNumber>\n\t\t<formatVersion major=\"1\" minor=\"0\"/>\n\t\t<code family=\"linkolo\" variant=\"1\" "
        "model=\"pic\"/>\n\t</header>\n\t<data>\n\t\t<dimensions width=\"1000\" height=\"1000\"/>\n\t\t<palette "
        "size=\"1\"><color id=\"0\" rgb=\"336699\"/></palette>\n\t\t<source>\n";
    for (int first = 1; first <= dots; first += kPathLength) {
        xml += "\t\t\t<path totalPoints=\"" + std::to_string(kPathLength) + "\">\n";
        for (int id = first; id < first + kPathLength; ++id) {
            xml += "\t\t\t\t<dot id=\"" + std::to_string(id) + "\" color=\"0\" x=\"" + std::to_string(id * 37 % 1000) +
                   "\" y=\"" + std::to_string(id * 91 % 1000) + "\" angle=\"0.7\" radius=\"6\"/>\n";
        }
        xml += "\t\t\t</path>\n";
    }
    return xml + "\t\t</source>\n\t</data>\n</puzzle>\n";
}

BrLnkModelBoard* open(const std::string& directory) {
    BrGenPuzzle* puzzle = BrGenPuzzle::loadPuzzle(BrGenPuzzleParams::create(
        engine::String::create("bench"), engine::String::create(directory + "caf.xml"),
        engine::String::create(directory + "save.xml"), engine::String::create("bench"), 1, 0));
    return static_cast<BrLnkModelBoard*>(puzzle->getBoard());
}

void close() {
    engine::NotificationCenter::getInstance().postNotification(NOTIFY_SYSTEM_PUZZLE_CLOSING);
}

void drain() {
    engine::AutoreleasePool::getInstance().drain();
}

// Every line but the last, as the board view draws them: a press on the
// first dot of each path, then one group per join. Returns the undo steps made.
int playAllButOne(BrLnkModelBoard* board, int dots) {
    int steps = 0;
    BrLnkFormatDot* active = nullptr;
    for (int first = 1; first <= dots; first += kPathLength) {
        BrLnkFormatDot* start = board->getSourceDot(first);
        board->activeDotChangedByPress(start, active);
        active = start;
        ++steps;
        drain();
        for (int id = first + 1; id < first + kPathLength; ++id) {
            if (id == dots) return steps;  // the one line left undrawn
            BrLnkFormatDot* next = board->getSourceDot(id);
            support::joinDots(board, active, next);
            active = next;
            ++steps;
            drain();  // the frame ends after each join
        }
    }
    return steps;
}

int joinsFor(int dots) {
    return dots - dots / kPathLength - 1;
}

void prepare() {
    root = (std::filesystem::temp_directory_path() / ("linkolo-bench-" + std::to_string(getpid()) + "/")).string();
    BrLnkPuzzleFactory::initSharedFactory();
    for (int dots : kSizes) {
        for (const char* kind : {"open", "play", "session"}) {
            std::filesystem::create_directories(directoryFor(dots, kind));
            writeWhole(directoryFor(dots, kind) + "caf.xml", makeDefinition(dots));
        }
        // The opening fixture: a save with every line but one, and its history.
        const std::string play = directoryFor(dots, "play");
        stepsFor[dots] = playAllButOne(open(play), dots);
        close();
        for (const char* file : {"save.xml", "queue.xml"}) {
            writeWhole(directoryFor(dots, "open") + file, readWhole(play + file));
            std::remove((play + file).c_str());
        }
        BrGenPuzzle::releaseMainPuzzle();
        drain();
    }
}

void BM_OpenPuzzle(benchmark::State& state) {
    const int dots = static_cast<int>(state.range(0));
    const std::string directory = directoryFor(dots, "open");
    BrLnkModelBoard* board = nullptr;
    for (auto _ : state) {
        board = open(directory);
        benchmark::DoNotOptimize(board);
        drain();
        // Closing the previous puzzle is no part of opening this one.
        state.PauseTiming();
        BrGenPuzzle::releaseMainPuzzle();
        drain();
        state.ResumeTiming();
    }
    board = open(directory);
    if (static_cast<int>(board->getLines()->count()) != joinsFor(dots)) state.SkipWithError("save not replayed");
    state.counters["history"] = board->getHistory()->getLength();
    BrGenPuzzle::releaseMainPuzzle();
    drain();
}

void BM_BareParse(benchmark::State& state) {
    const std::string directory = directoryFor(static_cast<int>(state.range(0)), "open");
    for (auto _ : state) {
        for (const char* file : {"caf.xml", "save.xml", "queue.xml"}) {
            const std::string text = readWhole(directory + file);
            pugi::xml_document document;
            benchmark::DoNotOptimize(document.load_buffer(text.data(), text.size()));
        }
    }
}

// One phase of a play session, timed alone; "ops" is its number of steps.
// Joins start from an empty board; undo, redo and save start from the puzzle
// reopened with its save and history, as a player finds it the next day.
enum class Phase { kJoins, kUndo, kRedo, kSave };

void runPhase(benchmark::State& state, Phase phase) {
    const int dots = static_cast<int>(state.range(0));
    const std::string fixture = directoryFor(dots, "open");
    const std::string directory = directoryFor(dots, phase == Phase::kJoins ? "play" : "session");
    int ops = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (const char* file : {"save.xml", "queue.xml"}) {
            if (phase == Phase::kJoins) {
                std::remove((directory + file).c_str());
            } else {
                writeWhole(directory + file, readWhole(fixture + file));
            }
        }
        BrLnkModelBoard* board = open(directory);
        drain();
        if (phase == Phase::kRedo || phase == Phase::kSave) {
            while (board->hasUndo()) board->undo(false);
            drain();
        }
        if (phase == Phase::kSave) {
            while (board->hasRedo()) board->redo();
            drain();
        }
        state.ResumeTiming();
        switch (phase) {
            case Phase::kJoins:
                ops = playAllButOne(board, dots);
                break;
            case Phase::kUndo:
                for (ops = 0; board->hasUndo(); ++ops) {
                    board->undo(false);
                    drain();
                }
                break;
            case Phase::kRedo:
                for (ops = 0; board->hasRedo(); ++ops) {
                    board->redo();
                    drain();
                }
                break;
            case Phase::kSave:
                // "save.xml" and "queue.xml" of every line but one, with every step.
                close();
                ops = 1;
                break;
        }
        state.PauseTiming();
        const bool stepsLost = (phase == Phase::kUndo || phase == Phase::kRedo) && ops != stepsFor[dots];
        const bool linesLost = phase != Phase::kUndo && static_cast<int>(board->getLines()->count()) != joinsFor(dots);
        if (stepsLost || linesLost) state.SkipWithError("the session lost steps or lines");
        BrGenPuzzle::releaseMainPuzzle();
        drain();
        state.ResumeTiming();
    }
    state.counters["ops"] = ops;
}

void BM_Joins(benchmark::State& state) {
    runPhase(state, Phase::kJoins);
}
void BM_UndoAll(benchmark::State& state) {
    runPhase(state, Phase::kUndo);
}
void BM_RedoAll(benchmark::State& state) {
    runPhase(state, Phase::kRedo);
}
void BM_Save(benchmark::State& state) {
    runPhase(state, Phase::kSave);
}

// Three repetitions each; the ratios use the fastest, which is the least
// disturbed by whatever else runs on the machine.
void sizes(benchmark::internal::Benchmark* b) {
    for (int dots : kSizes) b->Arg(dots);
    b->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3)->ReportAggregatesOnly(true);
    b->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}

BENCHMARK(BM_BareParse)->Apply(sizes);
BENCHMARK(BM_OpenPuzzle)->Apply(sizes);
BENCHMARK(BM_Joins)->Apply(sizes);
BENCHMARK(BM_UndoAll)->Apply(sizes);
BENCHMARK(BM_RedoAll)->Apply(sizes);
BENCHMARK(BM_Save)->Apply(sizes);

// Keeps each run's time per iteration (ms) and its step count.
class Collector : public benchmark::ConsoleReporter {
public:
    struct Result {
        double ms = 0;
        double ops = 0;
    };
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Aggregate || run.aggregate_name != "min") continue;
            Result& result = results[run.run_name.function_name + "/" + run.run_name.args];
            result.ms = run.GetAdjustedRealTime();
            const auto ops = run.counters.find("ops");
            result.ops = ops == run.counters.end() ? 1 : static_cast<double>(ops->second);
        }
    }
    const Result* find(const std::string& name) const {
        const auto it = results.find(name);
        return it == results.end() ? nullptr : &it->second;
    }
    std::map<std::string, Result> results;
};

std::string nameOf(const char* benchmark, int dots) {
    return std::string(benchmark) + "/" + std::to_string(dots);
}

void printRatios(const Collector& collector) {
    std::printf("\n== ratios\n");
    for (int dots : kSizes) {
        const Collector::Result* open = collector.find(nameOf("BM_OpenPuzzle", dots));
        const Collector::Result* bare = collector.find(nameOf("BM_BareParse", dots));
        if (open && bare && bare->ms > 0) {
            std::printf("open/bare parse at %5d dots: %6.2f  (%.3f ms / %.3f ms)  target <= 3\n", dots,
                        open->ms / bare->ms, open->ms, bare->ms);
        }
    }
    for (const char* phase : {"BM_Joins", "BM_UndoAll", "BM_RedoAll"}) {
        const Collector::Result* small = collector.find(nameOf(phase, 300));
        if (!small || small->ops <= 0) continue;
        const double smallEach = small->ms * 1000.0 / small->ops;
        for (int dots : {3000, 10000}) {
            const Collector::Result* big = collector.find(nameOf(phase, dots));
            if (!big || big->ops <= 0) continue;
            const double bigEach = big->ms * 1000.0 / big->ops;
            std::printf("%-10s one step at %5d vs 300 dots: %5.2f  (%.2f us / %.2f us)%s\n", phase + 3, dots,
                        bigEach / smallEach, bigEach, smallEach, dots == 3000 ? "  target <= 2" : "");
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    engine::setLogToStderr(false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    prepare();
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    printRatios(collector);
    BrGenPuzzleFactory::setSharedFactory(nullptr);
    std::filesystem::remove_all(root);
    benchmark::Shutdown();
    return 0;
}
