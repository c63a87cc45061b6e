// The long-press menu on its own and as a board's menu, which the board
// offers each new touch first.

#include "engine/scene/MenuItem.h"
#include "engine/scene/Scene.h"
#include "generic/gui/BrGenGuiBoardMenu.h"
#include "tests/unit/gui_board_test_support.h"
#include "tests/unit/scene_test_support.h"

using engine::Point;
using engine::Ref;
using engine::Size;

namespace {

// Counts activations and long presses of the item it gives.
class Listener : public Ref {
public:
    void activated(Ref*) { ++activations; }
    void held(Ref* item) {
        ++presses;
        heldItem = item;
    }
    int activations = 0;
    int presses = 0;
    Ref* heldItem = nullptr;
};

// A 100 x 60 item centred at (160, 240) of the 320 x 480 window.
engine::MenuItem* makeItem(Listener* listener) {
    engine::MenuItem* item = engine::MenuItem::create(listener, &Listener::activated);
    item->setContentSize(Size(100, 60));
    item->setPosition(Point(160, 240));
    return item;
}

class BoardMenuTest : public scene_test::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        menu_ = BrGenGuiBoardMenu::create();
        item_ = makeItem(&listener_);
        menu_->addChild(item_);
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(menu_);
        director()->runWithScene(scene);
        frame();
    }
    void TearDown() override {
        menu_->setLongPressTimeout(0.35f, nullptr, nullptr);
        SceneTest::TearDown();
    }
    void press(double hold, float toX = 160) {
        view_->handleTouchBegin(1, 160, 240);
        frame(hold / 2);
        if (toX != 160) view_->handleTouchMove(1, toX, 240);
        frame(hold / 2);
        view_->handleTouchEnd(1, toX, 240);
    }

    testing_support::LogCapture log_;
    Listener listener_;
    BrGenGuiBoardMenu* menu_ = nullptr;
    engine::MenuItem* item_ = nullptr;
};

TEST_F(BoardMenuTest, CreationValues) {
    EXPECT_FLOAT_EQ(menu_->getLongPressTimeout(), 0.35f);
    EXPECT_FALSE(menu_->getActivateAfterLongPress());
    EXPECT_FALSE(menu_->getIsLongPressPending());
    menu_->setActivateAfterLongPress(true);
    EXPECT_TRUE(menu_->getActivateAfterLongPress());
}

struct MenuCase {
    const char* name;
    bool withTarget, activateAfter;
    double hold;
    int activations, presses;
};

TEST_F(BoardMenuTest, LongPressAndActivation) {
    const MenuCase cases[] = {
        {"held past the timeout: the long press only", true, false, 0.4, 0, 1},
        {"held past it, activating after: both", true, true, 0.4, 1, 1},
        {"released before it: the item only", true, false, 0.3, 1, 0},
        {"no long-press target: a plain menu", false, false, 0.4, 1, 0},
    };
    for (const MenuCase& c : cases) {
        SCOPED_TRACE(c.name);
        listener_.activations = listener_.presses = 0;
        listener_.heldItem = nullptr;
        menu_->setLongPressTimeout(
            0.35f, c.withTarget ? &listener_ : nullptr,
            c.withTarget ? static_cast<BrGenGuiBoardMenu::LongPressSelector>(&Listener::held) : nullptr);
        menu_->setActivateAfterLongPress(c.activateAfter);
        press(c.hold);
        EXPECT_EQ(listener_.activations, c.activations);
        EXPECT_EQ(listener_.presses, c.presses);
        if (c.presses) {
            EXPECT_EQ(listener_.heldItem, item_);
        }
        EXPECT_FALSE(menu_->getIsLongPressPending());
        frame(1.0);
        EXPECT_EQ(listener_.presses, c.presses) << "the timer fires once";
    }
}

TEST_F(BoardMenuTest, TheTimeoutIsTheStoredOneAndACancelStopsIt) {
    menu_->setLongPressTimeout(1.0f, &listener_, &Listener::held);
    press(0.9);
    EXPECT_EQ(listener_.presses, 0);
    EXPECT_EQ(listener_.activations, 1);

    view_->handleTouchBegin(1, 160, 240);
    EXPECT_TRUE(menu_->getIsLongPressPending());
    view_->handleTouchCancel(1, 160, 240);
    EXPECT_FALSE(menu_->getIsLongPressPending());
    frame(2.0);
    EXPECT_EQ(listener_.presses, 0);
    EXPECT_EQ(listener_.activations, 1);
    // A touch beside the item is not claimed and starts no timer.
    view_->handleTouchBegin(2, 20, 20);
    EXPECT_FALSE(menu_->getIsLongPressPending());
    view_->handleTouchEnd(2, 20, 20);
}

TEST_F(BoardMenuTest, TheHeldItemIsTheOneStillUnderTheFinger) {
    menu_->setLongPressTimeout(0.35f, &listener_, &Listener::held);
    menu_->setActivateAfterLongPress(true);
    listener_.heldItem = item_;
    press(0.4, /*toX=*/300);  // moved off the item before the timeout
    EXPECT_EQ(listener_.presses, 1);
    EXPECT_EQ(listener_.heldItem, nullptr);
    EXPECT_EQ(listener_.activations, 0);
}

// The board offers its menu each new touch first.
class BoardWithMenuTest : public board_test::BoardTest {};

TEST_F(BoardWithMenuTest, TheBoardRoutesItsTouchesThroughTheMenu) {
    board_test::TestGuiBoard* board = show();
    board->setShowCursorTip(false);
    board->setIsDirectTouch(true);
    Listener listener;
    BrGenGuiBoardMenu* menu = BrGenGuiBoardMenu::create();
    menu->addChild(makeItem(&listener));
    // The board forwards the touches: the menu takes none of its own.
    scene_->addChild(menu);
    menu->setTouchEnabled(false);
    board->setBoardMenu(menu);
    board->take();

    // A quick touch on the item activates it and is no tap of the board.
    down(1, 160, 240);
    frame(0.1);
    up(1, 160, 240);
    EXPECT_EQ(listener.activations, 1);
    std::vector<std::string> calls = board->take();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].rfind("begin", 0), 0u);
    EXPECT_EQ(calls[1].rfind("end", 0), 0u);

    // Held: no long press of the board for the menu's touch.
    down(2, 160, 240);
    frame(0.5);
    EXPECT_TRUE(board->getIsTapCandidate());
    up(2, 160, 240);
    EXPECT_EQ(listener.activations, 2);
    for (const std::string& call : board->take()) EXPECT_EQ(call.find("ress"), std::string::npos) << call;

    // Moved beyond half a cell at the board's scale: the menu lets go, no activation.
    down(3, 160, 240);
    frame(0.05);
    move(3, 160 + 13, 240);
    frame(0.05);
    move(3, 160 + 13 + 13, 240);
    up(3, 160 + 13 + 13, 240);
    EXPECT_EQ(listener.activations, 2);

    // A touch beside the item is the board's alone: a tap on the board.
    board->take();
    down(4, 60, 100);
    frame(0.05);
    up(4, 60, 100);
    EXPECT_EQ(listener.activations, 2);
    calls = board->take();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[2].rfind("tap", 0), 0u);
    scene_->removeChild(menu);
}

}  // namespace
