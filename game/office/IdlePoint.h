#pragma once

#include "engine/scene/Component.h"

namespace game {

// Marks a spot where an employee may stand while procrastinating.
class IdlePoint : public engine::Component {};

}  // namespace game
