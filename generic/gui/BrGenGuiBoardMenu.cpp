/*
 * Adds a one-shot timer to a menu's touch handling. A claimed touch starts it when both a target
 * and a selector are set; when it runs out, the pending flag is cleared and the target receives
 * the selected item. The end of the touch reads that flag to tell an early release from a late
 * one, and reaches the base menu as an end or as a cancel.
 */
#include "generic/gui/BrGenGuiBoardMenu.h"

#include "engine/scene/MenuItem.h"

BrGenGuiBoardMenu* BrGenGuiBoardMenu::create() {
    auto* menu = new BrGenGuiBoardMenu();
    if (!menu->init()) {
        delete menu;
        return nullptr;
    }
    return engine::autoreleased(menu);
}

BrGenGuiBoardMenu::~BrGenGuiBoardMenu() {
    unschedule(&BrGenGuiBoardMenu::longPressEnded);
}

bool BrGenGuiBoardMenu::init() {
    if (!engine::Menu::init()) return false;
    longPressTimeout_ = 0.35f;
    activateAfterLongPress_ = false;
    isLongPressPending_ = false;
    longPressTarget_ = nullptr;
    longPressSelector_ = nullptr;
    return true;
}

bool BrGenGuiBoardMenu::getActivateAfterLongPress() const {
    return activateAfterLongPress_;
}

void BrGenGuiBoardMenu::setActivateAfterLongPress(bool activate) {
    activateAfterLongPress_ = activate;
}

void BrGenGuiBoardMenu::setLongPressTimeout(float timeout, engine::Ref* target, LongPressSelector selector) {
    longPressTimeout_ = timeout;
    longPressTarget_ = target;
    longPressSelector_ = selector;
}

void BrGenGuiBoardMenu::stopTimer() {
    unschedule(&BrGenGuiBoardMenu::longPressEnded);
    isLongPressPending_ = false;
}

bool BrGenGuiBoardMenu::onTouchBegan(engine::Touch* touch) {
    const bool claimed = engine::Menu::onTouchBegan(touch);
    if (claimed && longPressTarget_ && longPressSelector_) {
        // A new touch restarts the full timeout instead of inheriting what is left of an earlier
        // one.
        unschedule(&BrGenGuiBoardMenu::longPressEnded);
        scheduleOnce(&BrGenGuiBoardMenu::longPressEnded, longPressTimeout_);
        isLongPressPending_ = true;
    }
    return claimed;
}

void BrGenGuiBoardMenu::longPressEnded(float) {
    // The flag is cleared before the target is called, so the target already sees the press as no
    // longer pending.
    stopTimer();
    if (longPressTarget_ && longPressSelector_) (longPressTarget_->*longPressSelector_)(getSelectedItem());
}

void BrGenGuiBoardMenu::onTouchEnded(engine::Touch* touch) {
    // With the default 0.35 s, a release after 0.2 s is still pending and activates the item.
    if (!longPressTarget_ || !longPressSelector_ || isLongPressPending_ || activateAfterLongPress_) {
        stopTimer();
        engine::Menu::onTouchEnded(touch);
    } else {
        // The long press has fired: the item is not activated as well.
        engine::Menu::onTouchCancelled(touch);
    }
}

void BrGenGuiBoardMenu::onTouchCancelled(engine::Touch* touch) {
    if (isLongPressPending_) stopTimer();
    engine::Menu::onTouchCancelled(touch);
}
