#pragma once

#include <glm/vec3.hpp>

#include "game/ui/tweeners/TransformTweener.h"

namespace game::Utils::UI {

// Turns about the view (z) axis, degrees; curve values are clamped to 0..1.
class RotationTweener final : public TransformTweener {
public:
    // Degrees.
    float initialRotation{0.0f};
    float finalRotation{0.0f};

    static constexpr glm::vec3 ZComponentModifier{0.0f, 0.0f, 1.0f};

    void UpdateTransform(float curveValue) override;
};

}  // namespace game::Utils::UI
