#pragma once

#include <vector>

#include "engine/core/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/time/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace game {

class EmployeeController;

// Ties a bubble to its employee on screen: while one of the bubble's buttons
// is held, or the mouse rests on its panel, the ring at the employee's feet
// shows and the bubble's edges and tail are lit in the ring's colour. The
// bubble layout draws the tail; this lights it. Goes on the bubble's root.
class BubbleLink : public engine::Component {
public:
    static constexpr engine::Color kLit{1.0f, 0.84f, 0.2f, 1.0f};

    // Set by the employee's Init.
    engine::Ref<EmployeeController> employee;
    // Authored: what lights up with the employee, and its colour when not.
    std::vector<engine::Ref<engine::Image>> edges;
    engine::Color unlit{0.16f, 0.2f, 0.3f, 0.9f};

    // The child of an employee that is its highlight.
    static constexpr const char* kHighlightName = "Highlight";

    // True while the bubble is held or hovered (as of the last frame).
    [[nodiscard]] bool lit() const { return lit_; }

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    // Looks once a frame after the bubble layout has placed every bubble:
    // before that, a bubble stands over its employee's head, perhaps just
    // where another's panel is drawn, and the mouse would light the wrong
    // employee.
    engine::Routine LightEveryFrame();
    void refresh();
    [[nodiscard]] bool hovered(const engine::GameObject& panel) const;
    void light(bool on);

    std::vector<engine::Ref<engine::Button>> buttons_;
    engine::Ref<engine::GameObject> highlight_;
    bool lit_ = false;
};

}  // namespace game
