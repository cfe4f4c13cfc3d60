/*
 * Subscribes the silent handlers to the current game's lists through the same helper as the sound
 * player, and takes them off the two static lists on destruction so that no later event calls a
 * destroyed object.
 */
#include "game/ui/AudioPlaceholder.h"

#include "game/ui/SoundEventSubscriptions.h"

#include "game/core/GameMetaManager.h"
#include "game/hiring/CVManager.h"
#include "game/hiring/EmployeeManager.h"
#include "game/office/OfficeManager.h"

namespace game {

void AudioPlaceholder::Start() {
    EmployeeManager* employees = GameMetaManager::Employee();
    CVManager* cvs = GameMetaManager::CVs();
    OfficeManager* office = GameMetaManager::Office();
    SubscribeSoundEvents(*this, employees, cvs, office);
}

void AudioPlaceholder::OnDestroy() {
    GameMetaManager::OnUIButtonClicked.RemoveAll(*this);
    GameMetaManager::OnLoseGame.RemoveAll(*this);
}

}  // namespace game
