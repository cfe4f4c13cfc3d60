#pragma once

#include <string>
#include <string_view>

#include "engine/core/UrlOpener.h"

namespace engine {

// Opens addresses in a new browser tab, detached from the game's page
// (noopener), so the game keeps running where the player left it.
class WebUrlOpener final : public UrlOpener {
public:
    // True once the browser has opened the tab; false with a warning when
    // the address is not a web address or the browser blocked the tab.
    bool Open(std::string_view url) override;
    [[nodiscard]] std::string_view lastProblem() const override { return problem_; }

private:
    std::string problem_;
};

}  // namespace engine
