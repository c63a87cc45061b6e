#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Node;

// Something that changes a node over time. The action manager starts it on
// its target, steps it every frame with the seconds since its previous step
// and stops it when done. Base classes of every action live here: Action,
// FiniteTimeAction (has a duration), ActionInterval (spreads `update(t)` over
// its duration) and ActionInstant (one `update(1)`).
class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    // Binds the action to `target` and takes its start values.
    virtual void startWithTarget(Node* target);
    // Unbinds; a stopped action changes nothing more.
    virtual void stop();
    virtual bool isDone() const { return true; }
    // `dt`: seconds since the previous step (or since the action was added).
    virtual void step(float dt);
    // `t`: progress from 0 to 1.
    virtual void update(float t);

    Node* getTarget() const { return target_; }
    Node* getOriginalTarget() const { return originalTarget_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Node* target_ = nullptr;  // not retained: the action manager retains it
    Node* originalTarget_ = nullptr;
    int tag_ = kInvalidTag;
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void setDuration(float duration) { duration_ = duration > 0.0f ? duration : 0.0f; }

protected:
    float duration_ = 0.0f;
};

class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float duration);
    void startWithTarget(Node* target) override;
    bool isDone() const override;
    void step(float dt) override;
    float getElapsed() const { return elapsed_; }

protected:
    // Progress for an elapsed time: 1 once the duration is reached (with a
    // microsecond of slack for clock rounding), and for a zero duration.
    float progressFor(float elapsed) const;

    float elapsed_ = 0.0f;
};

class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    bool isDone() const override { return done_; }
    void step(float dt) override;

protected:
    bool done_ = false;
};

}  // namespace engine
