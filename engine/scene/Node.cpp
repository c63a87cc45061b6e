/*
 * Implements the scene tree: ownership of children, running state, transforms, drawing, and the
 * timers and actions tied to a node. A parent retains its children and keeps them sorted by z
 * order; parent_ is a back pointer, cleared when the child leaves. onEnter and onExit carry the
 * running state down the tree and resume or pause timers and actions, while visit carries the
 * transform down and draws. Entering, exiting and drawing can call code that changes the tree, so
 * those walks use retained snapshots or check the list size at each step.
 */
#include "engine/scene/Node.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "engine/platform/Log.h"
#include "engine/render/MatrixStack.h"

namespace engine {

Node* Node::create() {
    auto* node = new Node();
    if (!node->init()) {
        node->release();
        return nullptr;
    }
    return autoreleased(node);
}

Node::Node()
    : scheduler_(Director::getInstance()->getScheduler()),
      actionManager_(Director::getInstance()->getActionManager()) {}

Node::~Node() {
    // The frame request, timers and actions were registered with this node's address, so they are
    // withdrawn while it still exists.
    cancelFrameUpdate();
    scheduler_->unscheduleAllForTarget(this);
    actionManager_->removeAllActionsFromTarget(this);
    std::vector<Node*> children;
    children.swap(children_);
    for (Node* child : children) {
        // A child held elsewhere outlives this node and must not point back to it.
        child->parent_ = nullptr;
        child->release();
    }
}

bool Node::init() {
    return true;
}

void Node::insertChild(Node* child, int zOrder) {
    child->zOrder_ = zOrder;
    // The list must already be sorted. upper_bound puts the child after those of equal order:
    // adding 0 to -1, 0, 0, 2 places it at index 3, so later siblings draw on top.
    auto at = std::upper_bound(children_.begin(), children_.end(), zOrder,
                               [](int z, const Node* other) { return z < other->zOrder_; });
    children_.insert(at, child);
}

void Node::addChild(Node* child, int zOrder, int tag) {
    if (!child) return;
    if (child->parent_) {
        logPrint(kLogError, "engine", "Node::addChild: the child already has a parent");
        return;
    }
    if (child == this) return;
    child->retain();
    child->tag_ = tag;
    child->parent_ = this;
    insertChild(child, zOrder);
    // Comes last, so entering code finds the child in place with its tag and parent. If this node
    // is not running, the child waits for its onEnter.
    if (running_) child->onEnter();
}

Node* Node::getChildByTag(int tag) const {
    // Looks at direct children only; among equal tags the one with the lowest z order, then the
    // earliest placed, wins.
    for (Node* child : children_) {
        if (child->tag_ == tag) return child;
    }
    return nullptr;
}

void Node::detachChild(std::size_t index, bool cleanup) {
    Node* child = children_[index];
    // Keep the child alive through its exit code, which may call back here.
    child->retain();
    if (running_ && child->running_) child->onExit();
    if (cleanup) child->cleanup();
    // Searched again because the exit or cleanup code may have moved or removed the child. If it
    // is gone, the nested call has already dropped the parent's reference, and only the one taken
    // above is left to release.
    auto at = std::find(children_.begin(), children_.end(), child);
    if (at != children_.end()) {
        children_.erase(at);
        child->parent_ = nullptr;
        child->release();
    }
    child->release();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    auto at = std::find(children_.begin(), children_.end(), child);
    if (at == children_.end()) return;
    detachChild(static_cast<std::size_t>(at - children_.begin()), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    removeChild(getChildByTag(tag), cleanup);
}

// Calls detachChild directly, so a subclass that overrides removeChild to guard its own state must
// override this as well, as Menu does. The emptiness test, unlike a count taken beforehand, copes
// with exit code that removes siblings.
void Node::removeAllChildrenWithCleanup(bool cleanup) {
    while (!children_.empty()) detachChild(children_.size() - 1, cleanup);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    // Goes through the parent's override of removeChild. The parent's reference may be the last,
    // so the node may no longer exist on return.
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::reorderChild(Node* child, int zOrder) {
    auto at = std::find(children_.begin(), children_.end(), child);
    if (at == children_.end()) return;
    // The parent's reference carries over, and the child neither exits nor enters. Even with an
    // unchanged order it moves behind its equals in the list, and so is drawn after them.
    children_.erase(at);
    insertChild(child, zOrder);
}

void Node::setPosition(const Point& position) {
    position_ = position;
}

void Node::setAnchorPoint(const Point& anchor) {
    anchorPoint_ = anchor;
}

void Node::setScale(float scale) {
    scaleX_ = scale;
    scaleY_ = scale;
}

void Node::setScaleX(float scale) {
    scaleX_ = scale;
}

void Node::setScaleY(float scale) {
    scaleY_ = scale;
}

void Node::setContentSize(const Size& size) {
    contentSize_ = size;
}

// The box is in the parent's coordinates. Taking the extremes of all corners handles negative
// scales: width 10 at scale -1, with position and anchor 0, spans -10 to 0 and gives x -10, width
// 10.
Rect Node::getBoundingBox() const {
    const AffineTransform t = getNodeToParentTransform();
    const Point corners[4] = {t.apply({0, 0}), t.apply({contentSize_.width, 0}), t.apply({0, contentSize_.height}),
                              t.apply({contentSize_.width, contentSize_.height})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Point& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

AffineTransform Node::getNodeToParentTransform() const {
    const Point anchor = getAnchorPointInPoints();
    // Offsets the scaled node so that its anchor lands on the position. With position 100, scale 2
    // and anchor 25 the offset is 50, and the anchor maps to 2 * 25 + 50 = 100.
    return AffineTransform::make(scaleX_, 0.0f, 0.0f, scaleY_, position_.x - scaleX_ * anchor.x,
                                 position_.y - scaleY_ * anchor.y);
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Recomputed up to the root at each call, so it reflects current positions at a cost that
    // grows with depth.
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform().concat(t);
    return t;
}

Point Node::convertToNodeSpace(const Point& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Point Node::convertToWorldSpace(const Point& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Point Node::convertToNodeSpaceAR(const Point& worldPoint) const {
    // Measured from the anchor instead of the corner: with the anchor at (50, 20) points, the
    // node's origin becomes (-50, -20).
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Point Node::convertToWorldSpaceAR(const Point& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Point Node::convertTouchToNodeSpace(const Touch* touch) const {
    return touch ? convertToNodeSpace(touch->getLocation()) : Point();
}

void Node::onEnter() {
    // Set before the children enter, so a child added meanwhile enters through addChild. An
    // override must call this method, or the node never counts as running.
    running_ = true;
    resumeSchedulerAndActions();
    // A snapshot: entering code may add or remove children.
    std::vector<Node*> children = children_;
    for (Node* child : children) child->retain();
    for (Node* child : children) {
        // Skips a child that was removed or has already entered since the snapshot.
        if (child->parent_ == this && !child->running_) child->onEnter();
        child->release();
    }
}

void Node::onExit() {
    // Paused, not removed, so entering again resumes them; cleanup is what discards them.
    pauseSchedulerAndActions();
    running_ = false;
    std::vector<Node*> children = children_;
    for (Node* child : children) child->retain();
    for (Node* child : children) {
        if (child->parent_ == this && child->running_) child->onExit();
        child->release();
    }
}

// Drops the actions and timers of the whole subtree. Detaching with cleanup false keeps them for a
// node that will be added again.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllSelectors();
    std::vector<Node*> children = children_;
    for (Node* child : children) child->retain();
    for (Node* child : children) {
        child->cleanup();
        child->release();
    }
}

void Node::setNeedsFrameUpdate() {
    // The flag prevents a second request while one is pending, and lets cancelFrameUpdate do
    // nothing when there is none.
    if (needsFrameUpdate_) return;
    needsFrameUpdate_ = true;
    Director::getInstance()->requestFrameUpdate(this);
}

void Node::cancelFrameUpdate() {
    if (!needsFrameUpdate_) return;
    needsFrameUpdate_ = false;
    Director::getInstance()->forgetFrameUpdate(this);
}

void Node::pushVisitTransform() {
    MatrixStack& matrices = MatrixStack::getInstance();
    matrices.pushModelView();
    float local[16];
    getNodeToParentTransform().toMatrix4(local);
    matrices.multiplyModelView(local);
    // The matrix is read by columns: elements 0, 1, 4 and 5 are the linear part, 12 and 13 the
    // translation. The result includes whatever was already on the stack.
    const float* m = matrices.getModelView().data();
    visitTransform_ = AffineTransform::make(m[0], m[1], m[4], m[5], m[12], m[13]);
}

void Node::popVisitTransform() {
    MatrixStack::getInstance().popModelView();
}

void Node::visit() {
    // Hides the whole subtree, and returns before the push so that the matrix stack stays
    // balanced.
    if (!visible_) return;
    pushVisitTransform();
    // Index loops: drawing code may add children (they are drawn next frame
    // at the latest), and the vector may grow under us.
    std::size_t i = 0;
    // Sorting lets this loop stop at the first child of order 0 or more, and the loop after draw()
    // carries on from there. Orders -2, 0, 3 draw as -2, the node itself, 0, 3.
    for (; i < children_.size() && children_[i]->zOrder_ < 0; ++i) children_[i]->visit();
    draw();
    for (; i < children_.size(); ++i) children_[i]->visit();
    popVisitTransform();
}

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // The last argument starts the action paused on a node that is not running, until onEnter
    // resumes it. The schedule methods pass the same flag.
    actionManager_->addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() {
    actionManager_->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    actionManager_->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    actionManager_->removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return actionManager_->getActionByTag(tag, const_cast<Node*>(this));
}

int Node::getNumberOfRunningActions() const {
    return actionManager_->getNumberOfRunningActionsInTarget(this);
}

void Node::schedule(ScheduleHandler handler, float interval) {
    scheduler_->schedule(handler, this, interval, !running_);
}

void Node::schedule(ScheduleHandler handler, float interval, unsigned int repeat, float delay) {
    scheduler_->schedule(handler, this, interval, repeat, delay, !running_);
}

void Node::scheduleOnce(ScheduleHandler handler, float delay) {
    scheduler_->scheduleOnce(handler, this, delay, !running_);
}

void Node::unschedule(ScheduleHandler handler) {
    scheduler_->unschedule(handler, this);
}

void Node::unscheduleAllSelectors() {
    scheduler_->unscheduleAllForTarget(this);
}

bool Node::isScheduled(ScheduleHandler handler) const {
    return scheduler_->isScheduled(handler, const_cast<Node*>(this));
}

// Affects this node alone; onExit and onEnter do the walk through the children.
void Node::pauseSchedulerAndActions() {
    scheduler_->pauseTarget(this);
    actionManager_->pauseTarget(this);
}

void Node::resumeSchedulerAndActions() {
    scheduler_->resumeTarget(this);
    actionManager_->resumeTarget(this);
}

}  // namespace engine
