#pragma once

#include <cstdint>

// The play time of one puzzle in whole seconds of wall-clock time. Whether
// the clock counts follows in one place (stateFor) from three facts: the
// clock was paused (by the host, or when the player finished), the puzzle
// is solved, the board is cleared. The owner tells the clock the facts
// whenever one may have changed (setFacts); the clock banks the time counted
// so far when it stops counting and starts a new count when it starts.
// "Now" is read from engine::Clock::current().
class BrGenPlayClock {
public:
    enum class State {
        paused,   // stopped by pause: the time counted so far is kept
        solved,   // the puzzle is finished: the time stays as it was
        idle,     // counts, on a cleared board: nothing worth saving yet
        running,  // counts, on a board with progress
    };
    static State stateFor(bool paused, bool solved, bool cleared);
    static bool counts(State state) { return state == State::idle || state == State::running; }

    State getState() const { return state_; }
    bool getIsCounting() const { return counts(state_); }
    // Banks or starts the count as the new state asks. Returns the new state.
    State setFacts(bool paused, bool solved, bool cleared);

    // Whole seconds: what was banked plus, while counting, the seconds since
    // the count started. A wall clock that went back adds nothing.
    std::int64_t getSeconds() const;
    // Replaces the banked time and starts the count afresh (now).
    void restart(std::int64_t seconds);
    // Replaces the banked time and leaves the count running as it is.
    void setBanked(std::int64_t seconds) { banked_ = seconds; }
    std::int64_t getBanked() const { return banked_; }

private:
    std::int64_t sinceStart() const;

    State state_ = State::idle;
    std::int64_t banked_ = 0;
    std::int64_t start_ = 0;
};
