/*
 * Keeps a tally of a game's money changes day by day and turns it into a few lines on where the
 * money went. The handlers added in Start fill today_, and each day end moves it into past_, which
 * holds a limited number of days. figures() sums the costs of the losing days and adds what the
 * managers know; Explain and Summary work from the Figures they are given alone. Start needs the
 * coordinator to be registered already, otherwise nothing is recorded.
 */
#include "game/ui/GameAccount.h"

#include <algorithm>
#include <utility>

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

// With earnings of 50, 30, 20 and 10 and three negative days, the last three sum to 60, so perDay
// is 20 and days is 3. No negative day counts as one, and the days kept are the upper limit. With
// no earnings at all the result is 0 over one day. The division drops fractions.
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
    const Shortfall recent = Recent(f);
    // A game longer than its losing days is told by those, under a line
    // that says so: after a year, what it spent in all of it tells nothing.
    const bool lastDaysOnly = f.days > recent.days;
    struct Cause {
        // Serves only to rank the lines; for the daily cost it is a different amount from those in
        // the text.
        long long cost;
        std::string line;
    };
    std::vector<Cause> causes;
    // The count and the amount are gathered from separate events, so the wording rests on "more
    // than one": 0 and 1 both give the singular.
    if (f.smashed > 0) {
        causes.push_back(
            {f.smashed, fmt::format("{0} smashed $ {1} of computers.",
                                    f.smashers > 1 ? fmt::format("{0} raging employees", f.smashers)
                                                   : std::string("A raging employee"),
                                    f.smashed)});
    }
    // Ranked by the whole gap over the days: a daily cost of 100 against earnings of 20 a day over
    // 3 days weighs 240. Today's daily cost stands for all of them. The text names the number of
    // days only when no heading does.
    if (f.dailyCost > recent.perDay) {
        causes.push_back(
            {(f.dailyCost - recent.perDay) * recent.days,
             lastDaysOnly
                 ? fmt::format("The daily cost ($ {0}) outgrew the earnings ($ {1} a day).",
                               f.dailyCost, recent.perDay)
                 : fmt::format("The daily cost ($ {0}) outgrew the earnings ($ {1} a day over the "
                               "last {2}).",
                               f.dailyCost, recent.perDay,
                               recent.days == 1 ? std::string("day")
                                                : Plural(recent.days, "day", "days"))});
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
    // The heading takes one of the three lines, leaving room for two causes; without it three are
    // told.
    if (lastDaysOnly) {
        lines.push_back(recent.days == 1 ? std::string("On the last day:")
                                         : fmt::format("In the last {0} days:", recent.days));
    }
    // Three lines in all fit the card.
    for (std::size_t i = 0; i < causes.size() && lines.size() < 3; ++i) {
        lines.push_back(causes[i].line);
    }
    if (causes.empty()) lines.emplace_back("The costs outran the earnings.");
    return lines;
}

std::string GameAccount::Summary(const Figures& f) {
    return fmt::format("{0} · {1} hired · peak $ {2} · office level {3}, {4}",
                       Plural(f.days, "day", "days"), f.hired, f.peakMoney, f.officeSize,
                       Plural(f.desks, "desk", "desks"));
}

// Without a coordinator only the account's own tallies are filled in, and the losing days count as
// one. Days, hires and peak describe the game as a whole, while the cost sums cover the losing
// days and what followed.
GameAccount::Figures GameAccount::figures() const {
    Figures f;
    f.peakMoney = peakMoney_;
    std::vector<Day> ended = past_;
    Day since = today_;
    if (coordinator_) {
        if (const TimeManager* time = GameMetaManager::Time()) {
            f.days = time->DaysPassed();
            // Asked inside a day end this account has not heard of yet: the
            // day is all in.
            if (f.days > daysCounted_) {
                // With 5 days passed and 4 counted, today_ is the fifth day: it joins the ended
                // ones, and since is emptied so that its costs are not added twice. This works on
                // copies; onDayEnd still does the real move later.
                ended.push_back(today_);
                since = Day{};
            }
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
    }
    // Only ended days enter the earnings, since part of a day would distort the daily mean. The
    // open day's costs still count, through since.
    for (const Day& d : ended) f.earnings.push_back(d.earned);
    // The losing days, as the earnings are read for them, and what came since.
    const std::size_t losing =
        std::clamp<std::size_t>(static_cast<std::size_t>(std::max(f.negativeDays, 1)), 1,
                                std::max<std::size_t>(ended.size(), 1));
    auto add = [&f](const Day& d) {
        f.smashers += d.smashers;
        f.smashed += d.smashed;
        f.jumps += d.jumps;
        f.jumpCost += d.jumpCost;
        f.raises += d.raises;
        f.raiseCost += d.raiseCost;
        f.hireCost += d.hireCost;
        f.growthCost += d.growthCost;
    };
    // Ten ended days with three losing ones give indices 7 to 9. With no ended day losing is still
    // 1, and the min turns it into 0 so that the unsigned subtraction cannot wrap.
    for (std::size_t i = ended.size() - std::min(losing, ended.size()); i < ended.size(); ++i) {
        add(ended[i]);
    }
    add(since);
    return f;
}

void GameAccount::Start() {
    coordinator_ = GameMetaManager::Instance();
    if (!coordinator_) return;
    if (MoneyManager* money = GameMetaManager::Money()) {
        // Seeded with the opening balance, because the handler hears only of changes; a game that
        // only loses money peaks at its start.
        peakMoney_ = money->CurrentMoney();
        money->OnMoneyChangeRecorded.Add(*this, [this](const MoneyChange& c) {
            peakMoney_ = std::max(peakMoney_, static_cast<long long>(c.balance));
            Day& t = today_;
            // Spending arrives as a negative delta; turned round, the costs add up as positive
            // amounts.
            const long long lost = -c.delta;
            switch (c.reason) {
                case MoneyReason::Earning:
                    t.earned += c.delta;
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
                // Not tallied: Explain works out the daily cost from the office's present figure,
                // and other changes have no line there.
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
        // Jumps and raises are counted by their money records, smashers by this event, so the
        // number of Rage records does not matter.
        roster->OnRageDestroy.Add(*this, [this] { ++today_.smashers; });
    }
}

void GameAccount::onDayEnd() {
    // Files the day and starts an empty one in a single step, so no change is lost or counted in
    // two days.
    past_.push_back(std::exchange(today_, Day{}));
    if (past_.size() > kDaysKept) past_.erase(past_.begin());
    // Goes on counting when past_ is full: figures() compares it with the days passed, which the
    // length of past_ could not match in a long game.
    ++daysCounted_;
}

// Takes back the subscriptions made in Start, whose handlers use this object.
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
