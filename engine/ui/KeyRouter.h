#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "engine/core/Event.h"

namespace engine {

// Takes the few keys the game answers to, and the platform's request to
// pause (a lost focus, a minimised window, a phone sent to the background),
// and delivers them in the frame's input step, after the pointers, so their
// handlers never run inside another component's update. The app installs it
// as a world service and calls ProcessInput from the input hook.
class KeyRouter {
public:
    enum class Key {
        Escape,
        Enter,
        Backspace,
        Space,
        P,
        // Not a key: the app is about to stop running frames.
        Pause,
    };

    KeyRouter() = default;
    KeyRouter(const KeyRouter&) = delete;
    KeyRouter& operator=(const KeyRouter&) = delete;

    // Queues a press for the next ProcessInput.
    void Press(Key key) { queue_.push_back(key); }

    // Raises onKey for each queued press, in order; presses queued by the
    // handlers wait for the next call.
    void ProcessInput();
    [[nodiscard]] std::size_t pendingKeys() const { return queue_.size(); }

    [[nodiscard]] Event<Key>& onKey() { return onKey_; }

    // Called with each press just before it is delivered: what a recording
    // of the game needs to press the same keys again.
    using DeliveryObserver = std::function<void(Key)>;
    void SetDeliveryObserver(DeliveryObserver observer) { observer_ = std::move(observer); }

private:
    std::vector<Key> queue_;
    Event<Key> onKey_;
    DeliveryObserver observer_;
};

}  // namespace engine
