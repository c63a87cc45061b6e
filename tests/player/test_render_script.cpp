// Render scripts on the headless reference host (a child JVM per script):
// the frames they write show the lines joined by taps and drags where the
// dots are, the overlay after the solve, and a bad line stops the script
// before anything is drawn, with the line named.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/player/PlayerRun.h"
#include "tests/support/TestSupport.h"

using player::Picture;

namespace {

class RenderScriptTest : public ::testing::Test {
protected:
    void SetUp() override { player::writeLadderVolume(root_.path() + "volumes/ladders"); }

    // Runs a script; its frames go to OUT/.
    player::Run render(const std::string& name, const std::string& script) {
        const std::string file = root_.path() + name;
        testing_support::writeFile(file, script);
        return player::runCommand(
            player::hostJava("-Djava.awt.headless=true", "com.brellinpuzzles.desktop.RenderScript") + " '" +
            root_.path() + "volumes' '" + file + "' '" + out() + "'");
    }
    std::string out() const { return root_.path() + "out/"; }
    std::string volume() const { return root_.path() + "volumes/ladders"; }

    testing_support::TempDir root_{false};
};

std::string at(std::pair<int, int> p) {
    return std::to_string(p.first) + " " + std::to_string(p.second);
}

}  // namespace

TEST_F(RenderScriptTest, TapsAndADragShowTheirLinesAndTheSolveShowsTheOverlay) {
    // A first script finds where the board shows; the second plays on it.
    auto first = render("fresh.txt", "size 480 320\nopen " + volume() + "\nshot fresh\n");
    ASSERT_EQ(first.status, 0) << first.output;
    const Picture fresh = player::readPng(out() + "fresh.png");
    ASSERT_EQ(fresh.width, 480);
    ASSERT_EQ(fresh.height, 320);
    const player::BoardOnScreen board = player::findBoard(fresh);
    ASSERT_TRUE(board.found());
    auto dot = [&](int id) {
        return board.at(player::ladderDot(id).first, player::ladderDot(id).second, player::kLadderWidth,
                        player::kLadderHeight);
    };
    auto between = [&](int a, int b) {
        return board.at((player::ladderDot(a).first + player::ladderDot(b).first) / 2.0,
                        (player::ladderDot(a).second + player::ladderDot(b).second) / 2.0, player::kLadderWidth,
                        player::kLadderHeight);
    };
    for (int id = 1; id <= 8; ++id) EXPECT_TRUE(player::inkNear(fresh, dot(id).first, dot(id).second)) << "dot " << id;
    EXPECT_FALSE(player::inkNear(fresh, between(1, 2).first, between(1, 2).second)) << "no line yet";

    auto play = render("play.txt",
                       "size 480 320\nopen ladders 0\n"
                       "tap " +
                           at(dot(2)) +
                           "\n"
                           "drag " +
                           at(dot(2)) + " " + at(dot(3)) +
                           " 250\n"
                           "wait 100\nshot play\n"
                           "solve\nwait 1500\nshot solved\n");
    ASSERT_EQ(play.status, 0) << play.output;
    const Picture joined = player::readPng(out() + "play.png");
    ASSERT_FALSE(joined.empty());
    EXPECT_TRUE(player::inkNear(joined, between(1, 2).first, between(1, 2).second)) << "the tap's line 1-2";
    EXPECT_TRUE(player::inkNear(joined, between(2, 3).first, between(2, 3).second)) << "the drag's line 2-3";
    EXPECT_FALSE(player::inkNear(joined, between(3, 4).first, between(3, 4).second)) << "3-4 is not joined";
    EXPECT_FALSE(player::inkNear(joined, between(5, 6).first, between(5, 6).second)) << "nor 5-6";
    EXPECT_EQ(player::countNear(joined, player::kNextButton), 0u) << "no overlay while in play";

    const Picture solved = player::readPng(out() + "solved.png");
    ASSERT_FALSE(solved.empty());
    EXPECT_GT(player::countNear(solved, player::kNextButton), 3000u) << "the overlay's Next button";
}

// Every kind of bad line is refused with its line number, and no frame is drawn.
TEST_F(RenderScriptTest, ABadLineIsNamedAndNothingRuns) {
    const struct {
        const char* line;
        const char* says;
    } cases[] = {
        {"jump 1 2", "unknown command \"jump\""},
        {"tap 10", "tap: wants 2 numbers, got 1"},
        {"drag 1 2 3 x", "drag: \"x\" is not a number"},
        {"pinch 10 10 0", "pinch: SCALE must be above 0"},
        {"wait -5", "wait: MS must be 0 to 600000"},
        {"shot ../up", "shot: wants one NAME"},
        {"resize 0 10", "resize: width and height must be 1 to 8192"},
        {"undo now", "undo: takes no arguments"},
        {"dark maybe", "dark: wants on or off"},
    };
    for (const auto& c : cases) {
        auto run = render("bad.txt", "size 200 100\n# a comment\n" + std::string(c.line) + "\nshot never\n");
        EXPECT_EQ(run.status, 2) << c.line;
        EXPECT_NE(run.output.find("bad.txt:3: " + std::string(c.says)), std::string::npos) << run.output;
        EXPECT_TRUE(player::readPng(out() + "never.png").empty()) << c.line;
    }
    // Lines that parse but cannot run stop the script at that line.
    auto early = render("early.txt", "undo\n");
    EXPECT_EQ(early.status, 1);
    EXPECT_NE(early.output.find("early.txt:1: undo: no puzzle is open yet"), std::string::npos) << early.output;
    auto missing = render("missing.txt", "open ladders 7\n");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.output.find("missing.txt:1: open: no puzzle 7 in volume \"ladders\""), std::string::npos)
        << missing.output;
}
