#include <vector>

#include "engine/core/GLView.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Scene.h"
#include "tests/unit/scene_test_support.h"

using engine::MenuItem;
using engine::Point;
using engine::Size;

namespace {

class Clicks : public engine::Ref {
public:
    void plain() { clicks.push_back(nullptr); }
    void withSender(engine::Ref* sender) { clicks.push_back(sender); }
    std::vector<engine::Ref*> clicks;
};

// A layer under the menu that claims everything the menu leaves.
class Below : public engine::Layer {
public:
    static Below* create() {
        auto* layer = new Below();
        layer->init();
        layer->setTouchEnabled(true);
        return engine::autoreleased(layer);
    }
    bool onTouchBegan(engine::Touch*) override {
        ++began;
        return true;
    }
    int began = 0;
};

class SceneMenuTest : public scene_test::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        engine::Scene* scene = engine::Scene::create();
        below_ = Below::create();
        scene->addChild(below_);
        // The menu sits in a layer centred on the window, as an overlay would.
        overlay_ = engine::Layer::create();
        overlay_->setPosition(Point(160, 240));
        scene->addChild(overlay_, 1);
        menu_ = engine::Menu::create();
        overlay_->addChild(menu_);
        // A 100 x 40 button whose centre is 20 points right of the window's centre...
        button_ = MenuItem::create(&clicks_, &Clicks::withSender);
        button_->setContentSize(Size(100, 40));
        button_->setPosition(Point(20, 0));
        menu_->addChild(button_);
        // ...and a window-sized item behind it in hit order.
        whole_ = MenuItem::create(&clicks_, &Clicks::plain);
        whole_->setContentSize(Size(320, 480));
        menu_->addChild(whole_);
        director()->runWithScene(scene);
    }
    // Touches in view points (origin top left; the frame is 320 x 480 at scale 1).
    void tap(float x, float y) {
        view_->handleTouchBegin(0, x, y);
        view_->handleTouchEnd(0, x, y);
    }

    Clicks clicks_;
    Below* below_ = nullptr;
    engine::Layer* overlay_ = nullptr;
    engine::Menu* menu_ = nullptr;
    MenuItem* button_ = nullptr;
    MenuItem* whole_ = nullptr;
};

}  // namespace

TEST_F(SceneMenuTest, AReleasedTouchActivatesTheItemUnderIt) {
    tap(180, 240);  // the button's centre
    tap(130, 260);  // its lower-left corner: edges count
    tap(10, 10);    // elsewhere: the whole-window item
    EXPECT_EQ(clicks_.clicks, (std::vector<engine::Ref*>{button_, button_, nullptr}));
    EXPECT_EQ(below_->began, 0);  // the menu swallowed every touch
}

TEST_F(SceneMenuTest, SelectionFollowsTheTouchAndCancelActivatesNothing) {
    view_->handleTouchBegin(0, 180, 240);
    EXPECT_EQ(menu_->getSelectedItem(), button_);
    EXPECT_TRUE(button_->isSelected());
    view_->handleTouchMove(0, 10, 10);
    EXPECT_EQ(menu_->getSelectedItem(), whole_);
    EXPECT_FALSE(button_->isSelected());
    view_->handleTouchEnd(0, 180, 240);  // lifted back on the button
    EXPECT_EQ(clicks_.clicks, (std::vector<engine::Ref*>{button_}));
    EXPECT_FALSE(button_->isSelected());

    view_->handleTouchBegin(1, 180, 240);
    view_->handleTouchCancel(1, 180, 240);
    EXPECT_EQ(clicks_.clicks.size(), 1u);
    EXPECT_EQ(menu_->getSelectedItem(), nullptr);
}

TEST_F(SceneMenuTest, DisabledItemsAndHiddenMenusLeaveTouchesToOthers) {
    whole_->setEnabled(false);
    button_->setEnabled(false);
    tap(180, 240);
    EXPECT_TRUE(clicks_.clicks.empty());
    EXPECT_EQ(below_->began, 1);

    button_->setEnabled(true);
    overlay_->setVisible(false);  // an invisible ancestor hides the menu
    tap(180, 240);
    EXPECT_EQ(below_->began, 2);
    overlay_->setVisible(true);
    menu_->setEnabled(false);
    tap(180, 240);
    EXPECT_EQ(below_->began, 3);
    EXPECT_TRUE(clicks_.clicks.empty());
}

TEST_F(SceneMenuTest, AnImageItemShowsTheImageOfItsState) {
    auto* normal = engine::Node::create();
    auto* selected = engine::Node::create();
    auto* disabled = engine::Node::create();
    normal->setContentSize(Size(60, 30));
    auto* item = engine::MenuItemImage::create(normal, selected, disabled, &clicks_, &Clicks::plain);
    EXPECT_EQ(item->getContentSize(), Size(60, 30));
    EXPECT_EQ(normal->getParent(), item);
    auto shown = [&] { return std::vector<bool>{normal->isVisible(), selected->isVisible(), disabled->isVisible()}; };
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
    item->selected();
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, false}));
    item->unselected();
    item->setEnabled(false);
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, true}));
    item->activate();
    EXPECT_TRUE(clicks_.clicks.empty());
    // A missing image falls back to the normal one.
    item->setDisabledImage(nullptr);
    EXPECT_EQ(disabled->getParent(), nullptr);
    EXPECT_EQ(shown()[0], true);

    // In a menu, the item is hit over its content size around its position.
    item->setEnabled(true);
    item->setPosition(Point(-100, 100));
    menu_->removeChild(whole_);
    menu_->addChild(item);
    tap(160 - 100 - 29, 240 - 100 - 14);
    EXPECT_EQ(clicks_.clicks, (std::vector<engine::Ref*>{nullptr}));
}
