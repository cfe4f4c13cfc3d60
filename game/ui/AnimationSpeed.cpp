/*
 * Sets an animator's speed from the current balance measured against the next expansion target.
 * Awake looks the animator up once; Update then reads both amounts from the managers and leaves
 * the speed as it was when one of them is absent.
 */
#include "game/ui/AnimationSpeed.h"

#include "engine/core/Mathf.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/core/GameMetaManager.h"
#include "game/core/MoneyManager.h"
#include "game/office/OfficeManager.h"

namespace game {

float AnimationSpeed::SpeedFor(int money, int expandTarget) {
    const float t = expandTarget > 0 ? static_cast<float>(money) / static_cast<float>(expandTarget)
                                     : (money >= expandTarget ? 1.0f : 0.0f);
    // A balance of 50 against a target of 100 gives t = 0.5 and a speed of 1.5, halfway from 2.5
    // to 0.5.
    return engine::Mathf::Lerp(kPoorSpeed, kRichSpeed, t);
}

void AnimationSpeed::Awake() {
    animator = gameObject().GetComponent<engine::Animator>();
}

void AnimationSpeed::Update() {
    engine::Animator* target = animator.get();
    // Unseen, a pace that times no event changes nothing anyone can tell.
    if (target && !target->speedTimesEvents() && !world().presented()) return;
    if (!GameMetaManager::Instance()) return;
    MoneyManager* money = GameMetaManager::Money();
    OfficeManager* office = GameMetaManager::Office();
    if (!money || !office || !target) return;
    target->SetSpeed(SpeedFor(money->CurrentMoney(), office->GetExpandTarget()));
}

}  // namespace game
