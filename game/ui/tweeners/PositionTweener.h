#pragma once

#include <glm/vec3.hpp>

#include "game/ui/tweeners/TransformTweener.h"

namespace game::Utils::UI {

// Moves the local position; curve values outside 0..1 extrapolate.
class PositionTweener final : public TransformTweener {
public:
    glm::vec3 initialPosition{0.0f};
    glm::vec3 finalPosition{0.0f};

    void UpdateTransform(float curveValue) override;
};

}  // namespace game::Utils::UI
