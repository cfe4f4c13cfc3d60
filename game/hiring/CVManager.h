#pragma once

#include <memory>

#include "engine/core/Event.h"
#include "engine/core/Lifetime.h"
#include "game/core/EmployeeCVGenerationStats.h"
#include "game/hiring/EmployeeCV.h"

namespace engine {
class World;
}

namespace game {

// Decides when a candidate arrives: counts down days on which a desk is free,
// makes a CV when the countdown runs out and keeps it pending until answered.
class CVManager {
public:
    // stats and world must outlive the schedule (the record lives for the run,
    // the world owns the scene that owns the schedule). world: the shared
    // random source and the tick count the CVs draw from.
    CVManager(const EmployeeCVGenerationStats& cvGenerationStats, engine::World& world);
    ~CVManager();
    CVManager(const CVManager&) = delete;
    CVManager& operator=(const CVManager&) = delete;

    // Subscribes the countdown to the day clock of the registered coordinator.
    void Init();

    // The CV waiting for an answer, or nullptr.
    [[nodiscard]] const EmployeeCV* PendingCV() const { return pendingCV_.get(); }
    // Raised when a CV becomes pending.
    engine::Event<> OnNewCVGenerated;

    // Both drop the pending CV and start a new countdown; neither hires.
    void AcceptPendingCV();
    void RejectPendingCV();
    // Raised when a pending CV is answered: true when accepted (after the hire).
    engine::Event<bool> OnCVAnswered;

private:
    void OnDayPassed();
    void generateNewCV();
    void resetDaysForNextCV();

    std::unique_ptr<EmployeeCV> pendingCV_;
    int daysForNextCV = 0;
    bool firstCVGenerated = false;
    const EmployeeCVGenerationStats* cvGenerationStats;
    engine::World* world_;
    // Owns the day subscription, so the clock never calls a schedule that is gone.
    engine::LifetimeHandle life_ = std::make_shared<engine::Lifetime>();
};

}  // namespace game
