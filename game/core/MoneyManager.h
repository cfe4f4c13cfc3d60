#pragma once

#include "engine/core/Event.h"
#include "game/core/MoneyReason.h"

namespace game {

// The office's money: one balance that may go negative and tells its listeners
// about every change and every crossing between negative and non-negative.
class MoneyManager {
public:
    // initialMoney: the starting balance, any int.
    explicit MoneyManager(int initialMoney) : currentMoney_(initialMoney) {}

    MoneyManager(const MoneyManager&) = delete;
    MoneyManager& operator=(const MoneyManager&) = delete;

    // The balance; stays within the int range (see AddMoney).
    [[nodiscard]] int CurrentMoney() const { return currentMoney_; }

    // money: any int, zero and negative included (a negative amount takes money away).
    // The balance saturates at INT_MIN and INT_MAX instead of wrapping round.
    // Raises OnMoneyChanged, always, then at most one sign event.
    void AddMoney(int money, MoneyReason reason = MoneyReason::Other);

    // money: any int; a negative amount adds money. Saturates like AddMoney.
    void RemoveMoney(int money, MoneyReason reason = MoneyReason::Other);

    // The ledger has no spending limit: every payment is allowed, whatever the
    // balance. paymentQuantity: any int.
    [[nodiscard]] bool CanPay(int paymentQuantity) const;

    // Before OnMoneyChanged, with what changed and why; for the trace.
    engine::Event<const MoneyChange&> OnMoneyChangeRecorded;
    // After every change of the balance, even by 0.
    engine::Event<> OnMoneyChanged;
    // After OnMoneyChanged, when the balance went from 0 or more to below 0.
    engine::Event<> OnMoneyChangeToNegative;
    // After OnMoneyChanged, when the balance went from below 0 to 0 or more.
    engine::Event<> OnMoneyChangeToPositive;

private:
    void Apply(long long next, MoneyReason reason);
    void NotifyOnMoneyChanged();
    void CheckNotifyMoneySignChange(int previous, int next);

    int currentMoney_;
};

}  // namespace game
