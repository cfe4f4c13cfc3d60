#pragma once

#include <cstdint>

namespace engine {

// Where the runtime's millisecond tick count comes from, so tests can set it.
class TickSource {
public:
    virtual ~TickSource() = default;
    // Milliseconds since a fixed point; never goes backwards.
    [[nodiscard]] virtual std::uint64_t Milliseconds() const = 0;
};

}  // namespace engine
