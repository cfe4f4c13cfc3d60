#pragma once

#include <glm/vec3.hpp>

#include "game/ui/tweeners/RectTransformTweener.h"

namespace game::Utils::UI {

// Moves the anchored position (x and y, canvas units); values outside 0..1 extrapolate.
class AnchoredPositionTweener final : public RectTransformTweener {
public:
    glm::vec3 initialPosition{0.0f};
    glm::vec3 finalPosition{0.0f};

    void UpdateTransform(float curveValue) override;
};

}  // namespace game::Utils::UI
