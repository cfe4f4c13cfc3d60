#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/scene/Template.h"
#include "game/core/EmployeeAIStats.h"

namespace game {

class StateGraph;

// The colours of one employee look.
struct EmployeeLook {
    std::string name;
    engine::Color clothes;
    engine::Color hair;
    engine::Color skin;
};

// The employee templates the spawner picks from: one per look, each with the
// whole employee (controller, mood, movement, navigation, animation, effects)
// and its bubble.
class EmployeeTemplates {
public:
    EmployeeTemplates() = delete;

    // Seconds into the "Jump" clip at which the employee screams and at which
    // it has gone out of the window.
    static constexpr float kScreamSeconds = 0.3f;
    static constexpr float kJumpSeconds = 1.2f;

    [[nodiscard]] static const std::vector<EmployeeLook>& Looks();

    // ai must outlive the templates and every employee cloned from them (the
    // tuning records live for the run); the graph is shared by them all.
    [[nodiscard]] static std::vector<engine::TemplatePtr> Make(
        const EmployeeAIStats& ai, std::shared_ptr<const StateGraph> graph,
        engine::TemplatePtr bubble);
};

}  // namespace game
