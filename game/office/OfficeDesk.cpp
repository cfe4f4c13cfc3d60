/*
 * Awake takes over the authored work spot and looks up the holiday sign once; the getters answer
 * from those two references, so Awake has to run first.
 */
#include "game/office/OfficeDesk.h"

#include "game/office/SetAnimationDesk.h"

namespace game {

void OfficeDesk::Awake() {
    transform_ = fixedTransform;
    setAnimationDesk = gameObject().GetComponent<SetAnimationDesk>();
}

engine::Transform* OfficeDesk::Transform() const {
    engine::GameObject* spot = transform_.get();
    return spot ? &spot->transform() : nullptr;
}

SetAnimationDesk* OfficeDesk::HolidayDesk() const {
    return setAnimationDesk.get();
}

}  // namespace game
