#pragma once

#include "engine/scene/Component.h"

namespace game {

// Marks the spot inside the door where hires appear and leavers walk to.
class DoorPoint : public engine::Component {};

}  // namespace game
