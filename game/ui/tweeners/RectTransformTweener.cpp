/*
 * Looks the layout rectangle up once in Awake, sparing subclasses a lookup per update.
 */
#include "game/ui/tweeners/RectTransformTweener.h"

#include "engine/scene/GameObject.h"

namespace game::Utils::UI {

void RectTransformTweener::Awake() {
    cachedRectTransform = gameObject().GetComponent<engine::RectTransform>();
}

}  // namespace game::Utils::UI
