/*
 * Blends the two scales by the curve value; Awake must have set cachedTransform first.
 */
#include "game/ui/tweeners/LocalScaleTweener.h"

#include "engine/core/Mathf.h"

namespace game::Utils::UI {

void LocalScaleTweener::UpdateTransform(float curveValue) {
    cachedTransform->SetLocalScale(
        engine::Mathf::LerpUnclamped(initialLocalScale, finalLocalScale, curveValue));
}

}  // namespace game::Utils::UI
