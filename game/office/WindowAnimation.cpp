/*
 * Plays a window's open and close states when the roster raises its window events. Start
 * subscribes and fetches the animator, and both handlers go through play, which decides whether
 * the event concerns this window.
 */
#include "game/office/WindowAnimation.h"

#include "engine/anim/Animator.h"
#include "engine/scene/GameObject.h"
#include "game/core/GameMetaManager.h"
#include "game/hiring/EmployeeManager.h"
#include "game/office/WindowPoint.h"

namespace game {

void WindowAnimation::Start() {
    // Only a game's office has its windows switched on (the menu's is a picture).
    if (!GameMetaManager::Instance()) return;
    if (EmployeeManager* roster = GameMetaManager::Employee()) {
        roster->OnEmployeeWindow.Add(*this, [this](WindowPoint& w) { PlayAnimationOpen(w); });
        roster->OnEmployeeClosed.Add(*this, [this](WindowPoint& w) { PlayAnimationClose(w); });
    }
    animatorController = gameObject().GetComponent<engine::Animator>();
}

void WindowAnimation::PlayAnimationOpen(WindowPoint& window) {
    play(window, "Open");
}

void WindowAnimation::PlayAnimationClose(WindowPoint& window) {
    play(window, "Close");
}

void WindowAnimation::play(WindowPoint& window, const char* state) {
    // Handlers are told of a window whoever it belongs to, so this comparison keeps the other
    // windows still.
    if (window.WindowAnimation() != this) return;
    if (engine::Animator* animator = animatorController.get()) animator->CrossFade(state, 0.0f);
}

}  // namespace game
