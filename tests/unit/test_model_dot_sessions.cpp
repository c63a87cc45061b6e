// Long random sessions on the dot board, each step checked against a plain
// model of the same rules: lines in a list, chains as lists of ids changed
// exactly as the rules say, and undo steps on a stack. Joins (as the board
// view makes them and as direct calls), merges, splits, removals, undo, redo,
// taps, restart, solve and reopen through the puzzle's files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/platform/Clock.h"
#include "generic/model/BrGenModelHistory.h"
#include "linkolo/app/BrLnkPuzzleFactory.h"
#include "linkolo/format/BrLnkFormatSave.h"
#include "linkolo/model/BrLnkModelBoard.h"
#include "linkolo/model/BrLnkModelLine.h"
#include "support/DefinitionBuilder.h"
#include "support/PuzzleSession.h"
#include "tests/support/TestSupport.h"
#include "tests/unit/test_model_support.h"

using model_test::event;
using model_test::Recorder;
using model_test::toVectors;
using Chains = std::vector<std::vector<int>>;
using Lines = std::vector<std::pair<int, int>>;

namespace {

bool holds(const std::vector<int>& chain, int id) {
    return std::find(chain.begin(), chain.end(), id) != chain.end();
}

// The rules on plain lists, step by step as written.
class ReferenceModel {
public:
    // Solution lines are kept with the higher id first, the form add and remove use for drawn
    // lines. A path 1 2 3 gives the lines (2,1) and (3,2) and the ends 1 and 3. The loop tests i +
    // 1 < size() because size() - 1 would wrap around on an empty path.
    explicit ReferenceModel(const std::vector<std::vector<int>>& paths) : paths_(paths) {
        for (const auto& path : paths_) {
            for (std::size_t i = 0; i + 1 < path.size(); ++i) {
                solution_.insert({std::max(path[i], path[i + 1]), std::min(path[i], path[i + 1])});
            }
            if (!path.empty()) {
                ends_.insert(path.front());
                ends_.insert(path.back());
            }
        }
    }

    // addDotToDot(a, b); false when the line was drawn already.
    bool add(int a, int b, bool notify) {
        // Higher id first, so that add(3, 4) and add(4, 3) name the same line. The caller's order
        // of a and b survives only in the cell event below.
        const std::pair<int, int> line{std::max(a, b), std::min(a, b)};
        if (std::find(lines.begin(), lines.end(), line) != lines.end()) return false;
        lines.push_back(line);
        // With odd lines a dot can sit in two chains, and then the last one counts here, while
        // remove takes the first. The order of the chains is therefore part of the rules.
        const int h = lastChainWith(line.first);
        const int l = lastChainWith(line.second);
        if (h >= 0 && l >= 0) {
            std::vector<int> merged = chains[static_cast<std::size_t>(l)];
            merged.insert(merged.end(), chains[static_cast<std::size_t>(h)].begin(),
                          chains[static_cast<std::size_t>(h)].end());
            chains.push_back(merged);
            // The merged chain was pushed at the back, so l and h still point at the old ones. The
            // larger index goes first, otherwise the smaller erase would shift it. With l == h
            // there is only one old chain to erase.
            chains.erase(chains.begin() + std::max(l, h));
            if (l != h) chains.erase(chains.begin() + std::min(l, h));
        } else if (l >= 0) {
            chains[static_cast<std::size_t>(l)].push_back(line.first);
        } else if (h >= 0) {
            chains[static_cast<std::size_t>(h)].insert(chains[static_cast<std::size_t>(h)].begin(), line.second);
        } else {
            chains.push_back({line.second, line.first});
        }
        if (notify) {
            // The line event carries the sorted pair, the cell event the pair as the caller gave
            // it.
            events.push_back(event(NOTIFY_LINES_CHANGED, line.first, std::to_string(line.second), "1"));
            events.push_back(event(NOTIFY_CELL_CHANGED, a, std::to_string(b), "1"));
        }
        return true;
    }

    // removeDotFromDot(a, b); false when no such line was drawn (the chains
    // are then left alone).
    bool remove(int a, int b, bool notify) {
        const std::pair<int, int> line{std::max(a, b), std::min(a, b)};
        const auto it = std::find(lines.begin(), lines.end(), line);
        const bool found = it != lines.end();
        if (found) {
            lines.erase(it);
            // Only the first chain that holds a is changed. If no chain holds it, the line still
            // goes and the chains stay as they are.
            int c = -1;
            for (std::size_t i = 0; i < chains.size() && c < 0; ++i) {
                if (holds(chains[i], a)) c = static_cast<int>(i);
            }
            if (c >= 0) {
                // A copy, because the chain itself is erased before its halves are built from it.
                const std::vector<int> chain = chains[static_cast<std::size_t>(c)];
                const auto n = static_cast<std::size_t>(std::find(chain.begin(), chain.end(), a) - chain.begin());
                // Dot a is inside the chain, so the chain is cut there. Both halves start out
                // holding a, and the half with b then loses it: 1 2 3 4 with remove(2, 3) gives 1
                // 2 and 2 3 4, then 1 2 and 3 4. If neither half holds b, a stays in both.
                if (n > 0 && n + 1 < chain.size()) {
                    chains.erase(chains.begin() + c);
                    std::vector<int> first(chain.begin(), chain.begin() + static_cast<std::ptrdiff_t>(n) + 1);
                    std::vector<int> second(chain.begin() + static_cast<std::ptrdiff_t>(n), chain.end());
                    if (holds(first, b)) {
                        first.erase(std::find(first.begin(), first.end(), a));
                    } else if (holds(second, b)) {
                        second.erase(std::find(second.begin(), second.end(), a));
                    }
                    // A single dot is no chain. From 1 2 3, remove(2, 1) leaves only 2 3. The
                    // halves go to the back of the list, first half before second.
                    if (first.size() > 1) chains.push_back(first);
                    if (second.size() > 1) chains.push_back(second);
                } else {
                    // At either end a just leaves the chain, which keeps its place in the list,
                    // and a chain of two disappears.
                    auto& kept = chains[static_cast<std::size_t>(c)];
                    kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(n));
                    if (kept.size() < 2) chains.erase(chains.begin() + c);
                }
            }
        }
        if (notify) {
            // A removal that finds no line still reports the cell change, but no line change. In
            // add a line drawn already reports nothing at all.
            if (found) events.push_back(event(NOTIFY_LINES_CHANGED, line.first, std::to_string(line.second), "0"));
            events.push_back(event(NOTIFY_CELL_CHANGED, a, std::to_string(b), "0"));
        }
        return found;
    }

    // Both tests are needed: the last dot of a path and the first of the next differ by one but
    // form no solution line. The difference is taken in 64 bits so that it cannot overflow.
    bool drawable(int a, int b) const {
        const std::int64_t step = static_cast<std::int64_t>(a) - b;
        return (step == 1 || step == -1) && solution_.count({std::max(a, b), std::min(a, b)}) != 0;
    }

    // The history goes with the lines. The events stay untouched, so a restart or solve is
    // expected to send no line or cell events.
    void emptyAll() {
        lines.clear();
        chains.clear();
        done.clear();
        undone.clear();
    }
    void solveAll() {
        emptyAll();
        for (const auto& path : paths_) {
            for (std::size_t i = 0; i + 1 < path.size(); ++i) add(path[i + 1], path[i], false);
        }
    }
    // What a reopen rebuilds from the save: each saved chain, drawable pairs only.
    void reload() {
        if (solved()) {
            // A solved save is replayed from the paths.
            solveAll();
            return;
        }
        // The chains are rebuilt while being read, hence the copy. Undo and redo steps are kept
        // across a reopen. A pair that is not drawable splits its chain: with a path ending at 5,
        // the chain 4 5 6 7 comes back as 4 5 and 6 7.
        const Chains saved = chains;
        lines.clear();
        chains.clear();
        for (const auto& chain : saved) {
            for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
                if (drawable(chain[i + 1], chain[i])) add(chain[i + 1], chain[i], false);
            }
        }
    }

    bool solved() const {
        // Lines outside the solution neither count nor prevent solving. As add refuses duplicates,
        // the count reaches the solution's size only when every solution line is drawn. A puzzle
        // with no solution lines is not solved.
        std::size_t drawn = 0;
        for (const auto& line : lines) drawn += solution_.count(line);
        return !solution_.empty() && drawn == solution_.size();
    }
    std::size_t dotsInChains() const {
        std::size_t total = 0;
        for (const auto& chain : chains) total += chain.size();
        return total;
    }
    // The first chain that holds the dot decides, even if a later one holds it too. A dot in no
    // chain counts as alone.
    bool aloneOrChainEnd(int id) const {
        for (const auto& chain : chains) {
            if (holds(chain, id)) return chain.front() == id || chain.back() == id;
        }
        return true;
    }
    // Counts the ids next to this one in the dot's first chain, wherever they stand in it. A path
    // end needs exactly one and an inner dot two, so an end dot 5 in the chain 4 5 6 has two and
    // is not completed.
    bool completed(int id) const {
        int count = 0;
        for (const auto& chain : chains) {
            if (holds(chain, id)) {
                count += holds(chain, id + 1) ? 1 : 0;
                count += holds(chain, id - 1) ? 1 : 0;
                break;
            }
        }
        return ends_.count(id) ? count == 1 : count == 2;
    }

    // One undo step: the line entry it holds, if any (a -> b, added or removed).
    struct Step {
        // A step without a line is still a step: taps and joins along a drawn line record one, and
        // undoing it moves it between the stacks without changing any line.
        bool hasLine = false;
        int a = 0;
        int b = 0;
        bool added = false;
    };
    // A new step makes the undone ones unreachable, so redo is empty afterwards.
    void record(const Step& step) {
        done.push_back(step);
        undone.clear();
    }
    // Undo (or redo) of the last step: its line entry replayed backwards (or
    // forwards) when it is one the rules could draw.
    void step(bool undo) {
        std::vector<Step>& from = undo ? done : undone;
        std::vector<Step>& to = undo ? undone : done;
        if (from.empty()) return;
        // The step changes stacks before its line is looked at, so a step that cannot be replayed
        // is used up all the same.
        const Step s = from.back();
        from.pop_back();
        to.push_back(s);
        if (!s.hasLine || !drawable(s.a, s.b)) return;
        // Undoing a removal and redoing an addition both draw the line, and the other two cases
        // remove it. For example, added = true with undo = true are equal, so the line is removed.
        if (s.added != undo) {
            add(s.a, s.b, true);
        } else {
            remove(s.a, s.b, true);
        }
    }

    // The order in these lists matters, since expectSame compares them element by element with the
    // board's.
    Lines lines;
    Chains chains;
    std::vector<Step> done;
    std::vector<Step> undone;
    std::vector<std::string> events;

private:
    int lastChainWith(int id) const {
        int found = -1;
        for (std::size_t i = 0; i < chains.size(); ++i) {
            if (holds(chains[i], id)) found = static_cast<int>(i);
        }
        return found;
    }

    std::vector<std::vector<int>> paths_;
    std::set<std::pair<int, int>> solution_;
    std::set<int> ends_;
};

class DotSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        BrLnkPuzzleFactory::initSharedFactory();
        dir_ = temp_.path() + "Linkolo/puzzles/lnk0/lnk001/";
        testing_support::makeDirs(dir_);
    }
    void TearDown() override {
        if (recorder_) recorder_->release();
        support::tearDown();
    }

    // Paths of 2 to 30 consecutive ids from 1; the last dot of a path and the
    // first of the next are one apart but no solution line.
    static std::vector<std::vector<int>> randomPaths(std::mt19937& random, int count) {
        std::vector<std::vector<int>> paths;
        int id = 1;
        for (int p = 0; p < count; ++p) {
            const int length = std::uniform_int_distribution<int>(2, 30)(random);
            paths.emplace_back();
            for (int i = 0; i < length; ++i) paths.back().push_back(id++);
        }
        return paths;
    }

    BrLnkModelBoard* open() {
        // One recorder serves every open of a test. The result of take() is dropped so that
        // whatever came in while opening is not compared with the next step's events.
        BrLnkModelBoard* board = support::openPuzzle(dir_);
        if (!recorder_) recorder_ = new Recorder();
        recorder_->take();
        return board;
    }

    static Lines linesOf(BrLnkModelBoard* board) {
        Lines out;
        for (engine::Ref* e : *board->getLines()) {
            auto* line = static_cast<BrLnkModelLine*>(e);
            out.emplace_back(line->getDotId1_high(), line->getDotId2_low());
        }
        return out;
    }

    void expectSame(BrLnkModelBoard* board, ReferenceModel& reference, int dots, const std::string& where) {
        // ASSERT only leaves this function, so runSession and the tests check HasFatalFailure()
        // themselves.
        ASSERT_EQ(linesOf(board), reference.lines) << where;
        ASSERT_EQ(toVectors(board->getChains()), reference.chains) << where;
        ASSERT_EQ(recorder_->take({NOTIFY_LINES_CHANGED, NOTIFY_CELL_CHANGED}), reference.events) << where;
        reference.events.clear();
        ASSERT_EQ(board->hasUndo(), !reference.done.empty()) << where;
        ASSERT_EQ(board->hasRedo(), !reference.undone.empty()) << where;
        ASSERT_EQ(board->getIsSolved(), reference.solved()) << where;
        ASSERT_EQ(board->getIsFilled(), reference.dotsInChains() == static_cast<std::size_t>(dots)) << where;
        ASSERT_EQ(board->getIsEmpty(), reference.lines.empty()) << where;
        for (int id = 1; id <= dots; ++id) {
            ASSERT_EQ(board->isAloneOrPathEndingDot(board->getSourceDot(id)), reference.aloneOrChainEnd(id))
                << where << " dot " << id;
            ASSERT_EQ(board->isDotCompleted(id), reference.completed(id)) << where << " dot " << id;
        }
    }

    // Runs `steps` random operations; with `oddLines` some lines join dots
    // that are no path neighbours (direct calls only; the chains then stop
    // being runs of consecutive ids until a restart or solve).
    void runSession(unsigned seed, int steps, bool oddLines) {
        // The seed fixes the whole session on one standard library. Distributions may give other
        // numbers on another one, so a failing seed and step need not repeat there.
        std::mt19937 random(seed);
        const auto paths = randomPaths(random, 6);
        int dots = 0;
        for (const auto& path : paths) dots += static_cast<int>(path.size());
        testing_support::writeFile(dir_ + "caf.xml", support::DefinitionBuilder().paths(paths).cafXml());
        // All seeds of a test share one directory, so the previous session's save and queue must
        // go before the new puzzle is opened.
        std::remove((dir_ + "save.xml").c_str());
        std::remove((dir_ + "queue.xml").c_str());

        ReferenceModel reference(paths);
        BrLnkModelBoard* board = open();
        int active = 1;
        auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
        // The first and last dots have one neighbour each. Others go up or down at random, which
        // can cross into the next path and draw a line that is not in the solution.
        auto neighbour = [&](int id) { return id == 1 ? 2 : (id == dots ? dots - 1 : id + (pick(0, 1) ? 1 : -1)); };

        for (int step = 0; step < steps; ++step) {
            const int roll = pick(0, 99);
            std::string what;
            if (roll < 35) {
                // The board view's join from the active dot (or from a random one).
                const int from = pick(0, 2) ? active : pick(1, dots);
                const int to = neighbour(from);
                what = "join " + std::to_string(from) + "->" + std::to_string(to);
                support::joinDots(board, from, to);
                ReferenceModel::Step s;
                // The dot reached comes first, as in the expected cell event. A join over a drawn
                // line records a step without a line, unlike the direct add below, which then
                // records nothing.
                if (reference.add(to, from, true)) s = {true, to, from, true};
                reference.record(s);
                active = to;
            } else if (roll < 50) {
                const int a = pick(1, dots);
                int b = neighbour(a);
                if (oddLines && pick(0, 9) == 0) b = pick(1, dots);
                what = "add " + std::to_string(a) + "-" + std::to_string(b);
                board->addDotToDot(board->getSourceDot(a), board->getSourceDot(b));
                if (reference.add(a, b, true)) reference.record({true, a, b, true});
            } else if (roll < 62) {
                // Mostly a drawn line, so that chains are cut in the middle.
                int a = pick(1, dots);
                int b = neighbour(a);
                // Three times in four, once lines exist, a drawn line is chosen. Either of its
                // dots may become a, since the chain is cut at a.
                if (!reference.lines.empty() && pick(0, 3)) {
                    const auto& line = reference.lines[static_cast<std::size_t>(
                        pick(0, static_cast<int>(reference.lines.size()) - 1))];
                    a = pick(0, 1) ? line.first : line.second;
                    b = a == line.first ? line.second : line.first;
                }
                what = "remove " + std::to_string(a) + "-" + std::to_string(b);
                board->removeDotFromDot(board->getSourceDot(a), board->getSourceDot(b));
                if (reference.remove(a, b, true)) reference.record({true, a, b, false});
            } else if (roll < 90) {
                // Rolls 62 to 77 undo and 78 to 89 redo. Either may meet an empty stack, where the
                // model changes nothing.
                const bool undo = roll < 78;
                what = undo ? "undo" : "redo";
                if (undo) {
                    board->undo(false);
                } else {
                    board->redo();
                }
                reference.step(undo);
            } else if (roll < 94) {
                const int to = pick(1, dots);
                what = "tap " + std::to_string(to);
                board->activeDotChangedByPress(board->getSourceDot(to), board->getSourceDot(active));
                reference.record({});
                active = to;
            } else if (roll < 95) {
                what = "restart";
                board->clear();
                reference.emptyAll();
            } else if (roll < 96) {
                what = "solve";
                board->solve();
                reference.solveAll();
            } else if (!oddLines) {
                what = "reopen";
                // The board pointer is replaced because the old board belongs to the closed
                // puzzle. The model's steps stay, so undo is also checked across the reopen.
                support::closePuzzle();
                board = open();
                reference.reload();
            } else {
                // Sessions with odd lines do nothing on these rolls and skip the comparison.
                continue;
            }
            // A solved puzzle keeps no history.
            if (reference.solved()) {
                // Checked after each operation, so a join that completes the puzzle cannot be
                // undone either.
                reference.done.clear();
                reference.undone.clear();
            }
            // Drained at each step, so that objects held only by the pool are gone before the
            // board is compared.
            engine::AutoreleasePool::getInstance().drain();
            expectSame(board, reference, dots, "seed " + std::to_string(seed) + " step " + std::to_string(step) +
                                                   ": " + what);
            if (HasFatalFailure()) return;
        }
    }

    testing_support::TempDir temp_;
    std::string dir_;
    engine::ScopedManualClock clock_{1.7e9};
    testing_support::LogCapture log_;
    Recorder* recorder_ = nullptr;
};

}  // namespace

// SetUp and TearDown run once per test, not per seed, so the loop tears down and sets up the
// factory again between sessions.
TEST_F(DotSessionTest, LongSessionsWithReopenMatchThePlainModel) {
    for (unsigned seed = 1; seed <= 6; ++seed) {
        runSession(seed, 1500, false);
        if (HasFatalFailure()) return;
        support::tearDown();
        BrLnkPuzzleFactory::initSharedFactory();
    }
}

// Here some added lines join arbitrary dots, which reaches the cases of doubled chains and of dots
// shared by two chains.
TEST_F(DotSessionTest, LinesBetweenOtherDotsFollowThePlainModelToo) {
    for (unsigned seed = 11; seed <= 14; ++seed) {
        runSession(seed, 1500, true);
        if (HasFatalFailure()) return;
        support::tearDown();
        BrLnkPuzzleFactory::initSharedFactory();
    }
}
