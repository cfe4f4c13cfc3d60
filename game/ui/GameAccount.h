#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

class GameMetaManager;

// What happened in a game, told from its own figures for the game-over card:
// it tallies the ledger's changes by their reason and by day, and the rages,
// and reads the rest (days, hires, office) at the end. A long game is told
// by its losing days, not by what it spent in all the years before. Goes on
// the HUD's object; it changes nothing the rules read.
class GameAccount : public engine::Component {
public:
    // Days of tallies kept, newest last.
    static constexpr std::size_t kDaysKept = 16;

    struct Figures {
        int days = 0;   // days played
        int hired = 0;  // employees hired in the game
        long long peakMoney = 0;
        int officeSize = 0;  // steps
        int desks = 0;
        int dailyCost = 0;     // what a day costs at the end
        int negativeDays = 0;  // settlements in a row below zero at the end
        // Over the losing days (the last negativeDays, at least one), or the
        // whole game when it was no longer:
        int smashers = 0;  // rages that went for the computer
        long long smashed = 0;
        int jumps = 0;
        long long jumpCost = 0;
        int raises = 0;
        long long raiseCost = 0;
        long long hireCost = 0;
        long long growthCost = 0;
        std::vector<long long> earnings;  // per day, newest last
    };

    // The lines that say what happened, most costly first, at most three;
    // one at least. A game longer than its losing days says which it tells.
    [[nodiscard]] static std::vector<std::string> Explain(const Figures& f);
    // The run's figures in one line: days, hires, the peak, the office.
    [[nodiscard]] static std::string Summary(const Figures& f);

    // The game so far; the current day counts as ended once the clock has passed it.
    [[nodiscard]] Figures figures() const;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    // What one day brought and cost.
    struct Day {
        long long earned = 0;
        int smashers = 0;
        long long smashed = 0;
        int jumps = 0;
        long long jumpCost = 0;
        int raises = 0;
        long long raiseCost = 0;
        long long hireCost = 0;
        long long growthCost = 0;
    };
    void onDayEnd();

    engine::Ref<GameMetaManager> coordinator_;
    long long peakMoney_ = 0;
    std::vector<Day> past_;  // ended days, newest last, at most kDaysKept
    Day today_;              // since the last day end
    int daysCounted_ = 0;    // day ends folded into past_
};

}  // namespace game
