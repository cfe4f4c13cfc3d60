#pragma once

#include <vector>

namespace game {

// The office's prices, indexed by office size in steps. Once the office outgrows
// a list, its last entry applies to every larger size. Every list holds at least
// one entry; a fresh record has empty lists and must be filled from
// data/office_stats.json.
struct OfficeStats {
    // Money paid to grow to size k, at index k.
    std::vector<int> officeExpansionPrices;
    // Money that must be held at the end of a day to grow to size k, at index k.
    std::vector<int> officeExpansionMoneyTarget;
    // Money charged per day while the office has size k, at index k.
    std::vector<int> officeDailyCost;
};

}  // namespace game
