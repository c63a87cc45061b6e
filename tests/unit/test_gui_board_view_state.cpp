// The board's view-state file "gui.xml": what is written, what is read back,
// damaged and hostile files, the closing order, the reset on clearing, and
// the lifecycle steps around it.

#include <cmath>

#include "engine/actions/ScaleTo.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "generic/model/BrGenModelPosition.h"
#include "tests/unit/gui_board_test_support.h"

using board_test::BoardTest;
using board_test::TestGuiBoard;
using engine::Point;
using testing_support::readFile;
using testing_support::writeFile;

namespace {

// Checks how a board stores its zoom, position and cursor cell in gui.xml and restores them from
// there. A test may first plant a file; then show() opens the puzzle, the view is changed, and
// close() posts a closing notification. Results are read from the board, from the model's selected
// cell and from the text of the file. Opening writes the file when there is none, so several tests
// delete it again before the step whose writing they examine. reopen() puts a second board on the
// same directory, so that saving and loading are tested against each other.
class BoardViewStateTest : public BoardTest {
protected:
    bool guiExists() const { return engine::FileUtils::getInstance().isFileExist(guiPath()); }
    // Nothing is saved by a direct call here: the board and the puzzle have to react to the
    // notification. The tests look at the files as soon as this returns, so the whole save has to
    // happen inside the post.
    void close(const char* name = NOTIFY_SYSTEM_PUZZLE_CLOSING) {
        engine::NotificationCenter::getInstance().postNotification(name);
    }
    // The row and column the model has selected.
    std::pair<int, int> selected() {
        BrGenModelPosition* p = model()->getSelectedCell();
        // With no selection the pair is (-99, -99), which no expected cell equals, so a lost
        // selection fails the comparison instead of crashing the test.
        return p ? std::make_pair(p->getRow(), p->getCol()) : std::make_pair(-99, -99);
    }
    // A new board on the same directory, as when the puzzle is opened again.
    TestGuiBoard* reopen(int rows = 10, int cols = 11) {
        // The old board is detached first, while the pointer is still good, so that it cannot
        // answer notifications meant for its successor. The director reset and the pool drain then
        // drop the old scene's objects before show() builds the new ones.
        if (board_) board_->removeAllObservers();
        engine::Director::getInstance()->reset();
        engine::AutoreleasePool::getInstance().drain();
        board_ = nullptr;
        return show(rows, cols);
    }
};

TEST_F(BoardViewStateTest, FirstOpeningResetsAndWritesTheFile) {
    EXPECT_FALSE(guiExists());
    TestGuiBoard* board = show();
    ASSERT_NE(board, nullptr);
    // The fitted zoom, the cursor on the centre cell (row 4, column 5).
    EXPECT_FLOAT_EQ(board->getScale(), 280.0f / 275);
    // Cells are 25 wide and rows count from the top: column 5 gives 5 * 25 + 12.5 = 137.5, and row
    // 4 of 10 gives (9 - 4) * 25 + 12.5 = 137.5.
    EXPECT_EQ(board->getCursor()->getPosition(), Point(137.5f, 137.5f));
    EXPECT_EQ(selected(), std::make_pair(4, 5));
    EXPECT_FLOAT_EQ(board->getLastZoom(), 1.0f);  // only loading sets it
    // The text carries six significant digits, so 280 / 275 is written as 1.01818. The x of 20
    // centres the 280 wide board in the 320 wide window.
    EXPECT_EQ(readFile(guiPath()),
              "<?xml version=\"1.0\"?>\n"
              "<gui>\n"
              "\t<Scale value=\"1.01818\" />\n"
              "\t<Position x=\"20\" y=\"205.455\" />\n"
              "\t<Cursor row=\"4\" col=\"5\" />\n"
              "</gui>\n");
}

TEST_F(BoardViewStateTest, RoundTripThroughClosingAndOpeningAgain) {
    TestGuiBoard* board = show();
    board->setFitZoom(false);
    board->zoom(2.25f, Point(0, 0));
    board->pan(Point(-80, -60), nullptr);
    // The offset is in unscaled board units even at zoom 2.25: -75 / 25 is three columns and 50 /
    // 25 two rows, which leads from (4, 5) to (2, 2).
    board->refreshCursorLocation(Point(-75, 50));  // three cells left, two up
    EXPECT_EQ(selected(), std::make_pair(2, 2));
    close();
    EXPECT_EQ(readFile(guiPath()),
              "<?xml version=\"1.0\"?>\n"
              "<gui>\n"
              "\t<Scale value=\"2.25\" />\n"
              "\t<Position x=\"-80\" y=\"-60\" />\n"
              "\t<Cursor row=\"2\" col=\"2\" />\n"
              "</gui>\n");

    board = reopen();
    EXPECT_FLOAT_EQ(board->getScale(), 2.25f);
    EXPECT_FLOAT_EQ(board->getLastZoom(), 2.25f);
    EXPECT_EQ(board->getPosition(), Point(-80, -60));
    // The cursor node has to follow the loaded cell as well as the model: column 2 gives 2 * 25 +
    // 12.5 = 62.5, row 2 gives (9 - 2) * 25 + 12.5 = 187.5.
    EXPECT_EQ(board->getCursor()->getPosition(), Point(62.5f, 187.5f));
    EXPECT_EQ(selected(), std::make_pair(2, 2));
}

// One stored file and the view expected after loading it. Positions are the clamped ones: at scale
// 2 the board is 500 high, and a stored y of -100 becomes -40 so that its top edge stays at 460,
// the same edge as in the fitted view (205.4545 + 254.5455).
struct StoredCase {
    const char* name;
    const char* file;
    float scale;
    Point position;
    int row, col;
};

TEST_F(BoardViewStateTest, StoredValuesAreClampedAndMissingOnesTakeTheDefaults) {
    const float fit = 280.0f / 275;
    const StoredCase cases[] = {
        {"scale 100 is the maximum", "<gui><Scale value='100'/><Position x='0' y='0'/><Cursor row='1' col='2'/></gui>",
         2.4f, Point(0, 0), 1, 2},
        {"scale 0 is the minimum", "<gui><Scale value='0'/><Position x='0' y='0'/><Cursor row='1' col='2'/></gui>",
         0.68f, Point(66.5f, 243.5f), 1, 2},
        // A stored 1 while the board still has its initial scale 1 and counts as
        // fitted: a request for the current scale refits.
        {"scale 1 refits", "<gui><Scale value='1'/><Position x='20' y='30'/><Cursor/></gui>", fit, Point(20, 205.4545f),
         4, 5},
        {"cursor without attributes", "<gui><Scale value='2'/><Position x='-100' y='-100'/><Cursor/></gui>", 2.0f,
         Point(-100, -40), 4, 5},
        {"everything missing", "<gui/>", fit, Point(20, 205.4545f), 4, 5},
        {"another root name", "<view><Scale value='2'/><Position x='-10' y='-20'/></view>", 2.0f, Point(-10, -20), 4,
         5},
        {"not finite", "<gui><Scale value='nan'/><Position x='inf' y='-inf'/><Cursor row='nan' col='3'/></gui>", fit,
         Point(20, 205.4545f), 0, 3},
        {"not numbers", "<gui><Scale value='big'/><Position x='left' y=''/></gui>", 0.68f, Point(66.5f, 243.5f), 4, 5},
        {"cursor off the board", "<gui><Scale value='2'/><Cursor row='-5' col='99'/></gui>", 2.0f, Point(0, 0), 0, 10},
        {"cursor far off", "<gui><Cursor row='2147483647' col='-2147483648'/></gui>", fit, Point(20, 205.4545f), 9, 0},
    };
    for (const StoredCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The stored view is read while a board opens, so each case needs a fresh fixture with its
        // file planted before show(). The framework's own TearDown then matches the SetUp of the
        // last case.
        TearDown();
        SetUp();
        writeFile(guiPath(), c.file);
        TestGuiBoard* board = show();
        ASSERT_NE(board, nullptr);
        EXPECT_NEAR(board->getScale(), c.scale, 1e-4);
        EXPECT_NEAR(board->getPositionX(), c.position.x, 1e-3);
        EXPECT_NEAR(board->getPositionY(), c.position.y, 1e-3);
        EXPECT_EQ(selected(), std::make_pair(c.row, c.col));
        // Loading records the zoom after clamping, not the raw number: a stored 100 leaves 2.4 in
        // both values. On a first opening without a file the last zoom stays 1.
        EXPECT_FLOAT_EQ(board->getLastZoom(), board->getScale());
        // A readable file is left as it was.
        EXPECT_EQ(readFile(guiPath()), c.file);
    }
}

TEST_F(BoardViewStateTest, DamagedFileResetsTheViewAndIsReplacedOnlyAfterAChange) {
    const char* damaged = "<gui><Scale value='2'/><Position";
    writeFile(guiPath(), damaged);
    TestGuiBoard* board = show();
    EXPECT_FLOAT_EQ(board->getScale(), 280.0f / 275);
    EXPECT_EQ(selected(), std::make_pair(4, 5));
    // The damaged file is kept while the player changes nothing...
    EXPECT_EQ(readFile(guiPath()), damaged);
    // ...and once something changes, it is backed up and replaced at closing.
    model()->post(NOTIFY_CELL_CHANGED);
    // The posted cell change has to come before the closing, since it is what permits the damaged
    // file to be replaced. The backup must hold the damaged text byte for byte.
    close();
    EXPECT_NE(readFile(guiPath()).find("<Scale value=\"1.01818\" />"), std::string::npos);
    EXPECT_EQ(readFile(guiPath() + ".bak"), damaged);
}

TEST_F(BoardViewStateTest, NothingIsWrittenForAPuzzleWhoseFilesMayNotBeWritten) {
    // A definition that does not load closes the puzzle's gate.
    writeFile(dir_ + "caf.xml", "<caf><broken");
    writeFile(guiPath(), "<gui><Scale value='2'/><Position");
    TestGuiBoard* board = show();
    ASSERT_NE(board, nullptr);
    // The rest of the test means nothing unless the broken definition really closed the gate, so
    // this is asserted before any file is compared.
    ASSERT_FALSE(BrGenPuzzle::mainPuzzle()->getMayWriteFiles());
    // The view is reset, the damaged file stays as it was.
    EXPECT_FLOAT_EQ(board->getScale(), 280.0f / 275);
    EXPECT_EQ(readFile(guiPath()), "<gui><Scale value='2'/><Position");
    close();
    EXPECT_EQ(readFile(guiPath()), "<gui><Scale value='2'/><Position");
    // Calling the save directly is refused too, so the gate holds for the function itself and not
    // just for the closing notification.
    EXPECT_FALSE(board->saveGuiDataToXML());
}

TEST_F(BoardViewStateTest, SolvedOrClearedPuzzlesIgnoreTheStoredScaleAndPosition) {
    setWindow(768, 1024);
    writeFile(guiPath(), "<gui><Scale value='3'/><Position x='-300' y='-300'/><Cursor row='1' col='1'/></gui>");
    TestGuiBoard* board = show(10, 11, 25, /*solved=*/true);
    // The stored scale 3 is dropped for 515 / 275, and the x expected below centres that width in
    // the window: (768 - 515) / 2 = 126.5.
    EXPECT_FLOAT_EQ(board->getScale(), 515.0f / 275);  // the solved minimum
    EXPECT_NEAR(board->getPositionX(), 126.5f, 1e-3);
    // The cursor is still read, and hidden while solved.
    EXPECT_EQ(selected(), std::make_pair(1, 1));
    EXPECT_FALSE(board->getCursor()->isVisible());

    model()->cleared = true;
    model()->solved = false;
    // The first child of an empty document is a null node, so this loads with nothing stored. With
    // the model cleared and no longer solved, the zoom is the fitting one: 768 less 20 on both
    // sides is 728.
    board->loadGuiData(pugi::xml_document().first_child());
    EXPECT_FLOAT_EQ(board->getScale(), 728.0f / 275);  // the fitting zoom
    EXPECT_TRUE(board->getCursor()->isVisible());
}

TEST_F(BoardViewStateTest, ClearingResetsTheViewAndClosingThenWritesNothing) {
    TestGuiBoard* board = show();
    board->setFitZoom(false);
    board->zoom(2.0f, Point(0, 0));
    board->refreshCursorLocation(Point(100, 100));
    // Opening has already written the file. Removing it means that its presence after clear() can
    // only come from the reset.
    engine::FileUtils::getInstance().removeFile(guiPath());
    board->clear();  // the model posts NOTIFY_CLEARED
    EXPECT_TRUE(model()->cleared);
    EXPECT_FLOAT_EQ(board->getScale(), 280.0f / 275);
    EXPECT_EQ(selected(), std::make_pair(4, 5));
    ASSERT_TRUE(guiExists());
    EXPECT_NE(readFile(guiPath()).find("<Scale value=\"1.01818\" />"), std::string::npos);

    engine::FileUtils::getInstance().removeFile(guiPath());
    close(NOTIFY_SYSTEM_APP_CLOSING);
    // The written save.xml shows that the closing was handled, so the missing gui.xml is a
    // decision and not a notification that went unheard.
    EXPECT_TRUE(engine::FileUtils::getInstance().isFileExist(dir_ + "save.xml"));
    EXPECT_FALSE(guiExists());
}

TEST_F(BoardViewStateTest, OtherModelNotificationsLeaveTheView) {
    TestGuiBoard* board = show();
    board->setFitZoom(false);
    board->zoom(2.0f, Point(0, 0));
    model()->post(NOTIFY_CELL_CHANGED);
    model()->post(NOTIFY_HINT_CHANGED);
    EXPECT_FLOAT_EQ(board->getScale(), 2.0f);
}

TEST_F(BoardViewStateTest, ClosingWritesTheViewStateAfterTheSave) {
    show();
    // Opening writes gui.xml as well; without clearing the log here that write would be counted
    // among those of the closing.
    log_.clear();
    close();
    std::vector<std::string> writes;
    for (const auto& line : log_.lines()) {
        if (line.text.find("-> wrote ") != std::string::npos) writes.push_back(line.text);
    }
    ASSERT_EQ(writes.size(), 3u) << log_.joined();
    EXPECT_NE(writes[0].find("save.xml"), std::string::npos);
    EXPECT_NE(writes[1].find("queue.xml"), std::string::npos);
    EXPECT_NE(writes[2].find("gui.xml"), std::string::npos);
}

TEST_F(BoardViewStateTest, ClosingBeforeTheFirstFrameKeepsTheStoredView) {
    const char* stored = "<gui><Scale value='2'/><Position x='-10' y='-20'/><Cursor row='1' col='2'/></gui>";
    writeFile(guiPath(), stored);
    BrGenPuzzle* puzzle = openPuzzle();
    // The board is created directly instead of through show(), and no frame runs before the
    // closing. Its view has not been loaded by then, so saving it would overwrite the stored scale
    // 2 with initial values.
    board_ = TestGuiBoard::create(puzzle, 25);
    ASSERT_NE(board_, nullptr);
    close();
    EXPECT_TRUE(engine::FileUtils::getInstance().isFileExist(dir_ + "save.xml"));
    EXPECT_EQ(readFile(guiPath()), stored);
}

TEST_F(BoardViewStateTest, ClosingDuringAZoomAnimationSavesTheMinimumZoom) {
    TestGuiBoard* board = show();
    board->runAction(engine::ScaleTo::create(0.2f, 2.0f));
    // 0.05 of the 0.2 seconds leaves the action under way, which the assertion below confirms; a
    // finished action would not exercise the closing's special case.
    frame(0.05);
    ASSERT_GT(board->getNumberOfRunningActions(), 0u);
    close();
    EXPECT_FLOAT_EQ(board->getScale(), 0.68f);
    EXPECT_EQ(board->getNumberOfRunningActions(), 0u);
    EXPECT_NE(readFile(guiPath()).find("<Scale value=\"0.68\" />"), std::string::npos);
    // The animation does not come back on later frames.
    frame(0.3);
    EXPECT_FLOAT_EQ(board->getScale(), 0.68f);
}

TEST_F(BoardViewStateTest, ADetachedBoardNoLongerReactsOrWrites) {
    TestGuiBoard* board = show();
    board->removeAllObservers();
    EXPECT_EQ(BrGenPuzzle::mainPuzzle()->getViewStateSource(), nullptr);
    engine::FileUtils::getInstance().removeFile(guiPath());
    board->setFitZoom(false);
    board->zoom(2.0f, Point(0, 0));
    // The model is cleared directly, so its notification is the only way the board could learn of
    // it. A board still listening would go back to the fitted zoom.
    model()->clear();
    EXPECT_FLOAT_EQ(board->getScale(), 2.0f);
    close();
    EXPECT_FALSE(guiExists());
}

TEST_F(BoardViewStateTest, PreferencesAndReloadingPostTheLoadedNotification) {
    int loaded = 0;
    // A local struct cannot use the function's own variables, so the count is reached through a
    // pointer that is set before the observer is registered.
    struct Counter : engine::Ref {
        int* count = nullptr;
        void on(engine::Ref*) { ++*count; }
    } counter;
    counter.count = &loaded;
    engine::NotificationCenter::getInstance().addObserver(&counter, &Counter::on, NOTIFY_SYSTEM_PUZZLE_LOADED);
    TestGuiBoard* board = show();
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(board->getIsShowPlayTime());
    engine::UserDefault::getInstance().setBoolForKey("Settings-ShowTime", false);
    engine::NotificationCenter::getInstance().postNotification(NOTIFY_ACTION_PREFERENCES_CHANGED);
    EXPECT_FALSE(board->getIsShowPlayTime());
    engine::NotificationCenter::getInstance().postNotification(NOTIFY_SYSTEM_PUZZLE_RELOADING);
    // The count is read only after both notifications, so this shows that together they add one to
    // the loaded notification of the opening.
    EXPECT_EQ(loaded, 2);
    // The observer is a local object and has to leave the notification centre before it is
    // destroyed at the end of the test.
    engine::NotificationCenter::getInstance().removeAllObservers(&counter);
}

}  // namespace
