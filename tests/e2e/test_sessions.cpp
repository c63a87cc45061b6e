// Scripted sessions through the reference host in a real JVM (-Xcheck:jni):
// the host installs its catalogue, opens puzzles, sends its commands and
// life events on its renderer thread, and reads frames back from the EGL
// pbuffer. Each session runs in a process of its own (as CTest runs them),
// because the core keeps one application per process.
//
// The checks read what a player and the host would see: the change kinds
// the activity receives, the answers of its queries, the files in the
// puzzle's data directory and the pixels of the frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <thread>
#include <vector>

#include "support/DefinitionBuilder.h"
#include "tests/e2e/HostSession.h"
#include "tests/host/HostJvm.h"
#include "tests/support/TestSupport.h"

using e2e::Frame;
using e2e::HostSession;

namespace {

// Colour resources of the host's assets (values/ and values-night/).
constexpr std::uint32_t kLightBackground = 0xE3E8EE;
constexpr std::uint32_t kNightBackground = 0x141619;
constexpr int kDarkOverlayAlpha = 25;

constexpr int kWidth = 800;
constexpr int kHeight = 480;

const char* const kVolume = "vol-a";
// The catalogue's puzzles, in volume order.
const char* const kKite = "linkolo1SN-E01";    // 3 dots, with a save: line 1-2, 120 s
const char* const kLadder = "linkolo1SN-E02";  // two upright paths of 4 dots, no save (see ladder())
const char* const kWave = "linkolo1SN-E03";    // 200 dots in 10 paths, no save

int sessionsInThisProcess = 0;

// The ladder: a board of 300 x 240 units with two upright paths, 1-2-3-4 at
// x = 60 and 5-6-7-8 at x = 200, rows at y = 30, 90, 150, 210 (y down). The
// numbers sit to the right of their dots, off the lines.
constexpr int kLadderWidth = 300;
constexpr int kLadderHeight = 240;
std::pair<long long, long long> ladderDot(int id) {
    const int row = (id - 1) % 4;
    return {id <= 4 ? 60 : 200, 30 + 60 * row};
}
support::DefinitionBuilder ladder() {
    return support::DefinitionBuilder()
        .serial("SN-E02")
        .size(kLadderWidth, kLadderHeight)
        .placement(ladderDot)
        .path({1, 2, 3, 4})
        .path({5, 6, 7, 8});
}
constexpr std::uint32_t kBoardWhite = 0xFFFFFF;

// Where the board shows on the frame: the white rectangle of the board, which
// stands for the definition's dimensions.
struct BoardOnScreen {
    e2e::Box box;
    bool found() const { return box.right > box.left && box.bottom > box.top; }
    // View pixels (origin top left, y down) of a definition point.
    std::pair<float, float> at(double x, double y, int width, int height) const {
        return {static_cast<float>(box.left + x * (box.right - box.left + 1) / width),
                static_cast<float>(box.top + y * (box.bottom - box.top + 1) / height)};
    }
};

BoardOnScreen findBoard(const Frame& frame) {
    return {frame.boxNear(kBoardWhite, 1)};
}

// Whether some pixel within `radius` of (x, y) shows the ink of a path: the
// builder's dark navy, drawn as it is for dots and blended a little lighter
// for lines (every channel well below the board's white).
bool inkNear(const Frame& frame, float x, float y, int radius = 3) {
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            const int px = static_cast<int>(x) + dx;
            const int py = static_cast<int>(y) + dy;
            if (px < 0 || py < 0 || px >= frame.width || py >= frame.height) continue;
            const std::uint32_t p = frame.at(px, py);
            if (((p >> 16) & 0xFF) < 0x70 && ((p >> 8) & 0xFF) < 0x80 && (p & 0xFF) < 0x90) return true;
        }
    }
    return false;
}

void sleepSeconds(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// The congratulations overlay's buttons: a live one on the dark colour
// resource (mode_family_black3_color), one without a puzzle to go to (the
// first puzzle's "Previous") blended lighter.
constexpr std::uint32_t kNextButton = 0x2E3238;
constexpr std::uint32_t kPreviousButton = 0x737A83;
constexpr size_t kButtonPixels = 5000;

class SessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(++sessionsInThisProcess, 1) << "one session per process: run each test on its own";
        host_ = std::make_unique<HostSession>(hostEnv());
        writeVolumes();
        ASSERT_TRUE(host_->setWritableDirectory(writable()));
        ASSERT_TRUE(host_->setAssetsDirectory(LINKOLO_HOST_ASSETS));
        ASSERT_EQ(host_->installCatalog(root_.path() + "volumes", writable()), 3);
        // The kite's progress, as an earlier session left it.
        std::string save = testing_support::readFile(testing_support::fixturePath("puzzle/save.xml"));
        save.replace(save.find("SN-2001"), 7, "SN-E01");
        testing_support::writeFile(dataDir(kKite) + "save.xml", save);
    }

    HostSession& host() { return *host_; }
    const testing_support::TempDir& root() const { return root_; }
    std::string writable() const { return root_.path() + "data/"; }
    std::string dataDir(const std::string& id) const {
        return writable() + "Linkolo/puzzles/" + id.substr(0, id.size() - 2) + "/" + id + "/";
    }
    std::string file(const std::string& id, const char* name) const {
        return testing_support::readFile(dataDir(id) + name);
    }

    // Opens a puzzle of the catalogue and makes the first surface, as the host starts.
    void start(int index = 0, int width = kWidth, int height = kHeight) {
        ASSERT_TRUE(host().openPuzzle(kVolume, index));
        EXPECT_TRUE(host().takeKinds().empty()) << "the renderer has not started: the parameters wait";
        ASSERT_TRUE(host().surfaceCreated(width, height));
        EXPECT_EQ(host().takeKinds(), std::vector<int>{0});
        host().frames(2);
        EXPECT_EQ(host().takeKinds(), std::vector<int>{5}) << "the board view built itself on the first frame";
    }

    // Opens another puzzle of the volume while the player is in the foreground.
    void openNext(int index) {
        ASSERT_TRUE(host().openPuzzle(kVolume, index));
        EXPECT_EQ(host().takeKinds(), std::vector<int>{0});
        host().frames(2);
        EXPECT_EQ(host().takeKinds(), std::vector<int>{5});
    }

    Frame frame() {
        host().frames(2);
        return host().readFrame();
    }

    // The frame is the whole surface, and its corners (where no board draws)
    // show the screen's background.
    static void expectBackground(const Frame& frame, int width, int height, std::uint32_t rgb) {
        ASSERT_EQ(frame.width, width);
        ASSERT_EQ(frame.height, height);
        for (auto [x, y] : {std::pair{1, 1}, {width - 2, 1}, {1, height - 2}, {width - 2, height - 2}}) {
            EXPECT_TRUE(e2e::near(frame.at(x, y), rgb))
                << std::hex << frame.at(x, y) << " at " << std::dec << x << "," << y << " wanted " << std::hex << rgb;
        }
    }

    // Attribute values that say when a file was written change with every write.
    static std::string withoutWriteDates(std::string xml) {
        for (const char* attribute : {"lastSave=\"", "firstSave=\""}) {
            for (size_t at = xml.find(attribute); at != std::string::npos; at = xml.find(attribute, at + 1)) {
                const size_t start = at + std::string(attribute).size();
                xml.erase(start, xml.find('"', start) - start);
            }
        }
        return xml;
    }

private:
    void writeVolumes() {
        const std::string volume = root_.path() + "volumes/" + kVolume + "/";
        std::string kite = testing_support::readFile(testing_support::fixturePath("puzzle/caf.xml"));
        kite.replace(kite.find("SN-2001"), 7, "SN-E01");
        testing_support::makeDirs(volume + "01-kite");
        testing_support::writeFile(volume + "01-kite/caf.xml", kite);
        testing_support::makeDirs(volume + "02-ladder");
        testing_support::writeFile(volume + "02-ladder/caf.xml", ladder().cafXml());
        testing_support::makeDirs(volume + "03-wave");
        testing_support::writeFile(volume + "03-wave/caf.xml",
                                   support::DefinitionBuilder().serial("SN-E03").consecutivePaths(200, 20).cafXml());
    }

    testing_support::TempDir root_{false};
    std::unique_ptr<HostSession> host_;
};

}  // namespace

// Open: the parameters wait for the renderer, the first surface opens the
// puzzle with its saved progress, and the frame shows the puzzle screen.
TEST_F(SessionTest, OpeningFromTheCatalogueShowsThePuzzleWithItsProgress) {
    start();
    EXPECT_FALSE(host().ask("isSolved"));
    EXPECT_FALSE(host().ask("isCleared")) << "the save holds the line 1-2";
    EXPECT_FALSE(host().ask("hasUndo")) << "no history file yet";
    EXPECT_FALSE(host().ask("hasRedo"));
    EXPECT_GE(host().playTime(), 120);
    EXPECT_GE(host().askInt("getErrorsCount"), 0) << "the open puzzle answers for itself";
    expectBackground(frame(), kWidth, kHeight, kLightBackground);

    // Leaving writes the player's files beside the definition.
    host().enterBackground();
    const std::string save = file(kKite, "save.xml");
    EXPECT_NE(save.find("serial=\"SN-E01\""), std::string::npos) << save;
    EXPECT_NE(save.find("<path>1 2</path>"), std::string::npos) << save;
    EXPECT_NE(save.find("memberRef=\"keep-me\""), std::string::npos) << save;
    // The board view's state beside it.
    EXPECT_FALSE(file(kKite, "gui.xml").empty());
    EXPECT_TRUE(host().takeKinds().empty());
}

// The host's commands on the open puzzle, with the change kinds each sends.
TEST_F(SessionTest, SolveRestartAndTheActionCommandsSendTheirChangeKinds) {
    start();
    host().command("solve");
    EXPECT_EQ(host().takeKinds(), std::vector<int>{2});
    EXPECT_TRUE(host().ask("isSolved"));
    EXPECT_EQ(host().playTime(), 0) << "a solution shown on request counts no time";

    host().command("restart");
    // The bridge clears the board, then the dot board's restart clears it once more.
    EXPECT_EQ(host().takeKinds(), (std::vector<int>{3, 3}));
    EXPECT_TRUE(host().ask("isCleared"));
    EXPECT_FALSE(host().ask("isSolved"));
    EXPECT_FALSE(host().ask("hasUndo"));

    // Commands the board view carries out: posted, and nothing the host must hear of.
    for (const char* command : {"undo", "redo", "showErrors", "fixErrors", "actionsShowed", "settingsChanged"}) {
        host().command(command);
    }
    host().showAssistant(true);
    host().showActiveDot();
    EXPECT_TRUE(host().takeKinds().empty());
    EXPECT_GE(host().askInt("getNextMoveHintCategory"), -1);
    // The board view's answers: its inset as set (0 while the game shows no board view).
    host().setBottomInset(40);
    EXPECT_EQ(host().askInt("getBottomInset"), 40);
    EXPECT_FALSE(host().ask("getIsAutoFillOn")) << "the dot board has no auto-fill";
    EXPECT_FALSE(host().ask("getIsAssistantHintDisplayed"));
    EXPECT_TRUE(host().takeKinds().empty());
    expectBackground(frame(), kWidth, kHeight, kLightBackground);

    // A restarted board is saved as empty, with no time.
    host().enterBackground();
    const std::string save = file(kKite, "save.xml");
    EXPECT_NE(save.find("<empty"), std::string::npos) << save;
    EXPECT_NE(save.find("total=\"0\""), std::string::npos) << save;
    EXPECT_NE(save.find("solved=\"false\""), std::string::npos) << save;
}

// Background and return: the play time is frozen while away; a solved
// puzzle's clock stays paused after the return.
TEST_F(SessionTest, PlayTimeIsFrozenWhileAwayAndASolvedClockStaysPaused) {
    start();
    host().enterBackground();
    const long long away = host().playTime();
    EXPECT_GE(away, 120);
    sleepSeconds(2.2);
    EXPECT_EQ(host().playTime(), away);
    host().enterForeground();
    sleepSeconds(1.2);
    EXPECT_GT(host().playTime(), away) << "unsolved: the clock runs again";

    host().command("solve");
    host().enterBackground();
    host().enterForeground();
    sleepSeconds(1.2);
    EXPECT_EQ(host().playTime(), 0);
    EXPECT_EQ(host().takeKinds(), std::vector<int>{2});
    EXPECT_NE(file(kKite, "save.xml").find("solved=\"true\""), std::string::npos);
}

// The host's parameters: the same id only updates them; another id while
// away is opened by the next surface, and until then the open puzzle is
// not the host's (neutral answers).
TEST_F(SessionTest, ParametersForTheSamePuzzleOrAnotherOneWhileAway) {
    start();
    const std::string untouched = file(kKite, "save.xml");
    host().setPuzzleParams(kKite, "another-volume", 5, 9);
    EXPECT_TRUE(host().takeKinds().empty());
    EXPECT_EQ(file(kKite, "save.xml"), untouched) << "not reopened, so not written";
    EXPECT_GE(host().playTime(), 120);

    host().enterBackground();
    ASSERT_TRUE(host().openPuzzle(kVolume, 1));
    EXPECT_TRUE(host().takeKinds().empty()) << "away: nothing opens now";
    EXPECT_EQ(host().askInt("getErrorsCount"), -1);
    EXPECT_EQ(host().askInt("getNextMoveHintCategory"), -1);
    EXPECT_EQ(host().playTime(), 0);
    EXPECT_FALSE(host().ask("isCleared"));
    EXPECT_FALSE(host().ask("hasUndo"));
    EXPECT_EQ(host().askInt("getBottomInset"), 0);
    host().command("solve");  // not the open puzzle: ignored
    EXPECT_TRUE(host().takeKinds().empty());

    host().enterForeground();
    host().surfaceLostAndRecreated();
    // The kite's view reloads (5), then the ladder opens (0) and builds its view on the next frame (5).
    EXPECT_EQ(host().takeKinds(), (std::vector<int>{5, 0}));
    host().frames(2);
    EXPECT_EQ(host().takeKinds(), std::vector<int>{5}) << "the ladder's board view built itself";
    EXPECT_FALSE(host().ask("isSolved")) << "the ladder opened, and the solve went nowhere";
    EXPECT_TRUE(host().ask("isCleared"));
    EXPECT_GE(host().askInt("getErrorsCount"), 0);
    EXPECT_NE(file(kKite, "save.xml").find("SN-E01"), std::string::npos);
    expectBackground(frame(), kWidth, kHeight, kLightBackground);
}

// Next and previous puzzle as the host opens them in the foreground: the old
// puzzle writes its files first, and reopening it finds them as written.
TEST_F(SessionTest, AnotherPuzzleWritesTheOldOneFirstAndReopeningFindsItsFiles) {
    start();
    host().command("solve");
    host().takeKinds();

    openNext(1);
    const std::string kiteSave = file(kKite, "save.xml");
    EXPECT_NE(kiteSave.find("solved=\"true\""), std::string::npos) << kiteSave;
    EXPECT_FALSE(host().ask("isSolved"));
    EXPECT_TRUE(host().ask("isCleared"));

    openNext(2);
    EXPECT_NE(file(kLadder, "save.xml").find("SN-E02"), std::string::npos);

    openNext(0);
    EXPECT_TRUE(host().ask("isSolved")) << "the kite's save was read back";
    EXPECT_EQ(host().playTime(), 0);
    expectBackground(frame(), kWidth, kHeight, kLightBackground);

    // Closing again writes the same progress.
    host().enterBackground();
    EXPECT_EQ(withoutWriteDates(file(kKite, "save.xml")), withoutWriteDates(kiteSave));
    EXPECT_TRUE(host().takeKinds().empty());
}

// A lost surface: the drawing state comes back, the board is told to reload,
// the host hears kind 0, and the puzzle is not reopened.
TEST_F(SessionTest, ALostSurfaceComesBackWithoutReopeningThePuzzle) {
    start(2);
    const Frame before = frame();
    expectBackground(before, kWidth, kHeight, kLightBackground);
    host().enterBackground();
    const std::string save = file(kWave, "save.xml");

    host().enterForeground();
    host().surfaceLostAndRecreated();
    EXPECT_EQ(host().takeKinds(), (std::vector<int>{5, 0})) << "the board view reloaded, then the host is told";
    EXPECT_EQ(file(kWave, "save.xml"), save) << "no closing, no reopening";
    const Frame after = frame();
    ASSERT_EQ(after.pixels.size(), before.pixels.size());
    size_t differing = 0;
    for (size_t i = 0; i < after.pixels.size(); ++i) differing += e2e::near(after.pixels[i], before.pixels[i]) ? 0 : 1;
    EXPECT_EQ(differing, 0u) << "the same picture after the loss";
}

// Rotation: the same size changes nothing; a new size gives a frame of that
// size with the screen filled.
TEST_F(SessionTest, RotationResizesTheFrameAndTheSameSizeChangesNothing) {
    start(1);
    const Frame first = frame();
    host().surfaceChanged(kWidth, kHeight);
    EXPECT_TRUE(host().takeKinds().empty());
    EXPECT_EQ(frame().pixels, first.pixels);
    const BoardOnScreen wide = findBoard(first);
    ASSERT_TRUE(wide.found());

    host().setRotation(0);
    host().surfaceChanged(kHeight, kWidth);
    EXPECT_TRUE(host().takeKinds().empty());
    const Frame turned = frame();
    expectBackground(turned, kHeight, kWidth, kLightBackground);
    // The ladder is laid out again for the upright window: whole, narrower, in proportion.
    const BoardOnScreen upright = findBoard(turned);
    ASSERT_TRUE(upright.found());
    EXPECT_LT(upright.box.right - upright.box.left, wide.box.right - wide.box.left);
    EXPECT_GE(upright.box.left, 0);
    EXPECT_LT(upright.box.right, kHeight);
    const double ratio = double(upright.box.right - upright.box.left + 1) / (upright.box.bottom - upright.box.top + 1);
    EXPECT_NEAR(ratio, double(kLadderWidth) / kLadderHeight, 0.05);
}

// Dark mode: the night background under the dark overlay; the return to the
// foreground follows the system's mode.
TEST_F(SessionTest, DarkModeFollowsTheHostOnEveryReturn) {
    host().setDarkMode(true);
    start();
    expectBackground(frame(), kWidth, kHeight, e2e::darkened(kNightBackground, kDarkOverlayAlpha));
    host().enterBackground();
    host().setDarkMode(false);
    host().enterForeground();
    expectBackground(frame(), kWidth, kHeight, kLightBackground);
    EXPECT_TRUE(host().takeKinds().empty());
}

// Odd host calls: a surface without parameters opens nothing; null texts
// read as empty; the real puzzle then opens as usual.
TEST_F(SessionTest, NoParametersOpenNothingAndNullTextsReadAsEmpty) {
    ASSERT_TRUE(host().surfaceCreated(kWidth, kHeight));
    EXPECT_TRUE(host().takeKinds().empty()) << "no puzzle, nothing to report";
    EXPECT_EQ(host().askInt("getErrorsCount"), -1);
    expectBackground(frame(), kWidth, kHeight, kLightBackground);
    host().enterBackground();
    host().enterForeground();

    host().setPuzzleParams(nullptr, nullptr, 0, 0);
    EXPECT_EQ(host().askInt("getErrorsCount"), -1);
    ASSERT_TRUE(host().openPuzzle(kVolume, 1));
    host().surfaceLostAndRecreated();
    EXPECT_EQ(host().takeKinds(), std::vector<int>{0});
    EXPECT_GE(host().askInt("getErrorsCount"), 0);
    EXPECT_TRUE(host().ask("isCleared"));
}

// Joins on the ladder through real touches: a tap on the next dot, a drag
// from the active dot to the one after; each shows its line on the frame and
// makes one undo step; undo and redo take the line away and back; the joins
// are in the save written on leaving, and reopening shows them again.
TEST_F(SessionTest, TapAndDragJoinsShowTheirLinesUndoRedoAndSurviveAReopen) {
    start(1);
    const Frame fresh = frame();
    const BoardOnScreen board = findBoard(fresh);
    ASSERT_TRUE(board.found()) << "the white board is on the screen";
    auto dot = [&](int id) { return board.at(ladderDot(id).first, ladderDot(id).second, kLadderWidth, kLadderHeight); };
    // Halfway between two dots of a path, where only their line can show.
    auto middle = [&](int a, int b) {
        return board.at((ladderDot(a).first + ladderDot(b).first) / 2.0,
                        (ladderDot(a).second + ladderDot(b).second) / 2.0, kLadderWidth, kLadderHeight);
    };
    for (int id : {1, 2, 3, 4, 5, 8}) {
        EXPECT_TRUE(inkNear(fresh, dot(id).first, dot(id).second, 5)) << "dot " << id << " is drawn";
    }
    EXPECT_FALSE(inkNear(fresh, middle(1, 2).first, middle(1, 2).second)) << "no line yet";
    // The numbers, from the host's font directory, to the right of their dots.
    for (int id : {5, 6, 7}) {
        const auto at = board.at(ladderDot(id).first + 8, ladderDot(id).second, kLadderWidth, kLadderHeight);
        EXPECT_TRUE(inkNear(fresh, at.first, at.second, 4)) << "the number of dot " << id;
        const auto beyond = board.at(ladderDot(id).first + 40, ladderDot(id).second, kLadderWidth, kLadderHeight);
        EXPECT_FALSE(inkNear(fresh, beyond.first, beyond.second, 4)) << "nothing further right of dot " << id;
    }

    // A tap on dot 2 joins it to the active dot 1.
    host().touchBegan(1, dot(2).first, dot(2).second);
    host().touchEnded(1, dot(2).first, dot(2).second);
    Frame joined = frame();
    EXPECT_TRUE(inkNear(joined, middle(1, 2).first, middle(1, 2).second)) << "the line 1-2";
    EXPECT_TRUE(host().ask("hasUndo"));
    EXPECT_EQ(host().takeKinds(), std::vector<int>{1}) << "undo became available";

    // A drag from the active dot 2 to dot 3.
    host().touchBegan(2, dot(2).first, dot(2).second);
    for (int step = 1; step <= 4; ++step) {
        const float t = step / 4.0f;
        host().touchMoved(2, dot(2).first + (dot(3).first - dot(2).first) * t,
                          dot(2).second + (dot(3).second - dot(2).second) * t);
        host().frames(1);
    }
    host().touchEnded(2, dot(3).first, dot(3).second);
    joined = frame();
    EXPECT_TRUE(inkNear(joined, middle(2, 3).first, middle(2, 3).second)) << "the line 2-3";
    EXPECT_TRUE(inkNear(joined, middle(1, 2).first, middle(1, 2).second));
    EXPECT_TRUE(host().takeKinds().empty()) << "undo was available already";

    // Undo takes the drag's line away, redo brings it back.
    host().command("undo");
    Frame undone = frame();
    EXPECT_FALSE(inkNear(undone, middle(2, 3).first, middle(2, 3).second)) << "2-3 undone";
    EXPECT_TRUE(inkNear(undone, middle(1, 2).first, middle(1, 2).second)) << "1-2 stays";
    EXPECT_TRUE(host().ask("hasRedo"));
    EXPECT_EQ(host().takeKinds(), std::vector<int>{1}) << "redo became available";
    host().command("redo");
    EXPECT_TRUE(inkNear(frame(), middle(2, 3).first, middle(2, 3).second)) << "2-3 redone";
    EXPECT_FALSE(host().ask("hasRedo"));
    EXPECT_EQ(host().takeKinds(), std::vector<int>{1});

    // Leaving writes the lines and the history; coming back to the puzzle shows them.
    host().enterBackground();
    const std::string save = file(kLadder, "save.xml");
    EXPECT_NE(save.find("1 2 3"), std::string::npos) << save;
    EXPECT_FALSE(file(kLadder, "queue.xml").empty());
    host().enterForeground();
    openNext(0);
    openNext(1);
    EXPECT_TRUE(inkNear(frame(), middle(2, 3).first, middle(2, 3).second)) << "reopened with its lines";
    EXPECT_TRUE(host().ask("hasUndo")) << "and its history";
    EXPECT_EQ(withoutWriteDates(file(kLadder, "save.xml")), withoutWriteDates(save)) << "written again as it was";

    // The reopened history undoes both joins, one step each, and redoes them.
    host().command("undo");
    host().command("undo");
    const Frame empty = frame();
    EXPECT_FALSE(inkNear(empty, middle(1, 2).first, middle(1, 2).second));
    EXPECT_FALSE(inkNear(empty, middle(2, 3).first, middle(2, 3).second));
    EXPECT_FALSE(host().ask("hasUndo"));
    EXPECT_FALSE(host().ask("isCleared")) << "no lines, but the steps to redo are kept";
    host().command("redo");
    host().command("redo");
    const Frame again = frame();
    EXPECT_TRUE(inkNear(again, middle(1, 2).first, middle(1, 2).second));
    EXPECT_TRUE(inkNear(again, middle(2, 3).first, middle(2, 3).second));
    EXPECT_FALSE(host().ask("hasRedo"));
    // Each step changes what can be undone or redone: redo comes, undo goes, undo comes back, redo goes.
    EXPECT_EQ(host().takeKinds(), (std::vector<int>{1, 1, 1, 1}));
}

// A touch cut off by a lost surface is cancelled, and a cancelled quick touch
// counts as a tap: dot 2 is joined. Its late end is dropped, and the board
// takes the next tap as usual.
// A rectangle read from the frame holds exactly the whole frame's pixels there
// (also the joined line a host checks), and a rectangle not inside the
// surface reads as null.
TEST_F(SessionTest, ARectangleOfTheFrameReadsTheWholeFramesPixels) {
    start(1);
    const BoardOnScreen board = findBoard(frame());
    ASSERT_TRUE(board.found());
    auto dot = [&](int id) { return board.at(ladderDot(id).first, ladderDot(id).second, kLadderWidth, kLadderHeight); };
    host().touchBegan(1, dot(2).first, dot(2).second);
    host().touchEnded(1, dot(2).first, dot(2).second);
    const Frame whole = frame();
    ASSERT_EQ(whole.width, kWidth);
    const int lineLeft = static_cast<int>(std::min(dot(1).first, dot(2).first)) - 3;
    const int lineTop = static_cast<int>(std::min(dot(1).second, dot(2).second)) - 3;
    const int lineWidth = static_cast<int>(std::abs(dot(2).first - dot(1).first)) + 7;
    const int lineHeight = static_cast<int>(std::abs(dot(2).second - dot(1).second)) + 7;
    struct Rect {
        int x, y, width, height;
    };
    for (const Rect r : {Rect{lineLeft, lineTop, lineWidth, lineHeight}, Rect{0, 0, kWidth, kHeight},
                         Rect{kWidth - 1, kHeight - 1, 1, 1}, Rect{0, kHeight - 7, 9, 7}, Rect{kWidth - 5, 0, 5, 3}}) {
        const Frame part = host().readFrameRect(r.x, r.y, r.width, r.height);
        ASSERT_EQ(part.width, r.width) << r.x << "," << r.y;
        ASSERT_EQ(part.height, r.height);
        size_t differing = 0;
        for (int y = 0; y < r.height; ++y) {
            for (int x = 0; x < r.width; ++x) differing += part.at(x, y) != whole.at(r.x + x, r.y + y);
        }
        EXPECT_EQ(differing, 0u) << "rectangle at " << r.x << "," << r.y << " of " << r.width << " x " << r.height;
    }
    const Frame line = host().readFrameRect(lineLeft, lineTop, lineWidth, lineHeight);
    EXPECT_TRUE(inkNear(line, (dot(1).first + dot(2).first) / 2 - lineLeft, (dot(1).second + dot(2).second) / 2 - lineTop))
        << "the joined line is inside its rectangle";

    for (const Rect r : {Rect{-1, 0, 4, 4}, Rect{0, -1, 4, 4}, Rect{kWidth - 3, 0, 4, 4}, Rect{0, kHeight - 3, 4, 4},
                         Rect{0, 0, 0, 4}, Rect{0, 0, 4, -2}, Rect{0, 0, kWidth + 1, kHeight},
                         Rect{2147483647, 0, 1, 1}, Rect{0, 0, 65536, 65536}}) {
        EXPECT_TRUE(host().readFrameRect(r.x, r.y, r.width, r.height).empty())
            << "rectangle at " << r.x << "," << r.y << " of " << r.width << " x " << r.height;
    }
    EXPECT_EQ(host().readFrame().pixels, whole.pixels) << "a refused read leaves the frame as it was";
}

TEST_F(SessionTest, ATouchCutOffByALostSurfaceCountsAsATapAndItsLateEndIsDropped) {
    start(1);
    const BoardOnScreen board = findBoard(frame());
    ASSERT_TRUE(board.found());
    auto dot = [&](int id) { return board.at(ladderDot(id).first, ladderDot(id).second, kLadderWidth, kLadderHeight); };
    host().touchBegan(9, dot(2).first, dot(2).second);
    host().surfaceLostAndRecreated();
    EXPECT_EQ(host().takeKinds(), (std::vector<int>{1, 5, 0}));
    host().touchEnded(9, dot(2).first, dot(2).second);
    host().frames(2);
    EXPECT_TRUE(host().takeKinds().empty());
    EXPECT_TRUE(host().ask("hasUndo"));

    host().touchBegan(10, dot(3).first, dot(3).second);
    host().touchEnded(10, dot(3).first, dot(3).second);
    host().frames(1);
    host().enterBackground();
    EXPECT_NE(file(kLadder, "save.xml").find("1 2 3"), std::string::npos) << file(kLadder, "save.xml");
}

// Solving shows the congratulations overlay over the finished picture; its
// buttons ask the host for the next and the previous puzzle, which the host
// opens after the core's call has returned: the old puzzle writes its files
// first, the host hears kind 0, and the new board builds itself (kind 5).
// A tap anywhere else asks the host to leave the puzzle.
TEST_F(SessionTest, TheOverlayOfASolvedPuzzleLeadsToTheNextAndThePreviousPuzzle) {
    start();
    const Frame playing = frame();
    EXPECT_LT(playing.boxNear(kNextButton, 2).count, kButtonPixels) << "no overlay while playing";
    host().command("solve");
    EXPECT_EQ(host().takeKinds(), std::vector<int>{2});
    // The finished picture zooms out, then the overlay appears around it.
    Frame solved;
    for (int i = 0; i < 60 && solved.boxNear(kNextButton, 2).count < kButtonPixels; ++i) {
        sleepSeconds(0.05);
        solved = frame();
    }
    const e2e::Box next = solved.boxNear(kNextButton, 2);
    const e2e::Box previous = solved.boxNear(kPreviousButton, 2);
    ASSERT_GE(next.count, kButtonPixels) << "the overlay shows its Next button";
    ASSERT_GE(previous.count, kButtonPixels) << "and its Previous button";
    EXPECT_LT(previous.right, next.left) << "Previous on the left";
    EXPECT_GT(solved.boxNear(kBoardWhite, 2).count, 1000u) << "the white title and icon";

    host().touchBegan(3, next.centerX(), next.centerY());
    host().touchEnded(3, next.centerX(), next.centerY());
    host().frames(2);
    const std::vector<std::string> reports = host().takeReports();
    EXPECT_EQ(reports, (std::vector<std::string>{"next", "changed 0", "changed 5"}));
    EXPECT_FALSE(host().ask("isSolved")) << "the ladder is open";
    EXPECT_TRUE(host().ask("isCleared"));
    EXPECT_NE(file(kKite, "save.xml").find("solved=\"true\""), std::string::npos);

    // Back again, from the ladder's own overlay, where both buttons are live
    // (dark): Previous is the left one.
    host().command("solve");
    host().takeKinds();
    Frame ladderSolved;
    for (int i = 0; i < 60 && ladderSolved.boxNear(kNextButton, 2).count < 2 * kButtonPixels; ++i) {
        sleepSeconds(0.05);
        ladderSolved = frame();
    }
    const e2e::Box both = ladderSolved.boxNear(kNextButton, 2);
    ASSERT_GE(both.count, 2 * kButtonPixels);
    EXPECT_LT(ladderSolved.boxNear(kPreviousButton, 2).count, kButtonPixels);
    const float backX = both.left + (both.right - both.left) * 0.25f;
    host().touchBegan(4, backX, both.centerY());
    host().touchEnded(4, backX, both.centerY());
    host().frames(2);
    EXPECT_EQ(host().takeReports(), (std::vector<std::string>{"prev", "changed 0", "changed 5"}));
    EXPECT_TRUE(host().ask("isSolved")) << "the kite again, solved as it was left";

    // Anywhere off the buttons the overlay leaves the puzzle.
    Frame again;
    for (int i = 0; i < 60 && again.boxNear(kNextButton, 2).count < kButtonPixels; ++i) {
        sleepSeconds(0.05);
        again = frame();
    }
    ASSERT_GE(again.boxNear(kNextButton, 2).count, kButtonPixels) << "a reopened solved puzzle shows its overlay";
    host().touchBegan(5, 20, 20);
    host().touchEnded(5, 20, 20);
    host().frames(1);
    EXPECT_EQ(host().takeReports(), std::vector<std::string>{"exit"});
    EXPECT_NE(file(kLadder, "save.xml").find("solved=\"true\""), std::string::npos);
}

// A puzzle id from the host that could leave the puzzles directory opens an
// empty puzzle with no files: nothing is read or written anywhere, the old
// puzzle's files were written first, and the next real puzzle opens as usual.
TEST_F(SessionTest, AHostileIdOpensNothingAndWritesNothing) {
    start();
    host().setPuzzleParams("linkolo1/../../../../escape", kVolume, 7, 9);
    EXPECT_EQ(host().takeKinds(), std::vector<int>{0});
    host().frames(2);
    host().takeKinds();
    EXPECT_NE(file(kKite, "save.xml").find("SN-E01"), std::string::npos) << "the kite wrote its files first";
    EXPECT_FALSE(host().ask("isSolved"));
    host().command("solve");
    host().enterBackground();
    host().enterForeground();
    for (const std::string& escaped : {root().path() + "escape", root().path() + "data/escape", writable() + "escape",
                                       writable() + "Linkolo/escape", writable() + "Linkolo/puzzles/escape"}) {
        EXPECT_TRUE(testing_support::readFile(escaped + "/save.xml").empty()) << escaped;
    }
    expectBackground(frame(), kWidth, kHeight, kLightBackground);

    openNext(1);
    EXPECT_TRUE(host().ask("isCleared"));
    EXPECT_GE(host().askInt("getErrorsCount"), 0);
}

// The game activity's show-active-dot command zooms the board in on the
// active dot: after the animation the board shows larger than fitted, and
// the puzzle itself is untouched.
TEST_F(SessionTest, ShowActiveDotZoomsInOnTheActiveDot) {
    start(2);
    const BoardOnScreen fitted = findBoard(frame());
    ASSERT_TRUE(fitted.found());
    host().showActiveDot();
    Frame zoomed;
    for (int i = 0; i < 20; ++i) {
        sleepSeconds(0.03);
        zoomed = frame();
    }
    const BoardOnScreen after = findBoard(zoomed);
    ASSERT_TRUE(after.found());
    EXPECT_GT(after.box.right - after.box.left, fitted.box.right - fitted.box.left) << "zoomed in";
    EXPECT_TRUE(host().takeKinds().empty()) << "the view changed, not the puzzle";
    EXPECT_TRUE(host().ask("isCleared"));
}

// The shipped sample volumes through the host's catalogue: every volume's
// first puzzle opens, shows its board, and takes the first join by a tap on
// dot 2 beside the active dot 1; the join is in the save written on leaving.
TEST(SampleSessionTest, TheSampleVolumesInstallOpenAndTakeAJoin) {
    ASSERT_EQ(++sessionsInThisProcess, 1) << "one session per process: run each test on its own";
    testing_support::TempDir root(false);
    const std::string writable = root.path() + "data/";
    HostSession host(hostEnv());
    ASSERT_TRUE(host.setWritableDirectory(writable));
    ASSERT_TRUE(host.setAssetsDirectory(LINKOLO_HOST_ASSETS));
    const std::string samples = std::string(LINKOLO_SOURCE_DIR) + "/samples";
    EXPECT_GE(host.installCatalog(samples, writable), 12);

    bool first = true;
    for (const char* volume : {"animals", "things"}) {
        const std::string folder = samples + "/" + volume + "/" + volume + "01/";
        pugi::xml_document caf;
        ASSERT_TRUE(caf.load_file((folder + "caf.xml").c_str()));
        const pugi::xml_node data = caf.child("puzzle").child("data");
        const double width = data.child("dimensions").attribute("width").as_double();
        const double height = data.child("dimensions").attribute("height").as_double();
        const pugi::xml_node two = data.child("source").find_node(
            [](const pugi::xml_node& n) { return std::string(n.name()) == "dot" && n.attribute("id").as_int() == 2; });
        ASSERT_TRUE(two) << volume;
        ASSERT_EQ(two.previous_sibling("dot").attribute("id").as_int(), 1) << "dot 2 follows dot 1 in its path";

        ASSERT_TRUE(host.openPuzzle(volume, 0)) << volume;
        if (first) {
            ASSERT_TRUE(host.surfaceCreated(kWidth, kHeight));
        }
        first = false;
        EXPECT_EQ(host.takeKinds(), std::vector<int>{0}) << volume;
        host.frames(2);
        const Frame shown = host.readFrame();
        EXPECT_EQ(host.takeKinds(), std::vector<int>{5}) << volume;
        const BoardOnScreen board = findBoard(shown);
        ASSERT_TRUE(board.found()) << volume;
        const auto at = board.at(two.attribute("x").as_double(), two.attribute("y").as_double(), width, height);
        host.touchBegan(1, at.first, at.second);
        host.touchEnded(1, at.first, at.second);
        host.frames(1);
        EXPECT_TRUE(host.ask("hasUndo")) << volume;
        EXPECT_EQ(host.takeKinds(), std::vector<int>{1}) << volume;
    }
    host.enterBackground();
    bool found = false;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(writable)) {
        if (entry.path().filename() != "save.xml") continue;
        const std::string save = testing_support::readFile(entry.path().string());
        if (save.find("<path>1 2</path>") != std::string::npos) found = true;
    }
    EXPECT_TRUE(found) << "the last sample's join was saved";
}
