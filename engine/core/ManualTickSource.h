#pragma once

#include <cassert>

#include "engine/core/TickSource.h"

namespace engine {

// A tick count that moves only when told to.
class ManualTickSource final : public TickSource {
public:
    explicit ManualTickSource(std::uint64_t milliseconds = 0) : now_(milliseconds) {}

    [[nodiscard]] std::uint64_t Milliseconds() const override { return now_; }
    // milliseconds must not be less than the current count.
    void Set(std::uint64_t milliseconds) {
        assert(milliseconds >= now_);
        now_ = milliseconds;
    }
    void Advance(std::uint64_t milliseconds) { now_ += milliseconds; }

private:
    std::uint64_t now_;
};

}  // namespace engine
