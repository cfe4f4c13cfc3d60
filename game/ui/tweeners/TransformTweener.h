#pragma once

#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "game/ui/tweeners/Tweener.h"

namespace game::Utils::UI {

// A tweener of the own object's transform.
class TransformTweener : public Tweener {
protected:
    void Awake() override;

    engine::Transform* cachedTransform = nullptr;  // the own object's: lives as long as this
};

}  // namespace game::Utils::UI
