#pragma once

#include <glm/vec3.hpp>

#include "engine/scene/Component.h"

namespace engine {

// Marks what a navigation bake reads from an object: a box, in the object's
// local space, that is either floor to walk on or an obstacle to walk around.
// Pieces carry these instead of having their render meshes read, so the
// walkable shape is authored on purpose and cheap to gather.
class NavModifier : public Component {
public:
    enum class Kind { Walkable, Obstacle };

    NavModifier() = default;
    NavModifier(Kind kind, glm::vec3 center, glm::vec3 halfExtents)
        : kind(kind), center(center), halfExtents(halfExtents) {}

    Kind kind = Kind::Obstacle;
    glm::vec3 center{0.0f};       // local units
    glm::vec3 halfExtents{0.5f};  // local units, [Limit: >= 0]
};

}  // namespace engine
