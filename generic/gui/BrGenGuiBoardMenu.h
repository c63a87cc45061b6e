#pragma once

#include "engine/scene/Menu.h"

// A menu whose items can also report a long press. A board may attach one
// as its board menu (BrGenGuiBoard::setBoardMenu): the board then offers it
// each new touch first and forwards the touches it claims, so the menu is
// not registered for touches of its own (keep its touch delivery off).
//
// Holding a claimed touch for longPressTimeout seconds calls the long-press
// target's selector with the selected item (null when the finger has left
// every item). Releasing the finger afterwards activates the item only when
// activateAfterLongPress is set; before the timeout it activates it as a
// plain menu does. Without a target and selector it is a plain menu.
class BrGenGuiBoardMenu : public engine::Menu {
public:
    // Called with the held item.
    using LongPressSelector = void (engine::Ref::*)(engine::Ref*);

    static BrGenGuiBoardMenu* create();
    ~BrGenGuiBoardMenu() override;
    // Timeout 0.35 s, both flags false, no target.
    bool init() override;

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;

    virtual bool getActivateAfterLongPress() const;
    virtual void setActivateAfterLongPress(bool activate);

    // Stores the timeout, the target (not retained; it must outlive the menu
    // or clear itself with a null target) and its selector.
    void setLongPressTimeout(float timeout, engine::Ref* target, LongPressSelector selector);
    template <class T>
    void setLongPressTimeout(float timeout, T* target, void (T::*selector)(engine::Ref*)) {
        setLongPressTimeout(timeout, static_cast<engine::Ref*>(target), static_cast<LongPressSelector>(selector));
    }
    // The timer's callback: fires once.
    void longPressEnded(float dt);

    bool getIsLongPressPending() const { return isLongPressPending_; }
    float getLongPressTimeout() const { return longPressTimeout_; }

private:
    void stopTimer();

    bool activateAfterLongPress_ = false;
    bool isLongPressPending_ = false;
    float longPressTimeout_ = 0.35f;
    engine::Ref* longPressTarget_ = nullptr;
    LongPressSelector longPressSelector_ = nullptr;
};
