/*
 * Drives the director without a graphics context and checks view scaling, refused settings, scene
 * changes, per-frame work, application callbacks and label layout. Pushing and popping alter the
 * scene stack at once, while the running scene is swapped in the next frame(), so the tests look
 * at both sides of that step. Tracked scenes report what happens to them in Counts structs kept
 * outside the scenes, which lets a test see that a scene has been destroyed.
 */
#include <cmath>
#include <string>

#include "engine/actions/DelayTime.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "tests/support/TestSupport.h"
#include "tests/unit/scene_test_support.h"

using engine::Point;
using engine::Rect;
using engine::ResolutionPolicy;
using engine::Size;

namespace {

class SceneDirectorTest : public scene_test::SceneTest {};

struct Counts {
    int enters = 0, exits = 0, cleanups = 0, deaths = 0;
};

// Counts how often it enters, exits and is cleaned up, and when it dies.
class Tracked : public engine::Scene {
public:
    explicit Tracked(Counts* counts) : counts_(counts) {}
    ~Tracked() override { ++counts_->deaths; }
    static Tracked* create(Counts* counts) {
        auto* scene = new Tracked(counts);
        scene->init();
        return engine::autoreleased(scene);
    }
    // This and the next two overrides call the base first and count afterwards, so a raised count
    // means the base step has completed.
    void onEnter() override {
        Scene::onEnter();
        ++counts_->enters;
    }
    void onExit() override {
        Scene::onExit();
        ++counts_->exits;
    }
    void cleanup() override {
        Scene::cleanup();
        ++counts_->cleanups;
    }

private:
    Counts* counts_;
};

}  // namespace

TEST_F(SceneDirectorTest, DesignResolutionPoliciesFitTheFrame) {
    // The viewport is given in frame units and may reach outside the frame; the visible size is in
    // design units.
    struct Case {
        Size frame;
        Size design;
        ResolutionPolicy policy;
        float scaleX, scaleY;
        Rect viewport;
        Size visible;
    } cases[] = {
        // The start-up setting: design = frame, no border, scale 1.
        {{480, 800}, {480, 800}, ResolutionPolicy::NoBorder, 1, 1, {0, 0, 480, 800}, {480, 800}},
        // Wider frame: no border fills the width and cuts the height.
        {{800, 400}, {400, 400}, ResolutionPolicy::NoBorder, 2, 2, {0, -200, 800, 800}, {400, 200}},
        // Show all keeps the whole design area, with bars at the sides.
        {{800, 400}, {400, 400}, ResolutionPolicy::ShowAll, 1, 1, {200, 0, 400, 400}, {400, 400}},
        {{400, 800}, {800, 800}, ResolutionPolicy::ShowAll, 0.5f, 0.5f, {0, 200, 400, 400}, {800, 800}},
        {{800, 400}, {400, 400}, ResolutionPolicy::ExactFit, 2, 1, {0, 0, 800, 400}, {400, 400}},
    };
    // NoBorder takes the larger ratio: for the 800 x 400 frame that is 800 / 400 = 2, so the
    // design grows to 800 x 800, is centred at y = (400 - 800) / 2 = -200, and 400 / 2 = 200 units
    // of its height stay visible. ShowAll takes the smaller ratio, 1, which leaves (800 - 400) / 2
    // = 200 at each side. ExactFit scales each axis by itself.
    for (const Case& c : cases) {
        view_->setFrameSize(c.frame.width, c.frame.height);
        view_->setDesignResolutionSize(c.design.width, c.design.height, c.policy);
        EXPECT_FLOAT_EQ(view_->getScaleX(), c.scaleX);
        EXPECT_FLOAT_EQ(view_->getScaleY(), c.scaleY);
        EXPECT_EQ(view_->getViewPortRect(), c.viewport);
        EXPECT_EQ(director()->getVisibleSize(), c.visible);
        // The window size is the full design size, even where the policy cuts part of it from
        // view.
        EXPECT_EQ(director()->getWinSize(), c.design);
    }
    // A later frame size change keeps the design size and policy.
    view_->setFrameSize(1600, 800);
    EXPECT_EQ(director()->getWinSize(), Size(400, 400));
    // The last case left a 400 x 400 design with ExactFit, so the x scale becomes 1600 / 400 = 4.
    EXPECT_FLOAT_EQ(view_->getScaleX(), 4.0f);
}

TEST_F(SceneDirectorTest, SettingsRefuseValuesThatCannotBeUsed) {
    testing_support::LogCapture log;
    director()->setContentScaleFactor(2.0f);
    director()->setContentScaleFactor(0.0f);
    director()->setContentScaleFactor(-1.0f);
    // Zero and negative factors are dropped, and the last good value stays in force.
    EXPECT_FLOAT_EQ(director()->getContentScaleFactor(), 2.0f);
    // The pixel size is the design size times the factor, here 320 x 480 times 2.
    EXPECT_EQ(director()->getWinSizeInPixels(), Size(640, 960));
    director()->setAnimationInterval(0.025);
    director()->setAnimationInterval(0.0);
    EXPECT_DOUBLE_EQ(director()->getAnimationInterval(), 0.025);
    // One message for each refused value: two scale factors and one interval.
    EXPECT_EQ(log.count("refused"), 3);
}

TEST_F(SceneDirectorTest, TheStackChangesAtOnceAndTheRunningSceneOnTheNextFrame) {
    Counts rootCounts, secondCounts, thirdCounts;
    Tracked* root = Tracked::create(&rootCounts);
    Tracked* second = Tracked::create(&secondCounts);
    director()->runWithScene(root);
    // With no scene to replace, the first one is entered right away, without a frame.
    EXPECT_EQ(director()->getRunningScene(), root);
    EXPECT_EQ(rootCounts.enters, 1);

    director()->pushScene(second);
    EXPECT_EQ(director()->getSceneCount(), 2u);
    EXPECT_EQ(director()->getRunningScene(), root);
    EXPECT_TRUE(director()->isSceneChangePending());
    frame();
    EXPECT_EQ(director()->getRunningScene(), second);
    EXPECT_EQ(rootCounts.exits, 1);
    EXPECT_EQ(rootCounts.cleanups, 0);  // still stacked, so it can come back
    EXPECT_EQ(secondCounts.enters, 1);

    // A scene pushed and popped again before any frame never runs.
    director()->pushScene(Tracked::create(&thirdCounts));
    // This action is still running when its scene is popped and would keep the scene alive if
    // cleanup did not stop it.
    second->runAction(engine::DelayTime::create(10.0f));
    director()->popToRootScene();
    // Two scenes leave the stack in this one call, although second keeps running until the next
    // frame.
    EXPECT_EQ(director()->getSceneCount(), 1u);
    frame();
    EXPECT_EQ(director()->getRunningScene(), root);
    // The root is entered again as the same object, which is why it was not cleaned up when it was
    // covered.
    EXPECT_EQ(rootCounts.enters, 2);
    EXPECT_EQ(secondCounts.exits, 1);
    EXPECT_EQ(thirdCounts.enters, 0);
    // Both popped scenes were cleaned up (the action let go of its target) and released.
    EXPECT_EQ(secondCounts.cleanups, 1);
    // The test held no reference of its own, so second is a dangling pointer from here on.
    EXPECT_EQ(secondCounts.deaths, 1);
    EXPECT_EQ(thirdCounts.deaths, 1);

    // The root is never popped.
    director()->popScene();
    frame();
    EXPECT_EQ(director()->getRunningScene(), root);
    // Popping with one scene left must not even schedule a change.
    EXPECT_FALSE(director()->isSceneChangePending());
}

TEST_F(SceneDirectorTest, AFrameTicksDrainsThePoolAndDrawsNothingWithoutAContext) {
    director()->runWithScene(engine::Scene::create());
    frame();
    // Created after a frame, so it sits in the pool until the next one.
    auto* pending = engine::Node::create();
    EXPECT_TRUE(engine::AutoreleasePool::getInstance().contains(pending));
    const unsigned before = director()->getTotalFrames();
    frame(0.04);
    // The drain destroys the unowned node, so pending must not be used after this point.
    EXPECT_EQ(engine::AutoreleasePool::getInstance().getPendingCount(), 0u);
    EXPECT_EQ(director()->getTotalFrames(), before + 1);
    EXPECT_NEAR(director()->getDeltaTime(), 0.04f, 1e-5);
    EXPECT_EQ(director()->getDrawCallsLastFrame(), 0u);
    // View points (top left) to GL points (bottom left) in the 480-point-high window.
    EXPECT_EQ(director()->convertToGL(Point(10, 30)), Point(10, 450));
    EXPECT_EQ(director()->convertToUI(Point(10, 450)), Point(10, 30));
}

namespace {

class App : public engine::Application {
public:
    int launches = 0, backgrounds = 0, foregrounds = 0;
    // Lets a test choose whether the launch reports success.
    bool launchResult = true;

protected:
    bool onLaunch() override {
        ++launches;
        return launchResult;
    }
    void onEnterBackground() override { ++backgrounds; }
    void onEnterForeground() override { ++foregrounds; }
};

}  // namespace

TEST_F(SceneDirectorTest, TheApplicationLaunchesOnceAndHearsOfBackgroundAndForeground) {
    EXPECT_EQ(engine::Application::getInstance(), nullptr);
    {
        // The inner scope matters: the object registers itself as the instance on construction and
        // has to clear that again when it is destroyed.
        App app;
        app.launchResult = false;
        EXPECT_EQ(engine::Application::getInstance(), &app);
        EXPECT_FALSE(app.run());
        // A failed launch is not tried again: the second run returns false without calling
        // onLaunch.
        EXPECT_FALSE(app.run());
        EXPECT_EQ(app.launches, 1);
        app.enterBackground();
        app.enterForeground();
        app.enterForeground();
        EXPECT_EQ(app.backgrounds, 1);
        // Repeated foreground events are passed on one by one, even with no background event
        // between them.
        EXPECT_EQ(app.foregrounds, 2);
    }
    EXPECT_EQ(engine::Application::getInstance(), nullptr);
}

TEST_F(SceneDirectorTest, ALabelIsLaidOutWithoutAGraphicsContext) {
    std::string font;
    for (const char* path : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                             "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"}) {
        // There is no break, so the last path that exists wins.
        if (engine::FileUtils::getInstance().isFileExist(path)) font = path;
    }
    // A machine without these fonts skips the test instead of failing it.
    if (font.empty()) GTEST_SKIP() << "no test font installed";
    engine::Label* one = engine::Label::create("00", font, 20);
    // The box is 2 units wider than one "00", too narrow for two groups, so the text wraps into
    // three lines. A height of 0 lets the label grow with them.
    engine::Label* boxed = engine::Label::create("00 00 00", font, 20, Size(one->getContentSize().width + 2, 0),
                                                 engine::TextHAlignment::CENTER);
    ASSERT_NE(one, nullptr);
    EXPECT_GT(one->getContentSize().width, 0.0f);
    // A boxed label takes its width from the box, rounded up to a whole number, and not from the
    // text.
    EXPECT_FLOAT_EQ(boxed->getContentSize().width, std::ceil(one->getContentSize().width + 2));
    EXPECT_NEAR(boxed->getContentSize().height, 3 * one->getContentSize().height, 2.0f);
    EXPECT_EQ(boxed->getTexture(), nullptr);  // made once it is drawn in a context
    boxed->setString("");
    // Even with no text left, the label keeps the width of its box.
    EXPECT_FLOAT_EQ(boxed->getContentSize().width, std::ceil(one->getContentSize().width + 2));
}
