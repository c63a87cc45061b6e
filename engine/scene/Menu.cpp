/*
 * Turns one touch at a time into the selection and activation of a menu's items. A claimed touch
 * sets tracking_, moves change the selection through select(), and the end or cancellation clears
 * both. tracking_ can be true with nothing selected, when the touch has slid off the items. The
 * selected item is not retained, so the removal methods drop it before the child goes.
 */
#include "engine/scene/Menu.h"

#include "engine/base/Array.h"
#include "engine/core/Touch.h"
#include "engine/scene/MenuItem.h"

namespace engine {

Menu* Menu::create() {
    return create({});
}

Menu* Menu::create(std::initializer_list<MenuItem*> items) {
    auto* menu = new Menu();
    if (!menu->init()) {
        menu->release();
        return nullptr;
    }
    for (MenuItem* item : items) menu->addChild(item);
    return autoreleased(menu);
}

Menu* Menu::createWithArray(const Array* items) {
    Menu* menu = create();
    if (menu && items) {
        for (Ref* item : *items) {
            // Entries that are not menu items are skipped.
            if (auto* menuItem = dynamic_cast<MenuItem*>(item)) menu->addChild(menuItem);
        }
    }
    return menu;
}

bool Menu::init() {
    if (!Layer::init()) return false;
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

MenuItem* Menu::itemAtWorldPoint(const Point& worldPoint) const {
    for (Node* child : children_) {
        auto* item = dynamic_cast<MenuItem*>(child);
        if (item && item->isVisible() && item->isEnabled() && item->containsWorldPoint(worldPoint)) return item;
    }
    return nullptr;
}

void Menu::select(MenuItem* item) {
    if (item == selectedItem_) return;
    MenuItem* previous = selectedItem_;
    // Stored before the item hooks run, so an override that asks the menu sees the new selection.
    selectedItem_ = item;
    if (previous) previous->unselected();
    if (item) item->selected();
}

bool Menu::onTouchBegan(Touch* touch) {
    // A second touch is refused while one is tracked, as there is only one selection to keep.
    if (tracking_ || !visible_ || !enabled_ || !touch) return false;
    for (Node* ancestor = parent_; ancestor; ancestor = ancestor->getParent()) {
        if (!ancestor->isVisible()) return false;
    }
    MenuItem* item = itemAtWorldPoint(touch->getLocation());
    if (!item) return false;
    tracking_ = true;
    select(item);
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    if (!tracking_ || !touch) return;
    select(itemAtWorldPoint(touch->getLocation()));
}

void Menu::onTouchEnded(Touch* touch) {
    if (!tracking_) return;
    tracking_ = false;
    if (touch) select(itemAtWorldPoint(touch->getLocation()));
    MenuItem* item = selectedItem_;
    if (!item) return;
    // Cleared before the handler runs, so a handler that removes this item finds no selection to
    // undo. The retain keeps the item alive until the last call on it.
    selectedItem_ = nullptr;
    item->retain();
    item->unselected();
    item->activate();
    item->release();
}

void Menu::onTouchCancelled(Touch* /*touch*/) {
    if (!tracking_) return;
    tracking_ = false;
    select(nullptr);
}

void Menu::removeChild(Node* child, bool cleanup) {
    // Tracking goes on, so the same touch can still select another item.
    if (child && child == selectedItem_) select(nullptr);
    Layer::removeChild(child, cleanup);
}

void Menu::removeAllChildrenWithCleanup(bool cleanup) {
    select(nullptr);
    // The rest of a touch in progress is now ignored.
    tracking_ = false;
    Layer::removeAllChildrenWithCleanup(cleanup);
}

void Menu::onExit() {
    // Leaving the stage drops the touch without activating, while the children are still running.
    if (tracking_) {
        tracking_ = false;
        select(nullptr);
    }
    Layer::onExit();
}

}  // namespace engine
