#pragma once

#include <string>

#include "engine/ads/AdRequest.h"
#include "engine/core/Event.h"

namespace engine {

// One full-screen advert for one unit, made by an AdClient. Callbacks are
// raised on the main thread: a load's answer from the client's Update, the
// opening as the advert goes up, the closing when the player closes it. Once
// the object is destroyed it raises nothing more; an advert it put on screen
// stays there until the player closes it.
class InterstitialAd {
public:
    virtual ~InterstitialAd() = default;

    // Starts loading; a load in progress starts again.
    virtual void LoadAd(const AdRequest& request) = 0;
    [[nodiscard]] virtual bool IsLoaded() const = 0;
    // Puts the loaded advert on screen (once); without a loaded advert nothing is shown.
    virtual void Show() = 0;

    Event<> OnAdLoaded;
    // The service's reason.
    Event<const std::string&> OnAdFailedToLoad;
    Event<> OnAdOpening;
    Event<> OnAdClosed;
    Event<> OnAdLeavingApplication;
};

}  // namespace engine
