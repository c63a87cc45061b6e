// Progress against kill -9. A child process plays a seeded script of moves
// (joins that also merge runs, undo, redo, restart, closes that write the
// player's files, reopenings) on a real puzzle directory and is killed with
// SIGKILL at a random moment; then this process opens the directory as the
// next session would and checks it. Hundreds of kills in a row, each child
// going on from what the last one left.
//
// Checked after every kill: every file there parses; the save holds the
// lines of a moment at which the child closed (it notes each in a side file
// before it writes); the history agrees with its save (every step undoes and
// redoes, back to the lines of the save); no temporary file is left.
//
// LINKOLO_CRASH_KILLS (default 300) and LINKOLO_CRASH_SEED (default 1) change
// the run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "generic/app/BrGenNotifications.h"
#include "generic/app/BrGenPuzzle.h"
#include "generic/model/BrGenModelHistory.h"
#include "linkolo/app/BrLnkPuzzleFactory.h"
#include "linkolo/model/BrLnkModelBoard.h"
#include "linkolo/model/BrLnkModelLine.h"
#include "support/DefinitionBuilder.h"
#include "support/PuzzleSession.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr int kDots = 600;
constexpr int kPathLength = 20;

int envInt(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::atoi(text) : fallback;
}

// The board's lines as one text, "high-low" pairs in order.
std::string linesText(const BrLnkModelBoard* board) {
    std::set<std::pair<int, int>> lines;
    const engine::Array* all = board->getLines();
    for (std::size_t i = 0; i < all->count(); ++i) {
        const auto* line = static_cast<const BrLnkModelLine*>(all->objectAtIndex(i));
        lines.insert({line->getDotId1_high(), line->getDotId2_low()});
    }
    std::string text;
    for (const auto& line : lines) text += std::to_string(line.first) + "-" + std::to_string(line.second) + " ";
    return text;
}

bool hasLine(const BrLnkModelBoard* board, int high, int low) {
    const engine::Array* all = board->getLines();
    for (std::size_t i = 0; i < all->count(); ++i) {
        const auto* line = static_cast<const BrLnkModelLine*>(all->objectAtIndex(i));
        if (line->getDotId1_high() == high && line->getDotId2_low() == low) return true;
    }
    return false;
}

// Appends the lines about to be saved; a write() is in the kernel before the
// save's write starts, so a kill cannot lose it.
void noteMoment(int fd, const BrLnkModelBoard* board) {
    const std::string line = linesText(board) + "\n";
    if (::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) _exit(3);
}

[[noreturn]] void playUntilKilled(const std::string& dir, const std::string& momentsPath, unsigned seed) {
    const int devNull = ::open("/dev/null", O_WRONLY);
    if (devNull >= 0) ::dup2(devNull, STDERR_FILENO);
    const int moments = ::open(momentsPath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (moments < 0) _exit(2);
    std::mt19937 random(seed);
    support::openPuzzle(dir);
    for (int step = 0; step < 1000000; ++step) {
        BrLnkModelBoard* board = support::mainBoard();
        if (!board) _exit(4);
        const unsigned roll = random() % 100;
        if (roll < 50) {
            // A join of two neighbours of a path; joining next to drawn lines
            // extends or merges runs.
            const int low = 1 + static_cast<int>(random() % kDots);
            if (low % kPathLength != 0 && !hasLine(board, low + 1, low)) support::joinDots(board, low, low + 1);
        } else if (roll < 65) {
            board->undo(false);
        } else if (roll < 77) {
            board->redo();
        } else if (roll < 79) {
            board->clear();
        } else if (roll < 96) {
            noteMoment(moments, board);
            support::closePuzzle(roll % 2 ? NOTIFY_SYSTEM_APP_CLOSING : nullptr);
        } else {
            noteMoment(moments, board);
            support::closePuzzle();
            support::tearDown();
            support::openPuzzle(dir);
        }
        engine::AutoreleasePool::getInstance().drain();
    }
    _exit(0);
}

std::set<std::string> momentsIn(const std::string& path) {
    std::set<std::string> moments{""};  // before the first save
    std::istringstream in(testing_support::readFile(path));
    for (std::string line; std::getline(in, line);) moments.insert(line);
    return moments;
}

std::vector<std::string> temporariesIn(const std::string& dir) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (engine::FileUtils::isTemporaryName(name)) found.push_back(name);
    }
    return found;
}

}  // namespace

TEST(CrashTest, KilledAtAnyMomentTheFilesHoldAMomentOfPlayAndAHistoryThatMatchesIt) {
    const int kills = envInt("LINKOLO_CRASH_KILLS", 300);
    const unsigned seed = static_cast<unsigned>(envInt("LINKOLO_CRASH_SEED", 1));
    testing_support::TempDir temp;
    const std::string dir = temp.path() + "Linkolo/puzzles/lnk0/lnk001/";
    testing_support::makeDirs(dir);
    testing_support::writeFile(dir + "caf.xml", support::DefinitionBuilder().consecutivePaths(kDots, kPathLength).cafXml());
    const std::string momentsPath = temp.path() + "moments.txt";
    engine::setLogToStderr(false);

    std::mt19937 random(seed);
    int killedBeforeExit = 0, temporariesLeft = 0, historiesDropped = 0, historySteps = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int kill = 0; kill < kills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill) + " (seed " + std::to_string(seed) + ")");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) playUntilKilled(dir, momentsPath, seed * 7919u + static_cast<unsigned>(kill));
        // Some kills while the child opens, most while it plays and writes.
        const long delayMicros = 1000 + static_cast<long>(random() % 150000);
        const timespec delay{0, delayMicros * 1000};
        ::nanosleep(&delay, nullptr);
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the child ended on its own with status " << status;
        ++killedBeforeExit;
        temporariesLeft += static_cast<int>(temporariesIn(dir).size());

        // Every file there parses.
        for (const char* name : {"save.xml", "queue.xml", "gui.xml"}) {
            if (!engine::FileUtils::getInstance().isFileExist(dir + name)) continue;
            pugi::xml_document document;
            EXPECT_TRUE(document.load_string(testing_support::readFile(dir + name).c_str())) << name;
        }

        testing_support::LogCapture log;
        BrLnkModelBoard* board = support::openPuzzle(dir);
        ASSERT_NE(board, nullptr);
        BrGenPuzzle* puzzle = BrGenPuzzle::mainPuzzle();
        EXPECT_FALSE(puzzle->getIsSaveDiscarded()) << log.joined();
        EXPECT_FALSE(puzzle->getIsReadOnly()) << puzzle->getReadOnlyReason();
        EXPECT_TRUE(temporariesIn(dir).empty());
        if (log.contains("it starts empty")) ++historiesDropped;

        // The save holds the lines of a moment the child closed at.
        const std::string saved = linesText(board);
        EXPECT_EQ(momentsIn(momentsPath).count(saved), 1u) << "lines no close saw: " << saved;

        // Every step of the history undoes and redoes, and redoing them all
        // comes back to the save. Each step of the script holds one line.
        int steps = 0;
        while (board->hasUndo() && steps <= kDots) {
            const std::string before = linesText(board);
            board->undo(false);
            EXPECT_NE(linesText(board), before) << "an undo step that changed nothing";
            ++steps;
        }
        for (int i = 0; i < steps; ++i) {
            ASSERT_TRUE(board->hasRedo());
            const std::string before = linesText(board);
            board->redo();
            EXPECT_NE(linesText(board), before) << "a redo step that changed nothing";
        }
        EXPECT_EQ(linesText(board), saved);
        // What was undone before the close redoes as well.
        for (int i = 0; board->hasRedo() && i <= kDots; ++i, ++steps) {
            const std::string before = linesText(board);
            board->redo();
            EXPECT_NE(linesText(board), before) << "a redo step that changed nothing";
        }
        EXPECT_FALSE(board->hasRedo());
        historySteps += steps;
        support::tearDown();
        if (HasFailure()) break;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("crash test: %d kills in %.1f s; %d temporaries found left by a kill and removed on reopening; "
                "%d histories dropped as not matching their save; %d history steps undone and redone\n",
                killedBeforeExit, seconds, temporariesLeft, historiesDropped, historySteps);
    engine::setLogToStderr(true);
}
