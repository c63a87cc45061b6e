/*
 * Drives the frames and owns the scene stack. mainLoop draws a frame and then drains the release
 * pool; drawScene measures the time step, applies scene changes, runs the updates and draws.
 * Pushing, popping and replacing only edit the stack and the retiring list; applySceneChange later
 * compares the top of the stack with the running scene and makes the enter, exit and cleanup
 * calls. Each stack entry, each retiring entry and the running scene hold a reference of their
 * own.
 */
#include "engine/core/Director.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>

#include "engine/actions/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/GLView.h"
#include "engine/core/Scheduler.h"
#include "engine/core/TouchDispatcher.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Log.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/MatrixStack.h"
#include "engine/render/QuadRenderQueue.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureAtlas.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {
const char* kTag = "Director";

bool contains(const std::vector<Scene*>& scenes, const Scene* scene) {
    return std::find(scenes.begin(), scenes.end(), scene) != scenes.end();
}
}  // namespace

Director* Director::getInstance() {
    // Never destroyed: nodes that outlive main still reach its scheduler.
    static Director* director = new Director();
    return director;
}

Director::Director()
    : scheduler_(new Scheduler()), actionManager_(new ActionManager()), touchDispatcher_(new TouchDispatcher()) {}

void Director::setOpenGLView(GLView* view) {
    assignRetained(view_, view);
}

Size Director::getWinSize() const {
    return view_ ? view_->getDesignResolutionSize() : Size();
}

Size Director::getWinSizeInPixels() const {
    return getWinSize() * contentScaleFactor_;
}

Size Director::getVisibleSize() const {
    return view_ ? view_->getVisibleSize() : Size();
}

Point Director::getVisibleOrigin() const {
    return view_ ? view_->getVisibleOrigin() : Point();
}

Point Director::convertToGL(const Point& viewPoint) const {
    // Flips the y axis within the design height: at a height of 320, y 20 becomes 300. The flip is
    // its own inverse, so convertToUI does the same sum.
    return {viewPoint.x, getWinSize().height - viewPoint.y};
}

Point Director::convertToUI(const Point& glPoint) const {
    return {glPoint.x, getWinSize().height - glPoint.y};
}

void Director::setContentScaleFactor(float factor) {
    // Negated so that NaN, which fails the comparison, is refused along with zero and negative
    // factors.
    if (!(factor > 0.0f) || !std::isfinite(factor)) {
        logPrint(kLogWarn, kTag, "content scale factor %g refused", static_cast<double>(factor));
        return;
    }
    contentScaleFactor_ = factor;
    Renderer::getInstance().setContentScaleFactor(factor);
}

void Director::setAnimationInterval(double seconds) {
    if (!(seconds > 0.0) || !std::isfinite(seconds)) {
        logPrint(kLogWarn, kTag, "animation interval %g refused", seconds);
        return;
    }
    animationInterval_ = seconds;
}

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    if (!stack_.empty() || runningScene_) {
        logPrint(kLogWarn, kTag, "runWithScene while a scene runs: pushed instead");
        pushScene(scene);
        return;
    }
    scene->retain();
    stack_.push_back(scene);
    // The first scene is entered at once, not at the next frame.
    applySceneChange();
}

void Director::pushScene(Scene* scene) {
    if (!scene || contains(stack_, scene)) return;
    scene->retain();
    stack_.push_back(scene);
}

void Director::popScene() {
    if (stack_.size() <= 1) return;
    // The stack's reference moves to the retiring list with the pointer, so no release happens
    // here and the scene stays alive until it has been left. replaceScene does the same.
    retiring_.push_back(stack_.back());
    stack_.pop_back();
}

void Director::popToRootScene() {
    while (stack_.size() > 1) popScene();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    if (stack_.empty()) {
        runWithScene(scene);
        return;
    }
    if (stack_.back() == scene) return;
    scene->retain();
    retiring_.push_back(stack_.back());
    stack_.back() = scene;
}

bool Director::isSceneChangePending() const {
    // The retiring list counts too: after a push and a pop within one frame the top is again the
    // running scene, yet the popped one still awaits its cleanup.
    return !retiring_.empty() || (stack_.empty() ? runningScene_ != nullptr : stack_.back() != runningScene_);
}

void Director::leaveScene(Scene* scene, bool stillStacked) {
    // A scene that was popped before it was ever entered gets its cleanup without an onExit. One
    // that is merely covered by another keeps its state, as it may be entered again.
    if (scene->isRunning()) scene->onExit();
    if (!stillStacked) scene->cleanup();
}

void Director::applySceneChange() {
    Scene* top = stack_.empty() ? nullptr : stack_.back();
    Scene* old = nullptr;  // left here, so not left again below
    if (top != runningScene_) {
        old = runningScene_;
        runningScene_ = nullptr;
        if (old) {
            // The stack has already been edited, so membership tells a covered scene from a
            // removed one.
            leaveScene(old, contains(stack_, old));
            old->release();
        }
        if (top) {
            top->retain();
            runningScene_ = top;
            top->onEnter();
        }
    }
    std::vector<Scene*> retiring;
    // Swapped out first, because leaving a scene can run handlers that retire more scenes; those
    // wait for the next call.
    retiring.swap(retiring_);
    for (Scene* scene : retiring) {
        // A scene that is running or back on the stack only loses this reference. One that pops
        // itself in its own onEnter is such a case: it is still running here and leaves at the
        // next change.
        if (scene != old && scene != runningScene_ && !contains(stack_, scene)) leaveScene(scene, false);
        scene->release();
    }
}

bool Director::canDraw() const {
    return view_ && Renderer::hasCurrentContext();
}

void Director::setGLDefaultValues() {
    if (!canDraw()) return;
    Renderer::getInstance().setContentScaleFactor(contentScaleFactor_);
    Renderer::getInstance().initGLState();
    const Rect& viewport = view_->getViewPortRect();
    glViewport(static_cast<GLint>(viewport.origin.x), static_cast<GLint>(viewport.origin.y),
               static_cast<GLsizei>(viewport.size.width), static_cast<GLsizei>(viewport.size.height));
    const Size win = getWinSize();
    MatrixStack::getInstance().setOrthographicProjection(win.width, win.height);
    MatrixStack::getInstance().loadModelViewIdentity();
}

void Director::drawScene() {
    const double now = Clock::current().nowSeconds();
    // The step is 0 on the first frame, and also when the clock has gone backwards.
    deltaTime_ = hasLastFrame_ ? static_cast<float>(std::max(0.0, now - lastFrameTime_)) : 0.0f;
    hasLastFrame_ = true;
    lastFrameTime_ = now;

    // Scene changes come first, so the updates run with the new scene in place. Node updates come
    // last, so they see what actions and scheduled callbacks have just changed. All of this runs
    // even when nothing can be drawn.
    applySceneChange();
    actionManager_->update(now);
    scheduler_->update(now);
    runFrameUpdates();

    if (canDraw()) {
        Renderer& renderer = Renderer::getInstance();
        renderer.beginFrame();
        // Pictures placed since the last frame reach their pages before any draw.
        TextureAtlas::getInstance().uploadPendingPages();
        const Rect& viewport = view_->getViewPortRect();
        glViewport(static_cast<GLint>(viewport.origin.x), static_cast<GLint>(viewport.origin.y),
                   static_cast<GLsizei>(viewport.size.width), static_cast<GLsizei>(viewport.size.height));
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        MatrixStack& matrices = MatrixStack::getInstance();
        const Size win = getWinSize();
        matrices.setOrthographicProjection(win.width, win.height);
        matrices.loadModelViewIdentity();
        QuadRenderQueue& queue = QuadRenderQueue::getInstance();
        // What lies outside the window cannot show.
        queue.setCullRect(0.0f, 0.0f, win.width, win.height);
        if (runningScene_) runningScene_->visit();
        // What the visit left in the queue must go out in this frame, before the culling rectangle
        // is lifted and the draw calls are read.
        queue.flush();
        queue.clearCullRect();
        drawCallsLastFrame_ = renderer.getDrawCalls();
    } else {
        drawCallsLastFrame_ = 0;
    }
    ++totalFrames_;
}

void Director::requestFrameUpdate(Node* node) {
    // Stored without a reference, so a node must be taken out with forgetFrameUpdate before it is
    // destroyed.
    if (node) frameUpdates_.push_back(node);
}

void Director::forgetFrameUpdate(Node* node) {
    frameUpdates_.erase(std::remove(frameUpdates_.begin(), frameUpdates_.end(), node), frameUpdates_.end());
}

void Director::runFrameUpdates() {
    // A few rounds serve marks made by the updates themselves; a node that
    // marks itself for ever waits for the next frame instead of hanging this one.
    for (int round = 0; round < 4 && !frameUpdates_.empty(); ++round) {
        std::vector<Node*> nodes;
        nodes.swap(frameUpdates_);
        // All are retained before the first update runs, since one node's update may drop the last
        // reference to another in the batch.
        for (Node* node : nodes) node->retain();
        for (Node* node : nodes) {
            // The flag decides, not the list, so a node listed twice is updated once. It is
            // cleared before the call so that a mark made during the update survives for the next
            // round.
            if (node->needsFrameUpdate_) {
                node->needsFrameUpdate_ = false;
                node->updateBeforeDraw();
            }
        }
        for (Node* node : nodes) node->release();
    }
}

void Director::mainLoop() {
    drawScene();
    // Drained after drawing, so objects autoreleased during the frame last until its end. Calling
    // drawScene alone leaves them pending.
    AutoreleasePool::getInstance().drain();
}

void Director::reset() {
    std::vector<Scene*> stack;
    // The stack and the running scene are detached before any handler runs, so code called during
    // the teardown finds neither. Scenes are left at once, without waiting for a frame.
    stack.swap(stack_);
    Scene* running = runningScene_;
    runningScene_ = nullptr;
    if (running) {
        leaveScene(running, false);
        running->release();
    }
    for (Scene* scene : stack) {
        leaveScene(scene, false);
        scene->release();
    }
    std::vector<Scene*> retiring;
    retiring.swap(retiring_);
    for (Scene* scene : retiring) {
        leaveScene(scene, false);
        scene->release();
    }
    // The next frame starts with a step of 0 instead of the time since the last one. The view, the
    // scale factor and the total frame count are kept.
    hasLastFrame_ = false;
    deltaTime_ = 0.0f;
    drawCallsLastFrame_ = 0;
}

}  // namespace engine
