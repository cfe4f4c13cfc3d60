#pragma once

#include <chrono>

#include "engine/core/TickSource.h"

namespace engine {

// Milliseconds of the monotonic clock since this source was made.
class SteadyTickSource final : public TickSource {
public:
    [[nodiscard]] std::uint64_t Milliseconds() const override {
        return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                              std::chrono::steady_clock::now() - start_)
                                              .count());
    }

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace engine
