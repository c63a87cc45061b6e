/*
 * Turns overall progress back into seconds and walks the parts from current_, stopping each one
 * before the next starts. Code run by a part may stop the whole sequence, which clears target_, so
 * update checks it after such calls.
 */
#include "engine/actions/Sequence.h"

namespace engine {

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return createWith<Sequence>(actions);
}

Sequence* Sequence::create(const Array* actions) {
    return createWith<Sequence>(actions);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
}

void Sequence::stop() {
    if (current_ < actions_.size() && currentStarted_) actions_[current_]->stop();
    currentStarted_ = false;
    // Points past the last part, so the loop in update finds nothing to run until the next start.
    current_ = actions_.size();
    ActionInterval::stop();
}

void Sequence::update(float t) {
    const float now = t * duration_;
    float begin = 0.0f;
    for (std::size_t i = 0; i < current_ && i < actions_.size(); ++i) begin += actions_[i]->getDuration();
    while (target_ && current_ < actions_.size()) {
        FiniteTimeAction* action = actions_[current_];
        const float length = action->getDuration();
        if (!currentStarted_) {
            currentStarted_ = true;
            action->startWithTarget(target_);
            if (!target_) return;  // starting may run code that stops us
        }
        const bool finished = t >= 1.0f || now + kTimeSlack >= begin + length;
        // With parts of 1 s and 3 s, t = 0.5 is 2 s: the first part gets 1, the second (2 - 1) /
        // 3, about 0.33.
        const float local = finished || length <= 0.0f ? 1.0f : (now - begin) / length;
        action->update(local < 0.0f ? 0.0f : local);
        if (!target_) return;  // a call in the sequence stopped it
        if (!finished) return;
        action->stop();
        currentStarted_ = false;
        ++current_;
        begin += length;
    }
}

}  // namespace engine
