#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace game {

class SetAnimationDesk;

// A desk an employee can own. Sits on the root of the desk template, beside
// its SetAnimationDesk.
class OfficeDesk : public engine::Component {
public:
    // Authored: the work spot inside the desk template.
    engine::Ref<engine::GameObject> fixedTransform;

    // An employee owns this desk. The employee side sets and clears it.
    bool Filled = false;

    // The spot the owner walks to in order to work; nullptr if the template
    // has none.
    [[nodiscard]] engine::Transform* Transform() const;
    // The desk's holiday sign; nullptr if the template has none.
    [[nodiscard]] SetAnimationDesk* HolidayDesk() const;

protected:
    void Awake() override;

private:
    engine::Ref<engine::GameObject> transform_;
    engine::Ref<SetAnimationDesk> setAnimationDesk;
};

}  // namespace game
