/*
 * Keeps the own transform's address from Awake on for subclasses.
 */
#include "game/ui/tweeners/TransformTweener.h"

namespace game::Utils::UI {

void TransformTweener::Awake() {
    cachedTransform = &transform();
}

}  // namespace game::Utils::UI
