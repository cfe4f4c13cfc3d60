/*
 * Writes a position relative to the parent, so a moving parent carries the motion along.
 */
#include "game/ui/tweeners/PositionTweener.h"

#include "engine/core/Mathf.h"

namespace game::Utils::UI {

void PositionTweener::UpdateTransform(float curveValue) {
    cachedTransform->SetLocalPosition(
        engine::Mathf::LerpUnclamped(initialPosition, finalPosition, curveValue));
}

}  // namespace game::Utils::UI
