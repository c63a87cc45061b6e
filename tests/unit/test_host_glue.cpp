// The engine's host glue without a JVM or a surface: touches reach the
// delegates in GL points, the life events reach the application, and the
// host's places are registered.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/core/Touch.h"
#include "engine/core/TouchDelegate.h"
#include "engine/core/TouchDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HostGlue.h"
#include "engine/render/Renderer.h"
#include "tests/support/TestSupport.h"

using engine::HostGlue;

namespace {

// Calls the host-facing entry points directly and watches what comes out at the far end. A touch
// goes from HostGlue through the director's view and touch dispatcher to this delegate, which
// writes each phase down as a line of text, so order, ids and coordinates are compared in one go.
// Life events are counted by a small Application subclass, and directories are checked through
// FileUtils and the Renderer. Director, FileUtils and Renderer are shared by the whole process, so
// each test has to undo what it registered there.
class RecordingDelegate : public engine::TouchDelegate {
public:
    // record returns nothing; the comma expression supplies the true that accepts the touch.
    bool onTouchBegan(engine::Touch* touch) override { return record("began", touch), true; }
    void onTouchMoved(engine::Touch* touch) override { record("moved", touch); }
    void onTouchEnded(engine::Touch* touch) override { record("ended", touch); }
    void onTouchCancelled(engine::Touch* touch) override { record("cancelled", touch); }
    void record(const char* phase, engine::Touch* touch) {
        const engine::Point at = touch->getLocation();
        // Coordinates are cut to whole numbers, which keeps the expected lines free of decimals.
        lines.push_back(std::string(phase) + " " + std::to_string(touch->getID()) + " " +
                        std::to_string(static_cast<int>(at.x)) + "," + std::to_string(static_cast<int>(at.y)));
    }
    std::vector<std::string> lines;
};

// Counts the calls, so a missing event and a doubled one both show.
class CountingApplication : public engine::Application {
public:
    int background = 0;
    int foreground = 0;

protected:
    void onEnterBackground() override { ++background; }
    void onEnterForeground() override { ++foreground; }
};

}  // namespace

TEST(HostGlueTest, TouchesArriveInGlPointsWithTheirIdsAndAreDroppedWithoutAView) {
    engine::Director* director = engine::Director::getInstance();
    HostGlue::touchBegan(1, 10, 10);  // no view yet: nothing happens

    auto* view = new engine::GLView();
    view->setFrameSize(200, 100);
    // The design size equals the frame size, so nothing is scaled and y is merely turned over: the
    // host's y = 30 from the top becomes 100 - 30 = 70.
    view->setDesignResolutionSize(200, 100, engine::ResolutionPolicy::NoBorder);
    director->setOpenGLView(view);
    RecordingDelegate delegate;
    director->getTouchDispatcher()->addTargetedDelegate(&delegate, 0, true);

    // Two fingers overlap, so each later event has to find its own touch by id.
    HostGlue::touchBegan(7, 20, 30);
    HostGlue::touchBegan(9, 150, 90);
    HostGlue::touchMoved(7, 40, 30);
    HostGlue::touchEnded(7, 40, 10);
    HostGlue::touchCancelled(9, 150, 90);
    EXPECT_EQ(delegate.lines, (std::vector<std::string>{"began 7 20,70", "began 9 150,10", "moved 7 40,70",
                                                        "ended 7 40,90", "cancelled 9 150,10"}));
    // An ended touch and a cancelled one must both leave the view's set of active touches.
    EXPECT_EQ(view->getActiveTouchCount(), 0u);

    // A lost surface cancels the touches still down.
    delegate.lines.clear();
    HostGlue::touchBegan(3, 5, 5);
    // The result speaks of the surface alone: it is false here, yet the finger that is down is
    // still cancelled.
    EXPECT_FALSE(HostGlue::loseSurface()) << "no surface of the glue's own";
    EXPECT_EQ(delegate.lines, (std::vector<std::string>{"began 3 5,95", "cancelled 3 5,95"}));

    // The delegate lives on the stack, so it has to leave the dispatcher before the test returns.
    // The view is likewise taken from the director before it is released.
    director->getTouchDispatcher()->removeDelegate(&delegate);
    director->setOpenGLView(nullptr);
    view->release();
}

TEST(HostGlueTest, BackgroundAndForegroundReachTheApplication) {
    HostGlue::enterBackground();  // none yet: nothing to call
    // Constructing the object is enough for the glue to find it; the test registers nothing.
    auto* app = new CountingApplication();
    HostGlue::enterBackground();
    HostGlue::enterForeground();
    HostGlue::enterForeground();
    // One, not two: the call made before the application existed is not kept for later.
    EXPECT_EQ(app->background, 1);
    EXPECT_EQ(app->foreground, 2);
    delete app;
}

TEST(HostGlueTest, WritableAndAssetsDirectoriesAreRegisteredIncludingTheFonts) {
    testing_support::LogCapture log;
    testing_support::TempDir dir(false);
    // The writable path is shared state, remembered here and put back below for the tests that
    // follow.
    const std::string previous = engine::FileUtils::getInstance().getWritablePath();
    EXPECT_FALSE(HostGlue::setWritableDirectory(""));
    // Passed without a trailing slash; the path read back has one.
    EXPECT_TRUE(HostGlue::setWritableDirectory(dir.path() + "files"));
    EXPECT_EQ(engine::FileUtils::getInstance().getWritablePath(), dir.path() + "files/");
    engine::FileUtils::getInstance().setWritablePath(previous);

    testing_support::makeDirs(dir.path() + "assets/fonts");
    // Looking up a path needs a file of the right name, not a readable font.
    testing_support::writeFile(dir.path() + "assets/fonts/Face.ttf", "not really a font");
    engine::Renderer& renderer = engine::Renderer::getInstance();
    EXPECT_FALSE(HostGlue::setAssetsDirectory(""));
    EXPECT_TRUE(HostGlue::setAssetsDirectory(dir.path() + "assets"));
    EXPECT_EQ(renderer.resolveResourcePath("fonts/Face.ttf"), dir.path() + "assets/fonts/Face.ttf");
    // The bare name is found as well, because the fonts folder is registered in addition to the
    // assets folder.
    EXPECT_EQ(renderer.resolveResourcePath("Face.ttf"), dir.path() + "assets/fonts/Face.ttf");
    // Has to come before the next call, which does log this warning into the same capture.
    EXPECT_FALSE(log.contains("no fonts"));
    // A folder without fonts is still accepted; it costs a warning, not a failure.
    EXPECT_TRUE(HostGlue::setAssetsDirectory(dir.path() + "empty"));
    EXPECT_TRUE(log.contains("no fonts", engine::kLogWarn));
    // Takes the temporary folders out of the shared renderer again.
    renderer.clearResourceDirectories();
    EXPECT_EQ(HostGlue::newImageFromFrame(), nullptr);
}
