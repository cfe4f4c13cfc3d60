/*
 * Blends the two end points by the curve value and writes x and y; the blended z is dropped.
 */
#include "game/ui/tweeners/AnchoredPositionTweener.h"

#include "engine/core/Mathf.h"

namespace game::Utils::UI {

void AnchoredPositionTweener::UpdateTransform(float curveValue) {
    const glm::vec3 p = engine::Mathf::LerpUnclamped(initialPosition, finalPosition, curveValue);
    if (engine::RectTransform* rect = cachedRectTransform.get()) {
        rect->SetAnchoredPosition({p.x, p.y});
    }
}

}  // namespace game::Utils::UI
