#pragma once

#include <memory>
#include <string_view>

#include "engine/ads/BannerView.h"
#include "engine/ads/InterstitialAd.h"
#include "engine/ads/RewardBasedVideoAd.h"

namespace engine {

// The advertising service's client library, reached as a world service. Main
// thread only; the adverts it makes must not outlive it (the world tears its
// objects down before its services).
class AdClient {
public:
    virtual ~AdClient() = default;

    // Whether the app is paused while an advert covers it (honoured where the
    // platform supports it).
    virtual void SetAppPauseWhileAdvertShown(bool pause) = 0;
    virtual void Initialize(std::string_view appId) = 0;

    virtual std::unique_ptr<InterstitialAd> CreateInterstitial(std::string_view unitId) = 0;
    virtual std::unique_ptr<BannerView> CreateBanner(std::string_view unitId, BannerView::Size size,
                                                     BannerView::Position position) = 0;
    virtual RewardBasedVideoAd& RewardBasedVideo() = 0;

    // Once a frame: finishes the loads that are due and raises their callbacks.
    // dtSeconds: frame time, >= 0; other values count as 0.
    virtual void Update(double dtSeconds) = 0;
};

}  // namespace engine
