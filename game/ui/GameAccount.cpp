#include "game/ui/GameAccount.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "game/core/GameMetaManager.h"
#include "game/core/MoneyManager.h"
#include "game/core/TimeManager.h"
#include "game/hiring/EmployeeManager.h"
#include "game/office/OfficeManager.h"

namespace game {
namespace {

std::string Plural(long long n, const char* one, const char* many) {
    return fmt::format("{0} {1}", n, n == 1 ? one : many);
}

// The earnings a day over the losing days: those below zero in a row at
// the end, or the last day when none was.
struct Shortfall {
    long long perDay = 0;
    int days = 0;
};

Shortfall Recent(const GameAccount::Figures& f) {
    Shortfall s;
    const int kept = static_cast<int>(f.earnings.size());
    s.days = std::clamp(f.negativeDays, 1, std::max(kept, 1));
    if (kept == 0) return s;
    long long sum = 0;
    for (int i = kept - s.days; i < kept; ++i) sum += f.earnings[static_cast<std::size_t>(i)];
    s.perDay = sum / s.days;
    return s;
}

}  // namespace

std::vector<std::string> GameAccount::Explain(const Figures& f) {
    std::vector<std::string> lines;
    if (f.hired == 0) {
        lines.push_back(fmt::format(
            "Nobody was ever hired, so nothing earned the $ {0} a day the office costs.",
            f.dailyCost));
        return lines;
    }
    struct Cause {
        long long cost;
        std::string line;
    };
    std::vector<Cause> causes;
    if (f.smashed > 0) {
        causes.push_back(
            {f.smashed, fmt::format("{0} smashed $ {1} of computers.",
                                    f.smashers > 1 ? fmt::format("{0} raging employees", f.smashers)
                                                   : std::string("A raging employee"),
                                    f.smashed)});
    }
    const Shortfall recent = Recent(f);
    if (f.dailyCost > recent.perDay) {
        causes.push_back(
            {(f.dailyCost - recent.perDay) * recent.days,
             fmt::format(
                 "The daily cost ($ {0}) outgrew the earnings ($ {1} a day over the last {2}).",
                 f.dailyCost, recent.perDay,
                 recent.days == 1 ? std::string("day") : Plural(recent.days, "day", "days"))});
    }
    if (f.raises > 0) {
        causes.push_back(
            {f.raiseCost, fmt::format("{0} granted, $ {1}.",
                                      Plural(f.raises, "pay raise", "pay raises"), f.raiseCost)});
    }
    if (f.jumps > 0) {
        causes.push_back(
            {f.jumpCost,
             fmt::format("{0} out of a window, $ {1}.",
                         Plural(f.jumps, "employee jumped", "employees jumped"), f.jumpCost)});
    }
    if (f.hireCost > 0) {
        causes.push_back({f.hireCost, fmt::format("Hiring cost $ {0}.", f.hireCost)});
    }
    if (f.growthCost > 0) {
        causes.push_back(
            {f.growthCost, fmt::format("Growing the office cost $ {0}.", f.growthCost)});
    }
    // The dearest first; among equals, in the order above.
    std::stable_sort(causes.begin(), causes.end(),
                     [](const Cause& a, const Cause& b) { return a.cost > b.cost; });
    for (std::size_t i = 0; i < causes.size() && i < 3; ++i) lines.push_back(causes[i].line);
    if (lines.empty()) lines.emplace_back("The costs outran the earnings.");
    return lines;
}

std::string GameAccount::Summary(const Figures& f) {
    return fmt::format("{0} · {1} hired · peak $ {2} · office level {3}, {4}",
                       Plural(f.days, "day", "days"), f.hired, f.peakMoney, f.officeSize,
                       Plural(f.desks, "desk", "desks"));
}

GameAccount::Figures GameAccount::figures() const {
    Figures f = tally_;
    if (!coordinator_) return f;
    if (const TimeManager* time = GameMetaManager::Time()) {
        f.days = time->DaysPassed();
        // Asked inside a day end this account has not heard of yet: the
        // day's earnings are all in.
        if (f.days > daysCounted_) f.earnings.push_back(today_);
    }
    if (const EmployeeManager* roster = GameMetaManager::Employee()) {
        f.hired = static_cast<int>(roster->HireOrder().size());
    }
    if (const OfficeManager* office = GameMetaManager::Office()) {
        f.officeSize = office->CurrentSize();
        f.desks = static_cast<int>(office->DeskList().size());
        f.dailyCost = office->GetDailyCost();
    }
    f.negativeDays = GameMetaManager::DaysWithNegativeMoney();
    return f;
}

void GameAccount::Start() {
    coordinator_ = GameMetaManager::Instance();
    if (!coordinator_) return;
    if (MoneyManager* money = GameMetaManager::Money()) {
        tally_.peakMoney = money->CurrentMoney();
        money->OnMoneyChangeRecorded.Add(*this, [this](const MoneyChange& c) {
            Figures& t = tally_;
            t.peakMoney = std::max(t.peakMoney, static_cast<long long>(c.balance));
            const long long lost = -c.delta;
            switch (c.reason) {
                case MoneyReason::Earning:
                    today_ += c.delta;
                    break;
                case MoneyReason::Rage:
                    t.smashed += lost;
                    break;
                case MoneyReason::Window:
                    ++t.jumps;
                    t.jumpCost += lost;
                    break;
                case MoneyReason::PayRaise:
                    ++t.raises;
                    t.raiseCost += lost;
                    break;
                case MoneyReason::Hire:
                    t.hireCost += lost;
                    break;
                case MoneyReason::Expansion:
                    t.growthCost += lost;
                    break;
                case MoneyReason::DailyCost:
                case MoneyReason::Other:
                    break;
            }
        });
    }
    if (TimeManager* time = GameMetaManager::Time()) {
        time->OnDayPassed.Add(*this, [this] { onDayEnd(); });
    }
    if (EmployeeManager* roster = GameMetaManager::Employee()) {
        roster->OnRageDestroy.Add(*this, [this] { ++tally_.smashers; });
    }
}

void GameAccount::onDayEnd() {
    std::vector<long long>& earnings = tally_.earnings;
    earnings.push_back(std::exchange(today_, 0));
    if (earnings.size() > kDaysKept) earnings.erase(earnings.begin());
    ++daysCounted_;
}

void GameAccount::OnDestroy() {
    // The managers' lists exist only while their coordinator does.
    if (!coordinator_) return;
    if (MoneyManager* money = GameMetaManager::Money())
        money->OnMoneyChangeRecorded.RemoveAll(*this);
    if (TimeManager* time = GameMetaManager::Time()) time->OnDayPassed.RemoveAll(*this);
    if (EmployeeManager* roster = GameMetaManager::Employee())
        roster->OnRageDestroy.RemoveAll(*this);
}

}  // namespace game
