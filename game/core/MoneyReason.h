#pragma once

#include <string_view>

namespace game {

// Why the balance changed; carried for the trace and the balance checks of
// the soak, never read by the rules.
enum class MoneyReason {
    Other,
    Earning,    // an employee's money tick
    Rage,       // a smashing employee's loss per tick
    Window,     // the one-off cost of a window jump
    PayRaise,   // an accepted pay raise, paid once
    Hire,       // a CV's hiring cost
    Expansion,  // the office's expansion price
    DailyCost,  // the daily settlement's cost
};

[[nodiscard]] constexpr std::string_view MoneyReasonName(MoneyReason r) {
    switch (r) {
        case MoneyReason::Earning:
            return "earning";
        case MoneyReason::Rage:
            return "rage";
        case MoneyReason::Window:
            return "window";
        case MoneyReason::PayRaise:
            return "pay_raise";
        case MoneyReason::Hire:
            return "hire";
        case MoneyReason::Expansion:
            return "expansion";
        case MoneyReason::DailyCost:
            return "daily_cost";
        case MoneyReason::Other:
            break;
    }
    return "other";
}

// One change of the balance as it really happened (after saturation).
struct MoneyChange {
    long long delta;  // balance after minus balance before
    MoneyReason reason;
    int balance;  // after the change
};

}  // namespace game
