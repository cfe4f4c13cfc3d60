#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Template.h"
#include "game/core/EmployeeStats.h"

namespace game {

class EmployeeMovementController;
class EmployeeStateController;
class EmployeeUIController;
class OfficeDesk;
class TimeManager;

// The heart of an employee: owns its bubble, runs its behaviour once per
// frame, earns and loses money, keeps its next request, sends it on holiday
// and back, sets its rage going, and removes it when fired or gone.
class EmployeeController : public engine::Component {
public:
    enum class RequestType { PayRaise = 0, Holidays = 1 };

    // Authored: the bubble cloned by Init.
    void SetBubbleTemplate(engine::TemplatePtr bubbleTemplate) {
        employeeUIControllerTemplate = std::move(bubbleTemplate);
    }

    // happiness: the hired CV's, 0..1. The employee takes `officeDesk`.
    void Init(OfficeDesk& officeDesk, float happiness);

    [[nodiscard]] game::EmployeeStateController* EmployeeStateController() const {
        return employeeStateController_.get();
    }
    [[nodiscard]] game::EmployeeMovementController* EmployeeMovementController() const {
        return employeeMovementController_.get();
    }
    // The bubble; nullptr before Init and once the employee is being removed.
    [[nodiscard]] game::EmployeeUIController* EmployeeUIController() const {
        return employeeUIController_.get();
    }

    // The kind of the next (or pending) request.
    RequestType NextRequest = RequestType::PayRaise;
    // Its money (pay raise, >= 0) or days (holidays, >= 0).
    int RequestValue = 0;

    // True when the employee leaves on holiday, false when it is back.
    engine::Event<bool> OnHolidayTaked;

    // Holiday days still to go (>= 0); anything but 0 stops the behaviour.
    int holidayEnd = 0;

    // The game is lost: the behaviour stops for good, a holiday never ends and
    // the bubble's answers no longer reach the employee. Movement under way
    // (a jump, a walk out) goes on to its end.
    void Freeze();
    [[nodiscard]] bool frozen() const { return frozen_; }

    [[nodiscard]] bool releasing() const { return releasing_; }
    [[nodiscard]] bool raging() const { return raging_; }
    // The roster's record; a fresh record's defaults when no game is running.
    [[nodiscard]] const game::EmployeeStats& employeeStats() const;

    // Pays MoneyGenerated on the first frame after more than a second has gathered.
    void GenerateMoney();
    // While smashing, costs MoneyLostRage the same way.
    void UngenerateMoney();
    // Draws the next request.
    void SetNextRequest();
    void OnRequestAnswered(bool accepted);
    void ApplyRequest();
    void TakeHolidays();
    // Day handler while on holiday.
    void CheckEndOfHolidays();
    void OnForceWork();
    void OnFired();
    // The first call picks smashing (r > 0.6) or the window; later calls do nothing.
    void ReleaseEmployee();
    // Off the roster, bubble destroyed, and the own object too when `destroy`.
    void DestroyEmployee(bool destroy);

    // The request kind for a draw r in [0, 1]: a pay raise only strictly below the probability.
    [[nodiscard]] static RequestType RequestTypeFor(float r, float payRaiseProbability) {
        return r < payRaiseProbability ? RequestType::PayRaise : RequestType::Holidays;
    }
    // The rage's draw, isolated: true means smashing the computer. r in [0, 1].
    [[nodiscard]] static bool SmashesComputer(float r) { return r > 0.6f; }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void stopCountingDays();

    engine::Ref<game::EmployeeStateController> employeeStateController_;
    engine::Ref<game::EmployeeMovementController> employeeMovementController_;
    engine::Ref<game::EmployeeUIController> employeeUIController_;
    engine::TemplatePtr employeeUIControllerTemplate;
    float timeSinceLastGeneration = 0.0f;
    bool releasing_ = false;
    bool raging_ = false;
    bool frozen_ = false;
    engine::HandlerId requestAnsweredHandler_;
    engine::Ref<TimeManager> holidayClock_;  // the clock dayHandler_ is on
    engine::HandlerId dayHandler_;
};

}  // namespace game
