#pragma once

#include "engine/scene/GameObject.h"
#include "engine/scene/Template.h"

namespace game {

// The request bubble every employee clones: its four panels with their
// buttons, the answer buttons, the labels, the two colours and the three
// tweeners (money change, happy face, angry face).
class BubbleTemplate {
public:
    BubbleTemplate() = delete;

    // Seconds a money change, a face or the pay-raise amount stays up.
    static constexpr float kPopupSeconds = 1.0f;
    // Where the mood mark sits from the bubble's origin, canvas units:
    // beside the head, below any panel.
    static constexpr float kMoodX = 62.0f;
    static constexpr float kMoodY = -34.0f;

    // Build once and share.
    [[nodiscard]] static engine::TemplatePtr Make();

    // Canvas units of the screen's short side below which bubbles are
    // compact: on a phone six must fit at once, their buttons a finger's size.
    static constexpr float kCompactBelowUnits = 1000.0f;
    // Lays a bubble made from the template out roomy (as built: words above
    // the answers, with room) or compact (the same parts, closer, in panels
    // 40 units lower); the buttons are the same size in both.
    static void Arrange(engine::GameObject& bubble, bool compact);
};

}  // namespace game
