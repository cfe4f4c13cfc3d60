#pragma once

#include <vector>

#include "engine/core/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"

namespace game {

class EmployeeController;

// The time a prompt has left before it counts as refused, drawn as a ring
// that empties round the panel's icon. It reads the rules' own clock each
// frame (the mood's LastActionTime against its NextRequestTime, which decide
// when a request or a slacking prompt runs out) and keeps none of its own.
// Goes on the bubble's root.
class PromptCountdown : public engine::Component {
public:
    // Set by the employee's Init.
    engine::Ref<EmployeeController> employee;
    // Authored: each panel that runs out, with its ring.
    struct Ring {
        engine::Ref<engine::GameObject> panel;
        engine::Ref<engine::Image> ring;
    };
    std::vector<Ring> rings;

    // The share of the prompt's time left, 0..1, from the seconds counted
    // and the seconds it may last (none left when that is 0 or less).
    [[nodiscard]] static float Left(float counted, float lasts);
    // Green while there is time, through orange to red as it runs out.
    [[nodiscard]] static engine::Color ColourFor(float left);

protected:
    void Update() override;
};

}  // namespace game
