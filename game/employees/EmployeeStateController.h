#pragma once

#include <memory>

#include "engine/scene/Component.h"
#include "game/core/EmployeeAIStats.h"
#include "game/core/EmployeeStats.h"

namespace game {

class EmployeeController;
class State;
class StateGraph;

// The employee's mood: happiness, the clock of the current state, the request
// and procrastination thresholds, the ForceWork flag and the current state of
// the behaviour graph. Performs every switch of state.
class EmployeeStateController : public engine::Component {
public:
    // Authoring, before the component is created: the graph (its initial
    // state becomes the current one) and the timing record, which must outlive
    // the employee (records live for the run). Without a record
    // the defaults of a fresh one apply.
    void SetGraph(std::shared_ptr<const StateGraph> graph);
    void SetEmployeeAIStats(const game::EmployeeAIStats* stats) { employeeAIStats_ = stats; }

    // Unbounded; 0 or less means no happiness left. Set by the hire (0..1).
    [[nodiscard]] float Happiness() const { return happiness_; }
    void SetHappiness(float happiness) { happiness_ = happiness; }
    // Seconds counted in the current state, >= 0.
    [[nodiscard]] float LastActionTime() const { return lastActionTime_; }
    void SetLastActionTime(float seconds) { lastActionTime_ = seconds; }
    // Seconds; compared with LastActionTime.
    [[nodiscard]] float NextProcrastinationTime() const { return nextProcrastinationTime_; }
    void SetNextProcrastinationTime(float seconds) { nextProcrastinationTime_ = seconds; }
    [[nodiscard]] float NextRequestTime() const { return nextRequestTime_; }
    void SetNextRequestTime(float seconds) { nextRequestTime_ = seconds; }
    [[nodiscard]] bool ForceWork() const { return forceWork_; }
    void SetForceWork(bool forceWork) { forceWork_ = forceWork; }

    [[nodiscard]] const game::EmployeeAIStats& EmployeeAIStats() const;
    // The roster's record; a fresh record's defaults when no game is running.
    [[nodiscard]] const game::EmployeeStats& EmployeeStats() const;

    [[nodiscard]] const State* currentState() const { return currentState_; }
    [[nodiscard]] const State* initialState() const { return initialState_; }

    // Runs the current state once for this employee.
    void UpdateState(EmployeeController& employeeController);
    // The switch: to a different state resets the timers; to the same does nothing.
    void UpdateState(const State* nextState);

    void ResetTimes();
    void IncreaseLastActionTime();
    // ForceWork, happiness + accepted (clamped to 0..1), back to the initial state.
    void AcceptRequest();
    // ForceWork, happiness - denied, unclamped.
    void DenyRequest();
    void ForceWorkAgain() { forceWork_ = true; }

protected:
    void Awake() override;

private:
    std::shared_ptr<const StateGraph> graph_;
    const game::EmployeeAIStats* employeeAIStats_ = nullptr;  // outlives the employee
    const State* currentState_ = nullptr;
    const State* initialState_ = nullptr;
    float happiness_ = 0.0f;
    float lastActionTime_ = 0.0f;
    float nextProcrastinationTime_ = 0.0f;
    float nextRequestTime_ = 0.0f;
    bool forceWork_ = false;
};

}  // namespace game
