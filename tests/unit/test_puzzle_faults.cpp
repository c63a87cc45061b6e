// The player's files under a failing disk: every step of the writes of
// "save.xml", "queue.xml" and "gui.xml" fails in turn with a full disk, an
// I/O error or a read-only file system (through the file layer's fault
// hook), with the game's real board. Nothing crashes, every failure is
// logged, the file that failed keeps what it held, no temporary is left, and
// the next close writes everything that the failed one did not.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "engine/platform/Clock.h"
#include "engine/platform/FileUtils.h"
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

namespace {

// A view whose state names how many lines the board holds.
class LineCountView : public BrGenViewStateSource {
public:
    bool buildViewState(pugi::xml_document& document) override {
        const BrLnkModelBoard* board = support::mainBoard();
        document.append_child("gui").append_attribute("lines").set_value(
            board ? static_cast<int>(board->getLines()->count()) : -1);
        return true;
    }
};

std::set<std::string> namesIn(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
}

struct Files {
    std::string save, queue, gui;
    bool operator==(const Files& o) const { return save == o.save && queue == o.queue && gui == o.gui; }
};

Files filesIn(const std::string& dir) {
    return Files{readFile(dir + "save.xml"), readFile(dir + "queue.xml"), readFile(dir + "gui.xml")};
}

class PuzzleFaultTest : public ::testing::Test {
protected:
    void SetUp() override { BrLnkPuzzleFactory::initSharedFactory(); }
    void TearDown() override { support::tearDown(); }

    std::string makePuzzleDir(const std::string& name) {
        const std::string dir = temp_.path() + name + "/Linkolo/puzzles/lnk0/lnk001/";
        testing_support::makeDirs(dir);
        testing_support::writeFile(dir + "caf.xml", support::DefinitionBuilder().consecutivePaths(10, 6).cafXml());
        return dir;
    }
    BrGenPuzzle* open(const std::string& dir) {
        support::openPuzzle(dir);
        BrGenPuzzle::mainPuzzle()->setViewStateSource(&view_);
        return BrGenPuzzle::mainPuzzle();
    }

    testing_support::TempDir temp_;
    engine::ScopedManualClock clock_{1.7e9};
    LineCountView view_;
};

}  // namespace

TEST_F(PuzzleFaultTest, EveryFailedStepOfEveryFileKeepsWhatWasSavedAndIsRetriedAtTheNextClose) {
    const char* const fileNames[] = {"save.xml", "queue.xml", "gui.xml"};
    int cases = 0;
    for (const char* fileName : fileNames) {
        for (const FileStep step : testing_support::kWriteSteps) {
            for (const int error : testing_support::kWriteErrors) {
                const std::string what =
                    std::string(fileName) + " " + engine::fileStepName(step) + " " + std::strerror(error);
                SCOPED_TRACE(what);
                ++cases;
                const std::string dir = makePuzzleDir("case" + std::to_string(cases));
                BrGenPuzzle* puzzle = open(dir);
                ASSERT_TRUE(support::joinDots(support::mainBoard(), 1, 2));
                ASSERT_TRUE(puzzle->writePlayerFiles());
                const Files before = filesIn(dir);

                ASSERT_TRUE(support::joinDots(support::mainBoard(), 2, 3));
                testing_support::LogCapture log;
                bool written = true;
                {
                    ScopedFileFault fault(step, error, fileName);
                    written = puzzle->writePlayerFiles();
                    EXPECT_EQ(fault.injected(), 1);
                }
                EXPECT_FALSE(written);
                EXPECT_TRUE(log.contains("cannot write \"" + dir + fileName + "\"", engine::kLogError)) << log.joined();
                EXPECT_TRUE(log.contains(std::strerror(error))) << log.joined();
                const Files after = filesIn(dir);
                const std::string& faulted =
                    fileName == fileNames[0] ? after.save : fileName == fileNames[1] ? after.queue : after.gui;
                const std::string& old =
                    fileName == fileNames[0] ? before.save : fileName == fileNames[1] ? before.queue : before.gui;
                // Before the rename the failed file keeps what it held; a
                // failed sync of the directory comes after it.
                if (step == FileStep::SyncDirectory) {
                    EXPECT_NE(faulted, old);
                } else {
                    EXPECT_EQ(faulted, old);
                }
                // A history is never written after its save failed.
                if (fileName == fileNames[0]) {
                    EXPECT_EQ(after.queue, before.queue);
                }
                EXPECT_EQ(namesIn(dir), (std::set<std::string>{"caf.xml", "save.xml", "queue.xml", "gui.xml"}));
                if (fileName == fileNames[0]) {
                    EXPECT_TRUE(puzzle->getIsNeedSave());
                }
                if (fileName == fileNames[1]) {
                    EXPECT_TRUE(puzzle->getBoard()->getHistory()->getIsDirty());
                }

                // The next close writes what is missing.
                EXPECT_TRUE(puzzle->writePlayerFiles());
                EXPECT_FALSE(puzzle->getBoard()->getHistory()->getIsDirty());
                const Files retried = filesIn(dir);
                EXPECT_NE(retried.save, before.save);
                EXPECT_NE(retried.queue, before.queue);
                EXPECT_NE(retried.gui.find("lines=\"2\""), std::string::npos) << retried.gui;

                // Reopened, the board and its history hold both joins.
                support::tearDown();
                BrLnkPuzzleFactory::initSharedFactory();
                open(dir);
                BrLnkModelBoard* board = support::mainBoard();
                ASSERT_NE(board, nullptr);
                EXPECT_EQ(board->getLines()->count(), 2u);
                board->undo(false);
                board->undo(false);
                EXPECT_EQ(board->getLines()->count(), 0u);
                EXPECT_FALSE(board->getHistory()->hasUndo());
                board->redo();
                board->redo();
                EXPECT_EQ(board->getLines()->count(), 2u);
                support::tearDown();
                BrLnkPuzzleFactory::initSharedFactory();
            }
        }
    }
    EXPECT_EQ(cases, 45);
}

// A crash in the middle of a write leaves its temporary behind; the next
// opening of that puzzle removes it, and only it.
TEST_F(PuzzleFaultTest, TemporariesLeftByACrashAreRemovedWhenThePuzzleOpens) {
    const std::string dir = makePuzzleDir("stale");
    testing_support::writeFile(dir + "save.xml.tmp.a1B2c3", "half a save");
    testing_support::writeFile(dir + "queue.xml.tmp.Zz9900", "");
    testing_support::writeFile(dir + "notes.tmp.txt", "not ours");
    testing_support::LogCapture log;
    open(dir);
    EXPECT_EQ(namesIn(dir), (std::set<std::string>{"caf.xml", "notes.tmp.txt"}));
    EXPECT_TRUE(log.contains("left by an interrupted write", engine::kLogWarn)) << log.joined();
}
