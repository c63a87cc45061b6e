/*
 * Keeps a list of started actions for each target and steps each action from its own last time.
 * Removal has two stages: markRemoved flags an entry and stops its action, and compact later
 * erases the flagged entries and gives back the references. While update walks the lists,
 * updating_ holds compact back, so indexes and map iterators stay valid when a step adds or
 * removes actions. Outside a tick the remove calls compact at once.
 */
#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/platform/Clock.h"
#include "engine/scene/Node.h"

namespace engine {

ActionManager::~ActionManager() {
    removeAllActions();
    compact();
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    auto found = targets_.find(target);
    if (found == targets_.end()) {
        target->retain();
        found = targets_.emplace(target, TargetActions()).first;
        found->second.paused = paused;
    } else {
        // A target whose entries are all flagged but not yet compacted counts as new and takes the
        // caller's paused flag. If a live action remains, the flag already set wins.
        const bool hasLive = std::any_of(found->second.actions.begin(), found->second.actions.end(),
                                         [](const Running& r) { return !r.removed; });
        if (!hasLive) found->second.paused = paused;
    }
    for (const Running& running : found->second.actions) {
        // A flagged entry does not count, so an action removed during a tick can be added again in
        // the same tick and gets a second entry.
        if (running.action == action && !running.removed) return;  // already running here
    }
    action->retain();
    // The entry is listed before the action starts, so code run by the start can find it and
    // remove it.
    found->second.actions.push_back({action, Clock::current().nowSeconds(), false});
    // Keep a reference while the action starts: starting may run code that removes it.
    action->retain();
    // Do not use `found` after this call: outside a tick, a removal made by the start compacts at
    // once and may erase the map entry.
    action->startWithTarget(target);
    action->release();
}

void ActionManager::markRemoved(Running& running) {
    if (running.removed) return;
    // The flag goes up before stop(), so a removal made from inside stop() returns at the check
    // above.
    running.removed = true;
    // Stopping unbinds the action, so a sequence whose own call removed it goes no further.
    running.action->stop();
}

void ActionManager::removeAllActions() {
    for (auto& entry : targets_) {
        for (Running& running : entry.second.actions) markRemoved(running);
    }
    if (!updating_) compact();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    auto found = targets_.find(target);
    if (found == targets_.end()) return;
    for (Running& running : found->second.actions) markRemoved(running);
    if (!updating_) compact();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    // stop() leaves the original target set, so the lookup still works for a stopped action. An
    // action that was never started has a null one and finds nothing, because addAction refuses
    // null targets.
    auto found = targets_.find(action->getOriginalTarget());
    if (found == targets_.end()) return;
    for (Running& running : found->second.actions) {
        if (running.action == action && !running.removed) {
            markRemoved(running);
            break;
        }
    }
    if (!updating_) compact();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (tag == Action::kInvalidTag) return;  // untagged actions cannot be named
    auto found = targets_.find(target);
    if (found == targets_.end()) return;
    for (Running& running : found->second.actions) {
        if (!running.removed && running.action->getTag() == tag) {
            markRemoved(running);
            break;
        }
    }
    if (!updating_) compact();
}

Action* ActionManager::getActionByTag(int tag, Node* target) const {
    if (tag == Action::kInvalidTag) return nullptr;
    auto found = targets_.find(target);
    if (found == targets_.end()) return nullptr;
    for (const Running& running : found->second.actions) {
        if (!running.removed && running.action->getTag() == tag) return running.action;
    }
    return nullptr;
}

int ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    auto found = targets_.find(const_cast<Node*>(target));
    if (found == targets_.end()) return 0;
    int count = 0;
    for (const Running& running : found->second.actions) count += running.removed ? 0 : 1;
    return count;
}

void ActionManager::pauseTarget(Node* target) {
    auto found = targets_.find(target);
    if (found != targets_.end()) found->second.paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    auto found = targets_.find(target);
    if (found == targets_.end() || !found->second.paused) return;
    found->second.paused = false;
    // Restarting the times leaves the pause out of the next step: paused at 10 s and resumed at 15
    // s, a tick at 15.1 s steps by 0.1 s.
    const double now = Clock::current().nowSeconds();
    for (Running& running : found->second.actions) running.lastTime = now;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    auto found = targets_.find(const_cast<Node*>(target));
    return found != targets_.end() && found->second.paused;
}

void ActionManager::update(double now) {
    if (updating_) return;
    updating_ = true;
    for (auto it = targets_.begin(); it != targets_.end(); ++it) {
        TargetActions& entry = it->second;
        // Index loop: a step may append actions to this very vector.
        for (std::size_t i = 0; i < entry.actions.size(); ++i) {
            // Checked before each action because a step may pause its own target; the remaining
            // actions then wait.
            if (entry.paused) break;
            if (entry.actions[i].removed) continue;
            Action* action = entry.actions[i].action;
            // An action added during this tick may carry a time later than `now`, and the clamp
            // turns that into a zero step.
            const double dt = std::max(0.0, now - entry.actions[i].lastTime);
            entry.actions[i].lastTime = now;
            action->retain();
            action->step(static_cast<float>(dt));
            // The entry is looked up by index again because the step may have grown the vector and
            // moved its elements.
            if (!entry.actions[i].removed && action->isDone()) markRemoved(entry.actions[i]);
            action->release();
        }
    }
    updating_ = false;
    compact();
}

void ActionManager::compact() {
    // Collects the references taken by addAction: one for each flagged entry, and the target's own
    // once its list is empty.
    std::vector<Ref*> toRelease;
    for (auto it = targets_.begin(); it != targets_.end();) {
        auto& actions = it->second.actions;
        for (Running& running : actions) {
            if (running.removed) toRelease.push_back(running.action);
        }
        actions.erase(std::remove_if(actions.begin(), actions.end(), [](const Running& r) { return r.removed; }),
                      actions.end());
        if (actions.empty()) {
            toRelease.push_back(it->first);
            it = targets_.erase(it);
        } else {
            ++it;
        }
    }
    // Releasing last: a released target's destructor may come back here.
    for (Ref* object : toRelease) object->release();
}

}  // namespace engine
