#pragma once

#include <string>

#include "engine/ads/AdRequest.h"
#include "engine/core/Event.h"

namespace engine {

// A strip advert for one unit, made by an AdClient. It appears at its place
// once loaded, until hidden or destroyed. Callbacks as for InterstitialAd.
class BannerView {
public:
    enum class Size { Banner, SmartBanner };  // SmartBanner spans the screen's width
    enum class Position { Top, Bottom };

    virtual ~BannerView() = default;

    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;

    Event<> OnAdLoaded;
    Event<const std::string&> OnAdFailedToLoad;
    Event<> OnAdOpening;
    Event<> OnAdClosed;
    Event<> OnAdLeavingApplication;
};

}  // namespace engine
