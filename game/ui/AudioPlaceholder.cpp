#include "game/ui/AudioPlaceholder.h"

#include "game/core/GameMetaManager.h"
#include "game/hiring/CVManager.h"
#include "game/hiring/EmployeeManager.h"
#include "game/office/OfficeManager.h"

namespace game {

void AudioPlaceholder::Start() {
    EmployeeManager* employees = GameMetaManager::Employee();
    CVManager* cvs = GameMetaManager::CVs();
    OfficeManager* office = GameMetaManager::Office();
    if (employees) {
        employees->OnBackToWork.Add(*this, [this] { PlayBackToWork(); });
        employees->OnEmployeeCreated.Add(*this, [this] { PlayDoor(); });
        employees->OnAnswerCry.Add(*this, [this] { PlayCry(); });
        employees->OnAnswerYay.Add(*this, [this] { PlayYay(); });
    }
    if (cvs) cvs->OnNewCVGenerated.Add(*this, [this] { PlayCV(); });
    GameMetaManager::OnUIButtonClicked.Add(*this, [this] { PlayUI(); });
    if (office) office->OnExpansion.Add(*this, [this] { PlayLevelUp(); });
    GameMetaManager::OnLoseGame.Add(*this, [this] { PlayGameOver(); });
    if (employees) {
        employees->OnRageWindow.Add(*this, [this] { PlayRageWindow(); });
        employees->OnRageDestroy.Add(*this, [this] { PlayRageDestroy(); });
        employees->OnFired.Add(*this, [this] { PlayFired(); });
        employees->OnPlane.Add(*this, [this] { PlayPlane(); });
        employees->OnPayMoney.Add(*this, [this] { PlayPayMoney(); });
    }
}

void AudioPlaceholder::OnDestroy() {
    GameMetaManager::OnUIButtonClicked.RemoveAll(*this);
    GameMetaManager::OnLoseGame.RemoveAll(*this);
}

}  // namespace game
