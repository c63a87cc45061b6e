#pragma once

#include "engine/scene/Node.h"

namespace engine {

// An item of a Menu: a rectangle of its content size (anchored at its centre)
// that calls a member function of its target when activated. The plain item
// shows nothing; MenuItemImage shows images. The target is not retained (it
// usually owns the menu); it must outlive the item or clear it with
// setTarget(nullptr, ...).
class MenuItem : public Node {
public:
    // Called with the item as the argument.
    using Handler = void (Ref::*)(Ref*);
    using PlainHandler = void (Ref::*)();

    static MenuItem* create();
    static MenuItem* create(Ref* target, Handler handler);
    static MenuItem* create(Ref* target, PlainHandler handler);
    template <class T>
    static MenuItem* create(T* target, void (T::*handler)(Ref*)) {
        return create(static_cast<Ref*>(target), static_cast<Handler>(handler));
    }
    template <class T>
    static MenuItem* create(T* target, void (T::*handler)()) {
        return create(static_cast<Ref*>(target), static_cast<PlainHandler>(handler));
    }
    bool init() override;

    void setTarget(Ref* target, Handler handler);
    void setTarget(Ref* target, PlainHandler handler);
    template <class T>
    void setTarget(T* target, void (T::*handler)()) {
        setTarget(static_cast<Ref*>(target), static_cast<PlainHandler>(handler));
    }
    template <class T>
    void setTarget(T* target, void (T::*handler)(Ref*)) {
        setTarget(static_cast<Ref*>(target), static_cast<Handler>(handler));
    }

    // Calls the handler when the item is enabled.
    virtual void activate();
    virtual void selected();
    virtual void unselected();
    bool isSelected() const { return selected_; }
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    // True when the world point lies on the item (edges included).
    bool containsWorldPoint(const Point& worldPoint) const;

private:
    Ref* target_ = nullptr;
    Handler handler_ = nullptr;
    PlainHandler plainHandler_ = nullptr;
    bool selected_ = false;
    bool enabled_ = true;
};

}  // namespace engine
