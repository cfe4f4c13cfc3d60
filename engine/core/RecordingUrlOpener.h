#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/UrlOpener.h"

namespace engine {

// Opens nothing and remembers what it was asked to open, with the same
// checks as the system opener: for headless runs and tests.
class RecordingUrlOpener final : public UrlOpener {
public:
    RecordingUrlOpener() = default;
    // Also hands each accepted address on to `passOn` (the window's browser
    // opener), so a windowed game's trace names what it opened. Open still
    // answers by its own checks, so the game sees the same answers either way.
    explicit RecordingUrlOpener(std::unique_ptr<UrlOpener> passOn) : passOn_(std::move(passOn)) {}

    bool Open(std::string_view url) override;

    // Accepted addresses, in order.
    [[nodiscard]] const std::vector<std::string>& opened() const { return opened_; }
    void Clear() { opened_.clear(); }

private:
    std::vector<std::string> opened_;
    std::unique_ptr<UrlOpener> passOn_;
};

}  // namespace engine
