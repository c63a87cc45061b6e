// Progress that survives damaged files, read errors and a history left
// behind by a crash: a save that could not be used is never overwritten while
// the player changes nothing and is kept as "save.xml.bak" once they do; a
// read error makes the puzzle read-only; a history plays only over the save
// it belongs to. Played with the game's real board.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/Clock.h"
#include "engine/platform/FileUtils.h"
#include "generic/app/BrGenHistoryCheck.h"
#include "generic/app/BrGenPuzzle.h"
#include "generic/app/BrGenViewStateSource.h"
#include "generic/model/BrGenModelHistory.h"
#include "linkolo/app/BrLnkPuzzleFactory.h"
#include "linkolo/model/BrLnkModelBoard.h"
#include "support/DefinitionBuilder.h"
#include "support/PuzzleSession.h"
#include "tests/support/FileFaults.h"
#include "tests/support/TestSupport.h"

using engine::FileStep;
using testing_support::readFile;
using testing_support::ScopedFileFault;
using testing_support::writeFile;

namespace {

class ZoomView : public BrGenViewStateSource {
public:
    bool buildViewState(pugi::xml_document& document) override {
        document.append_child("gui").append_attribute("zoom").set_value(2);
        return true;
    }
};

class PuzzleProtectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        BrLnkPuzzleFactory::initSharedFactory();
        dir_ = temp_.path() + "Linkolo/puzzles/lnk0/lnk001/";
        testing_support::makeDirs(dir_);
        writeFile(dir_ + "caf.xml", support::DefinitionBuilder().consecutivePaths(10, 6).cafXml());
    }
    void TearDown() override { support::tearDown(); }

    BrGenPuzzle* open() {
        support::tearDown();
        BrLnkPuzzleFactory::initSharedFactory();
        support::openPuzzle(dir_);
        BrGenPuzzle::mainPuzzle()->setViewStateSource(&view_);
        return BrGenPuzzle::mainPuzzle();
    }
    static BrLnkModelBoard* board() { return support::mainBoard(); }
    static void join(int from, int to) { ASSERT_TRUE(support::joinDots(board(), from, to)); }
    static int lineCount() { return static_cast<int>(board()->getLines()->count()); }
    bool exists(const std::string& name) const { return engine::FileUtils::getInstance().isFileExist(dir_ + name); }
    std::string file(const std::string& name) const { return readFile(dir_ + name); }
    // A trio written the ordinary way: `joins` joins along the first path.
    void playAndClose(int joins) {
        open();
        for (int i = 1; i <= joins; ++i) join(i, i + 1);
        support::closePuzzle();
    }

    testing_support::TempDir temp_;
    engine::ScopedManualClock clock_{1.7e9};
    ZoomView view_;
    std::string dir_;
};

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

}  // namespace

TEST_F(PuzzleProtectionTest, ASaveThatCouldNotBeUsedIsKeptUntilThePlayerChangesSomethingThenBackedUpOnce) {
    playAndClose(3);
    const std::string good = file("save.xml");
    ASSERT_NE(good.find("<time "), std::string::npos);
    const struct {
        const char* what;
        std::string save;
    } cases[] = {
        {"one flipped byte", replaced(good, "<time ", "<tume ")},
        {"cut in the middle", good.substr(0, good.size() / 2)},
        {"another serial", replaced(good, "serial=\"SN-1\"", "serial=\"SN-2\"")},
        {"rejected by its reader", replaced(replaced(good, "<solution>", "<x>"), "</solution>", "</x>")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::remove((dir_ + "save.xml.bak").c_str());
        std::remove((dir_ + "queue.xml.bak").c_str());
        writeFile(dir_ + "save.xml", c.save);
        const std::string queue = file("queue.xml");

        // Opened and closed without a move: nothing is written.
        BrGenPuzzle* puzzle = open();
        EXPECT_TRUE(puzzle->getIsSaveFileProtected());
        EXPECT_FALSE(puzzle->getMayWriteFiles());
        support::closePuzzle();
        EXPECT_EQ(file("save.xml"), c.save);
        EXPECT_EQ(file("queue.xml"), queue);
        EXPECT_FALSE(exists("save.xml.bak"));

        // A move: the old file is kept first, with its history, then replaced.
        testing_support::LogCapture log;
        puzzle = open();
        join(1, 2);
        EXPECT_TRUE(puzzle->getMayWriteFiles());
        support::closePuzzle();
        EXPECT_EQ(file("save.xml.bak"), c.save);
        EXPECT_EQ(file("queue.xml.bak"), queue);
        EXPECT_NE(file("save.xml").find("<path>1 2</path>"), std::string::npos) << file("save.xml");
        EXPECT_TRUE(log.contains("kept as " + dir_ + "save.xml.bak", engine::kLogWarn)) << log.joined();

        // A later damaged save does not replace that backup.
        writeFile(dir_ + "save.xml", "<ssavn:save");
        open();
        join(1, 2);
        support::closePuzzle();
        EXPECT_EQ(file("save.xml.bak"), c.save);
        EXPECT_TRUE(log.contains("the earlier backup " + dir_ + "save.xml.bak is kept")) << log.joined();
    }

    // A save we wrote for a cleared board is refused by the save format, but
    // it is sound: it is written over as usual, without a backup.
    open();
    board()->clear();
    support::closePuzzle();
    ASSERT_NE(file("save.xml").find("<empty />"), std::string::npos);
    std::remove((dir_ + "save.xml.bak").c_str());
    EXPECT_FALSE(open()->getIsSaveFileProtected());
    join(1, 2);
    support::closePuzzle();
    EXPECT_FALSE(exists("save.xml.bak"));
}

TEST_F(PuzzleProtectionTest, ADamagedHistoryOrViewStateIsKeptTheSameWay) {
    playAndClose(2);
    for (const char* name : {"queue.xml", "gui.xml"}) {
        SCOPED_TRACE(name);
        const std::string damaged = file(name).substr(0, 30);
        writeFile(dir_ + name, damaged);
        open();
        EXPECT_EQ(lineCount(), 2);
        support::closePuzzle();
        EXPECT_EQ(file(name), damaged);
        EXPECT_FALSE(exists(std::string(name) + ".bak"));

        open();
        join(3, 4);
        support::closePuzzle();
        EXPECT_EQ(file(std::string(name) + ".bak"), damaged);
        EXPECT_NE(file(name), damaged);
        EXPECT_NE(file(name).find("<?xml"), std::string::npos);
        EXPECT_EQ(open()->getIsSaveFileProtected(), false);
        EXPECT_EQ(lineCount(), 3);
        std::remove((dir_ + "save.xml").c_str());
        std::remove((dir_ + "queue.xml").c_str());
        playAndClose(2);
    }
}

// An error other than "no such file" on reading any of the player's files:
// the board plays, nothing is written, and the puzzle says why.
TEST_F(PuzzleProtectionTest, AReadErrorMakesThePuzzleReadOnly) {
    playAndClose(2);
    const std::string save = file("save.xml"), queue = file("queue.xml"), gui = file("gui.xml");
    const struct {
        const char* file;
        FileStep step;
        int error;
    } cases[] = {
        {"save.xml", FileStep::Open, EIO},   {"save.xml", FileStep::Read, EIO},   {"save.xml", FileStep::Open, EACCES},
        {"queue.xml", FileStep::Read, EIO},  {"queue.xml", FileStep::Open, EACCES}, {"gui.xml", FileStep::Read, EIO},
    };
    for (const auto& c : cases) {
        const std::string what = std::string(c.file) + " " + engine::fileStepName(c.step) + " " + std::strerror(c.error);
        SCOPED_TRACE(what);
        testing_support::LogCapture log;
        BrGenPuzzle* puzzle = nullptr;
        {
            ScopedFileFault fault(c.step, c.error, c.file);
            puzzle = open();
            EXPECT_EQ(fault.injected(), 1);
        }
        EXPECT_TRUE(puzzle->getIsReadOnly());
        EXPECT_NE(puzzle->getReadOnlyReason().find(dir_ + c.file), std::string::npos) << puzzle->getReadOnlyReason();
        EXPECT_NE(puzzle->getReadOnlyReason().find(std::strerror(c.error)), std::string::npos);
        EXPECT_TRUE(log.contains("is read-only", engine::kLogError)) << log.joined();
        // The board plays; closing writes nothing, however much changed.
        const int before = lineCount();
        join(before + 1, before + 2);
        EXPECT_EQ(lineCount(), before + 1);
        EXPECT_FALSE(puzzle->getMayWriteFiles());
        EXPECT_FALSE(puzzle->writePlayerFiles());
        support::closePuzzle();
        EXPECT_EQ(file("save.xml"), save);
        EXPECT_EQ(file("queue.xml"), queue);
        EXPECT_EQ(file("gui.xml"), gui);
        EXPECT_TRUE(log.contains("read-only: " + dir_ + c.file, engine::kLogWarn)) << log.joined();
    }
    // Opened again without the error, it writes as before.
    EXPECT_FALSE(open()->getIsReadOnly());
    EXPECT_EQ(lineCount(), 2);
}

TEST_F(PuzzleProtectionTest, TheHistoryCarriesTheStampOfItsSaveAndPlaysOnlyOverIt) {
    playAndClose(2);
    pugi::xml_document save, queue;
    ASSERT_TRUE(save.load_string(file("save.xml").c_str()));
    ASSERT_TRUE(queue.load_string(file("queue.xml").c_str()));
    const std::string stamp = BrGenHistoryCheck::stampOf(save.document_element());
    EXPECT_EQ(stamp.size(), 8u);
    EXPECT_EQ(queue.document_element().attribute(BrGenModelHistory::kSaveStampAttribute).value(), stamp);

    // Closed again after a while without a move: the save gets a new date,
    // its board state and so its history stay as they were.
    const std::string oldQueue = file("queue.xml");
    clock_.clock().advance(3600);
    open();
    support::closePuzzle();
    EXPECT_EQ(file("queue.xml"), oldQueue);
    open();
    EXPECT_EQ(lineCount(), 2);
    board()->undo(false);
    board()->undo(false);
    EXPECT_EQ(lineCount(), 0);

    // A crash between the save and its history: the new save, the old history.
    const std::string oldSave = file("save.xml");
    open();
    join(3, 4);
    {
        ScopedFileFault fault(FileStep::Rename, EIO, "queue.xml");
        EXPECT_FALSE(BrGenPuzzle::mainPuzzle()->writePlayerFiles());
    }
    testing_support::LogCapture log;
    open();
    EXPECT_EQ(lineCount(), 3);
    EXPECT_EQ(board()->getHistory()->getLength(), 0);
    EXPECT_TRUE(log.contains("belongs to another save; it starts empty", engine::kLogWarn)) << log.joined();
    // Closing writes an empty history stamped for this save.
    support::closePuzzle();
    ASSERT_TRUE(queue.load_string(file("queue.xml").c_str()));
    EXPECT_FALSE(queue.document_element().child("node"));
    join(4, 5);
    support::closePuzzle();
    open();
    EXPECT_EQ(lineCount(), 4);
    board()->undo(false);
    EXPECT_EQ(lineCount(), 3);
    EXPECT_FALSE(board()->hasUndo());

    // A history ahead of its save (the save put back from before): dropped.
    writeFile(dir_ + "save.xml", oldSave);
    log.clear();
    open();
    EXPECT_EQ(lineCount(), 2);
    EXPECT_FALSE(board()->hasUndo());
    EXPECT_TRUE(log.contains("belongs to another save")) << log.joined();
}

// Files of the code before the stamp: an unstamped history is taken when its
// lines are the save's and dropped otherwise; and a stamped file holds
// nothing an older reader would trip over (the stamp is one more attribute
// of the root).
TEST_F(PuzzleProtectionTest, AnUnstampedHistoryIsTakenOnlyWhenItAgreesWithTheSave) {
    playAndClose(2);
    const std::string twoLines = file("save.xml");
    std::remove((dir_ + "save.xml").c_str());
    std::remove((dir_ + "queue.xml").c_str());
    playAndClose(3);
    pugi::xml_document queue;
    ASSERT_TRUE(queue.load_string(file("queue.xml").c_str()));
    queue.document_element().remove_attribute(BrGenModelHistory::kSaveStampAttribute);
    // Without the stamp the root holds what it always did.
    ASSERT_EQ(queue.document_element().first_attribute().name(), std::string("position"));
    ASSERT_FALSE(queue.document_element().first_attribute().next_attribute());
    std::ostringstream unstamped;
    queue.save(unstamped, "\t");
    writeFile(dir_ + "queue.xml", unstamped.str());

    open();
    EXPECT_EQ(lineCount(), 3);
    for (int i = 0; i < 3; ++i) board()->undo(false);
    EXPECT_EQ(lineCount(), 0);
    for (int i = 0; i < 3; ++i) board()->redo();
    EXPECT_EQ(lineCount(), 3);
    support::tearDown();

    // The same history beside a save with one line less does not agree.
    writeFile(dir_ + "save.xml", twoLines);
    writeFile(dir_ + "queue.xml", unstamped.str());
    testing_support::LogCapture log;
    open();
    EXPECT_EQ(lineCount(), 2);
    EXPECT_FALSE(board()->hasUndo());
    EXPECT_TRUE(log.contains("carries no stamp and its lines are not the save's")) << log.joined();
}

// The stamp is part of the file format: the CRC-32 of the save's "data"
// element written without formatting, so the same board state gives the
// same stamp whatever the save's indentation, dates or play time.
TEST(SaveStampTest, IsTheCrc32OfTheBoardStateAsRawXml) {
    const struct {
        const char* save;
        const char* stamp;
    } cases[] = {
        {"<s><header><time total=\"1\"/></header><data><solution><path>1 2 3 4</path></solution></data></s>",
         "e7ba5c4a"},
        {"<s>\n\t<header>\n\t\t<time total=\"99\" />\n\t</header>\n\t<data>\n\t\t<solution>\n\t\t\t<path>1 2 3 "
         "4</path>\n\t\t</solution>\n\t</data>\n</s>",
         "e7ba5c4a"},
        {"<s><data><empty/></data></s>", nullptr},
        {"<s><header/></s>", ""},
    };
    EXPECT_EQ(BrGenHistoryCheck::crc32("123456789"), 0xCBF43926ul);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.save);
        pugi::xml_document save;
        ASSERT_TRUE(save.load_string(c.save));
        const std::string stamp = BrGenHistoryCheck::stampOf(save.document_element());
        if (c.stamp) {
            EXPECT_EQ(stamp, c.stamp);
        } else {
            EXPECT_EQ(stamp.size(), 8u);
            EXPECT_NE(stamp, "e7ba5c4a");
        }
    }
}

// When the backup cannot be made, the file it was for is not replaced: the
// close fails, is logged, and the next one tries again.
TEST_F(PuzzleProtectionTest, ASaveWhoseBackupFailsIsNotReplaced) {
    playAndClose(1);
    const std::string damaged = replaced(file("save.xml"), "<time ", "<tume ");
    writeFile(dir_ + "save.xml", damaged);
    BrGenPuzzle* puzzle = open();
    join(1, 2);
    testing_support::LogCapture log;
    {
        ScopedFileFault fault(FileStep::Write, ENOSPC, "save.xml.bak");
        EXPECT_FALSE(puzzle->writePlayerFiles());
    }
    EXPECT_EQ(file("save.xml"), damaged);
    EXPECT_FALSE(exists("save.xml.bak"));
    EXPECT_TRUE(log.contains("cannot keep " + dir_ + "save.xml as " + dir_ + "save.xml.bak", engine::kLogError))
        << log.joined();
    EXPECT_TRUE(puzzle->writePlayerFiles());
    EXPECT_EQ(file("save.xml.bak"), damaged);
    EXPECT_NE(file("save.xml").find("<path>1 2</path>"), std::string::npos);
}

// Every truncation and every flipped byte of a real save: an untouched close
// never changes the file unless the board took all of it, so a damaged save
// never loses a line to a close.
TEST_F(PuzzleProtectionTest, NoTruncationOrFlippedByteOfASaveLosesALineToAnUntouchedClose) {
    open();
    for (const auto& join : {std::pair{1, 2}, {2, 3}, {3, 4}, {5, 6}, {7, 8}, {9, 10}}) {
        ASSERT_TRUE(support::joinDots(board(), join.first, join.second));
    }
    support::closePuzzle();
    const std::string good = file("save.xml");
    std::remove((dir_ + "queue.xml").c_str());
    open();
    const int lines = lineCount();
    ASSERT_EQ(lines, 6);
    support::tearDown();

    std::vector<std::string> damaged;
    for (std::size_t size = 0; size < good.size(); ++size) damaged.push_back(good.substr(0, size));
    for (std::size_t at = 0; at < good.size(); ++at) {
        std::string flipped = good;
        flipped[at] = static_cast<char>(flipped[at] ^ 0x01);
        damaged.push_back(flipped);
    }
    int kept = 0;
    for (const std::string& save : damaged) {
        writeFile(dir_ + "save.xml", save);
        open();
        const int opened = lineCount();
        support::closePuzzle();
        const bool unchanged = file("save.xml") == save;
        kept += unchanged;
        // Rewritten only when it opened whole, and then it still opens whole.
        if (!unchanged) {
            EXPECT_EQ(opened, lines) << save;
            EXPECT_EQ(open()->getIsSaveFileProtected(), false);
            EXPECT_EQ(lineCount(), lines) << save;
        }
        EXPECT_FALSE(exists("save.xml.bak"));
    }
    std::printf("%zu damaged saves: %d left as they were, %zu rewritten with every line\n", damaged.size(), kept,
                damaged.size() - static_cast<std::size_t>(kept));
}

namespace {

// Counts the reads of one file name through the file layer's hook.
class ReadCounter {
public:
    explicit ReadCounter(std::string fileName) : fileName_(std::move(fileName)) {
        engine::FileUtils::setFaultHook([this](FileStep step, const std::string& path) {
            if (step == FileStep::Read && path.size() >= fileName_.size() &&
                path.compare(path.size() - fileName_.size(), fileName_.size(), fileName_) == 0) {
                ++reads_;
            }
            return 0;
        });
    }
    ~ReadCounter() { engine::FileUtils::setFaultHook(nullptr); }
    ReadCounter(const ReadCounter&) = delete;
    ReadCounter& operator=(const ReadCounter&) = delete;
    int reads() const { return reads_; }

private:
    std::string fileName_;
    int reads_ = 0;
};

}  // namespace

class LongHistoryTest : public PuzzleProtectionTest {
protected:
    // The last join is never made: a solved puzzle has no history.
    static constexpr int kPaths = 10, kPathLength = 20, kDots = kPaths * kPathLength,
                         kLines = kPaths * (kPathLength - 1) - 1;
    void SetUp() override {
        PuzzleProtectionTest::SetUp();
        writeFile(dir_ + "caf.xml",
                  support::DefinitionBuilder().consecutivePaths(kPaths * kPathLength, kPathLength).cafXml());
    }
    // Every path joined end to end but for its last dot: a history of many
    // times what the open reads of it.
    void playEveryPath() {
        open();
        for (int dot = 1; dot < kDots - 1; ++dot) {
            if (dot % kPathLength != 0) join(dot, dot + 1);
        }
        support::closePuzzle();
        ASSERT_GT(file("queue.xml").size(), 16384u);
    }
};

// A stamped history is read at the open only as far as its stamp; its
// entries are read at their first use, and a history never used is left
// byte for byte as it was.
TEST_F(LongHistoryTest, IsReadForItsStampAtTheOpenAndForItsEntriesAtTheFirstUndo) {
    playEveryPath();
    const std::string queue = file("queue.xml");
    const std::string save = file("save.xml");
    {
        ReadCounter counter("queue.xml");
        clock_.clock().advance(3600);
        BrGenPuzzle* puzzle = open();
        EXPECT_EQ(counter.reads(), 1);
        EXPECT_EQ(lineCount(), kLines);
        EXPECT_TRUE(puzzle->getMayWriteFiles());
        EXPECT_FALSE(board()->getHistory()->getIsFileDamaged());
        support::closePuzzle();
        EXPECT_EQ(counter.reads(), 1);
    }
    EXPECT_EQ(file("queue.xml"), queue);
    EXPECT_NE(file("save.xml"), save);  // written again with its new date

    {
        ReadCounter counter("queue.xml");
        open();
        EXPECT_EQ(counter.reads(), 1);
        board()->undo(false);
        EXPECT_EQ(counter.reads(), 2);
        EXPECT_EQ(lineCount(), kLines - 1);
        board()->undo(false);
        board()->redo();
        EXPECT_EQ(counter.reads(), 2);
        EXPECT_EQ(lineCount(), kLines - 1);
        support::closePuzzle();
    }
    EXPECT_NE(file("queue.xml"), queue);
    open();
    EXPECT_EQ(lineCount(), kLines - 1);
    EXPECT_TRUE(board()->hasRedo());
    board()->redo();
    EXPECT_EQ(lineCount(), kLines);
    for (int i = 0; i < kLines; ++i) board()->undo(false);
    EXPECT_EQ(lineCount(), 0);
    EXPECT_FALSE(board()->hasUndo());
}

// The first write to the history reads the entries before it adds to them,
// so the file written at the close holds the old entries and the new one.
TEST_F(LongHistoryTest, TheFirstMoveReadsTheEntriesBeforeAddingToThem) {
    playEveryPath();
    open();
    board()->undo(false);
    support::closePuzzle();
    {
        ReadCounter counter("queue.xml");
        open();
        EXPECT_EQ(counter.reads(), 1);
        join(kDots - 2, kDots - 1);
        EXPECT_EQ(counter.reads(), 2);
        support::closePuzzle();
    }
    open();
    EXPECT_EQ(lineCount(), kLines);
    for (int i = 0; i < kLines; ++i) board()->undo(false);
    EXPECT_EQ(lineCount(), 0);
    EXPECT_FALSE(board()->hasUndo());
}

// A restart drops every entry without reading them; the file is looked at
// only when it is about to be replaced.
TEST_F(LongHistoryTest, ARestartDropsTheEntriesUnread) {
    playEveryPath();
    {
        ReadCounter counter("queue.xml");
        open();
        board()->clear();
        EXPECT_EQ(lineCount(), 0);
        EXPECT_FALSE(board()->hasUndo());
        EXPECT_EQ(counter.reads(), 1);
        support::closePuzzle();
        EXPECT_EQ(counter.reads(), 2);
    }
    EXPECT_FALSE(exists("queue.xml.bak"));
    pugi::xml_document queue;
    ASSERT_TRUE(queue.load_string(file("queue.xml").c_str()));
    EXPECT_FALSE(queue.document_element().child("node"));
    open();
    EXPECT_EQ(lineCount(), 0);
    EXPECT_FALSE(board()->hasUndo());
}

// Damage the stamp's read cannot see shows when the entries are read: the
// history starts empty and the file is kept, then backed up at the first
// change, as a file found damaged at the open.
TEST_F(LongHistoryTest, DamagePastTheStampIsFoundWhenTheEntriesAreRead) {
    const struct {
        const char* what;
        std::string (*damage)(const std::string&);
        bool seenAtOpen;
    } cases[] = {
        {"cut past the stamp", [](const std::string& q) { return q.substr(0, q.size() / 2); }, false},
        {"a stray '<' past the stamp",
         [](const std::string& q) {
             std::string text = q;
             text.insert(text.find('\n', text.size() / 2) + 1, "<<\n");
             return text;
         },
         false},
        {"the root's start tag broken", [](const std::string& q) { return replaced(q, "<history ", "<history < "); },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* name : {"save.xml", "queue.xml", "queue.xml.bak"}) std::remove((dir_ + name).c_str());
        playEveryPath();
        const std::string damaged = c.damage(file("queue.xml"));
        writeFile(dir_ + "queue.xml", damaged);

        testing_support::LogCapture log;
        open();
        EXPECT_EQ(board()->getHistory()->getIsFileDamaged(), c.seenAtOpen);
        EXPECT_EQ(lineCount(), kLines);
        support::closePuzzle();
        EXPECT_EQ(file("queue.xml"), damaged);

        open();
        board()->undo(false);
        EXPECT_EQ(lineCount(), kLines);
        EXPECT_TRUE(board()->getHistory()->getIsFileDamaged());
        EXPECT_TRUE(log.contains(dir_ + "queue.xml load error", engine::kLogWarn)) << log.joined();
        support::closePuzzle();
        EXPECT_EQ(file("queue.xml"), damaged);
        EXPECT_FALSE(exists("queue.xml.bak"));

        open();
        board()->clear();
        support::closePuzzle();
        EXPECT_EQ(file("queue.xml.bak"), damaged);
        pugi::xml_document queue;
        EXPECT_TRUE(queue.load_string(file("queue.xml").c_str()));
        open();
        EXPECT_EQ(lineCount(), 0);
        EXPECT_FALSE(board()->getHistory()->getIsFileDamaged());
    }
}

// A read error when the entries are read after the open: the history starts
// empty and the file, which cannot be backed up, is not replaced.
TEST_F(LongHistoryTest, AReadErrorOnTheEntriesLeavesTheFileAsItIs) {
    playEveryPath();
    const std::string queue = file("queue.xml");
    testing_support::LogCapture log;
    BrGenPuzzle* puzzle = open();
    ScopedFileFault fault(FileStep::Read, EIO, "queue.xml");
    board()->undo(false);
    EXPECT_EQ(fault.injected(), 1);
    EXPECT_EQ(lineCount(), kLines);
    EXPECT_TRUE(log.contains(dir_ + "queue.xml could not be read", engine::kLogError)) << log.joined();
    board()->clear();
    EXPECT_FALSE(puzzle->writePlayerFiles());
    EXPECT_EQ(file("queue.xml"), queue);
    EXPECT_EQ(file("save.xml").find("<path>"), std::string::npos);
}
