#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

class GameMetaManager;

// What happened in a game, told from its own figures for the game-over card:
// it tallies the ledger's changes by their reason, the earnings of each day
// and the rages, and reads the rest (days, hires, office) at the end. Goes
// on the HUD's object; it changes nothing the rules read.
class GameAccount : public engine::Component {
public:
    // Days of earnings kept, newest last.
    static constexpr std::size_t kDaysKept = 16;

    struct Figures {
        int days = 0;   // days played
        int hired = 0;  // employees hired in the game
        long long peakMoney = 0;
        int officeSize = 0;  // steps
        int desks = 0;
        int dailyCost = 0;     // what a day costs at the end
        int negativeDays = 0;  // settlements in a row below zero at the end
        int smashers = 0;      // rages that went for the computer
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
    // one at least.
    [[nodiscard]] static std::vector<std::string> Explain(const Figures& f);
    // The run's figures in one line: days, hires, the peak, the office.
    [[nodiscard]] static std::string Summary(const Figures& f);

    // The game so far; the current day counts as ended once the clock has passed it.
    [[nodiscard]] Figures figures() const;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void onDayEnd();

    engine::Ref<GameMetaManager> coordinator_;
    // The tallies kept as the game goes (peak, rages, jumps, raises, hires,
    // growth, past days' earnings); the rest is read at the end.
    Figures tally_;
    long long today_ = 0;  // earned since the last day end
    int daysCounted_ = 0;  // day ends folded into the earnings
};

}  // namespace game
