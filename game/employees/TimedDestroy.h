#pragma once

#include "engine/scene/Component.h"

namespace game {

// Removes its object a while after it is enabled: for effects that outlive
// the employee that started them.
class TimedDestroy : public engine::Component {
public:
    // Seconds after enabling, >= 0.
    float seconds = 1.0f;

protected:
    void OnEnable() override;

private:
    engine::Routine destroyLater();
};

}  // namespace game
