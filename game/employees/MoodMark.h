#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"

namespace game {

class EmployeeController;

// The small face beside an employee's head that tells its mood by its shape
// as well as its colour: content, uneasy (two more Nos and it rages), or a
// frown (the next No makes it rage). Goes on an element of the bubble; the
// bubble layout keeps it over the head when it moves the bubble away.
class MoodMark : public engine::Component {
public:
    enum class Mood { Content, Uneasy, Upset };

    // Set by the employee's Init; none hides the mark.
    engine::Ref<EmployeeController> employee;
    // Authored: the face drawn.
    engine::Ref<engine::Image> face;

    // happiness: the employee's, unbounded; refusalCost: what one No takes, > 0.
    [[nodiscard]] static Mood MoodFor(float happiness, float refusalCost);

protected:
    void Update() override;
};

}  // namespace game
