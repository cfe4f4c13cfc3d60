#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

class OfficeGenerator;

// Builds the menu's backdrop: a small office that is only a picture, since
// the menu has no coordinator.
class MainMenuManager : public engine::Component {
public:
    static constexpr int kBackdropSteps = 5;

    // Authored: the menu scene's office builder, created before this component.
    engine::Ref<OfficeGenerator> officeGenerator;

protected:
    void Awake() override;
};

}  // namespace game
