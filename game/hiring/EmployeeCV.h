#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/Random.h"
#include "game/core/EmployeeStats.h"

namespace game {

// A candidate the player may hire: a name, a starting happiness and the hiring
// cost that follows from it, all drawn when the CV is made.
class EmployeeCV {
public:
    // stats: reads minInitialHappiness, maxInitialHappiness and moneyFactor.
    // random: the game's shared random source; every draw but the made-up name's.
    // tickCountMs: the runtime's millisecond tick count, any value; it seeds the
    // generator of a made-up name, so two CVs made in the same millisecond with a
    // made-up name share it.
    EmployeeCV(const EmployeeStats& stats, engine::Random& random, std::uint64_t tickCountMs);

    // Draws Name, Happiness and MoneyCost afresh (arguments as for the constructor).
    void GetRandomEmployeeStats(const EmployeeStats& stats, engine::Random& random,
                                std::uint64_t tickCountMs);

    // Starting happiness, within [minInitialHappiness, maxInitialHappiness].
    [[nodiscard]] float Happiness() const { return happiness_; }
    // Money removed when the candidate is hired: Happiness * moneyFactor rounded up,
    // held to the int range.
    [[nodiscard]] int MoneyCost() const { return moneyCost_; }
    [[nodiscard]] const std::string& Name() const { return name_; }

    // The fixed table a special name comes from, the same for every CV.
    [[nodiscard]] static std::span<const std::string_view, 64> SpecialNames();

private:
    [[nodiscard]] static std::string GetRandomSpecialName(engine::Random& random);
    // len: table pieces wanted, any int; 2 or less still gives one pair.
    [[nodiscard]] static std::string GenerateName(int len, std::uint64_t tickCountMs);

    float happiness_ = 0.0f;
    int moneyCost_ = 0;
    std::string name_;
};

}  // namespace game
