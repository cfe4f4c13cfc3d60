#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace game {

// Shows the holiday sign on a desk while its owner is away.
class SetAnimationDesk : public engine::Component {
public:
    // Authored: the sign object inside the desk template.
    engine::Ref<engine::GameObject> holidayCartel;

    // Shows the sign when activate is true, hides it when false.
    void ActivateHolidayCartel(bool activate);
};

}  // namespace game
