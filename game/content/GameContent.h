#pragma once

#include <vector>

#include "engine/scene/Template.h"
#include "game/content/OfficeTemplates.h"
#include "game/core/TuningRecords.h"

namespace game {

// What a game scene is built from. Shared by every scene built from it and
// kept alive by the scene registration, so the records the components point
// at outlive them.
struct GameContent {
    TuningRecords tuning;
    OfficeTemplates office = OfficeTemplates::Make();
    // Employee templates for the spawner; empty until the employees join the game.
    std::vector<engine::TemplatePtr> employees;
};

}  // namespace game
