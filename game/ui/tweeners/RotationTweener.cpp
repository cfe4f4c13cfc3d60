/*
 * Blends plain degrees, so 350 to 10 turns back through 180; x and y become 0.
 */
#include "game/ui/tweeners/RotationTweener.h"

#include "engine/core/Mathf.h"

namespace game::Utils::UI {

void RotationTweener::UpdateTransform(float curveValue) {
    cachedTransform->SetLocalEulerAngles(
        ZComponentModifier * engine::Mathf::Lerp(initialRotation, finalRotation, curveValue));
}

}  // namespace game::Utils::UI
