#pragma once

namespace game {

class Decision;
class State;

// A record inside a state: ask `decision`, go to `trueState` on true and to
// `falseState` (when there is one) on false. The pointers name assets of the
// graph that holds the state; they live as long as that graph.
struct Transition {
    const Decision* decision = nullptr;  // required
    const State* trueState = nullptr;    // required
    const State* falseState = nullptr;   // none: a false decision does nothing
};

}  // namespace game
