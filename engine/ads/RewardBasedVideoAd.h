#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/ads/AdRequest.h"
#include "engine/ads/AdReward.h"
#include "engine/core/Event.h"
#include "engine/core/Lifetime.h"

namespace engine {

// The service's single rewarded-video player, owned by the AdClient. Holders
// keep an engine::Ref to it, since it lives as long as the client.
class RewardBasedVideoAd {
public:
    virtual ~RewardBasedVideoAd() { life_->alive = false; }

    virtual void LoadAd(const AdRequest& request, std::string_view unitId) = 0;
    [[nodiscard]] virtual bool IsLoaded() const = 0;
    // Plays the loaded video; without one nothing happens.
    virtual void Show() = 0;

    [[nodiscard]] const LifetimeHandle& lifetime() const { return life_; }

    Event<> OnAdLoaded;
    Event<const std::string&> OnAdFailedToLoad;
    Event<> OnAdOpening;
    Event<> OnAdStarted;
    Event<const AdReward&> OnAdRewarded;
    Event<> OnAdClosed;
    Event<> OnAdLeavingApplication;

private:
    LifetimeHandle life_ = std::make_shared<Lifetime>();
};

}  // namespace engine
