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
    // Its own refusal, else what the opener handed on to said.
    [[nodiscard]] std::string_view lastProblem() const override;

    // Accepted addresses, in order.
    [[nodiscard]] const std::vector<std::string>& opened() const { return opened_; }
    void Clear() { opened_.clear(); }

private:
    std::vector<std::string> opened_;
    std::unique_ptr<UrlOpener> passOn_;
    bool refused_ = false;
};

}  // namespace engine
