#pragma once

#include "engine/scene/Ref.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/tweeners/Tweener.h"

namespace game::Utils::UI {

// A tweener of the own object's layout rectangle.
class RectTransformTweener : public Tweener {
protected:
    void Awake() override;

    engine::Ref<engine::RectTransform> cachedRectTransform;
};

}  // namespace game::Utils::UI
