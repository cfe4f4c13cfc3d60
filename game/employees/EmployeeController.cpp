/*
 * Runs one employee from its set-up to its removal. Init clones the bubble, links it to this
 * employee, subscribes to its events and draws a first request; from then on Update moves the
 * bubble along and runs the state behaviour unless a holiday is on. Player answers come back
 * through the bubble's events and change mood, money or movement, while the day clock counts a
 * holiday down. Rage picks one of two ways out, and removal takes the employee off the roster
 * before its bubble is destroyed. Freezing blocks the answers and the day count through one shared
 * flag.
 */
#include "game/employees/EmployeeController.h"

#include "game/employees/BubbleLink.h"
#include "game/employees/MoodMark.h"
#include "game/employees/PromptCountdown.h"

#include <climits>

#include "engine/anim/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/core/GameMetaManager.h"
#include "game/core/MoneyManager.h"
#include "game/core/TimeManager.h"
#include "game/employees/EmployeeAnimationController.h"
#include "game/employees/EmployeeMovementController.h"
#include "game/employees/EmployeeParticlesController.h"
#include "game/employees/EmployeeStateController.h"
#include "game/employees/EmployeeUIController.h"
#include "game/employees/NavMeshController.h"
#include "game/hiring/EmployeeManager.h"
#include "game/office/OfficeDesk.h"

namespace game {
namespace {

EmployeeManager* Roster() {
    return GameMetaManager::Employee();
}

// The amount shown for a loss; a tuned INT_MIN must not overflow when negated.
int Negated(int amount) {
    return amount == INT_MIN ? INT_MAX : -amount;
}

}  // namespace

const game::EmployeeStats& EmployeeController::employeeStats() const {
    // Static because a reference to it is returned and must outlive the call.
    static const game::EmployeeStats defaults{};
    const EmployeeManager* roster = Roster();
    return roster ? roster->EmployeeStats() : defaults;
}

void EmployeeController::Awake() {
    // Found early so that the behaviour can be driven before Init in tools and tests.
    employeeStateController_ = gameObject().GetComponent<game::EmployeeStateController>();
    employeeMovementController_ = gameObject().GetComponent<game::EmployeeMovementController>();
}

void EmployeeController::Init(OfficeDesk& officeDesk, float happiness) {
    employeeStateController_ = gameObject().GetComponent<game::EmployeeStateController>();
    if (game::EmployeeStateController* mood = employeeStateController_.get()) {
        mood->SetHappiness(happiness);
    }
    employeeMovementController_ = gameObject().GetComponent<game::EmployeeMovementController>();

    if (employeeUIControllerTemplate) {
        // Cloned without a parent, so it does not follow the employee by itself: Update copies the
        // position each frame, and DestroyEmployee has to destroy it separately.
        engine::GameObject& bubble = world().Instantiate(*employeeUIControllerTemplate, nullptr);
        employeeUIController_ = bubble.GetComponentInChildren<game::EmployeeUIController>(true);
        // What the bubble shows of this employee beside the rules.
        if (auto* mood = bubble.GetComponentInChildren<game::MoodMark>(true)) mood->employee = this;
        if (auto* link = bubble.GetComponent<BubbleLink>()) link->employee = this;
        if (auto* timer = bubble.GetComponent<PromptCountdown>()) timer->employee = this;
    }

    auto* nav = gameObject().GetComponent<NavMeshController>();
    auto* anim = gameObject().GetComponent<EmployeeAnimationController>();
    auto* particles = gameObject().GetComponent<EmployeeParticlesController>();
    // Movement is set up only when all three helpers are present; with one missing it is left
    // without its Init.
    if (game::EmployeeMovementController* movement = employeeMovementController_.get();
        movement && nav && anim && particles) {
        movement->Init(officeDesk, *nav, *anim, *particles);
    }

    if (game::EmployeeUIController* bubble = employeeUIController_.get()) {
        bubble->DisableAll();
        // Only this handler's id is kept, because ReleaseEmployee takes answers off early while
        // the force-work and fire handlers stay on for the bubble's life.
        requestAnsweredHandler_ = bubble->OnRequestAnswered.Add(
            *this, [this](bool accepted) { OnRequestAnswered(accepted); });
        bubble->OnForceWork.Add(*this, [this] { OnForceWork(); });
        bubble->OnFired.Add(*this, [this] { OnFired(); });
    }
    // Drawn now so that a request and its value are ready before the first answer can arrive.
    SetNextRequest();
}

void EmployeeController::Update() {
    game::EmployeeUIController* bubble = employeeUIController_.get();
    // Without a bubble there is no behaviour either, which covers the time before Init and after
    // DestroyEmployee.
    if (!bubble) return;
    bubble->transform().SetLocalPosition(transform().localPosition());
    // On holiday only the behaviour pauses; the bubble has already been moved above.
    if (holidayEnd == 0) {
        if (game::EmployeeStateController* mood = employeeStateController_.get()) {
            mood->UpdateState(*this);
        }
    }
}

void EmployeeController::OnDestroy() {
    stopCountingDays();
}

void EmployeeController::stopCountingDays() {
    // Through the clock itself: at the end of a scene the coordinator may be
    // gone already, and asking for it then would warn of a fault that is none.
    if (TimeManager* time = holidayClock_.get()) time->OnDayPassed.Remove(dayHandler_);
    // With both cleared, a repeated call finds no clock and does nothing, so callers need not
    // check whether a holiday is on.
    holidayClock_.Reset();
    dayHandler_ = {};
}

void EmployeeController::GenerateMoney() {
    timeSinceLastGeneration += world().clock().deltaTime();
    // The wait must exceed one second, and the surplus is dropped on payment. With frames of 0.4 s
    // the sum goes 0.4, 0.8, 1.2: the third frame pays, and counting restarts from 0, not 0.2.
    if (timeSinceLastGeneration <= 1.0f) return;
    const int amount = employeeStats().MoneyGenerated;
    if (MoneyManager* money = GameMetaManager::Money())
        money->AddMoney(amount, MoneyReason::Earning);
    timeSinceLastGeneration = 0.0f;
    if (game::EmployeeUIController* bubble = employeeUIController_.get()) {
        bubble->EnableMoneyChange(amount);
    }
}

void EmployeeController::UngenerateMoney() {
    if (!raging_) return;
    // Shares its timer with GenerateMoney, so time gathered at work counts towards the first loss:
    // 0.7 s from work plus 0.4 s of rage makes 1.1 and costs at once.
    timeSinceLastGeneration += world().clock().deltaTime();
    if (timeSinceLastGeneration <= 1.0f) return;
    const int amount = employeeStats().MoneyLostRage;
    if (MoneyManager* money = GameMetaManager::Money())
        money->RemoveMoney(amount, MoneyReason::Rage);
    timeSinceLastGeneration = 0.0f;
    if (game::EmployeeUIController* bubble = employeeUIController_.get()) {
        bubble->EnableMoneyChange(Negated(amount));
    }
}

void EmployeeController::SetNextRequest() {
    const game::EmployeeStats& stats = employeeStats();
    engine::Random& random = world().random();
    const float r = random.Value();
    // With a probability of 0.3, a draw of 0.29 asks for a pay raise and a draw of 0.3 for
    // holidays.
    if (RequestTypeFor(r, stats.payRaiseProbability) == RequestType::PayRaise) {
        NextRequest = RequestType::PayRaise;
        RequestValue = random.Range(stats.MinPayRaise, stats.MaxPayRaise);
    } else {
        NextRequest = RequestType::Holidays;
        RequestValue = stats.HolidayTime;
    }
}

void EmployeeController::Freeze() {
    frozen_ = true;
    // Any value but 0 keeps Update from running the behaviour; the count can't reach 0 afterwards,
    // as CheckEndOfHolidays returns early once frozen.
    holidayEnd = 1;
    stopCountingDays();
}

void EmployeeController::OnRequestAnswered(bool accepted) {
    if (frozen_) return;
    game::EmployeeStateController* mood = employeeStateController_.get();
    if (accepted) {
        if (mood) mood->AcceptRequest();
        // Applying also draws the following request, so by the time the bubble closes below,
        // NextRequest and RequestValue no longer describe the one just accepted. A denied request
        // stays as it was.
        ApplyRequest();
    } else if (mood) {
        mood->DenyRequest();
    }
    if (game::EmployeeUIController* bubble = employeeUIController_.get()) bubble->CloseRequest();
}

void EmployeeController::ApplyRequest() {
    if (NextRequest == RequestType::Holidays) {
        TakeHolidays();
    } else {
        if (MoneyManager* money = GameMetaManager::Money())
            money->RemoveMoney(RequestValue, MoneyReason::PayRaise);
        if (game::EmployeeUIController* bubble = employeeUIController_.get()) {
            bubble->EnablePayRaise(RequestValue);
        }
        if (EmployeeManager* roster = Roster()) roster->OnPayMoney.Raise();
    }
    // Must come last: both branches above read RequestValue, which this draw overwrites.
    SetNextRequest();
}

void EmployeeController::TakeHolidays() {
    if (game::EmployeeMovementController* movement = employeeMovementController_.get()) {
        movement->Holidays();
    }
    if (EmployeeManager* roster = Roster()) roster->OnPlane.Raise();
    OnHolidayTaked.Raise(true);
    holidayEnd = RequestValue;
    // Takes off a day handler left from an earlier holiday, so that one day is never counted
    // twice.
    stopCountingDays();
    if (TimeManager* time = GameMetaManager::Time()) {
        holidayClock_ = *time;
        dayHandler_ = time->OnDayPassed.Add(*this, [this] { CheckEndOfHolidays(); });
    }
}

void EmployeeController::CheckEndOfHolidays() {
    // The loss comes inside a day event whose raise still holds this handler.
    if (frozen_) return;
    // With 2 days to go, the first day event leaves 1 and returns, and the second reaches 0 and
    // brings the employee back. A holiday of 0 days skips the subtraction, so it ends at the next
    // day event instead of going to -1.
    if (holidayEnd != 0) {
        holidayEnd -= 1;
        if (holidayEnd != 0) return;
    }
    if (EmployeeManager* roster = Roster()) roster->OnPlane.Raise();
    OnHolidayTaked.Raise(false);
    if (auto* renderer = gameObject().GetComponentInChildren<engine::Renderer>(true)) {
        renderer->SetEnabled(true);
    }
    if (auto* nav = gameObject().GetComponent<NavMeshController>()) nav->SetEnabled(true);
    if (EmployeeManager* roster = Roster()) roster->OnDoorFired.Raise();
    // The walk to the desk starts here, replacing the walk that ended at the
    // door: otherwise the wrapper, updated before the behaviour, would find its
    // stopped agent and hide the employee again.
    if (game::EmployeeMovementController* movement = employeeMovementController_.get()) {
        movement->MoveToDesk();
    }
    // After this, later days no longer reach the employee until TakeHolidays subscribes again.
    stopCountingDays();
}

void EmployeeController::OnForceWork() {
    if (frozen_) return;
    if (EmployeeManager* roster = Roster()) roster->OnBackToWork.Raise();
    if (game::EmployeeStateController* mood = employeeStateController_.get()) {
        mood->SetForceWork(true);
    }
    if (game::EmployeeUIController* bubble = employeeUIController_.get()) bubble->DisableAll();
}

void EmployeeController::OnFired() {
    if (frozen_) return;
    if (EmployeeManager* roster = Roster()) roster->OnFired.Raise();
    if (game::EmployeeMovementController* movement = employeeMovementController_.get()) {
        movement->Fire();
    }
    // The employee's own object is kept, so the movement started by Fire can go on; only the
    // roster entry and the bubble go now.
    DestroyEmployee(false);
}

void EmployeeController::ReleaseEmployee() {
    // Checked before the draw, so repeated calls neither charge again nor use up a random number.
    if (releasing_) return;
    const float r = world().random().Value();
    game::EmployeeMovementController* movement = employeeMovementController_.get();
    game::EmployeeUIController* bubble = employeeUIController_.get();
    // A draw of exactly 0.6 goes to the window; 0.61 smashes the computer.
    if (SmashesComputer(r)) {
        if (movement) movement->GoToDestroy();
        if (bubble) bubble->EnableFire();
        // Opens UngenerateMoney, which then charges again and again; the window branch instead
        // pays its whole cost once, right here.
        raging_ = true;
    } else {
        const int lost = employeeStats().MoneyLostFly;
        if (movement) movement->GoToWindow();
        if (MoneyManager* money = GameMetaManager::Money())
            money->RemoveMoney(lost, MoneyReason::Window);
        if (bubble) bubble->EnableMoneyChange(Negated(lost));
    }
    releasing_ = true;
    // An answer given from now on no longer reaches the employee, but the fire button shown for a
    // rage still works.
    if (bubble) bubble->OnRequestAnswered.Remove(requestAnsweredHandler_);
}

void EmployeeController::DestroyEmployee(bool destroy) {
    if (EmployeeManager* roster = Roster()) roster->ReleaseEmployee(*this);
    if (game::EmployeeUIController* bubble = employeeUIController_.get()) {
        world().Destroy(bubble->gameObject());
    }
    // Cleared at once, so the accessor returns nullptr, Update stops, and a second call finds no
    // bubble to destroy.
    employeeUIController_.Reset();
    if (destroy) world().Destroy(gameObject());
}

}  // namespace game
