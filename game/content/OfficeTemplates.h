#pragma once

#include <vector>

#include "engine/scene/Template.h"

namespace game {

class OfficeGenerator;

// The pieces the office builder clones. Every piece is laid out on a cell
// centred on its origin, one world unit wide, with its outer wall (if any)
// along local x = -0.5, so that the builder's yaw of 0 or -90 turns it onto
// the first column or the first row. Each carries the boxes the navigation
// bake reads: floor tiles are walkable, everything else is an obstacle, and
// every work spot, idle point, window point and the door point stand on
// walkable floor at least 0.2 away from any obstacle.
struct OfficeTemplates {
    engine::TemplatePtr floor;
    engine::TemplatePtr desk;
    engine::TemplatePtr wall;
    engine::TemplatePtr wallWindow;
    engine::TemplatePtr boss;
    engine::TemplatePtr door;
    std::vector<engine::TemplatePtr> idles;

    // The game's pieces with their looks; build once and share.
    [[nodiscard]] static OfficeTemplates Make();

    // Hands the templates to a builder, as its authored fields.
    void ApplyTo(OfficeGenerator& generator) const;
};

}  // namespace game
