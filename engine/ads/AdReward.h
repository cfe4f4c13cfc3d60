#pragma once

#include <string>

namespace engine {

// What a watched rewarded video grants, as the service reports it.
struct AdReward {
    std::string type;
    // Units of `type`, >= 0.
    double amount = 0.0;
};

}  // namespace engine
