// The dot model on pictures of real shape (support/PuzzleFixtures.h):
// 300, 3,000, 10,000 and 50,000 dots in paths of 20 to 400, a save with about
// half the lines drawn in many chains, histories of 0, 1,000 and 20,000 moves.
//
// Measured: opening a puzzle (caf.xml + save.xml + queue.xml into a ready
// model) against a bare read and parse of the files the open reads, paired
// in each iteration, and the
// peak heap of both; each move a player makes, alone (a join at a chain end,
// a join that merges two chains, the undo that splits them again, redo, a
// tap that only moves the active dot); restart and solve. After the runs it
// prints every ratio the model is held to, as a Markdown table, from the
// medians of the repetitions.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <new>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "generic/app/BrGenHistoryCheck.h"
#include "generic/app/BrGenNotifications.h"
#include "generic/app/BrGenPuzzle.h"
#include "generic/app/BrGenPuzzleFactory.h"
#include "generic/app/BrGenPuzzleParams.h"
#include "generic/model/BrGenModelHistory.h"
#include "linkolo/app/BrLnkPuzzleFactory.h"
#include "linkolo/model/BrLnkModelBoard.h"
#include "support/PuzzleFixtures.h"
#include "support/PuzzleSession.h"

// ---- Heap accounting: every operator new and every pugixml allocation.

namespace {
std::size_t heapNow = 0;
std::size_t heapPeak = 0;
bool counting = false;

void* counted(std::size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    if (counting) {
        heapNow += malloc_usable_size(p);
        heapPeak = std::max(heapPeak, heapNow);
    }
    return p;
}

void uncounted(void* p) {
    if (!p) return;
    if (counting) heapNow -= std::min(heapNow, malloc_usable_size(p));
    std::free(p);
}
}  // namespace

void* operator new(std::size_t size) {
    return counted(size);
}
void* operator new[](std::size_t size) {
    return counted(size);
}
void operator delete(void* p) noexcept {
    uncounted(p);
}
void operator delete[](void* p) noexcept {
    uncounted(p);
}
void operator delete(void* p, std::size_t) noexcept {
    uncounted(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    uncounted(p);
}

namespace {

void* pugiAllocate(std::size_t size) {
    return counted(size);
}
void pugiDeallocate(void* p) {
    uncounted(p);
}

const int kSizes[] = {300, 3000, 10000, 50000};
const int kHistories[] = {0, 1000, 20000};
// The history the move benchmarks open with.
constexpr int kMoveHistory = 1000;

std::string root;
std::map<int, support::Puzzle> puzzles;

std::string directoryFor(int dots, int moves) {
    return root + "Linkolo/puzzles/bn/bn" + std::to_string(dots) + "h" + std::to_string(moves) + "/";
}

void writeWhole(const std::string& path, const std::string& text) {
    engine::FileUtils::getInstance().writeFileAtomically(path, text);
}

BrGenPuzzle* openPuzzle(const std::string& directory) {
    return BrGenPuzzle::loadPuzzle(BrGenPuzzleParams::create(
        engine::String::create("bench"), engine::String::create(directory + "caf.xml"),
        engine::String::create(directory + "save.xml"), engine::String::create("bench"), 1, 0));
}

BrLnkModelBoard* open(const std::string& directory) {
    return static_cast<BrLnkModelBoard*>(openPuzzle(directory)->getBoard());
}

void drain() {
    engine::AutoreleasePool::getInstance().drain();
}

void closeWithoutWriting() {
    BrGenPuzzle::releaseMainPuzzle();
    drain();
}

// Writes the fixture files again (a run may have rewritten them).
void writeFixture(int dots, int moves) {
    const support::Puzzle& puzzle = puzzles.at(dots);
    const std::string directory = directoryFor(dots, moves);
    std::filesystem::create_directories(directory);
    writeWhole(directory + "caf.xml", support::definitionXml(puzzle));
    const std::string save = support::saveXml(puzzle);
    writeWhole(directory + "save.xml", save);
    if (moves > 0) {
        // Stamped with its save, as the puzzle writes it.
        pugi::xml_document saved;
        saved.load_string(save.c_str());
        const std::string stamp = BrGenHistoryCheck::stampOf(saved.document_element());
        writeWhole(directory + "queue.xml", support::historyXml(puzzle, moves, stamp));
    } else {
        std::remove((directory + "queue.xml").c_str());
    }
}

void prepare() {
    root = (std::filesystem::temp_directory_path() / ("linkolo-bench-" + std::to_string(getpid()) + "/")).string();
    BrLnkPuzzleFactory::initSharedFactory();
    for (int dots : kSizes) {
        puzzles.emplace(dots, support::makePuzzle(dots));
        for (int moves : kHistories) writeFixture(dots, moves);
    }
}

// ---- Opening

// The bytes the open reads before the model is ready, read and parsed: the
// definition, the save and, when there is one, the first bytes of the
// history (the open reads its save stamp there and leaves the entries for
// their first use).
void bareParse(const std::string& directory) {
    const engine::FileUtils& files = engine::FileUtils::getInstance();
    for (const char* file : {"caf.xml", "save.xml", "queue.xml"}) {
        std::string text;
        const bool history = std::string(file) == BrGenModelHistory::kFileName;
        const engine::FileResult read =
            history ? files.readFilePrefix(directory + file, BrGenModelHistory::kStampPrefixBytes, text)
                    : files.readWholeFile(directory + file, text);
        if (!read) continue;
        pugi::xml_document document;
        benchmark::DoNotOptimize(document.load_buffer(text.data(), text.size()));
    }
}

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Each iteration parses the files bare, then opens the puzzle from them:
// the ratio of the two sums is measured under the same load, whatever the
// other programs on the machine do meanwhile. The time reported is the open's.
void BM_Open(benchmark::State& state) {
    const int dots = static_cast<int>(state.range(0));
    const std::string directory = directoryFor(dots, static_cast<int>(state.range(1)));
    double parsing = 0.0;
    double opening = 0.0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        bareParse(directory);
        const double parse = secondsSince(start);
        start = Clock::now();
        BrLnkModelBoard* board = open(directory);
        benchmark::DoNotOptimize(board);
        drain();
        const double opened = secondsSince(start);
        parsing += parse;
        opening += opened;
        state.SetIterationTime(opened);
        // Closing the previous puzzle is no part of opening this one.
        closeWithoutWriting();
    }
    state.counters["parse_us"] = benchmark::Counter(parsing * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = parsing > 0 ? opening / parsing : 0.0;
    // The history's entries wait for their first use: one read of the file
    // (its first bytes) at the open.
    int historyReads = 0;
    engine::FileUtils::setFaultHook([&historyReads](engine::FileStep step, const std::string& path) {
        if (step == engine::FileStep::Read && path.size() >= 9 && path.compare(path.size() - 9, 9, "queue.xml") == 0) {
            ++historyReads;
        }
        return 0;
    });
    BrLnkModelBoard* board = open(directory);
    engine::FileUtils::setFaultHook(nullptr);
    if (static_cast<int>(board->getLines()->count()) != puzzles.at(dots).drawnLines()) {
        state.SkipWithError("save not replayed");
    } else if (historyReads > 1) {
        state.SkipWithError("history read whole at the open");
    }
    closeWithoutWriting();
}

// ---- Moves: each iteration times one move and undoes (or redoes) it untimed.

struct Session {
    BrLnkModelBoard* board = nullptr;
    const support::Puzzle* puzzle = nullptr;
    BrLnkFormatDot* dot(int id) const { return board->getSourceDot(id); }
    // The board view's join: one group with the line and the new active dot.
    void join(int active, int next) const {
        support::joinDots(board, dot(active), dot(next));
        drain();  // the frame ends after each move
    }
    void undo() const {
        board->undo(false);
        drain();
    }
    void redo() const {
        board->redo();
        drain();
    }
};

Session startSession(int dots) {
    writeFixture(dots, kMoveHistory);
    Session session;
    session.puzzle = &puzzles.at(dots);
    session.board = open(directoryFor(dots, kMoveHistory));
    // A first undo and redo, as the player's first moves after opening.
    session.undo();
    session.redo();
    return session;
}

template <class Timed, class Untimed>
void timeMoves(benchmark::State& state, Timed timed, Untimed untimed) {
    for (auto _ : state) {
        const auto start = Clock::now();
        timed();
        const auto end = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        untimed();
    }
}

void BM_JoinAtChainEnd(benchmark::State& state) {
    Session s = startSession(static_cast<int>(state.range(0)));
    const int end = s.puzzle->extendEnd;
    timeMoves(
        state, [&] { s.join(end, end + 1); }, [&] { s.undo(); });
    if (s.board->getLines()->count() != static_cast<std::size_t>(s.puzzle->drawnLines())) state.SkipWithError("lost");
    closeWithoutWriting();
}

void BM_JoinMerge(benchmark::State& state) {
    Session s = startSession(static_cast<int>(state.range(0)));
    const int low = s.puzzle->mergeLow;
    timeMoves(
        state, [&] { s.join(low, low + 1); }, [&] { s.undo(); });
    closeWithoutWriting();
}

void BM_UndoSplit(benchmark::State& state) {
    Session s = startSession(static_cast<int>(state.range(0)));
    const int low = s.puzzle->mergeLow;
    s.join(low, low + 1);
    timeMoves(
        state, [&] { s.undo(); }, [&] { s.redo(); });
    closeWithoutWriting();
}

void BM_RedoMerge(benchmark::State& state) {
    Session s = startSession(static_cast<int>(state.range(0)));
    const int low = s.puzzle->mergeLow;
    s.join(low, low + 1);
    s.undo();
    timeMoves(
        state, [&] { s.redo(); }, [&] { s.undo(); });
    closeWithoutWriting();
}

void BM_TapMovesActiveDot(benchmark::State& state) {
    Session s = startSession(static_cast<int>(state.range(0)));
    const int tap = s.puzzle->tapDot;
    timeMoves(
        state,
        [&] {
            s.board->activeDotChangedByPress(s.dot(tap), s.dot(tap - 1));
            drain();
        },
        [&] { s.undo(); });
    closeWithoutWriting();
}

// Restart and solve: once over the whole picture; "ops" is the dot count.
void BM_Restart(benchmark::State& state) {
    Session s = startSession(static_cast<int>(state.range(0)));
    timeMoves(
        state,
        [&] {
            s.board->clear();
            drain();
        },
        [&] {
            closeWithoutWriting();
            writeFixture(static_cast<int>(state.range(0)), kMoveHistory);
            s.board = open(directoryFor(static_cast<int>(state.range(0)), kMoveHistory));
        });
    state.counters["ops"] = s.puzzle->dotsCount();
    closeWithoutWriting();
}

void BM_Solve(benchmark::State& state) {
    Session s = startSession(static_cast<int>(state.range(0)));
    timeMoves(
        state,
        [&] {
            s.board->solve();
            drain();
        },
        [&] { s.board->clear(); });
    state.counters["ops"] = s.puzzle->dotsCount();
    closeWithoutWriting();
}

// Five repetitions each; the table uses the medians (the machine is shared
// with other builds while measuring).
constexpr int kRepetitions = 5;

void openArgs(benchmark::internal::Benchmark* b) {
    for (int dots : kSizes) {
        for (int moves : kHistories) b->Args({dots, moves});
    }
    b->Unit(benchmark::kMillisecond)->UseManualTime()->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
}

void moveArgs(benchmark::internal::Benchmark* b) {
    for (int dots : kSizes) b->Arg(dots);
    b->Unit(benchmark::kMicrosecond)->UseManualTime()->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
}

BENCHMARK(BM_Open)->Apply(openArgs);
BENCHMARK(BM_JoinAtChainEnd)->Apply(moveArgs);
BENCHMARK(BM_JoinMerge)->Apply(moveArgs);
BENCHMARK(BM_UndoSplit)->Apply(moveArgs);
BENCHMARK(BM_RedoMerge)->Apply(moveArgs);
BENCHMARK(BM_TapMovesActiveDot)->Apply(moveArgs);
BENCHMARK(BM_Restart)->Apply(moveArgs)->Iterations(5);
BENCHMARK(BM_Solve)->Apply(moveArgs)->Iterations(5);

// Keeps each benchmark's median time per iteration, in microseconds.
class Collector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Aggregate || run.aggregate_name != "median") continue;
            double us = run.GetAdjustedRealTime();
            if (run.time_unit == benchmark::kMillisecond) us *= 1000.0;
            if (run.time_unit == benchmark::kNanosecond) us /= 1000.0;
            const std::string name = run.run_name.function_name + "/" + run.run_name.args;
            results[name] = us;
            for (const auto& counter : run.counters) results[name + ":" + counter.first] = counter.second.value;
        }
    }
    // Median microseconds, or a negative number when it did not run.
    double find(const std::string& name) const {
        const auto it = results.find(name);
        return it == results.end() ? -1.0 : it->second;
    }
    std::map<std::string, double> results;
};

// Peak heap of an open against that of the parsed documents, in bytes.
struct Peaks {
    std::size_t open = 0;
    std::size_t parsed = 0;
};

Peaks measurePeaks(int dots, int moves) {
    const std::string directory = directoryFor(dots, moves);
    writeFixture(dots, moves);
    Peaks peaks;
    drain();
    counting = true;
    heapNow = heapPeak = 0;
    {
        // Every document the open parses, all held at once.
        std::string texts[3];
        pugi::xml_document documents[3];
        const char* files[] = {"caf.xml", "save.xml", "queue.xml"};
        for (int i = 0; i < 3; ++i) {
            // Of the history, the open holds its first bytes only.
            const engine::FileUtils& fileUtils = engine::FileUtils::getInstance();
            const engine::FileResult read =
                i == 2 ? fileUtils.readFilePrefix(directory + files[i], BrGenModelHistory::kStampPrefixBytes, texts[i])
                       : fileUtils.readWholeFile(directory + files[i], texts[i]);
            if (read) {
                documents[i].load_buffer(texts[i].data(), texts[i].size());
            }
        }
        peaks.parsed = heapPeak;
    }
    heapNow = heapPeak = 0;
    open(directory);
    drain();
    peaks.open = heapPeak;
    counting = false;
    closeWithoutWriting();
    return peaks;
}

std::string machine() {
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line, model = "unknown CPU";
    while (std::getline(cpuinfo, line)) {
        if (line.rfind("model name", 0) == 0) {
            model = line.substr(line.find(':') + 2);
            break;
        }
    }
    double load[3] = {0, 0, 0};
    getloadavg(load, 3);
    char text[256];
    std::snprintf(text, sizeof text, "%s, %ld cores, load average %.1f %.1f %.1f", model.c_str(),
                  sysconf(_SC_NPROCESSORS_ONLN), load[0], load[1], load[2]);
    return text;
}

const char* verdict(double value, double target) {
    return value >= 0 && value <= target ? "yes" : "NO";
}

void printTable(const Collector& c, const std::string& machineBefore) {
    std::printf("\n== results (medians of %d repetitions)\n\n", kRepetitions);
    std::printf("Machine: %s (before the runs); %s (after).\n\n", machineBefore.c_str(), machine().c_str());

    std::printf("| Open | dots | history moves | open (ms) | bare parse (ms) | ratio (paired) | target | met |\n");
    std::printf("|---|---:|---:|---:|---:|---:|---:|---|\n");
    for (int dots : kSizes) {
        for (int moves : kHistories) {
            const std::string args = std::to_string(dots) + "/" + std::to_string(moves);
            const double open = c.find("BM_Open/" + args);
            const double bare = c.find("BM_Open/" + args + ":parse_us");
            const double ratio = c.find("BM_Open/" + args + ":ratio");
            if (open < 0 || bare <= 0 || ratio < 0) continue;
            std::printf("| open / bare parse | %d | %d | %.3f | %.3f | %.2f | <= 3 | %s |\n", dots, moves, open / 1000,
                        bare / 1000, ratio, dots == 300 ? "-" : verdict(ratio, 3.0));
        }
    }

    std::printf("\n| Peak heap | dots | history moves | open (MB) | parsed documents (MB) | ratio | target | met |\n");
    std::printf("|---|---:|---:|---:|---:|---:|---:|---|\n");
    for (int dots : kSizes) {
        for (int moves : {0, 20000}) {
            const Peaks peaks = measurePeaks(dots, moves);
            const double ratio = peaks.parsed ? static_cast<double>(peaks.open) / static_cast<double>(peaks.parsed) : 0;
            std::printf("| open / parsed documents | %d | %d | %.2f | %.2f | %.2f | <= 2 | %s |\n", dots, moves,
                        peaks.open / 1048576.0, peaks.parsed / 1048576.0, ratio, verdict(ratio, 2.0));
        }
    }

    std::printf("\n| Move | dots | one move (us) | at 300 dots (us) | ratio | target | met |\n");
    std::printf("|---|---:|---:|---:|---:|---|---|\n");
    const char* moves[] = {"BM_JoinAtChainEnd", "BM_JoinMerge", "BM_UndoSplit", "BM_RedoMerge", "BM_TapMovesActiveDot"};
    for (const char* move : moves) {
        const double small = c.find(std::string(move) + "/300");
        for (int dots : {3000, 10000, 50000}) {
            const double big = c.find(std::string(move) + "/" + std::to_string(dots));
            if (big < 0 || small <= 0) continue;
            const double ratio = big / small;
            if (dots == 50000) {
                std::printf("| %s | %d | %.2f | %.2f | %.2f | <= 20 us | %s |\n", move + 3, dots, big, small, ratio,
                            verdict(big, 20.0));
            } else {
                std::printf("| %s | %d | %.2f | %.2f | %.2f | <= 2x | %s |\n", move + 3, dots, big, small, ratio,
                            verdict(ratio, 2.0));
            }
        }
    }

    std::printf("\n| Whole picture | dots | once (us) | per dot (ns) | per dot vs 300 dots | target |\n");
    std::printf("|---|---:|---:|---:|---:|---|\n");
    for (const char* op : {"BM_Restart", "BM_Solve"}) {
        const double small = c.find(std::string(op) + "/300");
        for (int dots : kSizes) {
            const double us = c.find(std::string(op) + "/" + std::to_string(dots));
            if (us < 0 || small <= 0) continue;
            const int count = puzzles.at(dots).dotsCount();
            const double perDot = us * 1000.0 / count;
            const double smallPerDot = small * 1000.0 / puzzles.at(300).dotsCount();
            std::printf("| %s | %d | %.1f | %.1f | %.2f | linear |\n", op + 3, dots, us, perDot, perDot / smallPerDot);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    engine::setLogToStderr(false);
    pugi::set_memory_management_functions(pugiAllocate, pugiDeallocate);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    const std::string machineBefore = machine();
    prepare();
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    printTable(collector, machineBefore);
    BrGenPuzzleFactory::setSharedFactory(nullptr);
    std::filesystem::remove_all(root);
    benchmark::Shutdown();
    return 0;
}
