/*
 * Posts notifications through the shared centre and checks who is called, in what order and with
 * which object, then checks the name texts and the reference counts behind a model update
 * notification. Handlers append to one list, which a test reads once postNotification has
 * returned. The centre is a singleton that outlives each test, so observers deregister in their
 * destructors and the fixture empties the list before each of its tests. An object made with new
 * starts with one reference owned by the test, while create() leaves that reference to the
 * autorelease pool.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Boxed.h"
#include <functional>
#include "engine/base/String.h"
#include "engine/events/NotificationCenter.h"
#include "generic/app/BrGenModelUpdateNotification.h"
#include "generic/app/BrGenNotifications.h"

using engine::NotificationCenter;
using engine::Ref;

namespace {

std::vector<std::string> calls;

// An observer whose handler can be told to do something nasty mid-post.
struct Observer : Ref {
    explicit Observer(std::string n) : name(std::move(n)) {}
    // Without this the singleton would keep a registration for a stack object that is gone, and
    // the next post of "evt" would call into it.
    ~Observer() override { NotificationCenter::getInstance().removeAllObservers(this); }

    void onEvent(Ref* object) {
        // Logged before the action runs, so the entry stands whatever the action does to
        // registrations or references.
        calls.push_back(name);
        if (action) action(object);
    }

    std::string name;
    std::function<void(Ref*)> action;
};

// Releases its last reference from inside its handler, as a view torn down
// by the event it observes would.
struct SelfReleasing : Ref {
    ~SelfReleasing() override { NotificationCenter::getInstance().removeAllObservers(this); }
    void onEvent(Ref*) {
        calls.push_back("a");
        // The object was made with new and nobody else retains it, so this deletes it while its
        // own handler is running and the post is still under way. No member may be touched
        // afterwards.
        release();
    }
};

class NotificationCenterTest : public ::testing::Test {
protected:
    void SetUp() override { calls.clear(); }
    NotificationCenter& centre = NotificationCenter::getInstance();
};

}  // namespace

TEST_F(NotificationCenterTest, HandlersRunSynchronouslyInRegistrationOrder) {
    Observer a("a"), b("b"), c("c");
    centre.addObserver(&b, &Observer::onEvent, "evt");
    centre.addObserver(&a, &Observer::onEvent, "evt");
    centre.addObserver(&c, &Observer::onEvent, "other");
    centre.postNotification("evt");
    // b was registered before a, so it comes first; c listens to another event and is not called.
    EXPECT_EQ(calls, (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(centre.removeAllObservers(&a), 1);
    centre.postNotification("evt");
    EXPECT_EQ(calls, (std::vector<std::string>{"b", "a", "b"}));
}

TEST_F(NotificationCenterTest, SenderFilterAndObjectDelivery) {
    Observer a("a");
    engine::String payload("p"), other("o");
    Ref* seen = nullptr;
    a.action = [&](Ref* object) { seen = object; };
    centre.addObserver(&a, &Observer::onEvent, "evt", &payload);
    // The registration names payload as its sender, so a post carrying other never reaches the
    // handler.
    centre.postNotification("evt", &other);
    EXPECT_TRUE(calls.empty());
    centre.postNotification("evt", &payload);
    EXPECT_EQ(seen, &payload);
}

TEST_F(NotificationCenterTest, ReentrantChangesDuringAPost) {
    // a removes itself, b removes the later c, b adds d, e releases the payload.
    auto* a = new SelfReleasing();
    Observer b("b"), c("c"), d("d"), e("e"), f("f");
    auto* payload = new engine::String("payload");
    bool payloadAliveForF = false;
    b.action = [&](Ref*) {
        centre.removeAllObservers(&c);
        centre.addObserver(&d, &Observer::onEvent, "evt");
    };
    // This gives up the only reference the test holds. f runs later in the same post and still
    // reads the string, so the centre has to keep its own reference until the last handler
    // returns; the test must not use payload after the post.
    e.action = [&](Ref* object) { static_cast<Ref*>(object)->release(); };  // the poster's reference
    f.action = [&](Ref* object) { payloadAliveForF = static_cast<engine::String*>(object)->isEqual("payload"); };
    centre.addObserver(a, &SelfReleasing::onEvent, "evt");
    centre.addObserver(&b, &Observer::onEvent, "evt");
    centre.addObserver(&c, &Observer::onEvent, "evt");
    centre.addObserver(&e, &Observer::onEvent, "evt");
    centre.addObserver(&f, &Observer::onEvent, "evt");
    centre.postNotification("evt", payload);
    // c was removed before its turn; d was added during the post and waits for the next one.
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "e", "f"}));
    EXPECT_TRUE(payloadAliveForF);
    calls.clear();
    // The next post carries no object, and the actions of e and f would dereference it. With a
    // destroyed and c removed, b and the newly added d are left.
    centre.removeAllObservers(&e);
    centre.removeAllObservers(&f);
    centre.postNotification("evt");
    EXPECT_EQ(calls, (std::vector<std::string>{"b", "d"}));
}

TEST(NotificationNamesTest, TextsAreTheSharedVocabulary) {
    const std::pair<const char*, const char*> names[] = {
        {NOTIFY_CELL_CHANGED, "modelboard_cellChanged"},
        {NOTIFY_SOLVED, "modelboard_solved"},
        {NOTIFY_GROUP_END, "modelboard_groupEnd"},
        {NOTIFY_LINES_CHANGED, "NOTIFY_LINES_CHANGED"},
        {NOTIFY_PAUSE_CHANGED, "puzzle_pauseChanged"},
        {NOTIFY_ACTION_SHOW_ACTIVE_DOT, "showActiveDot"},
        {NOTIFY_ACTION_SMART_FILL, "smartCursor"},
        {NOTIFY_ASSISTANT_HINT_DISPLAYED_OR_HIDED, "assistant hint displayed or hided"},
        {NOTIFY_SYSTEM_CONFIGURATION_UPDATED, "systemConfigUpdated"},
        {NOTIFY_SYSTEM_USER_ACTION_CANCELED, "userActionCanceled"},
        {HISTORY_LINE, "hline"},
        {HISTORY_ACTIVE_DOT, "activedot"},
        {DYN_MODEL_BOARD_PARAM_SAVE, "save"},
    };
    // Compares characters, not pointers, so changing the text behind a constant fails here even if
    // all its users still compile.
    for (const auto& [constant, text] : names) EXPECT_STREQ(constant, text);
}

TEST(ModelUpdateNotificationTest, ShortAndFullFormsHoldTheirValues) {
    // Lives on the stack, so it must outlast the drain below that destroys the pooled short form.
    engine::String sender("board");
    auto* name = engine::String::create(NOTIFY_CLEARED);
    BrGenModelUpdateNotification* shortForm = BrGenModelUpdateNotification::create(name, &sender);
    EXPECT_EQ(shortForm->getCellIndex(), -1);
    EXPECT_EQ(shortForm->getOldValue(), nullptr);
    EXPECT_EQ(shortForm->getNewValue(), nullptr);
    EXPECT_TRUE(shortForm->getName()->isEqual(NOTIFY_CLEARED));
    EXPECT_EQ(shortForm->getSender(), &sender);

    auto* oldValue = engine::Integer::create(7);
    auto* full = new BrGenModelUpdateNotification(name, &sender, 12, oldValue, engine::Integer::create(1));
    EXPECT_EQ(full->getCellIndex(), 12);
    EXPECT_EQ(full->getOldValue(), oldValue);
    EXPECT_EQ(oldValue->getReferenceCount(), 2u);  // the pool's and the payload's
    full->release();
    // Releasing the full form deletes it and gives back its hold on the value: 2 falls to 1, the
    // pool's own.
    EXPECT_EQ(oldValue->getReferenceCount(), 1u);
    engine::AutoreleasePool::getInstance().drain();
    // The drain also frees name and oldValue, so only sender may be looked at here; a count of 1
    // shows that neither notification left a reference on it.
    EXPECT_EQ(sender.getReferenceCount(), 1u);
}
