#pragma once

#include "engine/scene/Ref.h"
#include "engine/ui/Graphic.h"
#include "game/ui/tweeners/Tweener.h"

namespace game::Utils::UI {

// Fades the alpha of the own image or label, keeping the red, green and blue
// that other code sets; curve values are clamped to 0..1.
class ColorAlfaTweener final : public Tweener {
public:
    // Alpha, nominally 0..1.
    float initialAlpha = 1.0f;
    float finalAlpha = 1.0f;

    void UpdateTransform(float curveValue) override;

protected:
    void Awake() override;

private:
    engine::Ref<engine::Graphic> colorComponent;
};

}  // namespace game::Utils::UI
