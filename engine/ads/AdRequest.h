#pragma once

namespace engine {

// What the game tells the advertising service about one load.
struct AdRequest {
    // Whether the advert must suit a child-directed app.
    bool tagForChildDirectedTreatment = false;
};

}  // namespace engine
