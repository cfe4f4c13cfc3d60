#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/RectTransform.h"

namespace game {

// Keeps a screen panel from covering buttons laid out beside it: where the
// screen is too narrow for both (a phone held upright) the panel rises above
// them, and comes back down where there is room. Laid out on wide screens,
// it never moves.
class ClearOfButtons final : public engine::Component {
public:
    // The buttons to keep clear of; those gone or inactive are ignored.
    std::vector<engine::Ref<engine::RectTransform>> buttons;
    // Canvas units left between the panel and the buttons it rises above, >= 0.
    float gap = 10.0f;

    void Start() override;
    void Update() override;

private:
    engine::Ref<engine::RectTransform> panel_;
    glm::vec2 basePosition_{0.0f};
};

}  // namespace game
