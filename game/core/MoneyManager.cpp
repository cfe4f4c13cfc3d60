#include "game/core/MoneyManager.h"

#include <algorithm>
#include <climits>

namespace game {

void MoneyManager::AddMoney(int money, MoneyReason reason) {
    Apply(static_cast<long long>(currentMoney_) + money, reason);
}

void MoneyManager::RemoveMoney(int money, MoneyReason reason) {
    // In 64 bits, so that removing INT_MIN from a balance does not overflow.
    Apply(static_cast<long long>(currentMoney_) - money, reason);
}

bool MoneyManager::CanPay(int /*paymentQuantity*/) const {
    return true;
}

void MoneyManager::Apply(long long next, MoneyReason reason) {
    const int previous = currentMoney_;
    currentMoney_ = static_cast<int>(std::clamp<long long>(next, INT_MIN, INT_MAX));
    OnMoneyChangeRecorded.Raise(
        MoneyChange{static_cast<long long>(currentMoney_) - previous, reason, currentMoney_});
    NotifyOnMoneyChanged();
    // A handler may have moved the balance again; the sign check sees where it ended.
    CheckNotifyMoneySignChange(previous, currentMoney_);
}

void MoneyManager::NotifyOnMoneyChanged() {
    OnMoneyChanged.Raise();
}

void MoneyManager::CheckNotifyMoneySignChange(int previous, int next) {
    if (previous < 0 && next >= 0) {
        OnMoneyChangeToPositive.Raise();
    } else if (previous >= 0 && next < 0) {
        OnMoneyChangeToNegative.Raise();
    }
}

}  // namespace game
