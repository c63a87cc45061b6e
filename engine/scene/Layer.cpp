/*
 * Keeps a node's registration with the touch dispatcher in step with two conditions: touches are
 * enabled and the node is running. Priority and swallowing reach the dispatcher as arguments of
 * the registration, so changing them on a registered layer removes it and adds it again.
 * registered_ records whether that has been done, and the other methods consult it.
 */
#include "engine/scene/Layer.h"

#include "engine/core/Director.h"
#include "engine/core/TouchDispatcher.h"

namespace engine {

Layer* Layer::create() {
    auto* layer = new Layer();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    return autoreleased(layer);
}

Layer::~Layer() {
    // The dispatcher retains registered layers, so this is only a safety net.
    if (registered_) Director::getInstance()->getTouchDispatcher()->removeDelegate(this);
}

bool Layer::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Point(0.0f, 0.0f));
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

void Layer::registerWithTouchDispatcher() {
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, touchPriority_, swallowsTouches_);
    registered_ = true;
}

void Layer::unregisterFromTouchDispatcher() {
    if (!registered_) return;
    // Cleared first because the dispatcher's reference may be the last one; the destructor must
    // then find nothing left to remove.
    registered_ = false;
    Director::getInstance()->getTouchDispatcher()->removeDelegate(this);
}

void Layer::setTouchEnabled(bool enabled) {
    if (touchEnabled_ == enabled) return;
    touchEnabled_ = enabled;
    // Off stage only the wish is stored; onEnter acts on it.
    if (!running_) return;
    if (enabled) {
        registerWithTouchDispatcher();
    } else {
        unregisterFromTouchDispatcher();
    }
}

void Layer::setTouchPriority(int priority) {
    if (touchPriority_ == priority) return;
    touchPriority_ = priority;
    if (registered_) {
        unregisterFromTouchDispatcher();
        registerWithTouchDispatcher();
    }
}

void Layer::setSwallowsTouches(bool swallows) {
    if (swallowsTouches_ == swallows) return;
    swallowsTouches_ = swallows;
    if (registered_) {
        unregisterFromTouchDispatcher();
        registerWithTouchDispatcher();
    }
}

void Layer::onEnter() {
    Node::onEnter();
    // Node::onEnter has already set running_, so a child entering there can enable touches and
    // register this layer; the check avoids adding it twice.
    if (touchEnabled_ && !registered_) registerWithTouchDispatcher();
}

void Layer::onExit() {
    // Touches stop before the children begin to exit.
    unregisterFromTouchDispatcher();
    Node::onExit();
}

}  // namespace engine
