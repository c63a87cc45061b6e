// The generic model board and its undo/redo history: cells, map, selection,
// groups, undo/redo with their notifications, the save bookkeeping, and the
// history file.
#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Boxed.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/Clock.h"
#include "generic/app/BrGenModelUpdateNotification.h"
#include "generic/app/BrGenNotifications.h"
#include "generic/format/BrGenFormatSave.h"
#include "generic/model/BrGenModelBoard.h"
#include "generic/model/BrGenModelCellHistoryNode.h"
#include "generic/model/BrGenModelHistory.h"
#include "generic/model/BrGenModelHistoryNode.h"
#include "generic/model/BrGenModelPosition.h"
#include "generic/model/BrGenObjectXml.h"
#include "tests/support/TestSupport.h"
#include "tests/unit/test_model_support.h"

using engine::Integer;
using engine::String;

namespace {

using model_test::Recorder;

// A rows x cols grid whose solution of cell i is i + 1 and whose cells start
// empty. Its empty value is 0, not -1, to show that the generic algorithms
// go through the virtual table.
class GridBoard : public BrGenModelBoard {
public:
    GridBoard(int rows, int cols) : rows_(rows), cols_(cols) {}
    int emptyValue() const override { return 0; }
    // The base init runs first, then the lists and the cell map are filled together. An index is
    // row * cols + column, so row 1, column 2 of the 2x3 board is cell 5 with solution 6.
    bool init(BrGenFormatData* data, BrGenFormatSave* save) override {
        BrGenModelBoard::init(data, save);
        for (int r = 0; r < rows_; ++r) {
            for (int c = 0; c < cols_; ++c) {
                const int index = r * cols_ + c;
                getSolutionValues()->addObject(Integer::create(index + 1));
                getCurrentValues()->addObject(Integer::create(0));
                getInitialValues()->addObject(Integer::create(0));
                setCellIndex(index, r, c);
            }
        }
        // Counting has to wait until the lists are filled, since it depends on the current and
        // solution values. Here all cells hold 0 and solutions start at 1, so no cell counts as
        // solved.
        calculateSolvedCellsCount();
        return true;
    }

private:
    int rows_;
    int cols_;
};

class ModelBoardTest : public ::testing::Test {
protected:
    void SetUp() override {
        board_ = new GridBoard(2, 3);
        board_->init(nullptr, nullptr);
        // The recorder is made after the board is set up, so each test's expected list starts with
        // the test's own actions.
        recorder_ = new Recorder();
    }
    void TearDown() override {
        recorder_->release();
        board_->release();
        // The pool is drained after both releases, so objects autoreleased during one test do not
        // live on into the next.
        engine::AutoreleasePool::getInstance().drain();
    }
    // Reads the cells back through the board in index order, so a test can compare the whole board
    // with one list.
    std::vector<int> values() const {
        std::vector<int> out;
        for (int i = 0; i < board_->getCellsCount(); ++i) out.push_back(board_->getCellCurrent(i));
        return out;
    }

    GridBoard* board_ = nullptr;
    Recorder* recorder_ = nullptr;
};

}  // namespace

TEST_F(ModelBoardTest, CellMapAndNeighbourhood) {
    EXPECT_EQ(board_->getRowsCount(), 2);
    EXPECT_EQ(board_->getColsCount(), 3);
    EXPECT_EQ(board_->getCellsCount(), 6);
    EXPECT_EQ(board_->getCellIndex(1, 2), 5);
    // A position off the board gives INT_MIN, whether the row or the column is out of range and
    // also when it is negative. Callers must test for that value and not for -1.
    EXPECT_EQ(board_->getCellIndex(2, 0), INT_MIN);
    EXPECT_EQ(board_->getCellIndex(0, 3), INT_MIN);
    EXPECT_EQ(board_->getCellIndex(-1, 0), INT_MIN);
    EXPECT_TRUE(board_->getCellPosition(4)->isEqualToPosition(1, 1));
    // The expectation compares pointers, so a bad index has to return the shared null position
    // itself and not an equal copy.
    EXPECT_EQ(board_->getCellPosition(6), BrGenModelPosition::nullPosition());
    EXPECT_EQ(board_->getCellPosition(-1), BrGenModelPosition::nullPosition());
    // The arguments are a cell, a row offset and a column offset. Cell 1 is at (0, 1), and one row
    // down is (1, 1), which is cell 4. Column 9 is off the board.
    EXPECT_EQ(board_->getCellIndexOffset(1, 1, 0), 4);
    EXPECT_EQ(board_->getCellIndexOffset(0, 0, 9), INT_MIN);

    // Corner cell 0: self, 4 orthogonal, 4 diagonal; five are off the board.
    engine::Array* around = board_->getCellsAroundCell(0, true, true, true);
    std::vector<int> cells;
    for (engine::Ref* e : *around) cells.push_back(static_cast<Integer*>(e)->getValue());
    // Neighbours off the board keep their slot as INT_MIN, so the list has nine entries even for a
    // corner. From cell 0, 3 is below, 1 is to the right and 4 is the diagonal between them.
    EXPECT_EQ(cells, (std::vector<int>{0, 3, 1, INT_MIN, INT_MIN, 4, INT_MIN, INT_MIN, INT_MIN}));
    // Index 6 is one past the last cell, so there is no centre to start from and the list is
    // empty, without INT_MIN entries.
    EXPECT_EQ(board_->getCellsAroundCell(6, true, true, true)->count(), 0u);
    EXPECT_EQ(board_->getCellsAroundCell(2, false, true, false)->count(), 4u);

    // A skipped row holds the placeholder, which reads as no row.
    board_->setCellIndex(10, 4, 0);
    // Writing to row 4 grows the map from two rows to five, which leaves rows 2 and 3 as the
    // skipped ones.
    EXPECT_EQ(board_->getRowsCount(), 5);
    EXPECT_EQ(board_->getCellIndex(3, 0), INT_MIN);
    EXPECT_EQ(board_->getCellIndex(4, 0), 10);
}

TEST_F(ModelBoardTest, CellChangesCountAndNotifyThroughTheVirtualTable) {
    EXPECT_TRUE(board_->getIsEmpty());
    EXPECT_TRUE(board_->getIsCleared());
    EXPECT_EQ(board_->getFilledCellsCount(), 0);  // 0 is this board's empty value

    board_->setCellCurrent(1, 2, true, nullptr);  // right
    board_->setCellCurrent(2, 9, true, nullptr);  // wrong
    // Cell 1 has solution 2 and cell 2 has solution 3, so the values 2 and 9 give one solved cell
    // and one error, and both count as filled.
    EXPECT_EQ(board_->getSolvedCellsCount(), 1);
    EXPECT_EQ(board_->getFilledCellsCount(), 2);
    EXPECT_EQ(board_->getErrorsInPuzzle(), 1);
    EXPECT_FALSE(board_->getIsEmpty());
    // Each recorded line ends with the cell index, the old value and the new value.
    EXPECT_EQ(recorder_->take(), (std::vector<std::string>{NOTIFY_CELL_CHANGED + std::string(" 1 0 2"),
                                                           NOTIFY_CELL_CHANGED + std::string(" 2 0 9")}));

    // An equal value (a different object) changes nothing and posts nothing.
    const int length = board_->getHistory()->getLength();
    board_->setCellCurrent(1, 2, true, nullptr);
    // Indexes past either end of the board are ignored in the same way: no history entry and no
    // notification.
    board_->setCellCurrent(17, 2, true, nullptr);
    board_->setCellCurrent(-1, 2, true, nullptr);
    EXPECT_EQ(board_->getHistory()->getLength(), length);
    EXPECT_TRUE(recorder_->take().empty());

    // Clearing resets the cells and drops the history as one action. It posts a single
    // notification in place of one for each changed cell.
    board_->clear();
    EXPECT_EQ(values(), (std::vector<int>(6, 0)));
    EXPECT_TRUE(board_->getIsCleared());
    EXPECT_FALSE(board_->hasUndo());
    EXPECT_EQ(recorder_->take(), std::vector<std::string>{NOTIFY_CLEARED});

    board_->solve();
    EXPECT_TRUE(board_->getIsSolved());
    EXPECT_TRUE(board_->getIsFilled());
    EXPECT_EQ(values(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(recorder_->take(), std::vector<std::string>{NOTIFY_SOLVED});
}

TEST_F(ModelBoardTest, SelectionPostsOnlyWhenItMoves) {
    board_->setSelectedCell(1, 1);
    // This position is a different object with the same row and column, so the comparison is by
    // value and nothing is posted.
    board_->setSelectedCell(BrGenModelPosition::create(1, 1));
    // A position off the board becomes the null position. That is still a move away from cell 4,
    // so it is posted, with INT_MIN printed as the index.
    board_->setSelectedCell(5, 5);
    EXPECT_EQ(recorder_->take(),
              (std::vector<std::string>{NOTIFY_SELECTED_CHANGED + std::string(" 4 -1 -1"),
                                        NOTIFY_SELECTED_CHANGED + std::string(" -2147483648 -1 -1")}));
    EXPECT_EQ(board_->getSelectedCell(), BrGenModelPosition::nullPosition());
}

TEST_F(ModelBoardTest, GroupsNestAndUndoAsOneStep) {
    // An empty group leaves the history as it was, but is announced.
    board_->startHistoryGroup();
    board_->endHistoryGroup();
    // The start marker must not stay behind when a group closes empty, or a later undo would find
    // a step that changes nothing.
    EXPECT_EQ(board_->getHistory()->getLength(), 0);
    EXPECT_EQ(recorder_->take(), (std::vector<std::string>{NOTIFY_GROUP_START, NOTIFY_GROUP_END}));

    board_->startHistoryGroup();
    board_->setCellCurrent(0, 7, true, nullptr);
    // The inner group adds to the depth but does not become a step of its own. The undo and redo
    // below post a single group start and end around both changes.
    board_->startHistoryGroup();
    board_->setCellCurrent(1, 8, true, nullptr);
    board_->endHistoryGroup();
    board_->endHistoryGroup();
    EXPECT_EQ(board_->getGroupDepth(), 0);
    recorder_->take();

    board_->undo(false);
    EXPECT_EQ(values(), (std::vector<int>(6, 0)));
    // Undo walks backwards, so cell 1 is restored before cell 0 and each line shows the values
    // swapped (8 to 0, then 7 to 0). The group start is still posted before the changes and the
    // group end after them.
    EXPECT_EQ(recorder_->take(), (std::vector<std::string>{
                                     NOTIFY_UNDO_START, NOTIFY_GROUP_START, NOTIFY_CELL_CHANGED + std::string(" 1 8 0"),
                                     NOTIFY_CELL_CHANGED + std::string(" 0 7 0"), NOTIFY_GROUP_END, NOTIFY_UNDO_END}));
    EXPECT_FALSE(board_->hasUndo());
    board_->redo();
    EXPECT_EQ(values(), (std::vector<int>{7, 8, 0, 0, 0, 0}));
    // Redo replays in the original order, cell 0 and then cell 1, inside the same kind of bracket.
    EXPECT_EQ(recorder_->take(), (std::vector<std::string>{
                                     NOTIFY_REDO_START, NOTIFY_GROUP_START, NOTIFY_CELL_CHANGED + std::string(" 0 0 7"),
                                     NOTIFY_CELL_CHANGED + std::string(" 1 0 8"), NOTIFY_GROUP_END, NOTIFY_REDO_END}));

    // Undo with nothing to undo posts nothing; undo with trim drops the redo.
    board_->undo(true);
    EXPECT_FALSE(board_->hasRedo());
    recorder_->take();
    board_->undo(false);
    EXPECT_TRUE(recorder_->take().empty());
}

TEST_F(ModelBoardTest, OpenHistoryGroupReopensTheGroupJustClosed) {
    board_->startHistoryGroup();
    board_->setCellCurrent(0, 7, true, nullptr);
    board_->endHistoryGroup();
    // Reopening lets the change to cell 1 join the group that already holds cell 0. The single
    // undo below takes back both, and nothing is left to undo.
    board_->openHistoryGroup();
    EXPECT_EQ(board_->getGroupDepth(), 1);
    board_->setCellCurrent(1, 8, true, nullptr);
    board_->endHistoryGroup();
    board_->undo(false);
    EXPECT_EQ(values(), (std::vector<int>(6, 0)));
    EXPECT_FALSE(board_->hasUndo());

    // With an empty history, ending groups only resets the depth.
    board_->undo(true);
    board_->getHistory()->reset();
    board_->startHistoryGroup();
    board_->startHistoryGroup();
    // The reset removes the start markers while the depth is still 2. The one endHistoryGroup()
    // that follows brings the depth straight to 0 and posts nothing, so the board does not stay
    // inside a group that has no entries.
    board_->getHistory()->reset();
    recorder_->take();
    board_->endHistoryGroup();
    EXPECT_EQ(board_->getGroupDepth(), 0);
    EXPECT_TRUE(recorder_->take().empty());
}

TEST_F(ModelBoardTest, SolvingByChangesClearsTheHistory) {
    // The sixth change completes the solution, and from then on neither undo nor redo is offered,
    // so a finished board cannot be stepped back.
    for (int i = 0; i < 6; ++i) board_->setCellCurrent(i, i + 1, true, nullptr);
    EXPECT_TRUE(board_->getIsSolved());
    EXPECT_FALSE(board_->hasUndo());
    EXPECT_FALSE(board_->hasRedo());
}

TEST_F(ModelBoardTest, DamagedMarkersNeverSwallowTheWholeHistory) {
    BrGenModelHistory* history = board_->getHistory();
    board_->setCellCurrent(0, 7, true, nullptr);
    board_->setCellCurrent(1, 8, true, nullptr);
    // An unmatched start marker and a marker of a game kind, as a damaged file could hold.
    history->add(BrGenModelHistoryNode::create(HISTORY_GROUP_START));
    history->add(BrGenModelHistoryNode::create(HISTORY_LINE));
    board_->setCellCurrent(2, 9, true, nullptr);
    board_->undo(false);
    EXPECT_EQ(values(), (std::vector<int>{7, 8, 0, 0, 0, 0}));
    // The game-kind marker is stepped over and the unmatched start marker ends
    // its own scan: no undo ever takes back more than the one change before it.
    board_->undo(false);
    board_->undo(false);
    EXPECT_EQ(values(), (std::vector<int>{7, 8, 0, 0, 0, 0}));
    board_->undo(false);
    EXPECT_EQ(values(), (std::vector<int>{7, 0, 0, 0, 0, 0}));
    board_->redo();
    EXPECT_EQ(values(), (std::vector<int>{7, 8, 0, 0, 0, 0}));
    // Redo of the group left open runs to the end of the history: one change.
    board_->redo();
    EXPECT_EQ(values(), (std::vector<int>{7, 8, 9, 0, 0, 0}));
}

TEST_F(ModelBoardTest, UpdateFillsTheBookkeepingFromTheHeldSave) {
    // The clock is fixed so that the times can be compared exactly. The half second does not
    // appear in the saved text, which has whole seconds.
    engine::ScopedManualClock clock(1.7e9 + 0.5);  // 2023-11-14T22:13:20Z
    auto* held = new BrGenFormatSave();
    held->setFamilyRef(String::create("linkolo"));
    held->setMemberRef(String::create("m-1"));
    held->setFirstSave(String::create("2020-01-01T00:00:00Z"));
    held->setTotal(0);
    board_->init(nullptr, held);
    // The test gives up its reference before update() needs the values, so the board has to keep
    // what it needs from the held save alive itself.
    held->release();

    auto* record = new BrGenFormatSave();
    board_->update(record);
    EXPECT_EQ(record->getFamilyRef()->str(), "linkolo");
    EXPECT_EQ(record->getMemberRef()->str(), "m-1");
    EXPECT_EQ(record->getLastSave()->str(), "2023-11-14T22:13:20Z");
    // A held total of 0 starts a new play-through.
    EXPECT_EQ(record->getFirstSave()->str(), record->getLastSave()->str());
    EXPECT_FALSE(record->getSolved());
    // The record just filled becomes the board's held save, so the next update() takes its
    // bookkeeping from this object.
    EXPECT_EQ(board_->getSave(), record);

    // A total other than 0 continues the play-through: the first save time is carried over, while
    // the last save time moves on with the clock by 60 seconds.
    record->setTotal(30);
    clock.clock().advance(60);
    auto* next = new BrGenFormatSave();
    board_->update(next);
    EXPECT_EQ(next->getFirstSave()->str(), "2023-11-14T22:13:20Z");
    EXPECT_EQ(next->getLastSave()->str(), "2023-11-14T22:14:20Z");
    record->release();
    next->release();
}

// History list and file.

namespace {

// Builds a change of one cell without a payload, for tests where just the order and number of
// entries matter.
BrGenModelCellHistoryNode* cell(int index, int from, int to) {
    return BrGenModelCellHistoryNode::create(index, Integer::create(from), Integer::create(to), nullptr);
}

std::string fixture(const std::string& name) {
    return testing_support::readFile(testing_support::fixturePath("model/" + name));
}

}  // namespace

TEST(ModelHistoryTest, ListPositionAndDirtyTracking) {
    BrGenModelHistory* history = BrGenModelHistory::create("", false);
    EXPECT_EQ(history->peek(), nullptr);
    // Resetting a history that is already empty changes nothing, so it must not become dirty. The
    // reset further down does remove entries and does set the flag.
    history->reset();
    EXPECT_FALSE(history->getIsDirty());

    BrGenModelCellHistoryNode* e0 = cell(0, 0, 1);
    history->add(e0);
    history->add(cell(1, 0, 1));
    history->add(cell(2, 0, 1));
    history->undo();
    history->undo();
    BrGenModelCellHistoryNode* e3 = cell(3, 0, 1);
    // Two undos have moved the position from 3 to 1. Adding here drops the two entries after it
    // and appends the new one, which leaves e0 and e3.
    history->add(e3);
    ASSERT_EQ(history->getLength(), 2);
    EXPECT_EQ(history->getPosition(), 2);
    EXPECT_EQ(history->getEntries()->objectAtIndex(0), e0);
    EXPECT_EQ(history->peek(), e3);
    // The offset counts from the position. With position 2, an offset of -2 reads index 0, and an
    // offset of 0 reads index 2, which is past the end and gives null.
    EXPECT_EQ(history->peekAfter(-2), e0);
    EXPECT_EQ(history->peekAfter(0), nullptr);

    BrGenModelHistoryNode* undone = history->undo();
    // Undo and redo hand back the same entry object and just move the position over it. A redo at
    // the end returns null and leaves the position alone.
    EXPECT_EQ(history->redo(), undone);
    EXPECT_EQ(history->getPosition(), 2);
    EXPECT_EQ(history->redo(), nullptr);
    history->reset();
    EXPECT_EQ(history->getLength(), 0);
    EXPECT_TRUE(history->getIsDirty());
    engine::AutoreleasePool::getInstance().drain();
}

TEST(ModelHistoryTest, SavedAndReloadedHistoryIsTheSame) {
    testing_support::TempDir dir;
    const std::string path = dir.file("queue.xml");
    BrGenModelHistory* history = BrGenModelHistory::create(path, true);
    EXPECT_EQ(history->getLength(), 0);  // no file: empty, silently
    history->add(BrGenModelHistoryNode::create(HISTORY_GROUP_START));
    pugi::xml_document payload;
    pugi::xml_node source = payload.append_child("anything");
    source.append_attribute("k").set_value("v");
    source.append_child("child").append_child("leaf").append_attribute("n").set_value(3);
    history->add(BrGenModelCellHistoryNode::create(HISTORY_LINE, 6, Integer::create(5), Integer::create(1),
                                                   BrGenObjectXml::create(source)));
    history->add(BrGenModelHistoryNode::create(HISTORY_GROUP_END));
    // One undo before saving puts the position at 2 of 3, so the file has to keep the position and
    // the entry that can still be redone.
    history->undo();
    ASSERT_TRUE(history->save());
    EXPECT_FALSE(history->getIsDirty());

    const std::string text = testing_support::readFile(path);
    EXPECT_NE(text.find("<?xml"), std::string::npos);
    // This is a plain text match, so the attribute order, the tab and the spelling "hline" for
    // HISTORY_LINE are all part of the file format that is checked.
    EXPECT_NE(
        text.find(
            "\t<node dataType=\"hline\" cellIndex=\"6\" fromValue=\"5\" toValue=\"1\" class=\"CellHistoryNode\">"),
        std::string::npos);
    EXPECT_NE(text.find("<node dataType=\"group_start\" class=\"HistoryNode\" />"), std::string::npos);

    BrGenModelHistory* loaded = BrGenModelHistory::create(path, true);
    ASSERT_EQ(loaded->getLength(), 3);
    EXPECT_EQ(loaded->getPosition(), 2);
    EXPECT_FALSE(loaded->getIsDirty());
    auto* entry = dynamic_cast<BrGenModelCellHistoryNode*>(loaded->getEntries()->objectAtIndex(1));
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->isDataType(HISTORY_LINE));
    EXPECT_EQ(entry->getCellIndex(), 6);
    EXPECT_EQ(BrGenModelCellHistoryNode::intOf(entry->getFromValue()), 5);
    EXPECT_EQ(BrGenModelCellHistoryNode::intOf(entry->getToValue()), 1);
    ASSERT_NE(entry->getData(), nullptr);
    pugi::xml_node object = entry->getData()->getObjectNode();
    EXPECT_STREQ(object.attribute("k").value(), "v");
    EXPECT_EQ(object.child("child").child("leaf").attribute("n").as_int(), 3);
    // The payload must come back with its one child, so a reader that copied the children twice
    // would fail here.
    EXPECT_EQ(std::distance(object.children().begin(), object.children().end()), 1);
    EXPECT_TRUE(
        static_cast<BrGenModelHistoryNode*>(loaded->getEntries()->objectAtIndex(0))->isDataType(HISTORY_GROUP_START));

    // Written by its owner only when changed; the closing notifications are
    // not the history's business.
    testing_support::writeFile(path, "sentinel");
    EXPECT_TRUE(loaded->saveIfDirty());
    EXPECT_EQ(testing_support::readFile(path), "sentinel");
    // Moving the position from 2 to 1 is enough to make the history dirty, even though no entry
    // was added or removed.
    loaded->undo();
    engine::NotificationCenter::getInstance().postNotification(NOTIFY_SYSTEM_PUZZLE_CLOSING);
    EXPECT_EQ(testing_support::readFile(path), "sentinel");
    EXPECT_TRUE(loaded->saveIfDirty());
    EXPECT_NE(testing_support::readFile(path), "sentinel");
    engine::AutoreleasePool::getInstance().drain();

    // Adding after a reload drops what could be redone, decoded or not.
    BrGenModelHistory* again = BrGenModelHistory::create(path, true);
    ASSERT_EQ(again->getLength(), 3);
    ASSERT_EQ(again->getPosition(), 1);  // as saved after the undo above
    // The position is 1, so entries 1 and 2 are dropped and the new cell takes index 1. The group
    // start at index 0 stays.
    again->add(cell(9, 0, 1));
    ASSERT_EQ(again->getLength(), 2);
    EXPECT_TRUE(again->peekAfter(-2)->isDataType(HISTORY_GROUP_START));
    EXPECT_EQ(static_cast<BrGenModelCellHistoryNode*>(again->peek())->getCellIndex(), 9);
    engine::AutoreleasePool::getInstance().drain();
}

TEST(ModelHistoryTest, FilesLoadDefensively) {
    struct Case {
        const char* fixture;
        int length;
        int position;
        bool warns;
    } cases[] = {
        {"queue_position_beyond.xml", 3, 3, false},     // position 7, three nodes
        {"queue_position_negative.xml", 3, 3, false},   // position -1
        {"queue_foreign_nodes.xml", 2, 1, false},       // other element names and an unknown class skipped
        {"queue_broken.xml", 0, 0, true},               // not well-formed
        {"queue_missing_attributes.xml", 2, 0, false},  // entries kept with defaults
    };
    testing_support::TempDir dir;
    for (const Case& c : cases) {
        // A new capture for each case keeps a warning from one file from counting for the next.
        testing_support::LogCapture log;
        const std::string path = dir.file("queue.xml");
        testing_support::writeFile(path, fixture(c.fixture));
        BrGenModelHistory* history = BrGenModelHistory::create(path, true);
        EXPECT_EQ(history->getLength(), c.length) << c.fixture;
        EXPECT_EQ(history->getPosition(), c.position) << c.fixture;
        // The expectation works both ways: the file that cannot be parsed must log this exact
        // warning, and the files that are merely odd must load without it.
        EXPECT_EQ(log.contains("BrGenModelHistory::init -> data file " + path + " load error.", engine::kLogWarn),
                  c.warns)
            << c.fixture;
        engine::AutoreleasePool::getInstance().drain();
    }
}

TEST(ModelHistoryTest, MissingAttributesAreReportedButReadingGoesOn) {
    pugi::xml_document document;
    pugi::xml_node element = document.append_child("node");
    element.append_attribute("dataType").set_value("default");
    element.append_attribute("toValue").set_value(4);
    auto* entry = new BrGenModelCellHistoryNode();
    String* error = nullptr;
    EXPECT_FALSE(entry->initWithCoder(element, &error));
    ASSERT_NE(error, nullptr);
    // Both cellIndex and fromValue are missing, but the reported error is the one for fromValue.
    // The toValue is still read, and the index falls back to 0.
    EXPECT_EQ(error->str(), "generic/model/BrGenModelCellHistoryNode::initWithCoder: fromValue empty");
    EXPECT_EQ(BrGenModelCellHistoryNode::intOf(entry->getToValue()), 4);
    EXPECT_EQ(entry->getCellIndex(), 0);
    entry->release();
    engine::AutoreleasePool::getInstance().drain();
}

TEST(ModelHistoryTest, AFailedWriteKeepsTheHistoryDirty) {
    testing_support::TempDir dir;
    testing_support::LogCapture log;
    // The directory is not created, so the file cannot be opened for writing.
    BrGenModelHistory* history = BrGenModelHistory::create(dir.file("missing-dir/queue.xml"), false);
    history->add(cell(0, 0, 1));
    EXPECT_FALSE(history->save());
    // The flag must survive a failed save, or a later saveIfDirty() would take the history as
    // written and the change would be lost.
    EXPECT_TRUE(history->getIsDirty());
    EXPECT_TRUE(log.contains("BrGenModelHistory::save", engine::kLogError));
    engine::AutoreleasePool::getInstance().drain();
}

TEST(ModelHistoryTest, ADeeplyNestedPayloadIsDroppedNotSavedAtQuadraticCost) {
    testing_support::TempDir dir;
    testing_support::LogCapture log;
    const std::string path = dir.file("queue.xml");
    // Builds one element inside another, so nested(2) gives two opening tags followed by two
    // closing tags.
    auto nested = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i) text += "<a k=\"v\">";
        for (int i = 0; i < depth; ++i) text += "</a>";
        return text;
    };
    const std::string node =
        "<node dataType=\"default\" cellIndex=\"1\" fromValue=\"0\" toValue=\"2\" "
        "class=\"CellHistoryNode\"><data>";
    // The first payload is far beyond the limit and the second is exactly at it, which shows that
    // kMaxDepth itself is still accepted.
    testing_support::writeFile(path, "<history>" + node + nested(1000000) + "</data></node>" + node +
                                         nested(BrGenObjectXml::kMaxDepth) + "</data></node></history>");
    BrGenModelHistory* history = BrGenModelHistory::create(path, true);
    ASSERT_EQ(history->getLength(), 2);
    auto* deep = dynamic_cast<BrGenModelCellHistoryNode*>(history->getEntries()->objectAtIndex(0));
    auto* shallow = dynamic_cast<BrGenModelCellHistoryNode*>(history->getEntries()->objectAtIndex(1));
    ASSERT_TRUE(deep && shallow);
    // Just the payload is dropped. The entry stays with its cell index, so the order of the
    // history and its position keep their meaning.
    EXPECT_EQ(deep->getData(), nullptr);
    EXPECT_EQ(deep->getCellIndex(), 1);
    ASSERT_NE(shallow->getData(), nullptr);
    EXPECT_TRUE(log.contains("nested deeper", engine::kLogWarn));
    history->undo();
    EXPECT_TRUE(history->save());
    // A million levels take 9 + 4 bytes each, about 13 MB, so a small file shows that the dropped
    // payload is not written back.
    EXPECT_LT(testing_support::readFile(path).size(), 4000u);
    engine::AutoreleasePool::getInstance().drain();
}

namespace {

// Raw format prints without indentation or line breaks, so the expected trees can be written as
// single strings.
std::string flat(pugi::xml_node node) {
    std::ostringstream out;
    node.print(out, "", pugi::format_raw);
    return out.str();
}

}  // namespace

TEST(ObjectXmlTest, CopyXmlNodeCopiesOnceEvenOntoItselfOrIntoItsOwnDescendant) {
    const char* source = "<s a=\"1\" b=\"2\"><c x=\"3\"><d/></c>text<e/></s>";
    // Attributes and child elements are appended to what the destination has, its name stays, and
    // loose text is not copied. The copied c has neither the new attributes nor the new children,
    // so the copy must work from the source as it was before the first change. Otherwise it would
    // meet its own output.
    struct Case {
        const char* what;
        const char* destination;  // path from the source element; "" for the source itself, "-" for another tree
        const char* expected;     // the source element afterwards, or the other tree's
    } cases[] = {
        {"another tree", "-", "<t a=\"1\" b=\"2\"><c x=\"3\"><d/></c><e/></t>"},
        {"onto itself", "",
         "<s a=\"1\" b=\"2\" a=\"1\" b=\"2\"><c x=\"3\"><d/></c>text<e/><c x=\"3\"><d/></c><e/></s>"},
        {"into its child", "c",
         "<s a=\"1\" b=\"2\"><c x=\"3\" a=\"1\" b=\"2\"><d/><c x=\"3\"><d/></c><e/></c>text<e/></s>"},
        {"into its grandchild", "c/d",
         "<s a=\"1\" b=\"2\"><c x=\"3\"><d a=\"1\" b=\"2\"><c x=\"3\"><d/></c><e/></d></c>text<e/></s>"},
    };
    for (const Case& c : cases) {
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string(source));
        pugi::xml_node s = document.document_element();
        pugi::xml_document other;
        pugi::xml_node destination = s;
        if (std::string(c.destination) == "-") {
            destination = other.append_child("t");
        } else if (*c.destination) {
            // The path is relative to the source element, so "c/d" leads to the grandchild. The
            // empty path skips this branch and leaves the source as its own destination.
            destination = s.first_element_by_path(c.destination);
        }
        // A path that finds nothing gives an empty node handle, which tests as false and stops the
        // test before the copy.
        ASSERT_TRUE(destination) << c.what;
        BrGenObjectXml::copyXmlNode(destination, s);
        // Within one tree the whole source element is printed, so a change outside the destination
        // would show up too. For another tree, the destination is printed.
        EXPECT_EQ(flat(destination.root() == document.root() ? s : destination), c.expected) << c.what;
    }
}
