#pragma once

#include <initializer_list>

#include "engine/scene/Layer.h"

namespace engine {

class Array;
class MenuItem;

// A layer of menu items. It takes touches before ordinary layers (priority
// kTouchPriority) and swallows the ones it claims.
//
// A touch is claimed when it begins on an enabled, visible item while the
// menu and all its ancestors are visible and the menu is enabled; that item
// is selected. Moving the touch selects the item under it (or none). When
// the touch ends the selection follows its last location, the selected item
// is unselected and activated; a cancelled touch activates nothing. Items
// are hit-tested in child order, so of two overlapping items the one added
// first wins.
//
// Unlike a plain layer the menu sits where it is put: position (0, 0),
// anchor (0, 0), window-sized.
class Menu : public Layer {
public:
    static constexpr int kTouchPriority = -128;

    static Menu* create();
    static Menu* create(std::initializer_list<MenuItem*> items);
    static Menu* createWithArray(const Array* items);
    bool init() override;

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // The item a tracked touch is on, or null.
    MenuItem* getSelectedItem() const { return selectedItem_; }
    // The enabled, visible item under a world point, or null.
    MenuItem* itemAtWorldPoint(const Point& worldPoint) const;

    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void onExit() override;

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;

private:
    void select(MenuItem* item);

    bool enabled_ = true;
    bool tracking_ = false;
    MenuItem* selectedItem_ = nullptr;  // a child; not retained
};

}  // namespace engine
