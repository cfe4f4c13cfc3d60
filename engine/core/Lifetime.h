#pragma once

#include <memory>

namespace engine {

// Shared between an object and everything that must notice its death (checked
// references, event handlers). The object clears `alive` when it is destroyed;
// the token itself outlives it for as long as anyone still holds it.
struct Lifetime {
    bool alive = true;
};

using LifetimeHandle = std::shared_ptr<Lifetime>;

// Anything that hands out a lifetime token can own event handlers.
template <class T>
concept HasLifetime = requires(const T& t) {
    { t.lifetime() } -> std::convertible_to<LifetimeHandle>;
};

}  // namespace engine
