/*
 * Keeps one employee's mood and timers and carries out each switch of its behaviour graph.
 * SetGraph has to come before Awake, which remembers the current state as the one AcceptRequest
 * goes back to. Running a state may call back into the pointer overload of UpdateState, and a real
 * change there restarts the clock and redraws both thresholds.
 */
#include "game/employees/EmployeeStateController.h"

#include <algorithm>

#include "engine/scene/World.h"
#include "game/core/GameMetaManager.h"
#include "game/employees/State.h"
#include "game/employees/StateGraph.h"
#include "game/hiring/EmployeeManager.h"

namespace game {

void EmployeeStateController::SetGraph(std::shared_ptr<const StateGraph> graph) {
    graph_ = std::move(graph);
    currentState_ = graph_ ? graph_->InitialState() : nullptr;
}

const game::EmployeeAIStats& EmployeeStateController::EmployeeAIStats() const {
    static const game::EmployeeAIStats defaults{};
    return employeeAIStats_ ? *employeeAIStats_ : defaults;
}

const game::EmployeeStats& EmployeeStateController::EmployeeStats() const {
    static const game::EmployeeStats defaults{};
    const EmployeeManager* roster = GameMetaManager::Employee();
    return roster ? roster->EmployeeStats() : defaults;
}

void EmployeeStateController::Awake() {
    const game::EmployeeStats& stats = EmployeeStats();
    happiness_ = world().random().Range(stats.minInitialHappiness, stats.maxInitialHappiness);
    ResetTimes();
    initialState_ = currentState_;
}

void EmployeeStateController::UpdateState(EmployeeController& employeeController) {
    // The state current when the call begins runs, whatever it switches to.
    if (const State* state = currentState_) state->UpdateState(employeeController);
}

void EmployeeStateController::UpdateState(const State* nextState) {
    // Staying in the same state keeps the elapsed time, the drawn thresholds and ForceWork.
    if (nextState == currentState_) return;
    currentState_ = nextState;
    ResetTimes();
}

void EmployeeStateController::ResetTimes() {
    const game::EmployeeAIStats& ai = EmployeeAIStats();
    engine::Random& random = world().random();
    lastActionTime_ = 0.0f;
    nextProcrastinationTime_ = random.Range(ai.minProcrastinateTime, ai.maxProcrastinateTime);
    nextRequestTime_ = random.Range(ai.minRequestTime, ai.maxRequestTime);
    forceWork_ = false;
}

void EmployeeStateController::IncreaseLastActionTime() {
    lastActionTime_ += world().clock().deltaTime();
}

void EmployeeStateController::AcceptRequest() {
    forceWork_ = true;
    // With a gain of 0.2, 0.9 ends at 1.0 and -0.5 ends at 0.0.
    happiness_ = std::clamp(happiness_ + EmployeeAIStats().requestAcceptedHappiness, 0.0f, 1.0f);
    // Coming from another state, this runs ResetTimes, which clears ForceWork again; the flag
    // survives only when the initial state is already current.
    UpdateState(initialState_);
}

void EmployeeStateController::DenyRequest() {
    forceWork_ = true;
    // May go below zero, which LeaveDecision counts as no happiness left.
    happiness_ -= EmployeeAIStats().requestDeniedHappiness;
}

}  // namespace game
