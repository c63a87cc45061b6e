// The dot model: setup from the definition and the save, the line store and
// its chains, the state tests, the connection rules, the active dot, and undo
// and redo of lines, with the order of their notifications.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "generic/model/BrGenModelCellHistoryNode.h"
#include "generic/model/BrGenModelHistory.h"
#include "linkolo/format/BrLnkFormatSavePath.h"
#include "linkolo/format/BrLnkFormatSaveSolution.h"
#include "linkolo/model/BrLnkModelBoard.h"
#include "linkolo/model/BrLnkModelLine.h"
#include "support/PuzzleSession.h"
#include "tests/support/TestSupport.h"
#include "tests/unit/test_model_support.h"

using model_test::event;
using model_test::makeData;
using model_test::makeSave;
using model_test::Recorder;
using model_test::toVectors;
using Chains = std::vector<std::vector<int>>;

namespace {

// Holds one board and one recorder, each owned through a single reference that TearDown gives
// back. A test may call open() several times: the board is replaced each time, while the recorder
// is made once and kept.
class DotBoardTest : public ::testing::Test {
protected:
    // The pool is drained last, after the board is released, so autoreleased objects made during
    // one test do not pile up into the next.
    void TearDown() override {
        if (recorder_) recorder_->release();
        if (board_) board_->release();
        engine::AutoreleasePool::getInstance().drain();
    }

    // A board on the given paths and saved chains (no puzzle open: the history stays in memory).
    BrLnkModelBoard* open(const std::vector<std::vector<int>>& paths, const std::vector<std::string>& saved = {},
                          bool solved = false, const std::string& data = "") {
        // Releasing the previous board lets a test loop over cases without leaking. Dots and lines
        // fetched from the old board must not be used after this.
        if (board_) board_->release();
        board_ = new BrLnkModelBoard();
        // A non-empty data string replaces the definition built from paths, so callers that pass
        // one leave paths empty.
        BrLnkFormatData* definition = makeData(data.empty() ? model_test::dataXml(paths) : data);
        BrLnkFormatSave* save = makeSave(saved, solved);
        board_->init(definition, save);
        // The test gives up its own references as soon as init has run, so the board has to live
        // on what it retained itself.
        definition->release();
        save->release();
        if (!recorder_) recorder_ = new Recorder();
        // Events posted while setting up are thrown away here, so what a test takes later comes
        // from its own actions alone.
        recorder_->take();
        return board_;
    }
    BrLnkFormatDot* dot(int id) const { return board_->getSourceDot(id); }
    // The arguments swap places on the way: join(2, 3) calls addDotToDot(dot 3, dot 2). Events
    // therefore carry the "to" dot as the cell and the "from" dot as the first value.
    void join(int from, int to) { board_->addDotToDot(dot(to), dot(from)); }
    // The board view's sequence for a join from the active dot.
    void viewJoin(int active, int next) { support::joinDots(board_, dot(active), dot(next)); }
    Chains chains() const { return toVectors(board_->getChains()); }
    // Copies the drawn lines as (higher id, lower id) pairs in list order. The copy stays usable
    // after the board is released, which the save and reload test relies on.
    std::vector<std::pair<int, int>> lines() const {
        std::vector<std::pair<int, int>> out;
        for (engine::Ref* e : *board_->getLines()) {
            auto* line = static_cast<BrLnkModelLine*>(e);
            out.emplace_back(line->getDotId1_high(), line->getDotId2_low());
        }
        return out;
    }

    // Null until the first open(), which is why TearDown checks both pointers.
    BrLnkModelBoard* board_ = nullptr;
    Recorder* recorder_ = nullptr;
};

const std::vector<std::vector<int>> kOnePath = {{1, 2, 3, 4, 5}};

}  // namespace

// Ids inside a chain ascend whichever way a line was joined, but the chains themselves stand in
// the order they were made. Joining 4-3 and then 2-1 gives {3,4} before {1,2}. A line that links
// two chains puts the lower one in front: {3,4} and {1,2} become {1,2,3,4} through 2-3.
TEST_F(DotBoardTest, ChainsFollowTheLinesInAnyOrder) {
    struct Case {
        std::vector<std::pair<int, int>> joins;
        Chains chains;
    } cases[] = {
        {{{3, 4}, {1, 2}, {2, 3}}, {{1, 2, 3, 4}}},
        {{{2, 3}, {3, 4}, {1, 2}}, {{1, 2, 3, 4}}},
        {{{4, 3}, {2, 1}}, {{3, 4}, {1, 2}}},
        {{{5, 4}, {4, 3}, {1, 2}, {2, 3}}, {{1, 2, 3, 4, 5}}},
    };
    for (const Case& c : cases) {
        open(kOnePath);
        for (const auto& j : c.joins) join(j.first, j.second);
        EXPECT_EQ(chains(), c.chains);
    }
}

// A chain is cut at the first dot passed, and that dot stays on the side away from the second one.
// Removing 3-2 from 1..5 leaves {1,2} and {3,4,5}, while 3-4 leaves {1,2,3} and {4,5}. At an end
// of the chain only the end dot drops off.
TEST_F(DotBoardTest, RemovingALineSplitsOrShortensItsChain) {
    struct Case {
        int a, b;
        Chains chains;
    } cases[] = {
        {3, 2, {{1, 2}, {3, 4, 5}}},
        {3, 4, {{1, 2, 3}, {4, 5}}},
        {5, 4, {{1, 2, 3, 4}}},
        {1, 2, {{2, 3, 4, 5}}},
    };
    for (const Case& c : cases) {
        open(kOnePath, {"1 2 3 4 5"});
        board_->removeDotFromDot(dot(c.a), dot(c.b));
        EXPECT_EQ(chains(), c.chains) << c.a << "-" << c.b;
        // The full path has four lines, so exactly one may go in each case.
        EXPECT_EQ(lines().size(), 3u);
    }
    // A chain of two has only one dot left after the removal. A single dot is no chain, so the
    // entry must disappear altogether.
    open(kOnePath, {"1 2"});
    board_->removeDotFromDot(dot(2), dot(1));
    EXPECT_TRUE(chains().empty());
}

TEST_F(DotBoardTest, RemovingALineThatIsNotDrawnLeavesTheChains) {
    open(kOnePath, {"1 2 3"});
    // Compared with the length after the two removals: an entry for a line that was never drawn
    // would let undo draw one the player did not have.
    const int length = board_->getHistory()->getLength();
    board_->removeDotFromDot(dot(3), dot(4));  // 3 ends the chain, but 3-4 is not drawn
    board_->removeDotFromDot(dot(2), dot(4));  // 2 is inside it
    EXPECT_EQ(chains(), (Chains{{1, 2, 3}}));
    EXPECT_EQ(board_->getHistory()->getLength(), length);
    // Only the cell notification is posted.
    EXPECT_EQ(
        recorder_->take({NOTIFY_LINES_CHANGED, NOTIFY_CELL_CHANGED}),
        (std::vector<std::string>{event(NOTIFY_CELL_CHANGED, 3, "4", "0"), event(NOTIFY_CELL_CHANGED, 2, "4", "0")}));
    // The save still holds every drawn line.
    auto* record = new BrLnkFormatSave();
    // Counting the saved paths shows that the failed removals did not split 1 2 3, which would
    // give more than one path or none.
    board_->update(record);
    ASSERT_EQ(record->getSolution()->getPaths()->count(), 1u);
    record->release();
}

TEST_F(DotBoardTest, LinesEmptiedBehindTheBoardAreNotTakenAsDrawn) {
    open(kOnePath, {"1 2"});
    // This bypasses the board, so any lookup it keeps beside the list would still name 1-2 and
    // point at a released line. The list itself has to decide what is drawn.
    board_->getLines()->removeAllObjects();
    engine::AutoreleasePool::getInstance().drain();  // the lines are gone
    board_->removeDotFromDot(dot(2), dot(1));
    join(1, 2);
    EXPECT_EQ(lines(), (std::vector<std::pair<int, int>>{{2, 1}}));
    // One event with "1" means that the removal found no line to announce and that the join really
    // drew a new one.
    EXPECT_EQ(recorder_->take({NOTIFY_LINES_CHANGED}),
              std::vector<std::string>{event(NOTIFY_LINES_CHANGED, 2, "1", "1")});
}

TEST_F(DotBoardTest, ALineIsDrawnOnceAndAnnouncedOnce) {
    open(kOnePath);
    join(2, 3);
    // The same pair in reverse is the same line, so this second join adds nothing and posts
    // neither of the two notifications checked below.
    join(3, 2);
    EXPECT_EQ(lines(), (std::vector<std::pair<int, int>>{{3, 2}}));
    EXPECT_EQ(
        recorder_->take({NOTIFY_LINES_CHANGED, NOTIFY_CELL_CHANGED}),
        (std::vector<std::string>{event(NOTIFY_LINES_CHANGED, 3, "2", "1"), event(NOTIFY_CELL_CHANGED, 3, "2", "1")}));

    // Both argument orders give an equal line whose first end is the higher id. The second end is
    // then dot 4, at (40, 20) in the definition, which becomes (40, 780) on a board 800 high.
    BrLnkModelLine* a = board_->lineFromDotToDot(dot(5), dot(4));
    BrLnkModelLine* b = board_->lineFromDotToDot(dot(4), dot(5));
    EXPECT_TRUE(a->isEqual(b));
    EXPECT_EQ(a->getDotId1_high(), 5);
    EXPECT_EQ(b->getDotId1_high(), 5);
    EXPECT_FLOAT_EQ(a->getX2(), 40.0f);
    EXPECT_FLOAT_EQ(a->getY2(), 800.0f - 20.0f);  // board y runs up from the bottom
    EXPECT_EQ(a->getColorId(), 0);
}

// The two paths need four lines in all, 1-2, 2-3, 4-5 and 5-6. No case in the table supplies all
// of them, so none may come out as solved, and replaying a save must not leave anything to undo.
TEST_F(DotBoardTest, SetupReplaysOnlyLinesTheRulesCouldDraw) {
    const std::vector<std::vector<int>> paths = {{1, 2, 3}, {4, 5, 6}};
    struct Case {
        std::vector<std::string> saved;
        Chains chains;
    } cases[] = {
        {{"1 2 3", "4 5"}, {{1, 2, 3}, {4, 5}}},
        {{"3 3"}, {}},                             // a dot joined to itself
        {{"1 5"}, {}},                             // not path neighbours
        {{"3 4"}, {}},                             // consecutive ids, different paths
        {{"1 2 9 3"}, {{1, 2}}},                   // an unknown id breaks the run
        {{"  2  3 ", "2 1", "1 2"}, {{1, 2, 3}}},  // repeats and odd spacing
        {{"6 5 4"}, {{4, 5, 6}}},                  // written backwards
    };
    for (const Case& c : cases) {
        testing_support::LogCapture log;
        open(paths, c.saved);
        EXPECT_EQ(chains(), c.chains) << c.saved.front();
        EXPECT_FALSE(board_->getIsSolved()) << c.saved.front();
        EXPECT_FALSE(board_->hasUndo());
    }
    // Every line but one from the save: one join away from solved.
    open(paths, {"1 2 3", "4 5", "3 4", "1 5"});
    // The rejected entries 3-4 and 1-5 must not count. Three valid lines are drawn here, and the
    // missing 5-6 makes the fourth.
    EXPECT_FALSE(board_->getIsSolved());
    join(5, 6);
    EXPECT_TRUE(board_->getIsSolved());

    // A save marked solved draws the whole solution, whatever its paths say.
    open(paths, {"3 4"}, true);
    // The saved path 3 4 is a line the rules refuse, so these chains can only have come from the
    // solution.
    EXPECT_EQ(chains(), (Chains{{1, 2, 3}, {4, 5, 6}}));
    EXPECT_TRUE(board_->getIsSolved());
    EXPECT_TRUE(board_->getIsFilled());
    EXPECT_TRUE(board_->arrayOfInvalidLines()->empty());
}

TEST_F(DotBoardTest, DotsAndLinesRetainedPastTheBoardStayValid) {
    // Dots, saved lines, solution lines and the lines of solve are made many
    // at a time: each must live as long as someone holds it, after the board,
    // the definition and all the others are gone.
    std::vector<std::vector<int>> paths;
    for (int p = 0; p < 6; ++p) {
        paths.emplace_back();
        for (int i = 1; i <= 120; ++i) paths.back().push_back(p * 120 + i);
    }
    open(paths, {"1 2 3 4", "200 201 202", "650 651"});
    BrLnkFormatDot* firstDot = dot(1);
    BrLnkFormatDot* lastDot = dot(720);
    auto* saved = static_cast<BrLnkModelLine*>(board_->getLines()->objectAtIndex(3));
    auto* solution = static_cast<BrLnkModelLine*>(board_->getSolutionLines()->objectAtIndex(300));
    for (engine::Ref* held : std::initializer_list<engine::Ref*>{firstDot, lastDot, saved, solution}) held->retain();
    const int solutionHigh = solution->getDotId1_high();
    board_->solve();
    auto* solved = static_cast<BrLnkModelLine*>(board_->getLines()->lastObject());
    solved->retain();
    board_->release();
    board_ = nullptr;
    engine::AutoreleasePool::getInstance().drain();

    EXPECT_EQ(firstDot->getDotId(), 1);
    EXPECT_EQ(lastDot->getDotId(), 720);
    EXPECT_EQ(lastDot->getReferenceCount(), 1u);
    EXPECT_EQ(saved->getDotId1_high(), 201);
    EXPECT_EQ(solution->getDotId1_high(), solutionHigh);
    EXPECT_EQ(solved->getDotId1_high(), 720);
    EXPECT_EQ(solved->getDotId2_low(), 719);
    for (engine::Ref* held : std::initializer_list<engine::Ref*>{firstDot, lastDot, saved, solution, solved}) {
        held->release();
    }
}

TEST_F(DotBoardTest, WhatIsReplayedSurvivesTheNextSave) {
    // Paths whose ids are not numbered one by one: the chains cannot hold a
    // line such as 5-3 (they list runs of ascending ids), so neither a save
    // nor a history entry draws it; what is drawn always saves and reloads.
    struct Case {
        std::vector<std::vector<int>> paths;
        std::vector<std::string> saved;
        std::vector<std::pair<int, int>> drawn;
    } cases[] = {
        {{{4, 5, 3}}, {"4 5", "3 5"}, {{5, 4}}},
        {{{1, 2, 0}}, {"1 2", "0 2"}, {{2, 1}}},
        {{{1, 2, 3}}, {"1 2 3"}, {{2, 1}, {3, 2}}},
    };
    // Each case loads a save, tries to bring in the refused line through the history, writes a
    // save and loads that again. The lines must be the same before and after the reload.
    for (const Case& c : cases) {
        testing_support::LogCapture log;
        open(c.paths, c.saved);
        EXPECT_EQ(lines(), c.drawn) << c.saved.back();
        // An entry for the line the save could not hold is not replayed either.
        board_->getHistory()->add(BrGenModelCellHistoryNode::create(
            HISTORY_LINE, c.paths[0][2], engine::Integer::create(c.paths[0][1]), engine::Integer::create(0), nullptr));
        // The entry's last value 0 stands for a removed line, so undoing it asks the board to draw
        // that line. This runs before update() so that a line wrongly drawn here would show up as
        // a difference after the reload.
        board_->undo(false);
        auto* record = new BrLnkFormatSave();
        board_->update(record);
        // The ids are written back as text in the form open() accepts. The space after the last id
        // does no harm, since odd spacing is ignored.
        std::vector<std::string> written;
        for (engine::Ref* e : *record->getSolution()->getPaths()) {
            std::string text;
            for (engine::Ref* id : *static_cast<BrLnkFormatSavePath*>(e)->getDots()) {
                text += std::to_string(static_cast<engine::Integer*>(id)->getValue()) + " ";
            }
            written.push_back(text);
        }
        record->release();
        // Must be taken before open(), which releases the board these lines belong to.
        const std::vector<std::pair<int, int>> before = lines();
        open(c.paths, written);
        EXPECT_EQ(lines(), before) << c.saved.back();
    }
}

// Calls initCells a second time on a board that already has 1-2. The new save's 2-3 has to extend
// the existing chain rather than start another one.
TEST_F(DotBoardTest, FillingAgainKeepsTheDrawnLinesInOneChain) {
    open({{1, 2, 3}}, {"1 2"});
    BrLnkFormatData* data = makeData(model_test::dataXml({{1, 2, 3}, {4, 5}}));
    BrLnkFormatSave* save = makeSave({"2 3"});
    board_->initCells(data, save);
    data->release();
    save->release();
    EXPECT_EQ(chains(), (Chains{{1, 2, 3}}));
    // Under the first definition 1-2 and 2-3 would be the whole solution. The new one adds path
    // 4-5, so a board still counting by the old solution would report solved too early.
    EXPECT_FALSE(board_->getIsSolved());
    join(4, 5);
    EXPECT_TRUE(board_->getIsSolved());
}

TEST_F(DotBoardTest, StateTestsSolveAndClear) {
    open({{1, 2, 3}, {4, 5}});
    EXPECT_TRUE(board_->getIsEmpty());
    EXPECT_TRUE(board_->getIsCleared());
    EXPECT_EQ(board_->getDotsCount(), 5);
    EXPECT_EQ(board_->getMaxDotId(), 5);
    EXPECT_EQ(board_->getCellsCount(), 0);
    EXPECT_EQ(board_->getErrorsInPuzzle(), 0);
    EXPECT_FLOAT_EQ(board_->getMaxLineSize(), 10.0f);
    // A path of n dots gives n - 1 solution lines: 2 for {1,2,3} and 1 for {4,5}.
    EXPECT_EQ(board_->getSolutionLines()->count(), 3u);

    join(1, 2);
    EXPECT_FALSE(board_->getIsEmpty());
    EXPECT_TRUE(board_->hasUndo());
    // Drops the events of the join, so the check after solve() sees only what solve() posted.
    recorder_->take();
    board_->solve();
    EXPECT_TRUE(board_->getIsSolved());
    EXPECT_TRUE(board_->getIsFilled());
    // Solving empties the history, so the join made before it can no longer be undone.
    EXPECT_EQ(board_->getHistory()->getLength(), 0);
    // Observers redraw on the solved notification alone.
    EXPECT_EQ(recorder_->take({NOTIFY_LINES_CHANGED, NOTIFY_SOLVED}), std::vector<std::string>{NOTIFY_SOLVED});

    board_->clear();
    EXPECT_TRUE(board_->getIsCleared());
    EXPECT_TRUE(board_->getChains()->empty());
    EXPECT_EQ(recorder_->take({NOTIFY_CLEARED}), std::vector<std::string>{NOTIFY_CLEARED});

    auto* record = new BrLnkFormatSave();
    // A cleared board writes no path at all, not an empty one.
    board_->update(record);
    EXPECT_TRUE(record->getSolution()->getPaths()->empty());
    record->release();
}

TEST_F(DotBoardTest, OddDefinitionsAreHandledSafely) {
    // No paths: no solution lines, so never solved.
    open({}, {}, false, "<data><dimensions width=\"10\" height=\"10\"/><palette size=\"0\"/><source/></data>");
    // With no solution lines, comparing drawn with needed lines would give 0 against 0, so an
    // empty solution must be told apart from a finished one.
    EXPECT_FALSE(board_->getIsSolved());
    board_->solve();
    EXPECT_FALSE(board_->getIsSolved());
    float distance = 0.0f;
    // Without dots there is no first dot to fall back on, so the result is null. Callers have to
    // check for it.
    EXPECT_EQ(board_->nearestDotToPoint(engine::Point(1, 1), distance), nullptr);

    struct Case {
        std::string data;
        int dotsCount;
        float width;
        float height;
    } cases[] = {
        // totalPoints that disagree with the dots, or overflow when added up.
        {model_test::dataXml({{1, 2}, {3}}, 100, 100, "1000000000"), 3, 100, 100},
        {model_test::dataXml({{1, 2}, {3}}, 100, 100, "2147483647"), 3, 100, 100},
        {model_test::dataXml({{1, 2}, {3}}, 100, 100, "-5"), 3, 100, 100},
        // Dimensions of 0 or less.
        {model_test::dataXml({{1, 2}}, 0, -2147483647), 2, 0, 0},
        {model_test::dataXml({{2147483646, 2147483647}}, 50, 50), 2, 50, 50},
    };
    // The dot count must come from the dots present, not from the declared totals, and negative
    // dimensions become 0.
    for (const Case& c : cases) {
        testing_support::LogCapture log;
        open({}, {}, false, c.data);
        EXPECT_EQ(board_->getDotsCount(), c.dotsCount);
        EXPECT_FLOAT_EQ(board_->getBoardSize().width, c.width);
        EXPECT_FLOAT_EQ(board_->getBoardSize().height, c.height);
        // The first four cases must log a warning. The last is well formed apart from its very
        // large ids; it is the only one 50 wide, and the width test exempts it.
        EXPECT_TRUE(log.contains("BrLnkModelBoard::initCells", engine::kLogWarn) || c.width == 50);
    }
    // Ids at the edge of the int range have no neighbour beyond it.
    EXPECT_EQ(board_->nextDotForDot(dot(2147483647)), nullptr);
    // These checks use the board left by the last case. The lower neighbour is found as usual,
    // while looking for id 2147483647 + 1 would overflow an int.
    EXPECT_EQ(board_->prevDotForDot(dot(2147483647)), dot(2147483646));
    EXPECT_FALSE(board_->isDotCompleted(2147483647));
    EXPECT_EQ(board_->getMaxDotId(), 2147483647);
}

TEST_F(DotBoardTest, ConnectionRules) {
    open({{1, 2, 3, 4}, {5, 6, 7}, {8, 9}});
    EXPECT_EQ(board_->nextDotForDot(dot(6)), dot(7));
    EXPECT_EQ(board_->prevDotForDot(dot(6)), dot(5));
    EXPECT_EQ(board_->nextDotForDot(dot(7)), nullptr);  // 8 is in the next path
    EXPECT_EQ(board_->prevDotForDot(dot(5)), nullptr);
    struct Order {
        // The result is 1 when dot comes right after other in its path, -1 when it comes right
        // before, and 0 otherwise. Consecutive ids are not enough: 4,5 and 8,7 lie in different
        // paths and give 0.
        int dot, other, result;
    } orders[] = {{7, 6, 1}, {5, 6, -1}, {7, 5, 0}, {4, 5, 0}, {8, 7, 0}};
    for (const Order& o : orders) {
        EXPECT_EQ(board_->isDotSuccededOrPrecededDot(dot(o.dot), dot(o.other)), o.result) << o.dot << "," << o.other;
    }
    // Both the first and the last dot of a path count as ending dots.
    EXPECT_TRUE(board_->isSourcePathEndingDot(dot(5)));
    EXPECT_TRUE(board_->isSourcePathEndingDot(dot(7)));
    EXPECT_FALSE(board_->isSourcePathEndingDot(dot(6)));

    join(5, 6);
    // An end of a path is complete with one line and an inner dot with two. After 5-6, dot 5 is
    // done, 6 still lacks 6-7, and 7 has no line.
    EXPECT_TRUE(board_->isDotCompleted(5));
    EXPECT_FALSE(board_->isDotCompleted(6));
    EXPECT_FALSE(board_->isDotCompleted(7));
    join(6, 7);
    for (int id : {5, 6, 7}) EXPECT_TRUE(board_->isDotCompleted(id)) << id;
    EXPECT_FALSE(board_->isDotCompleted(42));
    // This asks about the drawn chain, not the source path: 6 now lies between two lines, 5 and 7
    // end the chain, and 2 has no line at all.
    EXPECT_FALSE(board_->isAloneOrPathEndingDot(dot(6)));
    EXPECT_TRUE(board_->isAloneOrPathEndingDot(dot(5)));
    EXPECT_TRUE(board_->isAloneOrPathEndingDot(dot(7)));
    EXPECT_TRUE(board_->isAloneOrPathEndingDot(dot(2)));
}

TEST_F(DotBoardTest, NearestDot) {
    // Dots 1 (10, 5) and 2 (20, 10) in definition units; height 800.
    open({{1, 2}, {3}});
    float distance = 0.0f;
    // The midpoint of 1 and 2 is as far from both: the first met wins.
    EXPECT_EQ(board_->nearestDotToPoint(engine::Point(15, 800 - 7.5f), distance), dot(1));
    EXPECT_NEAR(distance, std::hypot(5.0f, 2.5f), 1e-4);
    // Dot 2 lies at (20, 790) on the board, so the offsets are 3 and 4 and the distance is 5.
    EXPECT_NEAR(board_->distanceToDotFromPoint(dot(2), engine::Point(23, 800 - 14)), 5.0f, 1e-4);
    EXPECT_EQ(board_->nearestDotToPoint(engine::Point(29, 800 - 15), distance), dot(3));
    // Farther than 1.5 times the larger side from every dot: the first dot, at the bound.
    EXPECT_EQ(board_->nearestDotToPoint(engine::Point(-1e6f, -1e6f), distance), dot(1));
    // The distance given back is the search bound, 1.5 times 1000, and not the real one of over a
    // million. A caller cannot take it as measured when it equals the bound.
    EXPECT_FLOAT_EQ(distance, 1500.0f);
}

TEST_F(DotBoardTest, AJoinIsOneUndoStepInTheGivenOrder) {
    open({{5, 6, 7}});
    // The view's join wraps two changes in one group: first the line, then the move of the active
    // dot from 5 to 6. Undo and redo below treat them as one step.
    viewJoin(5, 6);
    EXPECT_EQ(recorder_->take({NOTIFY_LINES_CHANGED, NOTIFY_CELL_CHANGED, NOTIFY_ACTIVE_DOT_CHANGED, NOTIFY_GROUP_START,
                               NOTIFY_GROUP_END}),
              (std::vector<std::string>{NOTIFY_GROUP_START, event(NOTIFY_LINES_CHANGED, 6, "5", "1"),
                                        event(NOTIFY_CELL_CHANGED, 6, "5", "1"),
                                        event(NOTIFY_ACTIVE_DOT_CHANGED, 6, "-", "-"), NOTIFY_GROUP_END}));

    // Undo runs through the group backwards, so the active dot returns to 5 before the line goes.
    // Redo repeats the original order. The unfiltered take() pins the whole sequence, including
    // the start and end events around the group.
    board_->undo(false);
    EXPECT_TRUE(board_->getLines()->empty());
    EXPECT_EQ(recorder_->take(),
              (std::vector<std::string>{
                  NOTIFY_UNDO_START, NOTIFY_GROUP_START, event(NOTIFY_SET_ACTIVE_DOT, 5, "-", "-"),
                  event(NOTIFY_ACTIVE_DOT_CHANGED, 5, "-", "-"), event(NOTIFY_LINES_CHANGED, 6, "5", "0"),
                  event(NOTIFY_CELL_CHANGED, 6, "5", "0"), NOTIFY_GROUP_END, NOTIFY_UNDO_END}));
    board_->redo();
    EXPECT_EQ(chains(), (Chains{{5, 6}}));
    EXPECT_EQ(
        recorder_->take(),
        (std::vector<std::string>{NOTIFY_REDO_START, NOTIFY_GROUP_START, event(NOTIFY_LINES_CHANGED, 6, "5", "1"),
                                  event(NOTIFY_CELL_CHANGED, 6, "5", "1"), event(NOTIFY_SET_ACTIVE_DOT, 6, "-", "-"),
                                  event(NOTIFY_ACTIVE_DOT_CHANGED, 6, "-", "-"), NOTIFY_GROUP_END, NOTIFY_REDO_END}));

    // A change of active dot alone, from none.
    board_->activeDotChangedByPress(dot(7), nullptr);
    board_->undo(false);
    EXPECT_EQ(recorder_->take({NOTIFY_SET_ACTIVE_DOT}),
              std::vector<std::string>{event(NOTIFY_SET_ACTIVE_DOT, 0, "-", "-")});

    // The completing join leaves nothing to undo.
    board_->redo();
    // The join 5-6 and the press on 7 are both on the undo side at this point, so hasUndo()
    // turning false shows that completing the puzzle emptied the history.
    viewJoin(6, 7);
    EXPECT_TRUE(board_->getIsSolved());
    EXPECT_FALSE(board_->hasUndo());
    EXPECT_FALSE(board_->hasRedo());
}

// A removal is recorded like a join, with the opposite state: undo has to draw 3-2 and rebuild the
// chain, and redo has to remove it again.
TEST_F(DotBoardTest, UndoOfARemovalDrawsTheLineAgain) {
    open(kOnePath, {"1 2 3"});
    board_->removeDotFromDot(dot(3), dot(2));
    EXPECT_EQ(chains(), (Chains{{1, 2}}));
    board_->undo(false);
    EXPECT_EQ(chains(), (Chains{{1, 2, 3}}));
    board_->redo();
    EXPECT_EQ(chains(), (Chains{{1, 2}}));
}

TEST_F(DotBoardTest, HistoryEntriesForLinesTheRulesCannotDrawAreNotReplayed) {
    open(kOnePath, {"1 2"});
    BrGenModelHistory* history = board_->getHistory();
    // Builds an entry by hand: cell is one dot of the line, from is the other, and to is 1 for
    // drawn or 0 for removed. Undo applies the opposite of to, redo applies to itself.
    auto add = [&](const char* kind, int cell, int from, int to) {
        history->add(BrGenModelCellHistoryNode::create(kind, cell, engine::Integer::create(from),
                                                       engine::Integer::create(to), nullptr));
    };
    add(HISTORY_LINE, 5, 1, 0);   // not neighbours
    add(HISTORY_LINE, 3, 3, 0);   // itself
    add(HISTORY_LINE, 99, 1, 1);  // unknown dot
    add(HISTORY_LINE, 2, 1, 1);   // undo removes the drawn 1-2
    // Undo starts with the newest entry, so the first call removes 1-2. The next three meet the
    // unknown dot 99, then 3-3 and 5-1, and must draw nothing.
    for (int i = 0; i < 4; ++i) board_->undo(false);
    EXPECT_TRUE(chains().empty());
    EXPECT_TRUE(lines().empty());
    // Redo goes from the oldest entry on, so 1-2 comes back only with the fourth call. Each
    // refused entry must therefore still use up its step instead of blocking the ones behind it.
    for (int i = 0; i < 4; ++i) board_->redo();
    EXPECT_EQ(chains(), (Chains{{1, 2}}));
    EXPECT_EQ(lines().size(), 1u);
}

// Saved paths follow the order of the chains, not of the ids: 7 8 was loaded first and stays
// first, and the new chain 4 5 comes last.
TEST_F(DotBoardTest, UpdateWritesOneSavedPathPerChainInOrder) {
    open({{1, 2, 3, 4, 5}, {6, 7, 8}}, {"7 8", "1 2 3"});
    join(4, 5);
    auto* record = new BrLnkFormatSave();
    board_->update(record);
    Chains saved;
    for (engine::Ref* e : *record->getSolution()->getPaths()) {
        saved.emplace_back();
        for (engine::Ref* id : *static_cast<BrLnkFormatSavePath*>(e)->getDots()) {
            saved.back().push_back(static_cast<engine::Integer*>(id)->getValue());
        }
    }
    EXPECT_EQ(saved, (Chains{{7, 8}, {1, 2, 3}, {4, 5}}));
    // The record keeps what was saved while the board goes on.
    join(3, 4);
    // The join 3-4 merges two chains on the board. The saved path at index 1 must still hold 1 2
    // 3, so update() has to copy the ids and not share the board's own chain.
    EXPECT_EQ(
        static_cast<BrLnkFormatSavePath*>(record->getSolution()->getPaths()->objectAtIndex(1))->getDots()->count(), 3u);
    record->release();
}

// The line store against a plain model of its algorithm, over random joins
// and removals, including pairs the rules never draw (the board must then
// give exactly the same chains as the plain model).
namespace {

// Does by linear search what the board must do, with no index. Which chain is picked, where a
// chain is cut and where results are put in the list are all part of the expected outcome, so
// changing any of them changes what the board is held to.
struct PlainStore {
    std::vector<std::pair<int, int>> lines;  // (high, low)
    Chains chains;

    static bool has(const std::vector<int>& chain, int id) {
        return std::find(chain.begin(), chain.end(), id) != chain.end();
    }
    void add(int a, int b) {
        const int high = a > b ? a : b;
        const int low = b < a ? b : a;
        // A line already present returns before the chains are touched; otherwise a repeated join
        // would double its chain.
        for (const auto& l : lines) {
            if ((l.first == high && l.second == low) || (l.first == low && l.second == high)) return;
        }
        lines.emplace_back(high, low);
        // -1 means not in a chain. The loop has no break, so when an id is in several chains the
        // last one counts, whereas remove() works on the first.
        int h = -1, l = -1;
        for (int i = 0; i < static_cast<int>(chains.size()); ++i) {
            if (has(chains[i], high)) h = i;
            if (has(chains[i], low)) l = i;
        }
        if (h >= 0 && l >= 0) {
            // The lower id's chain goes in front, which gives an ascending run for neighbours.
            // When both ids are in the same chain it is doubled: 1-3 turns {1,2,3} into
            // {1,2,3,1,2,3}.
            std::vector<int> merged = chains[l];
            merged.insert(merged.end(), chains[h].begin(), chains[h].end());
            chains.push_back(merged);
            // The larger index goes first so that the smaller one still points at the right chain.
            // When both are equal there is only one chain to erase.
            chains.erase(chains.begin() + std::max(l, h));
            if (l != h) chains.erase(chains.begin() + std::min(l, h));
        } else if (l >= 0) {
            // No check is made that low ends its chain. For neighbour pairs it does, but an odd
            // pair can break the ascending order, and the board must give the same result.
            chains[l].push_back(high);
        } else if (h >= 0) {
            chains[h].insert(chains[h].begin(), low);
        } else {
            chains.push_back({low, high});
        }
    }
    void remove(int a, int b) {
        auto it = std::find_if(lines.begin(), lines.end(), [&](const std::pair<int, int>& l) {
            return (l.first == a && l.second == b) || (l.first == b && l.second == a);
        });
        if (it == lines.end()) return;
        lines.erase(it);
        // Only the first chain holding a is changed, at the first place a occurs. The search is
        // for a and not b, so the order of the arguments decides how the chain is cut.
        for (std::size_t c = 0; c < chains.size(); ++c) {
            auto at = std::find(chains[c].begin(), chains[c].end(), a);
            if (at == chains[c].end()) continue;
            const std::size_t n = static_cast<std::size_t>(at - chains[c].begin());
            std::vector<int> chain = chains[c];
            // Strictly inside the chain, both halves first receive a, and then the half holding b
            // loses it. For {1,2,3,4,5} with a = 3 and b = 2, {1,2,3} and {3,4,5} become {1,2} and
            // {3,4,5}. If neither half holds b, a stays in both, and one id is then in two chains.
            if (n > 0 && n + 1 < chain.size()) {
                chains.erase(chains.begin() + static_cast<std::ptrdiff_t>(c));
                std::vector<int> first(chain.begin(), chain.begin() + static_cast<std::ptrdiff_t>(n) + 1);
                std::vector<int> second(chain.begin() + static_cast<std::ptrdiff_t>(n), chain.end());
                if (has(first, b)) {
                    first.erase(std::find(first.begin(), first.end(), a));
                } else if (has(second, b)) {
                    second.erase(std::find(second.begin(), second.end(), a));
                }
                // A half of one dot is dropped: cutting {1,2,3} with a = 2 and b = 1 leaves only
                // {2,3}. What remains goes to the end of the list, so a split also changes the
                // order of the chains.
                if (first.size() > 1) chains.push_back(first);
                if (second.size() > 1) chains.push_back(second);
            } else {
                // At either end a is simply taken off, whichever side b is on, and a chain left
                // with one dot is removed.
                chains[c].erase(chains[c].begin() + static_cast<std::ptrdiff_t>(n));
                if (chains[c].size() < 2) chains.erase(chains.begin() + static_cast<std::ptrdiff_t>(c));
            }
            return;
        }
    }
};

}  // namespace

TEST_F(DotBoardTest, LineStoreMatchesThePlainAlgorithm) {
    std::vector<int> path;
    for (int id = 1; id <= 12; ++id) path.push_back(id);
    bool sawIdInTwoPlaces = false;  // the odd runs do reach the board's unindexed path
    for (unsigned seed = 1; seed <= 40; ++seed) {
        open({path});
        PlainStore plain;
        // The seed is fixed, and the generator's raw values are used with % rather than through a
        // distribution. A seed and step named in a failure therefore replay the same joins
        // everywhere.
        std::mt19937 random(seed);
        // Mostly neighbour pairs, as the rules draw; odd pairs in half the runs.
        // (A line inside one chain doubles it, as the plain algorithm does: odd
        // runs stop before chains grow long.)
        const bool odd = seed % 2 == 0;
        for (int step = 0; step < 200; ++step) {
            std::size_t longest = 0;
            for (const auto& c : plain.chains) longest = std::max(longest, c.size());
            // Each doubling can take a chain from 40 dots to 80 and on to 160, so the run ends
            // once one has passed 64.
            if (longest > 64) break;
            const int a = 1 + static_cast<int>(random() % 12);
            int b = a + (random() % 2 ? 1 : -1);
            if (odd && random() % 5 == 0) b = 1 + static_cast<int>(random() % 12);
            // A neighbour of 0 or 13 falls outside the path. The step is skipped, so a run makes
            // fewer than 200 changes whenever this happens.
            if (b < 1 || b > 12) continue;
            if (random() % 3 == 0) {
                board_->removeDotFromDot(dot(a), dot(b), false, false);
                plain.remove(a, b);
            } else {
                // addDotToDot draws whatever pair it is given, even an odd one. The rules that
                // refuse such lines act when a save or a history entry is replayed.
                board_->addDotToDot(dot(a), dot(b), false, false);
                plain.add(a, b);
            }
            ASSERT_EQ(chains(), plain.chains) << "seed " << seed << " step " << step;
            ASSERT_EQ(lines(), plain.lines) << "seed " << seed << " step " << step;
            std::vector<int> all;
            for (const auto& c : plain.chains) all.insert(all.end(), c.begin(), c.end());
            std::sort(all.begin(), all.end());
            // After sorting, two equal ids next to each other mean that some dot is held twice,
            // either in two chains or within one.
            sawIdInTwoPlaces |= std::adjacent_find(all.begin(), all.end()) != all.end();
        }
        // The rule queries agree with the chains, index or not.
        for (int id = 1; id <= 12; ++id) {
            const std::vector<int>* chain = nullptr;
            // The first chain holding the id decides, so the board must answer from that same
            // chain when an id occurs in several.
            for (const auto& c : plain.chains) {
                if (PlainStore::has(c, id)) {
                    chain = &c;
                    break;
                }
            }
            const bool end = !chain || chain->front() == id || chain->back() == id;
            ASSERT_EQ(board_->isAloneOrPathEndingDot(dot(id)), end) << "seed " << seed << " id " << id;
        }
    }
    // Guards the test itself: if a change to the random mix stopped producing repeated ids, the
    // comparisons above would still pass without reaching that case.
    EXPECT_TRUE(sawIdInTwoPlaces);
}
