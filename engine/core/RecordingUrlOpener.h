#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/UrlOpener.h"

namespace engine {

// Opens nothing and remembers what it was asked to open, with the same
// checks as the system opener: for headless runs and tests.
class RecordingUrlOpener final : public UrlOpener {
public:
    bool Open(std::string_view url) override;

    // Accepted addresses, in order.
    [[nodiscard]] const std::vector<std::string>& opened() const { return opened_; }
    void Clear() { opened_.clear(); }

private:
    std::vector<std::string> opened_;
};

}  // namespace engine
