#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

class WindowAnimation;

// The spot in front of a window. Sits below the window wall's root, so that
// its parent belongs to the same window.
class WindowPoint : public engine::Component {
public:
    // The animation of this window; nullptr before the first frame or when the
    // window has none.
    [[nodiscard]] game::WindowAnimation* WindowAnimation() const;

protected:
    void Start() override;

private:
    engine::Ref<game::WindowAnimation> windowAnimation;
};

}  // namespace game
