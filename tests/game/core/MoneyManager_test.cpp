/*
 * Pins down how MoneyManager changes its balance and what it tells its listeners. A table of
 * single changes checks the resulting balance together with the exact sequence of events,
 * including the int limits and negative amounts. Further tests cover a handler that spends during
 * a change, subscription order, CanPay, and the recorded change with its reason. Handlers run
 * inside AddMoney and RemoveMoney, so each test can read its log as soon as the call returns.
 */
#include "game/core/MoneyManager.h"

#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace game {
namespace {

// Writes down every event in the order raised, with the balance its handler saw.
struct EventLog {
    // The handlers hold references to this log and to the money and are not removed again. The log
    // must therefore stay in place, uncopied, and the balance must not change once it is gone.
    explicit EventLog(MoneyManager& money) {
        money.OnMoneyChanged.Add([&] { Add("changed", money); });
        money.OnMoneyChangeToNegative.Add([&] { Add("negative", money); });
        money.OnMoneyChangeToPositive.Add([&] { Add("positive", money); });
    }
    void Add(const char* what, const MoneyManager& money) {
        entries.push_back(std::string(what) + " " + std::to_string(money.CurrentMoney()));
    }
    std::vector<std::string> entries;
};

enum class Op { Add, Remove };

// Each entry of events is the event's name and the balance at the time its handler ran, such as
// "negative -1".
struct ChangeCase {
    const char* name;
    int start;
    Op op;
    int amount;
    int expected;
    std::vector<std::string> events;
};

class MoneyChange : public testing::TestWithParam<ChangeCase> {};

TEST_P(MoneyChange, AppliesAmountThenRaisesChangeThenAtMostOneSignEvent) {
    const ChangeCase& c = GetParam();
    MoneyManager money(c.start);
    EventLog log(money);
    if (c.op == Op::Add) {
        money.AddMoney(c.amount);
    } else {
        money.RemoveMoney(c.amount);
    }
    EXPECT_EQ(money.CurrentMoney(), c.expected);
    // Comparing whole vectors also catches an extra event, a missing one or a wrong order.
    EXPECT_EQ(log.entries, c.events);
}

// Zero belongs to the non-negative side: "negative" needs a balance of at least 0 before and below
// 0 after, and "positive" the reverse. Near the limits the exact result decides. Removing INT_MIN
// from 0 would give 2147483648, one too many, so the balance holds at INT_MAX; from -1 the same
// removal gives exactly 2147483647. Adding INT_MIN to INT_MAX fits as well and gives -1. INT_MIN
// has no positive counterpart in int, so a removal cannot simply add the negated amount.
INSTANTIATE_TEST_SUITE_P(
    Ledger, MoneyChange,
    testing::Values(
        ChangeCase{"DownToZeroStaysNonNegative", 5, Op::Remove, 5, 0, {"changed 0"}},
        ChangeCase{"ZeroToNegative", 0, Op::Remove, 1, -1, {"changed -1", "negative -1"}},
        ChangeCase{
            "PositiveToNegative", 100, Op::Remove, 250, -150, {"changed -150", "negative -150"}},
        ChangeCase{"NegativeUpToExactlyZero", -3, Op::Add, 3, 0, {"changed 0", "positive 0"}},
        ChangeCase{"NegativeToPositive", -150, Op::Add, 1000, 850, {"changed 850", "positive 850"}},
        ChangeCase{"NegativeStaysNegative", -3, Op::Add, 2, -1, {"changed -1"}},
        ChangeCase{"PositiveStaysPositive", 10, Op::Add, 5, 15, {"changed 15"}},
        ChangeCase{"AddZeroStillRaisesChange", 0, Op::Add, 0, 0, {"changed 0"}},
        ChangeCase{"RemoveZeroWhileNegative", -4, Op::Remove, 0, -4, {"changed -4"}},
        ChangeCase{"RemoveNegativeAdds", 10, Op::Remove, -10, 20, {"changed 20"}},
        ChangeCase{
            "AddNegativeRemovesAcrossZero", 3, Op::Add, -4, -1, {"changed -1", "negative -1"}},
        ChangeCase{
            "RemoveNegativeAcrossZero", -10, Op::Remove, -10, 0, {"changed 0", "positive 0"}},
        // Saturation: the balance holds at the int limits instead of wrapping round,
        // and a held balance still reports the change.
        ChangeCase{"AddBeyondMaxHolds", INT_MAX, Op::Add, 1, INT_MAX, {"changed 2147483647"}},
        ChangeCase{"AddMaxToMaxHolds", INT_MAX, Op::Add, INT_MAX, INT_MAX, {"changed 2147483647"}},
        ChangeCase{
            "RemoveBeyondMinHolds", INT_MIN, Op::Remove, 1, INT_MIN, {"changed -2147483648"}},
        ChangeCase{"AddMinToMinHolds", INT_MIN, Op::Add, INT_MIN, INT_MIN, {"changed -2147483648"}},
        ChangeCase{
            "RemoveMinFromZeroHoldsAtMax", 0, Op::Remove, INT_MIN, INT_MAX, {"changed 2147483647"}},
        ChangeCase{"RemoveMinFromNegativeCrossesToMax",
                   -1,
                   Op::Remove,
                   INT_MIN,
                   INT_MAX,
                   {"changed 2147483647", "positive 2147483647"}},
        ChangeCase{"RemoveMaxFromMinHolds",
                   INT_MIN,
                   Op::Remove,
                   INT_MAX,
                   INT_MIN,
                   {"changed -2147483648"}},
        ChangeCase{"AddMinToMaxGivesMinusOne",
                   INT_MAX,
                   Op::Add,
                   INT_MIN,
                   -1,
                   {"changed -1", "negative -1"}},
        ChangeCase{"RemoveMaxFromZeroIsExact",
                   0,
                   Op::Remove,
                   INT_MAX,
                   -INT_MAX,
                   {"changed -2147483647", "negative -2147483647"}}),
    [](const testing::TestParamInfo<ChangeCase>& info) { return info.param.name; });

TEST(MoneyManager, SignCheckSeesBalanceLeftByChangeHandlers) {
    // A change handler that spends again: the outer sign check compares the balance
    // before the outer change with the balance after every handler has run.
    MoneyManager money(5);
    bool spent = false;
    money.OnMoneyChanged.Add([&] {
        // RemoveMoney raises the same event again from inside this handler, so the flag has to be
        // set before the call or the recursion would not end.
        if (spent) return;
        spent = true;
        money.RemoveMoney(10);
    });
    // Subscribed after the spending handler, so the log never sees the balance of 2 that lies
    // between the two changes.
    EventLog log(money);
    money.RemoveMoney(3);
    EXPECT_EQ(money.CurrentMoney(), -8);
    // The first pair comes from the nested removal, which goes from 2 to -8. The outer change then
    // reaches the log's handler, and its own sign check compares 5 with -8, so the crossing is
    // reported a second time.
    EXPECT_EQ(log.entries,
              (std::vector<std::string>{"changed -8", "negative -8", "changed -8", "negative -8"}));
}

TEST(MoneyManager, HandlersRunInSubscriptionOrder) {
    MoneyManager money(0);
    std::vector<int> order;
    money.OnMoneyChanged.Add([&] { order.push_back(1); });
    money.OnMoneyChanged.Add([&] { order.push_back(2); });
    const engine::HandlerId third = money.OnMoneyChanged.Add([&] { order.push_back(3); });
    money.AddMoney(1);
    // Removing the last handler must leave the other two in place and in their order, which gives
    // 1, 2 on the second change.
    ASSERT_TRUE(money.OnMoneyChanged.Remove(third));
    money.AddMoney(1);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 1, 2}));
}

// Spending into debt is allowed, so the answer is true for all 20 pairs of balance and amount,
// negative amounts and both int limits included.
TEST(MoneyManager, CanPayAnythingWhateverTheBalance) {
    for (const int balance : {INT_MIN, -1, 0, 7}) {
        const MoneyManager money(balance);
        for (const int amount : {INT_MIN, -5, 0, 8, INT_MAX}) {
            EXPECT_TRUE(money.CanPay(amount)) << balance << " " << amount;
        }
    }
}

}  // namespace
}  // namespace game

namespace {

TEST(MoneyManagerRecord, EveryChangeIsRecordedWithItsRealDeltaAndReasonBeforeOthersHearOfIt) {
    game::MoneyManager money(INT_MAX - 5);
    std::vector<std::string> order;
    // The qualified name finds the change record declared directly in game. Inside the unnamed
    // namespace above, plain MoneyChange would mean the test fixture.
    money.OnMoneyChangeRecorded.Add([&](const game::MoneyChange& c) {
        order.push_back(std::string(game::MoneyReasonName(c.reason)) + " " +
                        std::to_string(c.delta) + " " + std::to_string(c.balance));
    });
    money.OnMoneyChanged.Add([&] { order.push_back("changed"); });
    // The balance starts at 2147483642, so the delta is the 5 that were really added and not the
    // 100 asked for. The removal then reports -7, as deltas carry their sign, and leaves
    // 2147483640.
    money.AddMoney(100, game::MoneyReason::Earning);  // saturates: only 5 arrive
    money.RemoveMoney(7, game::MoneyReason::Hire);
    EXPECT_EQ(order, (std::vector<std::string>{"earning 5 2147483647", "changed",
                                               "hire -7 2147483640", "changed"}));
}

}  // namespace
