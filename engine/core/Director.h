#pragma once

#include <vector>

#include "engine/base/Geometry.h"

namespace engine {

class ActionManager;
class GLView;
class Node;
class Scene;
class Scheduler;
class TouchDispatcher;

// The one director: owns the scheduler, the action manager and the touch
// dispatcher, keeps the scene stack, and runs frames.
//
// One frame (`mainLoop`): switch to the scene now on top of the stack if it
// changed, tick the action manager and the scheduler with the clock's time,
// bring marked nodes up to date (runFrameUpdates), draw the running scene
// (atlas pages uploaded first, queued quads drawn last), then
// drain the deferred-release pool. Drawing happens only while a graphics
// context is current; the rest of the frame runs without one.
//
// Scene changes (push, pop, pop to root, replace) change the stack at once;
// the running scene follows at the start of the next frame, so a scene is
// never left or destroyed while one of its nodes is still in a callback.
// `runWithScene` starts the first scene at once.
class Director {
public:
    static Director* getInstance();

    Scheduler* getScheduler() const { return scheduler_; }
    ActionManager* getActionManager() const { return actionManager_; }
    TouchDispatcher* getTouchDispatcher() const { return touchDispatcher_; }

    // The view (retained); none until the host gives one.
    void setOpenGLView(GLView* view);
    GLView* getOpenGLView() const { return view_; }

    // The design resolution in points (zero without a view).
    Size getWinSize() const;
    Size getWinSizeInPixels() const;
    Size getVisibleSize() const;
    Point getVisibleOrigin() const;
    // View points (origin top left) to GL points (origin bottom left) and back.
    Point convertToGL(const Point& viewPoint) const;
    Point convertToUI(const Point& glPoint) const;

    // Texture pixels per point; 1 unless set. Values that are not positive
    // and finite are refused.
    void setContentScaleFactor(float factor);
    float getContentScaleFactor() const { return contentScaleFactor_; }
    // Seconds between frames the host should aim for; the host drives frames.
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return animationInterval_; }
    void setDisplayStats(bool show) { displayStats_ = show; }
    bool isDisplayStats() const { return displayStats_; }

    // Scene stack.
    void runWithScene(Scene* scene);
    void pushScene(Scene* scene);
    // Removes the top scene; the last scene is never popped.
    void popScene();
    void popToRootScene();
    void replaceScene(Scene* scene);
    // The scene that has been entered and is drawn.
    Scene* getRunningScene() const { return runningScene_; }
    std::size_t getSceneCount() const { return stack_.size(); }
    // True when a change of the stack still waits for the next frame.
    bool isSceneChangePending() const;

    // Frame updates (Node::setNeedsFrameUpdate): the nodes are not retained;
    // a node forgets its request when it is destroyed.
    void requestFrameUpdate(Node* node);
    void forgetFrameUpdate(Node* node);
    // Calls updateBeforeDraw() of every marked node; each frame does this
    // after the timers and actions and before drawing. Public for code that
    // needs the nodes current at once (tests, read-backs).
    void runFrameUpdates();
    std::size_t getPendingFrameUpdateCount() const { return frameUpdates_.size(); }

    // One frame.
    void mainLoop();
    // The frame without draining the pool (tests that keep autoreleased objects).
    void drawScene();
    // Seconds between the last two frames (0 for the first).
    float getDeltaTime() const { return deltaTime_; }
    unsigned int getTotalFrames() const { return totalFrames_; }
    // Draw calls issued while drawing the last frame.
    unsigned int getDrawCallsLastFrame() const { return drawCallsLastFrame_; }

    // Puts the GL state the scene expects: viewport, projection, blending.
    // No-op without a graphics context.
    void setGLDefaultValues();

    // Leaves and drops every scene, and forgets the frame clock (tests, shutdown).
    void reset();

private:
    Director();
    void applySceneChange();
    void leaveScene(Scene* scene, bool stillStacked);
    bool canDraw() const;

    Scheduler* scheduler_;
    ActionManager* actionManager_;
    TouchDispatcher* touchDispatcher_;
    GLView* view_ = nullptr;
    float contentScaleFactor_ = 1.0f;
    double animationInterval_ = 1.0 / 60.0;
    bool displayStats_ = false;

    std::vector<Scene*> stack_;      // retained
    std::vector<Scene*> retiring_;   // popped, retained until the switch
    Scene* runningScene_ = nullptr;  // retained

    std::vector<Node*> frameUpdates_;  // not retained

    bool hasLastFrame_ = false;
    double lastFrameTime_ = 0.0;
    float deltaTime_ = 0.0f;
    unsigned int totalFrames_ = 0;
    unsigned int drawCallsLastFrame_ = 0;
};

}  // namespace engine
