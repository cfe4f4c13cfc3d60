#pragma once

namespace game {

class EmployeeController;

// A question a state's transition asks once per frame. Shared by every
// employee; some decisions have side effects on the employee they are asked about.
class Decision {
public:
    Decision() = default;
    Decision(const Decision&) = delete;
    Decision& operator=(const Decision&) = delete;
    virtual ~Decision() = default;

    [[nodiscard]] virtual bool Decide(EmployeeController& controller) const = 0;
};

}  // namespace game
