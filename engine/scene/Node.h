#pragma once

#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/core/Scheduler.h"
#include "engine/scene/AffineTransform.h"

namespace engine {

class Action;
class ActionManager;
class Touch;

// An element of the scene graph.
//
// Geometry: the node's own coordinates run from (0, 0) to its content size
// (y up). Its anchor point (fractions of the content size, (0, 0) for a
// plain node) is the point placed at `position` in the parent's coordinates;
// x and y scale apply around it. Nodes do not rotate.
//
// Children are kept in drawing order: by z-order, and in order of addition
// (or of their last reorder) within one z-order. Children with a negative
// z-order are drawn before the node's own content, the others after it.
// A node retains its children.
//
// Running: a node is running while it is part of the director's running
// scene. `onEnter` and `onExit` run down the tree when that changes; the
// node's actions and timers are paused while it is not running (unless the
// action manager or scheduler is told to resume it). `cleanup` stops its
// actions and timers for good; removing a child cleans it up by default.
//
// Drawing: `visit` draws the visible subtree: it pushes the model-view
// matrix of the MatrixStack, multiplies the node's transform in, draws the
// children with a negative z-order, then `draw` (the node's own content,
// nothing for a plain node), then the other children, and pops. The director
// visits only when it has a graphics context; visiting itself is plain
// arithmetic, so a subtree can be visited (and its transforms read) in
// tests without GL.
class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    static Node* create();
    Node();
    ~Node() override;
    // The creation step after construction; false when creation failed.
    virtual bool init();

    // Children.
    virtual void addChild(Node* child, int zOrder, int tag);
    void addChild(Node* child) { addChild(child, child ? child->zOrder_ : 0, child ? child->tag_ : kInvalidTag); }
    void addChild(Node* child, int zOrder) { addChild(child, zOrder, child ? child->tag_ : kInvalidTag); }
    // The first child (in drawing order) with the tag, or null.
    Node* getChildByTag(int tag) const;
    const std::vector<Node*>& getChildren() const { return children_; }
    std::size_t getChildrenCount() const { return children_.size(); }
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    // Moves the child behind every sibling of the same or lower z-order.
    virtual void reorderChild(Node* child, int zOrder);
    Node* getParent() const { return parent_; }

    int getZOrder() const { return zOrder_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    // Geometry.
    virtual void setPosition(const Point& position);
    void setPosition(float x, float y) { setPosition(Point(x, y)); }
    const Point& getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    virtual void setAnchorPoint(const Point& anchor);
    const Point& getAnchorPoint() const { return anchorPoint_; }
    Point getAnchorPointInPoints() const {
        return {anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height};
    }
    // Sets both scales.
    virtual void setScale(float scale);
    // The x scale (the scale, when both are equal).
    float getScale() const { return scaleX_; }
    virtual void setScaleX(float scale);
    float getScaleX() const { return scaleX_; }
    virtual void setScaleY(float scale);
    float getScaleY() const { return scaleY_; }
    virtual void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }
    // The node's rectangle in its parent's coordinates.
    Rect getBoundingBox() const;

    // Point conversion between the node's space, its parent's and the world
    // (the running scene's coordinates: points, origin bottom left).
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverted(); }
    Point convertToNodeSpace(const Point& worldPoint) const;
    Point convertToWorldSpace(const Point& nodePoint) const;
    // The same, with node points measured from the anchor point.
    Point convertToNodeSpaceAR(const Point& worldPoint) const;
    Point convertToWorldSpaceAR(const Point& nodePoint) const;
    // A touch's GL location in the node's space.
    Point convertTouchToNodeSpace(const Touch* touch) const;

    // Lifecycle.
    bool isRunning() const { return running_; }
    virtual void onEnter();
    virtual void onExit();
    virtual void cleanup();

    // Frame updates. A node whose content depends on state that changes many
    // times between two frames (a view following a model's notifications)
    // marks itself with setNeedsFrameUpdate() each time and rebuilds in
    // updateBeforeDraw(), which the director calls once, before the next
    // frame is drawn, however often the node was marked. Marks made during
    // that call are served in the same frame (a few rounds at most). Works for
    // nodes in no running scene too; a destroyed node is forgotten.
    void setNeedsFrameUpdate();
    void cancelFrameUpdate();
    bool needsFrameUpdate() const { return needsFrameUpdate_; }
    virtual void updateBeforeDraw() {}

    // Frame.
    virtual void visit();
    virtual void draw() {}
    // The model-view transform the node was last visited with (node space
    // to the space of the drawing target, points).
    const AffineTransform& getVisitTransform() const { return visitTransform_; }

    // Actions.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    int getNumberOfRunningActions() const;
    ActionManager* getActionManager() const { return actionManager_; }

    // Timers (see Scheduler); paused while the node is not running.
    using ScheduleHandler = Scheduler::Handler;
    void schedule(ScheduleHandler handler, float interval);
    void schedule(ScheduleHandler handler, float interval, unsigned int repeat, float delay);
    void scheduleOnce(ScheduleHandler handler, float delay);
    void unschedule(ScheduleHandler handler);
    void unscheduleAllSelectors();
    bool isScheduled(ScheduleHandler handler) const;
    template <class T>
    void schedule(void (T::*handler)(float), float interval) {
        schedule(static_cast<ScheduleHandler>(handler), interval);
    }
    template <class T>
    void scheduleOnce(void (T::*handler)(float), float delay) {
        scheduleOnce(static_cast<ScheduleHandler>(handler), delay);
    }
    template <class T>
    void unschedule(void (T::*handler)(float)) {
        unschedule(static_cast<ScheduleHandler>(handler));
    }
    template <class T>
    bool isScheduled(void (T::*handler)(float)) const {
        return isScheduled(static_cast<ScheduleHandler>(handler));
    }
    Scheduler* getScheduler() const { return scheduler_; }

    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

protected:
    // Push the model-view and multiply the node's transform in (recording the
    // visit transform); pop it again. Overrides of visit bracket with these.
    void pushVisitTransform();
    void popVisitTransform();
    Point position_;
    Point anchorPoint_;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    Size contentSize_;
    bool visible_ = true;
    int zOrder_ = 0;
    int tag_ = kInvalidTag;
    bool running_ = false;
    Node* parent_ = nullptr;
    std::vector<Node*> children_;
    AffineTransform visitTransform_;

private:
    void insertChild(Node* child, int zOrder);
    void detachChild(std::size_t index, bool cleanup);

    friend class Director;
    Scheduler* scheduler_;
    ActionManager* actionManager_;
    bool needsFrameUpdate_ = false;
};

}  // namespace engine
