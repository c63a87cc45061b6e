/*
 * Stores a menu item's target and handler, calls the handler on activation and answers hit tests.
 * A handler either takes the item or takes nothing; each setTarget stores one form and clears the
 * other, so at most one is set and activate calls the right one.
 */
#include "engine/scene/MenuItem.h"

namespace engine {

MenuItem* MenuItem::create() {
    auto* item = new MenuItem();
    if (!item->init()) {
        item->release();
        return nullptr;
    }
    return autoreleased(item);
}

MenuItem* MenuItem::create(Ref* target, Handler handler) {
    MenuItem* item = create();
    if (item) item->setTarget(target, handler);
    return item;
}

MenuItem* MenuItem::create(Ref* target, PlainHandler handler) {
    MenuItem* item = create();
    if (item) item->setTarget(target, handler);
    return item;
}

bool MenuItem::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Point(0.5f, 0.5f));
    return true;
}

void MenuItem::setTarget(Ref* target, Handler handler) {
    target_ = target;
    handler_ = handler;
    plainHandler_ = nullptr;
}

void MenuItem::setTarget(Ref* target, PlainHandler handler) {
    target_ = target;
    plainHandler_ = handler;
    handler_ = nullptr;
}

void MenuItem::activate() {
    if (!enabled_ || !target_) return;
    // The handler may remove the menu, this item or the target's last owner.
    Ref* target = target_;
    retain();
    target->retain();
    if (handler_) {
        (target->*handler_)(this);
    } else if (plainHandler_) {
        (target->*plainHandler_)();
    }
    target->release();
    release();
}

void MenuItem::selected() {
    selected_ = true;
}

void MenuItem::unselected() {
    selected_ = false;
}

void MenuItem::setEnabled(bool enabled) {
    enabled_ = enabled;
}

// Testing in node space accounts for the position and scale of the item and its ancestors. The
// rectangle starts at the origin, not the anchor: a 100 by 40 item at (200, 100), unscaled in an
// untransformed parent and anchored at (50, 20) points, has its local (0, 0) at world (150, 80).
bool MenuItem::containsWorldPoint(const Point& worldPoint) const {
    const Point local = convertToNodeSpace(worldPoint);
    return Rect(Point(), contentSize_).containsPoint(local);
}

}  // namespace engine
