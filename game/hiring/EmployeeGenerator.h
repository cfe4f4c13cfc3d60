#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Template.h"

namespace engine {
class Transform;
}

namespace game {

class EmployeeController;

// The employee spawner of a game scene: clones one of its employee templates
// at a spot.
class EmployeeGenerator : public engine::Component {
public:
    // Authored: at least one template, each carrying an EmployeeController.
    std::vector<engine::TemplatePtr> employees;

    // A random template cloned at the top level where `transform` stands, with
    // no rotation; its controller, or nullptr with no templates.
    EmployeeController* InstantiateEmployeeTemplate(const engine::Transform& transform);

private:
    [[nodiscard]] const engine::Template* getRandomEmployeeTemplate();
};

}  // namespace game
