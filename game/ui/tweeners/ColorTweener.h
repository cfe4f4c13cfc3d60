#pragma once

#include "engine/core/Color.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Graphic.h"
#include "game/ui/tweeners/Tweener.h"

namespace game::Utils::UI {

// Blends the colour of the own image or label; curve values are clamped to 0..1.
class ColorTweener final : public Tweener {
public:
    engine::Color initialColor = engine::Color::white;
    engine::Color finalColor = engine::Color::white;

    void UpdateTransform(float curveValue) override;

protected:
    void Awake() override;

private:
    engine::Ref<engine::Graphic> colorComponent;
};

}  // namespace game::Utils::UI
