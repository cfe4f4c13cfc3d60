#pragma once

#include <glm/vec3.hpp>

#include "game/ui/tweeners/TransformTweener.h"

namespace game::Utils::UI {

// Scales locally; curve values outside 0..1 extrapolate.
class LocalScaleTweener final : public TransformTweener {
public:
    glm::vec3 initialLocalScale{0.0f};
    glm::vec3 finalLocalScale{0.0f};

    void UpdateTransform(float curveValue) override;
};

}  // namespace game::Utils::UI
