/*
 * Fades one graphic: Awake looks it up once, then each update reads its current colour, replaces
 * the alpha alone and writes it back.
 */
#include "game/ui/tweeners/ColorAlfaTweener.h"

#include "engine/core/Mathf.h"
#include "engine/scene/GameObject.h"

namespace game::Utils::UI {

void ColorAlfaTweener::Awake() {
    colorComponent = gameObject().GetComponent<engine::Graphic>();
}

void ColorAlfaTweener::UpdateTransform(float curveValue) {
    if (engine::Graphic* g = colorComponent.get()) {
        engine::Color c = g->color();
        c.a = engine::Mathf::Lerp(initialAlpha, finalAlpha, curveValue);
        g->SetColor(c);
    }
}

}  // namespace game::Utils::UI
