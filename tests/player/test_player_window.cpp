// The desktop player in a window on an Xvfb display that the test starts: a
// driver in the player's process clicks a join, undoes it with Ctrl+Z, zooms
// with the wheel and pans with a right-button drag,
// solves from the Game menu, goes back to the catalogue and closes the window; the status line follows
// each step and closing writes the player's files into the data directory
// the environment names, and nowhere else.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "tests/player/PlayerRun.h"
#include "tests/support/TestSupport.h"

namespace {

// An X server of its own on a free display, gone with the object.
class Xvfb {
public:
    Xvfb() {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            const int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, 2);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x900x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        char buffer[32] = {};
        size_t got = 0;
        while (got < sizeof buffer - 1) {
            const ssize_t n = read(fds[0], buffer + got, sizeof buffer - 1 - got);
            if (n <= 0) break;
            got += static_cast<size_t>(n);
            if (buffer[got - 1] == '\n') break;
        }
        close(fds[0]);
        if (got > 0) display_ = ":" + std::string(buffer, buffer + got - (buffer[got - 1] == '\n' ? 1 : 0));
    }
    ~Xvfb() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

bool exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

}  // namespace

TEST(PlayerWindowTest, ClickUndoKeySolveMenuAndCloseWriteTheFilesInTheDataDirectory) {
    testing_support::TempDir root{false};
    player::writeLadderVolume(root.path() + "volumes/ladders");
    testing_support::makeDirs(root.path() + "home");
    testing_support::makeDirs(root.path() + "out");
    Xvfb x;
    ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";

    const std::string classpath = std::string(LINKOLO_HOST_JAR) + ":" + LINKOLO_PLAYER_DRIVER_JAR;
    const std::string command = "env DISPLAY=" + x.display() + " HOME='" + root.path() + "home' XDG_DATA_HOME='" +
                                root.path() + "data' '" + LINKOLO_JAVA + "' -Dlinkolo.assets='" + LINKOLO_HOST_ASSETS +
                                "' -cp '" + classpath + "' com.brellinpuzzles.desktop.PlayerDriver '" +
                                LINKOLO_LIBRARY + "' '" + root.path() + "volumes/ladders' '" + root.path() + "out'";
    const player::Run run = player::runCommand(command);
    ASSERT_EQ(run.status, 0) << run.output;

    // The status line after each step.
    EXPECT_NE(run.output.find("clicked: linkolo1SN-P01 — ladders 1/2 · undo yes"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("undone: "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("zoomed: "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("panned: -"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("solved: "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("catalogue: <html><center>linkolo1SN-P01<br><small>solved in"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("player: closed, progress in " + root.path() + "data/linkolo"), std::string::npos)
        << run.output;

    // Closing went through the background path: the save of the solved ladder and its view state.
    const std::string dir = root.path() + "data/linkolo/Linkolo/puzzles/linkolo1SN-P/linkolo1SN-P01/";
    ASSERT_TRUE(exists(dir + "save.xml")) << run.output;
    EXPECT_NE(testing_support::readFile(dir + "save.xml").find("solved=\"true\""), std::string::npos);
    EXPECT_TRUE(exists(dir + "gui.xml"));
    EXPECT_FALSE(exists(root.path() + "home/.local")) << "progress only where XDG_DATA_HOME says";

    // The window showed the engine's frames: the joined line, then the overlay.
    const player::Picture joined = player::readPng(root.path() + "out/player-joined.png");
    ASSERT_FALSE(joined.empty());
    const player::BoardOnScreen board = player::findBoard(joined);
    ASSERT_TRUE(board.found());
    auto [mx, my] = board.at(60, 60, player::kLadderWidth, player::kLadderHeight);
    EXPECT_TRUE(player::inkNear(joined, mx, my)) << "the line 1-2 in the window";
    const player::Picture solved = player::readPng(root.path() + "out/player-solved.png");
    EXPECT_GT(player::countNear(solved, player::kNextButton), 3000u) << "the overlay in the window";
}
