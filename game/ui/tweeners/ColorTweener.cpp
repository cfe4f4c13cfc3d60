/*
 * Overwrites the whole colour of the graphic found in Awake, alpha included; without a graphic an
 * update does nothing.
 */
#include "game/ui/tweeners/ColorTweener.h"

#include "engine/scene/GameObject.h"

namespace game::Utils::UI {

void ColorTweener::Awake() {
    colorComponent = gameObject().GetComponent<engine::Graphic>();
}

void ColorTweener::UpdateTransform(float curveValue) {
    if (engine::Graphic* g = colorComponent.get()) {
        g->SetColor(engine::Color::Lerp(initialColor, finalColor, curveValue));
    }
}

}  // namespace game::Utils::UI
