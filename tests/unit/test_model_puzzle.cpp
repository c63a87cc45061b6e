// The dot model opened for real: the game factory, BrGenPuzzle::loadPuzzle of
// a puzzle directory, play, close, reopen, and undo/redo of every step; and
// stale, foreign and damaged "save.xml" and "queue.xml" files.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/Clock.h"
#include "engine/platform/FileUtils.h"
#include "generic/app/BrGenPuzzle.h"
#include "generic/app/BrGenPuzzleFactory.h"
#include "generic/app/BrGenPuzzleParams.h"
#include "generic/model/BrGenModelHistory.h"
#include "linkolo/app/BrLnkPuzzleFactory.h"
#include "linkolo/format/BrLnkFormatPuzzle.h"
#include "linkolo/format/BrLnkFormatSave.h"
#include "linkolo/model/BrLnkModelBoard.h"
#include "linkolo/model/BrLnkModelLine.h"
#include "support/PuzzleSession.h"
#include "tests/support/TestSupport.h"
#include "tests/unit/test_model_support.h"

using engine::String;
using model_test::Recorder;
using model_test::toVectors;
using testing_support::readFile;
using testing_support::writeFile;
using Chains = std::vector<std::vector<int>>;
using Lines = std::set<std::pair<int, int>>;

namespace {

std::string fixture(const std::string& name) {
    return readFile(testing_support::fixturePath("model/" + name));
}

class ModelPuzzleTest : public ::testing::Test {
protected:
    void SetUp() override {
        BrLnkPuzzleFactory::initSharedFactory();
        dir_ = temp_.path() + "Linkolo/puzzles/lnk0/lnk001/";
        testing_support::makeDirs(dir_);
        writeCaf("1");
    }
    void TearDown() override { support::tearDown(); }

    void writeCaf(const std::string& variant) {
        std::string caf = fixture("caf.xml");
        caf.replace(caf.find("VARIANT"), 7, variant);
        writeFile(dir_ + "caf.xml", caf);
    }
    BrLnkModelBoard* open() { return support::openPuzzle(dir_); }
    static void close() { support::closePuzzle(); }
    static BrLnkModelBoard* board() { return support::mainBoard(); }
    static BrLnkFormatDot* dot(int id) { return board()->getSourceDot(id); }
    static void viewJoin(int active, int next) { support::joinDots(board(), active, next); }
    static Lines lines() {
        Lines out;
        for (engine::Ref* e : *board()->getLines()) {
            auto* line = static_cast<BrLnkModelLine*>(e);
            out.emplace(line->getDotId1_high(), line->getDotId2_low());
        }
        return out;
    }
    // What is drawn is always something the rules could draw, and the chains
    // are exactly the runs of the drawn lines.
    static void expectConsistent(const std::string& where) {
        BrLnkModelBoard* b = board();
        std::size_t linksInChains = 0;
        std::set<int> seen;
        for (const std::vector<int>& chain : toVectors(b->getChains())) {
            ASSERT_GE(chain.size(), 2u) << where;
            for (std::size_t i = 0; i < chain.size(); ++i) {
                EXPECT_TRUE(seen.insert(chain[i]).second) << where << ": id " << chain[i] << " in two chains";
                if (i > 0) {
                    EXPECT_EQ(chain[i], chain[i - 1] + 1) << where;
                    EXPECT_EQ(lines().count({chain[i], chain[i - 1]}), 1u) << where;
                    ++linksInChains;
                }
            }
        }
        EXPECT_EQ(linksInChains, b->getLines()->count()) << where;
        for (const auto& line : lines()) EXPECT_TRUE(b->isSolutionLine(line.first, line.second)) << where;
    }

    testing_support::TempDir temp_;
    std::string dir_;
    engine::ScopedManualClock clock_{1.7e9};
    testing_support::LogCapture log_;
};

}  // namespace

TEST_F(ModelPuzzleTest, TheGameFactoryMakesTheDotClasses) {
    BrGenPuzzleFactory* factory = BrGenPuzzleFactory::getSharedFactory();
    ASSERT_NE(dynamic_cast<BrLnkPuzzleFactory*>(factory), nullptr);
    EXPECT_EQ(factory->getReferenceCount(), 1u);  // the shared slot holds the only reference
    auto* made = dynamic_cast<BrLnkModelBoard*>(factory->createModelBoard());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getSource(), nullptr);
    EXPECT_EQ(made->getLines(), nullptr);
    EXPECT_EQ(made->getDotsCount(), 0);
    EXPECT_NE(dynamic_cast<BrLnkFormatPuzzle*>(factory->createFormatPuzzle()), nullptr);
    EXPECT_NE(dynamic_cast<BrLnkFormatSave*>(factory->createFormatSave()), nullptr);
}

TEST_F(ModelPuzzleTest, PlayCloseReopenThenUndoAndRedoEveryStep) {
    BrLnkModelBoard* b = open();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getHistory()->getFilePath(), dir_ + "queue.xml");
    EXPECT_EQ(b->getDotsCount(), 10);
    EXPECT_FALSE(b->getMultiLinePuzzle());

    // Joins in the board view's sequence, and one press that moves the active
    // dot without a line (0 0): each is one undo step.
    const std::vector<std::pair<int, int>> steps = {{1, 2}, {2, 3}, {3, 4}, {0, 0}, {7, 8}, {8, 9}, {5, 6}};
    std::vector<Lines> states{lines()};
    for (const auto& step : steps) {
        if (step.first == 0) {
            board()->activeDotChangedByPress(dot(7), dot(4));
        } else {
            viewJoin(step.first, step.second);
        }
        states.push_back(lines());
    }
    board()->undo(false);  // leave something to redo
    std::size_t at = states.size() - 2;
    const Chains chains = toVectors(board()->getChains());
    const int position = board()->getHistory()->getPosition();
    const int length = board()->getHistory()->getLength();
    ASSERT_EQ(lines(), states[at]);

    close();
    ASSERT_TRUE(engine::FileUtils::getInstance().isFileExist(dir_ + "queue.xml"));
    open();
    EXPECT_EQ(toVectors(board()->getChains()), chains);
    EXPECT_EQ(lines(), states[at]);
    EXPECT_EQ(board()->getHistory()->getPosition(), position);
    EXPECT_EQ(board()->getHistory()->getLength(), length);
    EXPECT_FALSE(board()->getHistory()->getIsDirty());

    // Every step back, in order, with the active dot each restores.
    Recorder recorder;
    for (; at > 0; --at) {
        ASSERT_TRUE(board()->hasUndo());
        board()->undo(false);
        EXPECT_EQ(lines(), states[at - 1]) << "undo to " << at - 1;
        expectConsistent("undo");
    }
    EXPECT_FALSE(board()->hasUndo());
    std::vector<int> restored;
    for (const std::string& e : recorder.take({NOTIFY_SET_ACTIVE_DOT})) {
        restored.push_back(std::stoi(e.substr(e.find(' ') + 1)));
    }
    EXPECT_EQ(restored, (std::vector<int>{8, 7, 4, 3, 2, 1}));

    for (at = 1; at < states.size(); ++at) {
        ASSERT_TRUE(board()->hasRedo());
        board()->redo();
        EXPECT_EQ(lines(), states[at]) << "redo to " << at;
        expectConsistent("redo");
    }
    EXPECT_FALSE(board()->hasRedo());
    EXPECT_FALSE(board()->getIsSolved());  // 6-7 is no line: the two paths stay apart
}

TEST_F(ModelPuzzleTest, HistoryAndSaveLieBesideTheDefinitionThatIsOpen) {
    writeCaf("3");
    open();
    EXPECT_TRUE(board()->getMultiLinePuzzle());
    viewJoin(1, 2);
    close();
    EXPECT_NE(readFile(dir_ + "save.xml").find("<path>1 2</path>"), std::string::npos);
    // Without a save to carry them over, the references and serial come from
    // the definition's header, and the first save is this one.
    EXPECT_NE(
        readFile(dir_ + "save.xml").find("<time firstSave=\"2023-11-14T22:13:20Z\" lastSave=\"2023-11-14T22:13:20Z\""),
        std::string::npos);
    EXPECT_NE(readFile(dir_ + "save.xml").find("familyRef=\"linkolo\" variantRef=\"3\" memberRef=\"\" serial=\"SN-1\""),
              std::string::npos);
    EXPECT_NE(readFile(dir_ + "queue.xml").find("dataType=\"hline\" cellIndex=\"2\" fromValue=\"1\" toValue=\"1\""),
              std::string::npos);

    // A second puzzle in another directory: the first one's files stay as
    // they are, even while its board is still held and changes.
    const std::string first = readFile(dir_ + "queue.xml");
    BrLnkModelBoard* retired = board();
    retired->retain();
    const std::string other = temp_.path() + "Linkolo/puzzles/lnk0/lnk002/";
    testing_support::makeDirs(other);
    writeFile(other + "caf.xml", readFile(dir_ + "caf.xml"));
    support::openPuzzle(other, "lnk002");
    retired->activeDotChangedByPress(retired->getSourceDot(3), nullptr);
    viewJoin(7, 8);
    close();
    retired->release();
    EXPECT_EQ(readFile(dir_ + "queue.xml"), first);
    EXPECT_NE(readFile(other + "queue.xml").find("cellIndex=\"8\""), std::string::npos);
}

TEST_F(ModelPuzzleTest, StaleForeignAndDamagedFilesNeverCorruptWhatIsDrawn) {
    struct Case {
        const char* save;
        const char* queue;
        Lines drawn;       // after opening
        bool historyKept;  // the queue was loaded
    } cases[] = {
        // A history without a stamp of its save is taken only when its lines are the save's.
        {"save_three_lines.xml", "queue_unstamped_agreeing.xml", {{2, 1}, {3, 2}, {4, 3}}, true},
        {"save_three_lines.xml", "queue_stale.xml", {{2, 1}, {3, 2}, {4, 3}}, false},
        {"save_three_lines.xml", "queue_foreign.xml", {{2, 1}, {3, 2}, {4, 3}}, false},
        {"save_three_lines.xml", "queue_broken.xml", {{2, 1}, {3, 2}, {4, 3}}, false},
        {"save_hostile_chains.xml", "queue_foreign.xml", {{2, 1}, {3, 2}, {4, 3}}, false},
        // A save of another definition or one that is not well-formed takes its history with it.
        {"save_foreign.xml", "queue_stale.xml", {}, false},
        {"save_damaged.xml", "queue_stale.xml", {}, false},
    };
    for (const Case& c : cases) {
        const std::string where = std::string(c.save) + " + " + c.queue;
        writeFile(dir_ + "save.xml", fixture(c.save));
        writeFile(dir_ + "queue.xml", fixture(c.queue));
        open();
        EXPECT_EQ(lines(), c.drawn) << where;
        EXPECT_FALSE(board()->getIsSolved()) << where;
        expectConsistent(where);
        EXPECT_EQ(board()->getHistory()->getLength() > 0, c.historyKept) << where;

        // Undo everything, then redo everything: each step keeps the drawing sound.
        for (int i = 0; i < 40 && board()->hasUndo(); ++i) {
            board()->undo(false);
            expectConsistent(where + " undo");
        }
        for (int i = 0; i < 40 && board()->hasRedo(); ++i) {
            board()->redo();
            expectConsistent(where + " redo");
        }
        // The next save holds exactly what is drawn.
        const Lines drawn = lines();
        close();
        open();
        EXPECT_EQ(lines(), drawn) << where;
        remove((dir_ + "save.xml").c_str());
        remove((dir_ + "queue.xml").c_str());
    }
}

TEST_F(ModelPuzzleTest, AForeignSaveReplacesItsHistoryFileAtTheNextClose) {
    writeFile(dir_ + "save.xml", fixture("save_foreign.xml"));
    writeFile(dir_ + "queue.xml", fixture("queue_stale.xml"));
    open();
    EXPECT_EQ(board()->getHistory()->getLength(), 0);
    close();
    open();
    EXPECT_EQ(board()->getHistory()->getLength(), 0);
    EXPECT_FALSE(board()->hasRedo());
}

TEST_F(ModelPuzzleTest, AnUnreadableDefinitionWritesNoHistory) {
    writeFile(dir_ + "caf.xml", "<puzzle><header>");
    writeFile(dir_ + "queue.xml", fixture("queue_stale.xml"));
    BrLnkModelBoard* b = open();
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(BrGenPuzzle::mainPuzzle()->getMayWriteFiles());
    b->activeDotChangedByPress(nullptr, nullptr);
    close();
    EXPECT_EQ(readFile(dir_ + "queue.xml"), fixture("queue_stale.xml"));
}

TEST_F(ModelPuzzleTest, AnUnreadableSaveKeepsItsHistoryFileUntilThePlayerChangesSomething) {
    writeFile(dir_ + "save.xml", fixture("save_damaged.xml"));
    writeFile(dir_ + "queue.xml", fixture("queue_stale.xml"));
    open();
    BrGenPuzzle* puzzle = BrGenPuzzle::mainPuzzle();
    EXPECT_TRUE(puzzle->getIsSaveFileProtected());
    EXPECT_EQ(board()->getHistory()->getLength(), 0);
    // A press only moves the active dot: the history changes, the save does not.
    board()->activeDotChangedByPress(dot(1), nullptr);
    close();
    EXPECT_EQ(readFile(dir_ + "save.xml"), fixture("save_damaged.xml"));
    EXPECT_EQ(readFile(dir_ + "queue.xml"), fixture("queue_stale.xml"));

    // A line is a change: both files are written, and belong together.
    viewJoin(1, 2);
    EXPECT_FALSE(puzzle->getIsSaveFileProtected());
    close();
    open();
    EXPECT_EQ(lines(), (Lines{{2, 1}}));
    board()->undo(false);
    EXPECT_TRUE(lines().empty());
}
