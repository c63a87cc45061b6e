// The puzzle object: loading, the serial check, identity, play time with its
// pause rules, and writing the save. The board here is a small stand-in whose
// solved and cleared states the tests set, so only the puzzle object's rules
// are under test; the formats are the game's real ones.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <pugixml.hpp>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/Clock.h"
#include "engine/platform/FileUtils.h"
#include "generic/app/BrGenModelUpdateNotification.h"
#include "generic/app/BrGenNotifications.h"
#include "generic/app/BrGenPlayClock.h"
#include "generic/app/BrGenPuzzle.h"
#include "generic/app/BrGenPuzzleFactory.h"
#include "generic/app/BrGenPuzzleLoadResult.h"
#include "generic/app/BrGenPuzzleParams.h"
#include "generic/model/BrGenModelBoard.h"
#include "linkolo/format/BrLnkFormatPuzzle.h"
#include "linkolo/format/BrLnkFormatSave.h"
#include "support/PuzzleSession.h"
#include "tests/support/TestSupport.h"

using engine::String;
using testing_support::LogCapture;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

namespace {

// Stand-in board: its states are set by the test; update fills the record the
// way the real board does for the fields the puzzle object relies on.
class TestBoard : public BrGenModelBoard {
public:
    // The puzzle builds its board during loading, before a test can reach the instance. These
    // statics carry the wanted starting states into that construction. They outlive a test, so the
    // fixture's SetUp puts them back to false.
    static bool startSolved;
    static bool startCleared;

    // Copied once, when the board is made. Changing startSolved later does not touch an existing
    // board, so tests set the static before open() and this member after it.
    bool solved = startSolved;
    bool cleared = startCleared;
    BrGenFormatData* initData = nullptr;
    BrGenFormatSave* initSave = nullptr;
    // -1 means that init got no save record, or has not run. It differs from 0, the total of the
    // blank record a puzzle hands over when there is no save file.
    int initTotal = -1;
    int updates = 0;

    // Keeps bare pointers without retaining them, good for identity checks while the puzzle lives.
    // The total is copied out because a later write changes the same record.
    bool init(BrGenFormatData* data, BrGenFormatSave* save) override {
        initData = data;
        initSave = save;
        initTotal = save ? save->getTotal() : -1;
        return true;
    }
    void update(BrGenFormatSave* save) override {
        ++updates;
        // The generic bookkeeping, with the play time the puzzle hands the board.
        BrGenModelBoard::update(save);
        // Set after the base call, so these values are the ones left in the record. The serial
        // equals the one in the caf.xml fixture, so a save written by a test passes the serial
        // check when it is opened again.
        save->setSerial(String::create("SN-2001"));
        save->setFamilyRef(String::create("linkolo"));
        save->setSolved(solved);
    }
    bool getIsSolved() const override { return solved; }
    bool getIsCleared() const override { return cleared; }

    // Sends a model change as the board would. The new payload starts with one reference owned
    // here, which is released once the notification is out. Tests set solved and cleared before
    // calling this, because the puzzle asks the board for its state while it handles the change.
    void post(const char* name) {
        auto* payload = new BrGenModelUpdateNotification(String::create(name), this);
        engine::NotificationCenter::getInstance().postNotification(name, payload);
        payload->release();
    }
};
bool TestBoard::startSolved = false;
bool TestBoard::startCleared = false;

class TestFactory : public BrGenPuzzleFactory {
public:
    // Each create method returns an autoreleased object, so whoever wants to keep it must retain
    // it. The drain in open() drops the pool's reference, and the board lives on through the
    // puzzle's own.
    BrGenModelBoard* createModelBoard() override { return engine::autoreleased(new TestBoard()); }
    BrGenFormatPuzzle* createFormatPuzzle() override { return engine::autoreleased(new BrLnkFormatPuzzle()); }
    BrGenFormatSave* createFormatSave() override { return engine::autoreleased(new BrLnkFormatSave()); }
};

// Counts pause notifications from its construction on, so one made after open() leaves out
// anything posted during loading. It unregisters in its destructor, because it lives on a test's
// stack and the notification center outlives it.
class PauseCounter : public engine::Ref {
public:
    int count = 0;
    PauseCounter() {
        engine::NotificationCenter::getInstance().addObserver(this, &PauseCounter::onPause, NOTIFY_PAUSE_CHANGED);
    }
    ~PauseCounter() override { engine::NotificationCenter::getInstance().removeAllObservers(this); }
    void onPause(engine::Ref*) { ++count; }
};

std::string fixture(const char* name) {
    return readFile(testing_support::fixturePath(std::string("puzzle/") + name));
}

// Replaces the first occurrence and no others. A missing search text fails the test instead of
// passing silently: otherwise a changed fixture would leave a case running on unmodified input
// while it still seemed to test something.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

class PuzzleObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestBoard::startSolved = false;
        TestBoard::startCleared = false;
        auto* factory = new TestFactory();
        BrGenPuzzleFactory::setSharedFactory(factory);
        // The shared slot holds its own reference, so the one from new is given up here. Keeping
        // it would leak a factory with each test.
        factory->release();
        dir_ = temp_.path() + "puzzles/ab/abc1/";
        testing_support::makeDirs(dir_);
    }
    void TearDown() override { support::tearDown(); }

    // An empty string means "leave that file alone", not "write an empty file" or "delete it". A
    // file from an earlier call therefore stays, which lets a test swap the save and keep the
    // definition, but a case that needs a missing file has to remove it first.
    void writePuzzle(const std::string& caf, const std::string& save) {
        if (!caf.empty()) writeFile(dir_ + "caf.xml", caf);
        if (!save.empty()) writeFile(dir_ + "save.xml", save);
    }
    // Loads the puzzle as the main one and returns a pointer the caller does not own. The next
    // open() replaces the main puzzle and destroys this one unless someone has retained it, so
    // tests fetch the puzzle and its board anew after each open().
    BrGenPuzzle* open() {
        BrGenPuzzle* puzzle = BrGenPuzzle::loadPuzzle(
            BrGenPuzzleParams::create(String::create("abc1"), String::create(dir_ + "caf.xml"),
                                      String::create(dir_ + "save.xml"), String::create("vol-7"), 40, 12));
        // Empties the pool at once, so that whatever a test reads afterwards is there because the
        // puzzle retained it, and not because a temporary reference was still pending.
        engine::AutoreleasePool::getInstance().drain();
        return puzzle;
    }
    // The unchecked cast holds as long as TestFactory made the board. A puzzle without a board
    // gives a null pointer here.
    static TestBoard* board(BrGenPuzzle* puzzle) { return static_cast<TestBoard*>(puzzle->getBoard()); }
    // Posts the closing notification and nothing more: the puzzle stays the main one, so a test
    // can change it and close it again.
    static void close() { engine::NotificationCenter::getInstance().postNotification(NOTIFY_SYSTEM_PUZZLE_CLOSING); }
    std::string savePath() const { return dir_ + "save.xml"; }

    TempDir temp_;
    std::string dir_;
    // Time stands still unless a test advances it, which is what makes the exact second counts
    // below possible. As a fixture member it is in place before SetUp and outlasts TearDown.
    engine::ScopedManualClock clock_{1.7e9};
    LogCapture log_;
};

}  // namespace

TEST_F(PuzzleObjectTest, OpensAPuzzleWithItsIdentitySaveAndBoard) {
    writePuzzle(fixture("caf.xml"), fixture("save.xml"));
    BrGenPuzzle* puzzle = open();
    ASSERT_EQ(BrGenPuzzle::mainPuzzle(), puzzle);
    EXPECT_TRUE(puzzle->getIsDefinitionLoaded());
    EXPECT_FALSE(puzzle->getIsSaveDiscarded());
    EXPECT_EQ(puzzle->getFamily()->str(), "linkolo");
    EXPECT_EQ(puzzle->getVariant()->str(), "1");
    EXPECT_EQ(puzzle->getModel()->str(), "pic");
    EXPECT_EQ(puzzle->getSerialNumber()->str(), "SN-2001");
    EXPECT_EQ(puzzle->getVolumeId()->str(), "vol-7");
    EXPECT_EQ(puzzle->getVolumeSize(), 40);
    EXPECT_EQ(puzzle->getPuzzleIndex(), 12);
    EXPECT_EQ(puzzle->getCafID()->str(), dir_ + "caf.xml");
    EXPECT_EQ(puzzle->getDataDirectory(), dir_);
    // The id is family, variant and serial joined without a separator: "linkolo" + "1" +
    // "SN-2001".
    EXPECT_EQ(puzzle->getPuzzleId()->str(), "linkolo1SN-2001");
    EXPECT_EQ(puzzle->getHeader()->getName()->str(), "Kite");
    EXPECT_EQ(puzzle->getData(), puzzle->getPuzzleType()->getData());
    EXPECT_TRUE(puzzle->getPuzzleCaf()->document_element());
    EXPECT_TRUE(puzzle->getPuzzleSave()->document_element());

    // The board got the definition's data and the record read from the save.
    TestBoard* b = board(puzzle);
    ASSERT_NE(b, nullptr);
    // These compare addresses: the board must work on the puzzle's own data and save record, not
    // on copies, since the record it updates is the one that gets written.
    EXPECT_EQ(b->initData, puzzle->getData());
    EXPECT_EQ(b->initSave, puzzle->getSaveType());
    EXPECT_EQ(b->initTotal, 120);
    EXPECT_EQ(puzzle->getSaveType()->getMemberRef()->str(), "keep-me");

    EXPECT_FALSE(puzzle->getPlayTimePaused());
    EXPECT_EQ(puzzle->getPlayTime(), 120);
    // 120 saved seconds plus 7.9 make 127.9, and the play time drops the fraction. Rounding would
    // give 128.
    clock_.clock().advance(7.9);
    EXPECT_EQ(puzzle->getPlayTime(), 127);
    EXPECT_FALSE(log_.contains("mismatch"));
}

TEST_F(PuzzleObjectTest, WithoutASaveTheClockStartsAtZeroUnlessTheBoardIsSolved) {
    writePuzzle(fixture("caf.xml"), "");
    BrGenPuzzle* puzzle = open();
    EXPECT_FALSE(puzzle->getPuzzleSave()->document_element());
    EXPECT_EQ(board(puzzle)->initTotal, 0);
    EXPECT_EQ(puzzle->getPlayTime(), 0);
    clock_.clock().advance(3);
    EXPECT_EQ(puzzle->getPlayTime(), 3);

    // Has to come before open(), as the new board copies it on construction. The solved board then
    // stops the clock by itself, without a call to setPlayTimePaused, so the 50 seconds add
    // nothing.
    TestBoard::startSolved = true;
    puzzle = open();
    EXPECT_TRUE(puzzle->getIsSolved());
    EXPECT_TRUE(puzzle->getPlayTimePaused());
    clock_.clock().advance(50);
    EXPECT_EQ(puzzle->getPlayTime(), 0);
}

// The two serials must be equal byte for byte. A serial missing on one side counts as a
// difference, while one missing on both sides counts as a match. A mismatch drops the save from
// memory, and the play time falls from 120 to 0.
TEST_F(PuzzleObjectTest, SerialCheck) {
    struct Case {
        const char* what;
        std::string caf;
        std::string save;
        bool kept;
    } cases[] = {
        {"same serial", fixture("caf.xml"), fixture("save.xml"), true},
        {"other serial", fixture("caf.xml"), replaced(fixture("save.xml"), "serial=\"SN-2001\"", "serial=\"SN-2002\""),
         false},
        {"case matters", fixture("caf.xml"), replaced(fixture("save.xml"), "serial=\"SN-2001\"", "serial=\"sn-2001\""),
         false},
        {"save without serial", fixture("caf.xml"), replaced(fixture("save.xml"), "serial=\"SN-2001\"", ""), false},
        {"definition without serial", replaced(fixture("caf.xml"), "<serialNumber>SN-2001</serialNumber>", ""),
         fixture("save.xml"), false},
        {"neither has a serial", replaced(fixture("caf.xml"), "<serialNumber>SN-2001</serialNumber>", ""),
         replaced(fixture("save.xml"), "serial=\"SN-2001\"", ""), true},
    };
    for (const Case& c : cases) {
        writePuzzle(c.caf, c.save);
        // The capture spans the whole test, so without this a warning from an earlier case would
        // still be found in a later one that keeps its save.
        log_.clear();
        BrGenPuzzle* puzzle = open();
        EXPECT_EQ(log_.contains("Save + Caf mismatch. Removing saved data", engine::kLogWarn), !c.kept) << c.what;
        EXPECT_EQ(static_cast<bool>(puzzle->getPuzzleSave()->document_element()), c.kept) << c.what;
        EXPECT_EQ(puzzle->getIsSaveDiscarded(), !c.kept) << c.what;
        EXPECT_EQ(puzzle->getPlayTime(), c.kept ? 120 : 0) << c.what;
        // The dropped file stays on disk until the next close.
        EXPECT_EQ(readFile(savePath()), c.save) << c.what;
    }
}

TEST_F(PuzzleObjectTest, PausingAndResuming) {
    writePuzzle(fixture("caf.xml"), fixture("save.xml"));
    BrGenPuzzle* puzzle = open();
    PauseCounter pauses;
    clock_.clock().advance(10);
    puzzle->setPlayTimePaused(true);
    // Setting the value it already has is no change, so the second call sends no notification and
    // the count stays at 1.
    puzzle->setPlayTimePaused(true);
    EXPECT_EQ(pauses.count, 1);
    clock_.clock().advance(1000);
    // 120 saved plus the 10 seconds before the pause. The 1000 seconds during the pause are not
    // counted, and pausing alone does not ask for a save.
    EXPECT_EQ(puzzle->getPlayTime(), 130);
    EXPECT_FALSE(puzzle->getIsNeedSave());

    puzzle->setPlayTimePaused(false);
    EXPECT_EQ(pauses.count, 2);
    EXPECT_TRUE(puzzle->getIsNeedSave());  // running on a board with progress
    clock_.clock().advance(5);
    // Counting goes on from the banked 130, starting at the moment of resuming: 130 + 5.
    EXPECT_EQ(puzzle->getPlayTime(), 135);

    // Resuming a cleared board is not a change worth saving.
    TestBoard::startCleared = true;
    puzzle = open();
    puzzle->setPlayTimePaused(true);
    puzzle->setPlayTimePaused(false);
    EXPECT_FALSE(puzzle->getIsNeedSave());
}

// Follows one clock through solve, restart and completion. The notification's name matters as well
// as the board's state: NOTIFY_SOLVED on a solved board sets the time to 0, while
// NOTIFY_CELL_CHANGED on a solved board keeps the time reached.
TEST_F(PuzzleObjectTest, ModelChangesDriveTheClock) {
    writePuzzle(fixture("caf.xml"), fixture("save.xml"));
    BrGenPuzzle* puzzle = open();
    TestBoard* b = board(puzzle);
    PauseCounter pauses;

    // The solve command: 0, and it stays 0.
    b->solved = true;
    b->post(NOTIFY_SOLVED);
    EXPECT_TRUE(puzzle->getIsNeedSave());
    EXPECT_TRUE(puzzle->getIsSolved());
    EXPECT_TRUE(puzzle->getPlayTimePaused());
    clock_.clock().advance(60);
    EXPECT_EQ(puzzle->getPlayTime(), 0);

    // Restart: 0, and counting up, without a pause notification.
    b->solved = false;
    b->cleared = true;
    b->post(NOTIFY_CLEARED);
    EXPECT_FALSE(puzzle->getPlayTimePaused());
    EXPECT_FALSE(puzzle->getIsSolved());
    EXPECT_EQ(puzzle->getPlayTime(), 0);
    clock_.clock().advance(4);
    EXPECT_EQ(puzzle->getPlayTime(), 4);
    // The paused state went from false to true and back, but both changes came from the model.
    // NOTIFY_PAUSE_CHANGED is expected for setPlayTimePaused, not for these.
    EXPECT_EQ(pauses.count, 0);

    // The completing move freezes the time at that moment.
    b->cleared = false;
    // An ordinary move on the restarted board leaves the clock running, so the 4 seconds counted
    // while it was cleared are kept and the next 6 bring the time to 10.
    b->post(NOTIFY_CELL_CHANGED);
    clock_.clock().advance(6);
    b->solved = true;
    b->post(NOTIFY_CELL_CHANGED);
    EXPECT_TRUE(puzzle->getPlayTimePaused());
    EXPECT_EQ(puzzle->getPlayTime(), 10);
    clock_.clock().advance(100);
    EXPECT_EQ(puzzle->getPlayTime(), 10);
    b->post(NOTIFY_HINT_CHANGED);  // a change on a solved board does not restart the clock
    clock_.clock().advance(100);
    EXPECT_EQ(puzzle->getPlayTime(), 10);
}

TEST_F(PuzzleObjectTest, FirstMoveOnAClockPausedAtZeroShowsOneSecond) {
    writePuzzle(fixture("caf.xml"), "");
    BrGenPuzzle* puzzle = open();
    puzzle->setPlayTimePaused(true);
    EXPECT_EQ(puzzle->getPlayTime(), 0);
    // The move resumes the paused clock without a setPlayTimePaused call. As the clock stood at 0
    // it goes on from 1, and that second is really part of the time: two more seconds give 3, not
    // 2.
    board(puzzle)->post(NOTIFY_CELL_CHANGED);
    EXPECT_FALSE(puzzle->getPlayTimePaused());
    EXPECT_EQ(puzzle->getPlayTime(), 1);
    clock_.clock().advance(2);
    EXPECT_EQ(puzzle->getPlayTime(), 3);
}

TEST_F(PuzzleObjectTest, PlayTimeNeverGoesNegativeAndSaturatesWhenWritten) {
    // A negative total in the file is taken as 0. If -500 were kept, the clock would need over
    // eight minutes of play before it showed anything.
    writePuzzle(fixture("caf.xml"), replaced(fixture("save.xml"), "total=\"120\"", "total=\"-500\""));
    BrGenPuzzle* puzzle = open();
    EXPECT_EQ(puzzle->getPlayTime(), 0);
    clock_.clock().advance(-3600);  // the wall clock went back
    EXPECT_EQ(puzzle->getPlayTime(), 0);
    puzzle->setPlayTimePaused(true);
    EXPECT_EQ(puzzle->getPlayTime(), 0);
    // Resuming takes the present moment as the new start. The backward jump is then forgotten, and
    // 2 seconds of play count as 2 instead of having to make up for the 3600 first.
    puzzle->setPlayTimePaused(false);
    clock_.clock().advance(2);
    EXPECT_EQ(puzzle->getPlayTime(), 2);

    // The empty first argument keeps the caf.xml written above, so only the save changes.
    writePuzzle("", replaced(fixture("save.xml"), "total=\"120\"", "total=\"2147483647\""));
    puzzle = open();
    clock_.clock().advance(10);
    // 2147483647 + 10 no longer fits an int, so the play time must be held in a wider type. The
    // file's total is limited to INT_MAX when it is written, since a wrapped value would be
    // negative and read back as 0.
    EXPECT_EQ(puzzle->getPlayTime(), 2147483657LL);
    close();
    pugi::xml_document saved;
    ASSERT_TRUE(saved.load_file(savePath().c_str()));
    EXPECT_EQ(saved.select_node("//time/@total").attribute().as_llong(), INT_MAX);
}

TEST_F(PuzzleObjectTest, ClosingWritesTheSaveCrashSafely) {
    writePuzzle(fixture("caf.xml"), fixture("save.xml"));
    BrGenPuzzle* puzzle = open();
    board(puzzle)->post(NOTIFY_CELL_CHANGED);
    clock_.clock().advance(30);
    ASSERT_TRUE(puzzle->getIsNeedSave());
    engine::NotificationCenter::getInstance().postNotification(NOTIFY_SYSTEM_APP_CLOSING);
    // A successful write clears the need for a save, and the board's update ran once for it.
    // AFailedWriteIsLoggedAndKeepsNeedSave covers the opposite outcome.
    EXPECT_FALSE(puzzle->getIsNeedSave());
    EXPECT_EQ(board(puzzle)->updates, 1);

    const std::string text = readFile(savePath());
    // rfind with position 0 can match at the very start and nowhere else, so this checks the exact
    // opening bytes of the file, including the tabs and line breaks that a parsed document would
    // not show.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\"?>\n<ssavn:save "
                         "xmlns:ssavn=\"www.brellinpuzzles.com/xsd/puzzle/save\">\n\t<header>\n",
                         0),
              0u)
        << text;
    pugi::xml_document saved;
    ASSERT_TRUE(saved.load_string(text.c_str()));
    pugi::xml_node root = saved.document_element();
    EXPECT_STREQ(root.name(), "ssavn:save");
    // 120 from the save plus 30 seconds of play. The record in memory must show the same 150 as
    // the file.
    EXPECT_EQ(root.child("header").child("time").attribute("total").as_int(), 150);
    EXPECT_STREQ(root.child("header").child("code").attribute("serial").value(), "SN-2001");
    EXPECT_TRUE(root.child("data").child("solution"));
    EXPECT_EQ(puzzle->getSaveType()->getTotal(), 150);
    // No temporary file is left beside it.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) files += entry.is_regular_file();
    // The two are caf.xml and save.xml. A third regular file would be a leftover of the write.
    EXPECT_EQ(files, 2);

    // Every closing notification writes, need save or not.
    writeFile(savePath(), "old");
    close();
    EXPECT_NE(readFile(savePath()), "old");
}

TEST_F(PuzzleObjectTest, AClearedBoardSavesTotalZeroAndAnEmptyMarker) {
    writePuzzle(fixture("caf.xml"), fixture("save.xml"));
    TestBoard::startCleared = true;
    // The fixture's save brings a total of 120 and 30 more seconds pass, yet a cleared board is
    // written with total 0. The result is the puzzle's own document rebuilt in place, so the
    // sibling checks make sure the loaded "data" content was replaced and not added to.
    BrGenPuzzle* puzzle = open();
    clock_.clock().advance(30);
    pugi::xml_document* doc = puzzle->getSavedPuzzle();
    ASSERT_EQ(doc, puzzle->getPuzzleSave());
    pugi::xml_node root = doc->document_element();
    EXPECT_EQ(root.child("header").child("time").attribute("total").as_int(), 0);
    pugi::xml_node data = root.child("data");
    ASSERT_TRUE(data);
    EXPECT_STREQ(data.first_child().name(), "empty");
    EXPECT_FALSE(data.first_child().next_sibling());
    EXPECT_FALSE(data.next_sibling("data"));
}

// Whatever is wrong with the definition, the puzzle still gets a board that can be used, but its
// save file becomes untouchable: a change on the board followed by both kinds of closing leaves it
// byte for byte. The save is not applied either, so the time is 0 and not 120.
TEST_F(PuzzleObjectTest, ADefinitionThatCannotBeReadLeavesThePlayersSaveUntouched) {
    struct Case {
        const char* what;
        std::string caf;  // "" for no file
        const char* logged;
        bool loadError;  // the text (empty for a missing file) does not parse
    } cases[] = {
        {"missing", "", "File not found ", true},
        {"not well-formed", "<puzzle><header>", "CAF file ", true},
        {"rejected by the format", replaced(fixture("caf.xml"), "<palette size=\"1\">", "<palette>"),
         "Puzzle CAF XML parse failed: generic/format/BrGenFormatPalette::fromXML: size empty", false},
    };
    const std::string save = fixture("save.xml");
    for (const Case& c : cases) {
        // writePuzzle leaves a file alone when given "", so the previous case's definition must go
        // first or the missing case would find it.
        std::remove((dir_ + "caf.xml").c_str());
        writePuzzle(c.caf, save);
        log_.clear();
        BrGenPuzzle* puzzle = open();
        EXPECT_TRUE(log_.contains(c.logged)) << c.what << "\n" << log_.joined();
        // The load error is about text that does not parse. The rejected definition is well-formed
        // XML that the format refuses, so it logs its own message and not this one.
        EXPECT_EQ(log_.contains("caf.xml load error. ", engine::kLogError), c.loadError) << c.what;
        EXPECT_FALSE(puzzle->getIsDefinitionLoaded()) << c.what;
        ASSERT_NE(puzzle->getBoard(), nullptr) << c.what;  // still made and initialised
        EXPECT_EQ(board(puzzle)->initData, puzzle->getData());
        EXPECT_EQ(puzzle->getPlayTime(), 0) << c.what;
        board(puzzle)->post(NOTIFY_CELL_CHANGED);
        close();
        engine::NotificationCenter::getInstance().postNotification(NOTIFY_SYSTEM_APP_CLOSING);
        EXPECT_EQ(readFile(savePath()), save) << c.what;
        EXPECT_TRUE(log_.contains("was not loaded; save not written")) << c.what;
        // Later readers still find a header with objects in it.
        EXPECT_NE(puzzle->getHeader()->getCode()->getFamily(), nullptr);
    }
}

TEST_F(PuzzleObjectTest, AnUnreadableSaveIsKeptUntilThePlayerChangesSomething) {
    // Cut off inside a tag. The parser can have built part of a tree by then, so the 999 must not
    // turn up as play time.
    const std::string damaged = "<ssavn:save><header><time total='999'";
    writePuzzle(fixture("caf.xml"), damaged);
    BrGenPuzzle* puzzle = open();
    EXPECT_TRUE(puzzle->getIsSaveDiscarded());
    EXPECT_FALSE(puzzle->getPuzzleSave()->document_element());  // no half-read tree
    EXPECT_EQ(puzzle->getPlayTime(), 0);
    // Pausing and resuming is not a change to the puzzle, so the close that follows must leave the
    // damaged file as it is.
    puzzle->setPlayTimePaused(true);
    puzzle->setPlayTimePaused(false);
    close();
    EXPECT_EQ(readFile(savePath()), damaged);

    // The same puzzle is still open after the close, and a move now permits the write. The damaged
    // text would not parse, so a successful load proves the file was replaced.
    board(puzzle)->post(NOTIFY_CELL_CHANGED);
    close();
    pugi::xml_document saved;
    EXPECT_TRUE(saved.load_file(savePath().c_str()));
}

TEST_F(PuzzleObjectTest, AFailedWriteIsLoggedAndKeepsNeedSave) {
    writePuzzle(fixture("caf.xml"), "");
    // Built by hand instead of through open() so that the save path leads into a directory that
    // does not exist. The write must fail there, and the need for a save has to remain so that a
    // later close can try again.
    BrGenPuzzle* puzzle = BrGenPuzzle::loadPuzzle(
        BrGenPuzzleParams::create(String::create("abc1"), String::create(dir_ + "caf.xml"),
                                  String::create(dir_ + "missing-dir/save.xml"), String::create("v"), 1, 0));
    board(puzzle)->post(NOTIFY_CELL_CHANGED);
    close();
    EXPECT_TRUE(log_.contains("missing-dir/save.xml failed", engine::kLogError)) << log_.joined();
    EXPECT_TRUE(puzzle->getIsNeedSave());
}

TEST_F(PuzzleObjectTest, ParamsWithoutPathsReadNothingAndWriteNothing) {
    // With null paths the names fall back to plain "caf.xml" and an empty directory, which means
    // the working directory. The last check makes sure that closing leaves no save.xml there.
    BrGenPuzzle* puzzle = BrGenPuzzle::loadPuzzle(BrGenPuzzleParams::create(nullptr, nullptr, nullptr, nullptr, 0, 0));
    EXPECT_EQ(puzzle->getCafID()->str(), "caf.xml");
    EXPECT_EQ(puzzle->getDataDirectory(), "");
    EXPECT_FALSE(puzzle->getIsDefinitionLoaded());
    EXPECT_TRUE(log_.contains("File not found ", engine::kLogError));
    EXPECT_EQ(puzzle->getPuzzleId()->str(), "");
    close();
    EXPECT_FALSE(engine::FileUtils::getInstance().isFileExist("save.xml"));
}

TEST_F(PuzzleObjectTest, PuzzleIdAcceptsPartsOfAtMost100Bytes) {
    struct Case {
        std::size_t family, variant, serial;
        // The limit applies to each part and not to the joined id: 100 + 1 + 100 gives an id of
        // 201 bytes, while one part of 101 bytes makes the whole id empty, however short the
        // others are.
        bool empty;
    } cases[] = {{100, 1, 100, false}, {101, 1, 1, true}, {1, 101, 1, true}, {1, 1, 101, true}};
    for (const Case& c : cases) {
        std::string caf =
            replaced(fixture("caf.xml"), "family=\"linkolo\"", "family=\"" + std::string(c.family, 'f') + "\"");
        caf = replaced(caf, "variant=\"1\"", "variant=\"" + std::string(c.variant, 'v') + "\"");
        caf = replaced(caf, "SN-2001", std::string(c.serial, 's'));
        writePuzzle(caf, "");
        BrGenPuzzle* puzzle = open();
        const std::string id = puzzle->getPuzzleId()->str();
        EXPECT_EQ(id.empty(), c.empty) << c.family << "/" << c.variant << "/" << c.serial;
        if (!c.empty) {
            EXPECT_EQ(id.size(), c.family + c.variant + c.serial);
        }
    }
}

TEST_F(PuzzleObjectTest, OpeningAnotherPuzzleRetiresTheFirst) {
    writePuzzle(fixture("caf.xml"), fixture("save.xml"));
    auto& center = engine::NotificationCenter::getInstance();
    // Held by no one else, the first one is destroyed: it lets go of its board.
    BrGenModelBoard* oldBoard = open()->getBoard();
    // Keeps the board alive past its puzzle, so that its reference count can be read. A count of 1
    // after the next open() is this reference alone, which shows that the first puzzle was
    // destroyed and released it.
    oldBoard->retain();
    open();
    EXPECT_EQ(oldBoard->getReferenceCount(), 1u);
    oldBoard->release();

    BrGenPuzzle* first = open();
    EXPECT_EQ(center.observerCount(first), 6);
    first->retain();  // someone else still holds it
    BrGenPuzzle* second = open();
    EXPECT_EQ(BrGenPuzzle::mainPuzzle(), second);
    // A replaced puzzle must stop listening even when someone still holds it. Every closing
    // notification writes, so a retired puzzle that still listened would write its old state over
    // the file the new one uses.
    EXPECT_EQ(center.observerCount(first), 0);
    EXPECT_EQ(first->getReferenceCount(), 1u);
    first->release();

    // Loading again into the same object does not register twice.
    second->injectParams(BrGenPuzzleParams::create(nullptr, String::create(dir_ + "caf.xml"),
                                                   String::create(dir_ + "save.xml"), nullptr, 0, 0));
    // Still 6 and not 12: a doubled registration would handle each notification twice.
    EXPECT_EQ(center.observerCount(second), 6);
    BrGenPuzzle::releaseMainPuzzle();
    EXPECT_EQ(BrGenPuzzle::mainPuzzle(), nullptr);
}

TEST_F(PuzzleObjectTest, SharedFactoryRetainsWhatItHolds) {
    auto* factory = new TestFactory();
    BrGenPuzzleFactory::setSharedFactory(factory);
    EXPECT_EQ(factory->getReferenceCount(), 2u);
    // Setting the factory already held must leave the count at 2: one reference for the test and
    // one for the shared slot. An extra retain would leak it, and an extra release would free it
    // too early.
    BrGenPuzzleFactory::setSharedFactory(factory);
    EXPECT_EQ(factory->getReferenceCount(), 2u);
    EXPECT_EQ(BrGenPuzzleFactory::getSharedFactory(), factory);
    BrGenPuzzleFactory::setSharedFactory(nullptr);
    EXPECT_EQ(factory->getReferenceCount(), 1u);
    factory->release();

    // Without a factory nothing is made and nothing crashes.
    writePuzzle(fixture("caf.xml"), fixture("save.xml"));
    // Loading still returns a puzzle, but one with no board. Closing it must then leave the save
    // file alone, as there is no state to write.
    BrGenPuzzle* puzzle = open();
    EXPECT_EQ(puzzle->getBoard(), nullptr);
    EXPECT_TRUE(log_.contains("no puzzle factory", engine::kLogError));
    close();
    EXPECT_EQ(readFile(savePath()), fixture("save.xml"));
    EXPECT_EQ(puzzle->getPlayTime(), 0);
}

TEST_F(PuzzleObjectTest, ParamsKeepWhatTheyAreGiven) {
    BrGenPuzzleParams* params = BrGenPuzzleParams::create(String::create("id"), String::create("/c"),
                                                          String::create("/s"), String::create("vol"), 9, 4);
    EXPECT_EQ(params->getPuzzleId()->str(), "id");
    EXPECT_EQ(params->getCafPath()->str(), "/c");
    EXPECT_EQ(params->getSavePath()->str(), "/s");
    EXPECT_EQ(params->getVolumeId()->str(), "vol");
    EXPECT_EQ(params->getVolumeSize(), 9);
    EXPECT_EQ(params->getPuzzleIndex(), 4);
}

TEST_F(PuzzleObjectTest, TheLoadOutcomeIsOneStatusWithItsMessage) {
    using S = BrGenPuzzleLoadStatus;
    const std::string caf = fixture("caf.xml");
    const std::string save = fixture("save.xml");
    struct Case {
        const char* what;
        std::string caf;   // "" for no file
        std::string save;  // "" for no file
        S status;
        const char* message;  // part of the message
        // "Discarded" and "used" are not simply opposites. A save the format rejects is not
        // discarded and counts as used, a missing one is neither, and with an unusable definition
        // the save is not used even when it is sound.
        bool definitionLoaded, saveDiscarded, saveUsed;
    } cases[] = {
        {"both used", caf, save, S::loaded, "", true, false, true},
        {"no save", caf, "", S::loadedWithoutSave, "", true, false, false},
        {"save rejected", caf, replaced(save, "<flags solved=\"false\" />", ""), S::saveRejected,
         "Puzzle Save XML parse failed: ", true, false, true},
        {"save not well-formed", caf, "<ssavn:save><header>", S::saveMalformed, "save.xml load error. ", true, true,
         false},
        {"save of another serial", caf, replaced(save, "SN-2001", "SN-9"), S::saveMismatched, "Save + Caf mismatch",
         true, true, false},
        {"definition missing", "", save, S::definitionMissing, "File not found ", false, false, false},
        {"definition not well-formed", "<puzzle>", "", S::definitionMalformed, "caf.xml load error. ", false, false,
         false},
        {"definition rejected", replaced(caf, "<palette size=\"1\">", "<palette>"), save, S::definitionRejected,
         "Puzzle CAF XML parse failed: ", false, false, false},
        // The definition's problem outweighs the save's, found first.
        {"both broken", "<puzzle>", "<ssavn:save>", S::definitionMalformed, "caf.xml load error. ", false, false,
         false},
    };
    for (const Case& c : cases) {
        // Both files are removed first, because "" in a case stands for a missing file and
        // writePuzzle would leave the previous case's file in place.
        std::remove((dir_ + "caf.xml").c_str());
        std::remove(savePath().c_str());
        writePuzzle(c.caf, c.save);
        const BrGenPuzzleLoadResult& result = open()->getLoadResult();
        EXPECT_EQ(result.getStatus(), c.status) << c.what << ": " << result.description();
        EXPECT_NE(result.getMessage().find(c.message), std::string::npos) << c.what << ": " << result.getMessage();
        // Searching for an empty string succeeds in any text, so the check above proves nothing
        // for cases without a message. This one demands that the message is empty exactly when the
        // case expects none.
        EXPECT_EQ(c.message[0] == '\0', result.getMessage().empty()) << c.what;
        EXPECT_EQ(static_cast<bool>(result), c.definitionLoaded) << c.what;
        EXPECT_EQ(result.getIsSaveDiscarded(), c.saveDiscarded) << c.what;
        EXPECT_EQ(BrGenPuzzle::mainPuzzle()->getIsSaveUsed(), c.saveUsed) << c.what;
    }

    // Without a factory nothing is made: the weightiest status.
    writePuzzle(caf, save);
    BrGenPuzzleFactory::setSharedFactory(nullptr);
    EXPECT_EQ(open()->getLoadResult().getStatus(), S::noFactory);
    EXPECT_FALSE(BrGenPuzzle::mainPuzzle()->getMayWriteFiles());
}

TEST(PlayClockTest, TheStateFollowsFromPauseSolvedAndCleared) {
    using St = BrGenPlayClock::State;
    struct Case {
        bool paused, solved, cleared;
        St state;
    } cases[] = {
        {false, false, false, St::running}, {false, false, true, St::idle},   {true, false, false, St::paused},
        {true, false, true, St::paused},    {false, true, false, St::solved}, {true, true, false, St::solved},
        {true, true, true, St::solved},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BrGenPlayClock::stateFor(c.paused, c.solved, c.cleared), c.state)
            << c.paused << c.solved << c.cleared;
    }

    // Time is banked when the clock stops counting and counted again from the
    // moment it starts; moving between counting states does not lose a second.
    engine::ScopedManualClock manual(5000);
    BrGenPlayClock clock;
    // Starts from 7 banked seconds. The 3 idle seconds and the 2 running ones both count, giving
    // 12, and the switch between the two states costs nothing.
    clock.restart(7);
    clock.setFacts(false, false, true);
    manual.clock().advance(3);
    clock.setFacts(false, false, false);
    manual.clock().advance(2);
    EXPECT_EQ(clock.getSeconds(), 12);
    clock.setFacts(true, false, false);
    manual.clock().advance(100);
    EXPECT_EQ(clock.getSeconds(), 12);
    clock.setFacts(false, true, false);  // unpaused but solved: it stays
    manual.clock().advance(100);
    EXPECT_EQ(clock.getSeconds(), 12);
    clock.setFacts(false, false, false);
    manual.clock().advance(1);
    EXPECT_EQ(clock.getSeconds(), 13);
    manual.clock().advance(-60);  // the wall clock went back
    // Time since the last start cannot go below zero. 1 - 60 therefore counts as 0 and the 12
    // banked seconds remain, while the thirteenth, not yet banked, is gone.
    EXPECT_EQ(clock.getSeconds(), 12);
}
