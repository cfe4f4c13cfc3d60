/*
 * Counts down on day events and creates one CV at a time. After Init subscribes to the clock, each
 * day with a free desk lowers the counter; at zero a CV is made and announced, and the countdown
 * restarts only when that CV is accepted or rejected.
 */
#include "game/hiring/CVManager.h"

#include <algorithm>
#include <climits>

#include "engine/scene/World.h"
#include "game/core/GameMetaManager.h"
#include "game/core/TimeManager.h"
#include "game/hiring/EmployeeManager.h"
#include "game/office/OfficeManager.h"

namespace game {

CVManager::CVManager(const EmployeeCVGenerationStats& cvGenerationStats, engine::World& world)
    : daysForNextCV(cvGenerationStats.DaysBeforeFirstCV),
      cvGenerationStats(&cvGenerationStats),
      world_(&world) {
    // This first call uses up the first-CV case, so later resets draw a random wait.
    resetDaysForNextCV();
}

CVManager::~CVManager() {
    // The subscribed callback captures `this`; clearing the flag marks the subscription as dead.
    life_->alive = false;
}

void CVManager::Init() {
    if (TimeManager* clock = GameMetaManager::Time()) {
        clock->OnDayPassed.Add(life_, [this] { OnDayPassed(); });
    }
}

void CVManager::OnDayPassed() {
    const OfficeManager* office = GameMetaManager::Office();
    // Days without an empty desk do not count towards the next CV.
    if (!office || office->GetEmptyDeskCount() < 1) return;
    // Held at the bottom: a CV pending for ever must not wrap the countdown round.
    if (daysForNextCV > INT_MIN) --daysForNextCV;
    // With a countdown of 3, the third counted day brings it to 0 and passes this test.
    if (daysForNextCV > 0) return;
    if (pendingCV_) return;
    generateNewCV();
}

void CVManager::generateNewCV() {
    const EmployeeManager* roster = GameMetaManager::Employee();
    // The counter is left at or below zero, so the next counted day tries again.
    if (!roster) return;
    pendingCV_ = std::make_unique<EmployeeCV>(roster->EmployeeStats(), world_->random(),
                                              world_->clock().tickMilliseconds());
    OnNewCVGenerated.Raise();
}

void CVManager::resetDaysForNextCV() {
    if (!firstCVGenerated) {
        firstCVGenerated = true;
        daysForNextCV = cvGenerationStats->DaysBeforeFirstCV;
        return;
    }
    const int min = cvGenerationStats->MinDaysForNextCV;
    // With bounds 2 and 4 the call below is Range(2, 5), which gives 2, 3 or 4.
    const int max = cvGenerationStats->MaxDaysForNextCV;
    // Both bounds included; shifted down by one where max + 1 would overflow.
    daysForNextCV = max < INT_MAX ? world_->random().Range(min, max + 1)
                                  : world_->random().Range(std::max(min, INT_MIN + 1) - 1, max) + 1;
}

void CVManager::AcceptPendingCV() {
    // Remembered before the reset, because the event is raised last: listeners already see no
    // pending CV and a fresh countdown. Without a pending CV the countdown still restarts, but
    // nothing is raised.
    const bool pending = pendingCV_ != nullptr;
    pendingCV_.reset();
    resetDaysForNextCV();
    if (pending) OnCVAnswered.Raise(true);
}

void CVManager::RejectPendingCV() {
    const bool pending = pendingCV_ != nullptr;
    pendingCV_.reset();
    resetDaysForNextCV();
    if (pending) OnCVAnswered.Raise(false);
}

}  // namespace game
