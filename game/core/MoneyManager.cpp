#include "game/core/MoneyManager.h"

#include <algorithm>
#include <climits>

namespace game {

void MoneyManager::AddMoney(int money) {
    Apply(static_cast<long long>(currentMoney_) + money);
}

void MoneyManager::RemoveMoney(int money) {
    // In 64 bits, so that removing INT_MIN from a balance does not overflow.
    Apply(static_cast<long long>(currentMoney_) - money);
}

bool MoneyManager::CanPay(int /*paymentQuantity*/) const {
    return true;
}

void MoneyManager::Apply(long long next) {
    const int previous = currentMoney_;
    currentMoney_ = static_cast<int>(std::clamp<long long>(next, INT_MIN, INT_MAX));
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
