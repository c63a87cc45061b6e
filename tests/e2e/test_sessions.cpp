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

#include <chrono>
#include <memory>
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
const char* const kLadder = "linkolo1SN-E02";  // 24 dots in 4 paths, no save
const char* const kWave = "linkolo1SN-E03";    // 200 dots in 10 paths, no save

int sessionsInThisProcess = 0;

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
        testing_support::writeFile(volume + "02-ladder/caf.xml",
                                   support::DefinitionBuilder().serial("SN-E02").consecutivePaths(24, 6).cafXml());
        testing_support::makeDirs(volume + "03-wave");
        testing_support::writeFile(volume + "03-wave/caf.xml",
                                   support::DefinitionBuilder().serial("SN-E03").consecutivePaths(200, 20).cafXml());
    }

    testing_support::TempDir root_{false};
    std::unique_ptr<HostSession> host_;
};

void sleepSeconds(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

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
    EXPECT_EQ(host().takeKinds(), std::vector<int>{3});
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
    const int inset = host().askInt("getBottomInset");
    EXPECT_TRUE(inset == 40 || inset == 0) << inset;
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
    EXPECT_EQ(host().takeKinds(), std::vector<int>{0});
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

    ASSERT_TRUE(host().openPuzzle(kVolume, 1));
    EXPECT_EQ(host().takeKinds(), std::vector<int>{0});
    const std::string kiteSave = file(kKite, "save.xml");
    EXPECT_NE(kiteSave.find("solved=\"true\""), std::string::npos) << kiteSave;
    EXPECT_FALSE(host().ask("isSolved"));
    EXPECT_TRUE(host().ask("isCleared"));

    ASSERT_TRUE(host().openPuzzle(kVolume, 2));
    EXPECT_EQ(host().takeKinds(), std::vector<int>{0});
    EXPECT_NE(file(kLadder, "save.xml").find("SN-E02"), std::string::npos);

    ASSERT_TRUE(host().openPuzzle(kVolume, 0));
    EXPECT_EQ(host().takeKinds(), std::vector<int>{0});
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
    EXPECT_EQ(host().takeKinds(), std::vector<int>{0});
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
    start();
    const Frame first = frame();
    host().surfaceChanged(kWidth, kHeight);
    EXPECT_TRUE(host().takeKinds().empty());
    EXPECT_EQ(frame().pixels, first.pixels);

    host().setRotation(0);
    host().surfaceChanged(kHeight, kWidth);
    EXPECT_TRUE(host().takeKinds().empty());
    const Frame turned = frame();
    expectBackground(turned, kHeight, kWidth, kLightBackground);
    EXPECT_GT(turned.shareNear(kLightBackground), 0.5);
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

// Touches travel the whole way (host thread, renderer thread, engine, scene)
// one at a time with their ids; without a dot board view on the screen they
// change no puzzle and send nothing.
TEST_F(SessionTest, TouchesReachTheSceneAndLeaveThePuzzleAlone) {
    start(1);
    const Frame before = frame();
    host().touchBegan(7, 400, 240);
    host().touchMoved(7, 420, 250);
    host().touchEnded(7, 440, 260);
    host().touchBegan(8, 100, 100);
    host().touchCancelled(8, 100, 100);
    host().touchBegan(9, 200, 200);
    host().surfaceLostAndRecreated();  // a touch still down is cancelled with the surface
    host().touchEnded(9, 200, 200);
    EXPECT_EQ(host().takeKinds(), std::vector<int>{0});
    EXPECT_TRUE(host().ask("isCleared"));
    EXPECT_FALSE(host().ask("hasUndo"));
    EXPECT_EQ(frame().pixels.size(), before.pixels.size());
}
