#pragma once

#include "game/core/GameMetaManager.h"
#include "game/hiring/CVManager.h"
#include "game/hiring/EmployeeManager.h"
#include "game/office/OfficeManager.h"

namespace game {

// Wires a sound player's Play* handlers to the game's events, in the order the
// sound player subscribes them; every handler is owned by the player, so none
// runs after it is destroyed. Null managers are skipped.
template <class Player>
void SubscribeSoundEvents(Player& player, EmployeeManager* employees, CVManager* cvs,
                          OfficeManager* office) {
    Player* p = &player;
    if (employees) {
        employees->OnBackToWork.Add(player, [p] { p->PlayBackToWork(); });
        employees->OnEmployeeCreated.Add(player, [p] { p->PlayDoor(); });
        employees->OnAnswerCry.Add(player, [p] { p->PlayCry(); });
        employees->OnAnswerYay.Add(player, [p] { p->PlayYay(); });
    }
    if (cvs) cvs->OnNewCVGenerated.Add(player, [p] { p->PlayCV(); });
    GameMetaManager::OnUIButtonClicked.Add(player, [p] { p->PlayUI(); });
    if (office) office->OnExpansion.Add(player, [p] { p->PlayLevelUp(); });
    GameMetaManager::OnLoseGame.Add(player, [p] { p->PlayGameOver(); });
    if (employees) {
        employees->OnRageWindow.Add(player, [p] { p->PlayRageWindow(); });
        employees->OnRageDestroy.Add(player, [p] { p->PlayRageDestroy(); });
        employees->OnFired.Add(player, [p] { p->PlayFired(); });
        employees->OnPlane.Add(player, [p] { p->PlayPlane(); });
        employees->OnPayMoney.Add(player, [p] { p->PlayPayMoney(); });
    }
}

}  // namespace game
