#include "game/employees/MoodMark.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/content/IconAtlas.h"
#include "game/employees/EmployeeController.h"
#include "game/employees/EmployeeStateController.h"

namespace game {

MoodMark::Mood MoodMark::MoodFor(float happiness, float refusalCost) {
    // No happiness left is a rage; count the Nos that would take it there.
    if (!(refusalCost > 0.0f)) return happiness > 0.0f ? Mood::Content : Mood::Upset;
    if (happiness - refusalCost <= 0.0f) return Mood::Upset;
    if (happiness - 2.0f * refusalCost <= 0.0f) return Mood::Uneasy;
    return Mood::Content;
}

void MoodMark::Update() {
    // The mark is only looked at (nothing can tap it): unseen, it rests.
    if (!world().presented()) {
        StopUpdating();
        return;
    }
    engine::Image* image = face.get();
    if (!image) return;
    const EmployeeController* e = employee.get();
    const EmployeeStateController* state = e ? e->EmployeeStateController() : nullptr;
    // Away on holiday there is nobody to mark.
    const bool shown = state && e->holidayEnd == 0;
    image->SetEnabled(shown);
    if (!shown) return;
    using Icon = IconAtlas::Icon;
    switch (MoodFor(state->Happiness(), state->EmployeeAIStats().requestDeniedHappiness)) {
        case Mood::Content:
            image->SetSprite(IconAtlas::Sprite(Icon::Happy));
            break;
        case Mood::Uneasy:
            image->SetSprite(IconAtlas::Sprite(Icon::Uneasy));
            break;
        case Mood::Upset:
            image->SetSprite(IconAtlas::Sprite(Icon::Angry));
            break;
    }
}

}  // namespace game
