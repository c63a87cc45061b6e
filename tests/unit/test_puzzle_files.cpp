// The puzzle object as owner of the player's files: one gate, one order
// ("save.xml", "queue.xml", "gui.xml"), and two puzzle objects open side by
// side each keeping to its own directory. Played with the game's real board.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/Clock.h"
#include "engine/platform/FileUtils.h"
#include "generic/app/BrGenNotifications.h"
#include "generic/app/BrGenPuzzle.h"
#include "generic/app/BrGenPuzzleFactory.h"
#include "generic/app/BrGenPuzzleParams.h"
#include "generic/app/BrGenViewStateSource.h"
#include "generic/model/BrGenModelHistory.h"
#include "linkolo/app/BrLnkPuzzleFactory.h"
#include "linkolo/model/BrLnkModelBoard.h"
#include "support/DefinitionBuilder.h"
#include "support/PuzzleSession.h"
#include "tests/support/TestSupport.h"

using engine::String;
using testing_support::readFile;
using testing_support::writeFile;

namespace {

// Hands over a small view state and notes what was on disk when asked.
class RecordingView : public BrGenViewStateSource {
public:
    explicit RecordingView(std::string dir) : dir_(std::move(dir)) {}
    bool buildViewState(pugi::xml_document& document) override {
        ++asked;
        saveAtThatTime = readFile(dir_ + "save.xml");
        queueAtThatTime = readFile(dir_ + "queue.xml");
        document.append_child("gui").append_attribute("zoom").set_value(2);
        return true;
    }
    int asked = 0;
    std::string saveAtThatTime;
    std::string queueAtThatTime;

private:
    std::string dir_;
};

class PuzzleFilesTest : public ::testing::Test {
protected:
    void SetUp() override { BrLnkPuzzleFactory::initSharedFactory(); }
    void TearDown() override { support::tearDown(); }

    // A puzzle directory holding the two-path definition.
    std::string makePuzzleDir(const std::string& id) {
        const std::string dir = temp_.path() + "Linkolo/puzzles/" + id.substr(0, id.size() - 2) + "/" + id + "/";
        testing_support::makeDirs(dir);
        writeFile(dir + "caf.xml", support::DefinitionBuilder().consecutivePaths(10, 6).cafXml());
        return dir;
    }
    static BrGenPuzzleParams* params(const std::string& dir) { return support::puzzleParams(dir); }
    static BrLnkModelBoard* board(BrGenPuzzle* puzzle) { return static_cast<BrLnkModelBoard*>(puzzle->getBoard()); }
    static void join(BrGenPuzzle* puzzle, int from, int to) { ASSERT_TRUE(support::joinDots(board(puzzle), from, to)); }
    static void close() { support::closePuzzle(); }
    // The files the puzzle objects wrote, in the order they wrote them.
    std::vector<std::string> written() const {
        std::vector<std::string> out;
        for (const auto& line : log_.lines()) {
            const std::string prefix = "BrGenPuzzle -> wrote ";
            if (line.priority == engine::kLogDebug && line.text.rfind(prefix, 0) == 0) {
                out.push_back(line.text.substr(prefix.size()));
            }
        }
        return out;
    }

    testing_support::TempDir temp_;
    engine::ScopedManualClock clock_{1.7e9};
    testing_support::LogCapture log_;
};

}  // namespace

TEST_F(PuzzleFilesTest, ClosingWritesSaveThenHistoryThenViewState) {
    const std::string dir = makePuzzleDir("lnk001");
    BrGenPuzzle* puzzle = BrGenPuzzle::loadPuzzle(params(dir));
    RecordingView view(dir);
    puzzle->setViewStateSource(&view);
    join(puzzle, 1, 2);

    for (const char* closing : {NOTIFY_SYSTEM_APP_CLOSING, NOTIFY_SYSTEM_PUZZLE_CLOSING}) {
        log_.clear();
        const int drawn = static_cast<int>(board(puzzle)->getLines()->count());
        join(puzzle, drawn + 1, drawn + 2);
        engine::NotificationCenter::getInstance().postNotification(closing);
        EXPECT_EQ(written(), (std::vector<std::string>{dir + "save.xml", dir + "queue.xml", dir + "gui.xml"}))
            << closing;
        // By the time the view is asked, the save and its history are on disk.
        EXPECT_EQ(view.saveAtThatTime, readFile(dir + "save.xml"));
        EXPECT_EQ(view.queueAtThatTime, readFile(dir + "queue.xml"));
    }
    EXPECT_NE(readFile(dir + "save.xml").find("<path>1 2 3 4</path>"), std::string::npos);
    EXPECT_NE(readFile(dir + "gui.xml").find("<gui zoom=\"2\" />"), std::string::npos);

    // An unchanged history is not written again; the save always is.
    log_.clear();
    close();
    EXPECT_EQ(written(), (std::vector<std::string>{dir + "save.xml", dir + "gui.xml"}));

    // A view that detached is not asked any more.
    puzzle->setViewStateSource(nullptr);
    log_.clear();
    close();
    EXPECT_EQ(written(), (std::vector<std::string>{dir + "save.xml"}));
    EXPECT_EQ(view.asked, 3);
}

TEST_F(PuzzleFilesTest, AHistoryIsNeverWrittenAheadOfAFailedSave) {
    const std::string dir = makePuzzleDir("lnk001");
    // The save goes to a directory that does not exist, so its write fails.
    BrGenPuzzle* puzzle = BrGenPuzzle::loadPuzzle(BrGenPuzzleParams::create(
        String::create("id"), String::create(dir + "caf.xml"), String::create(dir + "gone/save.xml"), nullptr, 1, 0));
    RecordingView view(dir);
    puzzle->setViewStateSource(&view);
    join(puzzle, 1, 2);
    EXPECT_FALSE(puzzle->writePlayerFiles());
    EXPECT_TRUE(log_.contains("gone/save.xml failed", engine::kLogError));
    EXPECT_FALSE(engine::FileUtils::getInstance().isFileExist(dir + "queue.xml"));
    EXPECT_TRUE(board(puzzle)->getHistory()->getIsDirty());  // tried again at the next close
    EXPECT_TRUE(puzzle->getIsNeedSave());
}

TEST_F(PuzzleFilesTest, AClosedGateWritesNothingAndAsksNoView) {
    const std::string dir = makePuzzleDir("lnk001");
    struct Case {
        const char* what;
        std::string caf;   // written over the definition ("" keeps it)
        std::string save;  // written as "save.xml" before opening ("" for none)
        const char* logged;
    } cases[] = {
        {"definition not loaded", "<puzzle>", "", "was not loaded; save not written"},
        {"unreadable save, nothing changed", "", "<ssavn:save", "could not be used and nothing changed"},
    };
    const std::string caf = readFile(dir + "caf.xml");
    for (const Case& c : cases) {
        writeFile(dir + "caf.xml", c.caf.empty() ? caf : c.caf);
        std::remove((dir + "save.xml").c_str());
        if (!c.save.empty()) writeFile(dir + "save.xml", c.save);
        log_.clear();
        BrGenPuzzle* puzzle = BrGenPuzzle::loadPuzzle(params(dir));
        RecordingView view(dir);
        puzzle->setViewStateSource(&view);
        board(puzzle)->activeDotChangedByPress(nullptr, nullptr);  // the history changes, the save does not
        EXPECT_FALSE(puzzle->getMayWriteFiles()) << c.what;
        close();
        EXPECT_TRUE(written().empty()) << c.what;
        EXPECT_EQ(view.asked, 0) << c.what;
        EXPECT_TRUE(log_.contains(c.logged, engine::kLogWarn)) << c.what << "\n" << log_.joined();
        EXPECT_FALSE(engine::FileUtils::getInstance().isFileExist(dir + "gui.xml")) << c.what;
        puzzle->setViewStateSource(nullptr);
    }

    // Replaced as the main puzzle, a puzzle writes nothing, even when asked.
    writeFile(dir + "caf.xml", caf);
    std::remove((dir + "save.xml").c_str());
    BrGenPuzzle* first = BrGenPuzzle::loadPuzzle(params(dir));
    first->retain();
    ASSERT_TRUE(first->getMayWriteFiles());
    BrGenPuzzle::loadPuzzle(params(makePuzzleDir("lnk002")));
    EXPECT_FALSE(first->getMayWriteFiles());
    EXPECT_FALSE(first->writePlayerFiles());
    EXPECT_TRUE(log_.contains("another puzzle replaced it"));
    first->release();
}

TEST_F(PuzzleFilesTest, TwoPuzzlesSideBySideEachWriteOnlyTheirOwnDirectory) {
    const std::string dirA = makePuzzleDir("lnk001");
    const std::string dirB = makePuzzleDir("lnk002");
    BrGenPuzzle* a = BrGenPuzzle::loadPuzzle(params(dirA));
    clock_.clock().advance(5);
    auto* b = new BrGenPuzzle();  // beside the main puzzle, not instead of it
    b->injectParams(params(dirB));
    engine::AutoreleasePool::getInstance().drain();
    ASSERT_EQ(BrGenPuzzle::mainPuzzle(), a);
    EXPECT_EQ(board(a)->getHistory()->getFilePath(), dirA + "queue.xml");
    EXPECT_EQ(board(b)->getHistory()->getFilePath(), dirB + "queue.xml");

    join(a, 1, 2);
    join(b, 7, 8);
    join(b, 8, 9);
    clock_.clock().advance(20);
    EXPECT_EQ(a->getPlayTime(), 25);
    EXPECT_EQ(b->getPlayTime(), 20);
    close();

    const std::string saveA = readFile(dirA + "save.xml");
    const std::string saveB = readFile(dirB + "save.xml");
    EXPECT_NE(saveA.find("<path>1 2</path>"), std::string::npos) << saveA;
    EXPECT_EQ(saveA.find("<path>7"), std::string::npos) << saveA;
    EXPECT_NE(saveA.find("total=\"25\""), std::string::npos) << saveA;
    EXPECT_NE(saveB.find("<path>7 8 9</path>"), std::string::npos) << saveB;
    EXPECT_EQ(saveB.find("<path>1"), std::string::npos) << saveB;
    EXPECT_NE(saveB.find("total=\"20\""), std::string::npos) << saveB;
    EXPECT_NE(readFile(dirA + "queue.xml").find("cellIndex=\"2\""), std::string::npos);
    EXPECT_EQ(readFile(dirA + "queue.xml").find("cellIndex=\"8\""), std::string::npos);
    EXPECT_NE(readFile(dirB + "queue.xml").find("cellIndex=\"9\""), std::string::npos);
    EXPECT_EQ(readFile(dirB + "queue.xml").find("cellIndex=\"2\""), std::string::npos);

    // A second object on the main puzzle's own directory would race it for
    // the same files: it writes nothing.
    auto* twin = new BrGenPuzzle();
    twin->injectParams(params(dirA));
    engine::AutoreleasePool::getInstance().drain();
    EXPECT_FALSE(twin->getMayWriteFiles());
    EXPECT_TRUE(a->getMayWriteFiles());
    twin->release();

    // Destroyed first, b leaves its board with no puzzle to reach.
    BrLnkModelBoard* kept = board(b);
    kept->retain();
    b->release();
    EXPECT_EQ(kept->getPuzzleContext(), nullptr);
    kept->release();
}
