#pragma once

#include <map>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class Action;
class Node;

// Runs actions on nodes. Each action is stepped once per frame tick with the
// time since its own previous step (or since it was added or its target
// resumed), so an action started between two frames is not charged for time
// before it existed. A node's actions are paused while the node is outside
// the running scene; `resumeTarget` lets them run anyway (the delayed-call
// node is never in a scene).
//
// The manager retains each target while it has actions, and each action
// while it runs. Actions may add and remove actions (their own included)
// from inside a step; removals then take effect at the end of the tick.
class ActionManager {
public:
    ActionManager() = default;
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;
    ~ActionManager();

    // Starts `action` on `target` at once (it reads its start values now).
    void addAction(Action* action, Node* target, bool paused);

    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    // The first running action of the target with that tag. The invalid tag
    // (Action::kInvalidTag, which untagged actions carry) names nothing.
    void removeActionByTag(int tag, Node* target);

    Action* getActionByTag(int tag, Node* target) const;
    // Actions still running on the target (finished and removed ones not counted).
    int getNumberOfRunningActionsInTarget(const Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    // The frame tick: `now` in clock seconds.
    void update(double now);

private:
    struct Running {
        Action* action;  // retained
        double lastTime;
        bool removed;
    };
    struct TargetActions {
        std::vector<Running> actions;
        bool paused = false;
    };

    void markRemoved(Running& running);
    void compact();

    std::map<Node*, TargetActions> targets_;  // keys retained
    bool updating_ = false;
};

}  // namespace engine
