/*
 * Runs the office generator once on Awake, skipping it when unset.
 */
#include "game/ui/MainMenuManager.h"

#include "game/office/OfficeGenerator.h"

namespace game {

void MainMenuManager::Awake() {
    if (OfficeGenerator* generator = officeGenerator.get()) generator->InitOffice(kBackdropSteps);
}

}  // namespace game
